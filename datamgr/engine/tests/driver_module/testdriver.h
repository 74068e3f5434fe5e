// The state a test reads and sets in the test driver module (through its export "GetTestDriverState").
#pragma once

#include "datamgr/driverapi.h"

// One Hold or Flush call as the module received it.
inline constexpr WORD kTestNoticeHold = 1;
inline constexpr WORD kTestNoticeFlush = 2;
struct TestDriverNotice {
  OpenTableHead* table;
  WORD entry;  // kTestNotice...
  WORD code;
};

struct TestDriverState {
  int busyAnswers;      // table entries answer -3 this many times before answering status
  SHORT status;         // what table entries answer after that
  SHORT initStatus;     // what InitDB answers
  SHORT execEndStatus;  // what ExecEnd answers
  int execEndCalls;
  int exitCalls;
  int initCalls;
  int openTables;
  WORD countsSeen[16];  // the in/out count each ReadNext call received
  int countsSeenCount;
  DWORD memoCountsSeen[16];
  int memoCountsSeenCount;
  BYTE optionsSeen[16];  // the first option byte each OpenTable call received
  int optionsSeenCount;
  void* frameVariable;  // what the last DBInfo call received as the frame variable
  LPARAM loginValue;    // the first value DBLogin received
  DWORD loginTypeId;
  BYTE loginRecord[kDatabaseTypeRecordSize];
  TestDriverNotice notices[16];
  int noticeCount;
};

using TestDriverStateProc = TestDriverState* (*)();

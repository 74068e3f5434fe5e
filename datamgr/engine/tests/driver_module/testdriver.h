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
  WORD keyFieldMask;  // IsKeyField answers 1 for the driver field numbers whose bit is set
  // DBKEYS: the creation words its type reports (read when the type table is built), and what its
  // entries received.
  WORD creationWords[4];  // always OEM, own character sets, requires keys, can add a key
  int createCalls;
  BYTE createOptions[12];    // the options of the last CreateTable call
  BYTE createdEntries[400];  // the 51-byte entries of the last CreateTable call (at most 7)
  int createdCount;
  int deleteCalls;
  int sequenceCalls;
  WORD sequenceField;
  LONG sequenceValues[4];  // next, upper, lower, increment
  WORD sequenceWrap;
  int keyTableCalls;
  char keyTableSource[64];
  char keyTableNew[64];
  WORD keyTableFlag;
  LPARAM keyTableLogins[2];
  DWORD recordCount;      // what RecordCount answers
  SHORT fieldListStatus;  // nonzero: FieldList fails with it
  // DBSELECT: the selections it opened and closed, the rows each delivers, the memo values read.
  int selectCalls;
  int closeSelectCalls;
  int selectRows;
  int memoReads;
  int loginCalls;
  char loginPassword[32];  // the password the last DBLogin received
};

using TestDriverStateProc = TestDriverState* (*)();

// A driver module for the dispatch tests. One source builds several modules (TEST_DRIVER_<NAME>):
//   DBTEST   one file type (code 50) with the common entries; answers as TestDriverState says
//   DBMULTI  three types (codes 60, 61, 62, the last with subtype 1)
//   DBBARE   one type (code 70) and no entry at all
//   DBNOINFO a version but no "DBInfo"
//   DB31     as DBTEST but of file version 3.1 (code 80)
//   DBFAIL   "DBInfo" refuses to describe its type (code 90)
#include <cstring>
#include <new>

#include "datamgr/driverversion.h"
#include "datamgr/engine/tests/driver_module/testdriver.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

TestDriverState g_state{};

#if defined(TEST_DRIVER_DBMULTI)
constexpr WORD kTypeCount = 3;
constexpr WORD kBaseCode = 60;
#elif defined(TEST_DRIVER_DBBARE)
constexpr WORD kTypeCount = 1;
constexpr WORD kBaseCode = 70;
#elif defined(TEST_DRIVER_DB31)
constexpr WORD kTypeCount = 1;
constexpr WORD kBaseCode = 80;
#elif defined(TEST_DRIVER_DBFAIL)
constexpr WORD kTypeCount = 1;
constexpr WORD kBaseCode = 90;
#else
constexpr WORD kTypeCount = 1;
constexpr WORD kBaseCode = 50;
#endif

struct TestTable {
  OpenTableHead head;
  int rows;
};

[[maybe_unused]] void PutText(BYTE* record, int offset, const char* text) {
  std::strcpy(reinterpret_cast<char*>(record + offset), text);
}

// The busy answers first, then the set status.
[[maybe_unused]] SHORT Answer() {
  if (g_state.busyAnswers > 0) {
    --g_state.busyAnswers;
    return kEngineBusy;
  }
  return g_state.status;
}

}  // namespace

EXPORT TestDriverState* GetTestDriverState() {
  return &g_state;
}

EXPORT SHORT DriverVersion(BYTE* info, WORD size) {
#if defined(TEST_DRIVER_DB31)
  return FillDriverVersionBlock(info, size, 0x00030001, 0x00000007);
#else
  return FillDriverVersionBlock(info, size, 0x00030000, 0x00000007);
#endif
}

#if !defined(TEST_DRIVER_DBNOINFO)
EXPORT SHORT DBInfo(BYTE* record, HINSTANCE, void* frameVariable, HWND*, WORD, WORD* typeNumber) {
  g_state.frameVariable = frameVariable;
  const WORD asked = *typeNumber;
  *typeNumber = kTypeCount;
  if (record == nullptr) return 0;
#if defined(TEST_DRIVER_DBFAIL)
  return 1;
#endif
  if (asked < 1 || asked > kTypeCount) return 1;
  WriteLE16(record + dbrec::kTypeCode, static_cast<WORD>(kBaseCode + asked - 1));
  WriteLE16(record + dbrec::kSubtype, asked == 3 ? 1 : 0);
  WriteLE16(record + dbrec::kMaxFields, 100);
  char name[32] = "Test 0";
  name[5] = static_cast<char>('0' + asked);
  PutText(record, dbrec::kDisplayName, name);
  PutText(record, dbrec::kDefaultExtension, "tst");
  PutText(record, dbrec::kFilter, "Test (*.TST)|*.TST|");
  // A module must leave the program's fields alone; this one tries not to.
  PutText(record, dbrec::kModuleName, "scribble");
  WriteLE16(record + dbrec::kDriverSlot, 77);
  return 0;
}
#endif

#if defined(TEST_DRIVER_DBTEST) || defined(TEST_DRIVER_DBMULTI) || defined(TEST_DRIVER_DB31)

EXPORT SHORT InitDB(FillBuiltinEntriesProc) {
  ++g_state.initCalls;
  return g_state.initStatus;
}

EXPORT SHORT ExitDB(HINSTANCE) {
  ++g_state.exitCalls;
  return 0;
}

EXPORT SHORT ExecEnd() {
  ++g_state.execEndCalls;
  return g_state.execEndStatus;
}

EXPORT SHORT OpenTable(DWORD, LPCSTR name, OpenTableHead** record, BYTE* options, HINSTANCE) {
  if (g_state.optionsSeenCount < 16) g_state.optionsSeen[g_state.optionsSeenCount++] = options[0];
  SHORT status = Answer();
  options[0] = 0xEE;  // a failed attempt may leave its mark; a retry must not see it
  if (status != 0) return status;
  auto* table = new (std::nothrow) TestTable{};
  if (table == nullptr) return kOutOfMemory;
  table->head.fieldCount = 2;
  table->head.memoryRecordLength = 40;
  table->head.recordIdSize = 4;
  std::strncpy(table->head.path, name, kTablePathSize - 1);
  table->rows = 3;
  *record = &table->head;
  ++g_state.openTables;
  return 0;
}

EXPORT SHORT CloseTable(OpenTableHead* head) {
  delete reinterpret_cast<TestTable*>(head);
  --g_state.openTables;
  return 0;
}

EXPORT SHORT ReadNext(OpenTableHead*, WORD, const BYTE*, const DWORD*, WORD* count, BYTE*) {
  if (g_state.countsSeenCount < 16) g_state.countsSeen[g_state.countsSeenCount++] = *count;
  SHORT status = Answer();
  *count = status == 0 ? 1 : 0;
  return status;
}

EXPORT SHORT ReadMemo(OpenTableHead*, const DWORD*, WORD, BYTE*, DWORD* count, BYTE*, DWORD* total, BYTE*) {
  if (g_state.memoCountsSeenCount < 16) g_state.memoCountsSeen[g_state.memoCountsSeenCount++] = *count;
  SHORT status = Answer();
  *count = 0;
  *total = 99;
  return status;
}

EXPORT SHORT DeleteRecord(OpenTableHead*, WORD, const DWORD*) {
  return Answer();
}

EXPORT SHORT IsSameTable(OpenTableHead* a, OpenTableHead* b) {
  return a == b ? 1 : 0;
}

EXPORT SHORT DBLogin(DWORD typeId, LPARAM v1, LPARAM, LPARAM, LPARAM, LPARAM, BYTE* record, HINSTANCE) {
  g_state.loginTypeId = typeId;
  g_state.loginValue = v1;
  std::memcpy(g_state.loginRecord, record, kDatabaseTypeRecordSize);
  return 0;
}

EXPORT SHORT RecordSize(OpenTableHead*, WORD* size) {
  *size = 123;
  return 0;
}

EXPORT SHORT Hold(OpenTableHead* head, WORD code) {
  if (g_state.noticeCount < 16) g_state.notices[g_state.noticeCount++] = {head, kTestNoticeHold, code};
  return Answer();
}

EXPORT SHORT Flush(OpenTableHead* head, WORD code) {
  if (g_state.noticeCount < 16) g_state.notices[g_state.noticeCount++] = {head, kTestNoticeFlush, code};
  return Answer();
}

#endif

// A driver module for the dispatch tests. One source builds several modules (TEST_DRIVER_<NAME>):
//   DBTEST   one file type (code 50) with the common entries; answers as TestDriverState says
//   DBMULTI  three types (codes 60, 61, 62, the last with subtype 1)
//   DBBARE   one type (code 70) and no entry at all
//   DBNOINFO a version but no "DBInfo"
//   DB31     as DBTEST but of file version 3.1 (code 80)
//   DBFAIL   "DBInfo" refuses to describe its type (code 90)
//   DBKEYS   a server type (code 100) that creates tables in memory, checks field names (letters, digits
//            and "_", at most 10 characters, made upper case), may require key fields, and keeps
//            sequences and keyed copies as TestDriverState records them
//   DBSELECT a server type (code 110) whose selections deliver a number, a text of 255 characters with
//            the extra byte such a layout keeps behind it, a memo (a reference on odd rows only) and a
//            date, with the memo values to read
#include <algorithm>
#include <cstdio>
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
#elif defined(TEST_DRIVER_DBKEYS)
constexpr WORD kTypeCount = 1;
constexpr WORD kBaseCode = 100;
#elif defined(TEST_DRIVER_DBSELECT)
constexpr WORD kTypeCount = 1;
constexpr WORD kBaseCode = 110;
#else
constexpr WORD kTypeCount = 1;
constexpr WORD kBaseCode = 50;
#endif

struct TestTable {
  OpenTableHead head;
  int rows;
  BYTE* entries;  // DBKEYS: the created fields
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
#if defined(TEST_DRIVER_DBKEYS)
  for (int i = 0; i < 4; ++i)
    WriteLE16(record + dbrec::kTextAlwaysOem + std::ptrdiff_t{2} * i, g_state.creationWords[i]);
  // Numbers of up to 12 digits, text of up to 20 characters, names of up to 10.
  for (int type = 0; type < 8; ++type) {
    BYTE* limits = record + dbrec::kFieldLimits + std::ptrdiff_t{type} * dbrec::kFieldLimitsEntrySize;
    WriteLE16(limits, type == 0 ? 12 : type == 1 ? 20 : 0xFFFF);
    WriteLE16(limits + 2, type == 0 ? 4 : 0xFFFF);
    WriteLE16(limits + 6, 10);
    WriteLE16(limits + 8, 1);
  }
#endif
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

EXPORT SHORT IsKeyField(OpenTableHead*, WORD field) {
  return field < 16 && (g_state.keyFieldMask >> field) & 1 ? 1 : 0;
}

EXPORT SHORT AlterTable(OpenTableHead*, WORD, const BYTE*) {
  return 0;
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

#if defined(TEST_DRIVER_DBKEYS)

constexpr int kEntrySize = 51;

EXPORT SHORT InitDB(FillBuiltinEntriesProc) {
  return 0;
}

EXPORT SHORT ExitDB(HINSTANCE) {
  return 0;
}

// The fields as given, the key fields added at creation (key mark -2) first; numbered in order.
EXPORT SHORT CreateTable(DWORD, LPCSTR path, WORD count, const BYTE* fields, OpenTableHead** record,
                         BYTE* options, HINSTANCE) {
  ++g_state.createCalls;
  std::memcpy(g_state.createOptions, options, sizeof g_state.createOptions);
  g_state.createdCount = count;
  std::memcpy(g_state.createdEntries, fields,
              std::min<size_t>(sizeof g_state.createdEntries, size_t{count} * kEntrySize));
  const SHORT status = Answer();
  if (status != 0) return status;
  auto* table = new (std::nothrow) TestTable{};
  auto* entries = new (std::nothrow) BYTE[size_t{count ? count : 1u} * kEntrySize];
  if (table == nullptr || entries == nullptr) {
    delete table;
    delete[] entries;
    return kOutOfMemory;
  }
  WORD n = 0;
  WORD offset = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (WORD i = 0; i < count; ++i) {
      const BYTE* from = fields + size_t{i} * kEntrySize;
      const bool added = static_cast<SHORT>(ReadLE16(from + 39)) == -2;
      if (added != (pass == 0)) continue;
      BYTE* to = entries + size_t{n} * kEntrySize;
      std::memcpy(to, from, kEntrySize);
      WriteLE16(to + 39, n);
      WriteLE16(to + 41, offset);
      WriteLE16(to + 43, static_cast<WORD>(offset + 1));
      offset = static_cast<WORD>(offset + 10);
      ++n;
    }
  }
  table->head.fieldCount = count;
  table->head.fieldEntries = entries;
  table->head.memoryRecordLength = static_cast<WORD>(offset ? offset : 1);
  table->head.recordIdSize = 4;
  table->entries = entries;
  std::strncpy(table->head.path, path, kTablePathSize - 1);
  *record = &table->head;
  ++g_state.openTables;
  return 0;
}

EXPORT SHORT CloseTable(OpenTableHead* head) {
  auto* table = reinterpret_cast<TestTable*>(head);
  delete[] table->entries;
  delete table;
  --g_state.openTables;
  return 0;
}

EXPORT SHORT DeleteTable(OpenTableHead* head) {
  ++g_state.deleteCalls;
  return CloseTable(head);
}

EXPORT SHORT FieldList(OpenTableHead* head, WORD* count, BYTE** entries) {
  if (g_state.fieldListStatus != 0) return g_state.fieldListStatus;
  *count = head->fieldCount;
  *entries = head->fieldEntries;
  return 0;
}

EXPORT SHORT IsKeyField(OpenTableHead*, WORD field) {
  return field < 16 && (g_state.keyFieldMask >> field) & 1 ? 1 : 0;
}

EXPORT SHORT RecordCount(OpenTableHead*, DWORD* count, WORD) {
  *count = g_state.recordCount;
  return 0;
}

EXPORT SHORT ChkFldName(DWORD, DWORD, WORD, LPSTR name, WORD, WORD, WORD) {
  if (name[0] == '\0' || std::strlen(name) > 10) return 1;
  for (char* p = name; *p != '\0'; ++p) {
    const bool letter = (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z');
    if (!letter && !(*p >= '0' && *p <= '9') && *p != '_') return 1;
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
  return 0;
}

EXPORT SHORT WriteSequence(OpenTableHead*, DWORD* result, WORD field, LONG next, LONG upper, LONG lower,
                           LONG increment, WORD wrap) {
  ++g_state.sequenceCalls;
  g_state.sequenceField = field;
  g_state.sequenceValues[0] = next;
  g_state.sequenceValues[1] = upper;
  g_state.sequenceValues[2] = lower;
  g_state.sequenceValues[3] = increment;
  g_state.sequenceWrap = wrap;
  *result = field;
  return 0;
}

// A copy of one numeric key field "ID".
EXPORT SHORT CreateKeyTable(LPCSTR source, LPCSTR newName, OpenTableHead** record, WORD flag, LPARAM login1,
                            LPARAM login2) {
  ++g_state.keyTableCalls;
  std::strncpy(g_state.keyTableSource, source, sizeof g_state.keyTableSource - 1);
  std::strncpy(g_state.keyTableNew, newName, sizeof g_state.keyTableNew - 1);
  g_state.keyTableFlag = flag;
  g_state.keyTableLogins[0] = login1;
  g_state.keyTableLogins[1] = login2;
  const SHORT status = Answer();
  if (status != 0) return status;
  BYTE field[kEntrySize] = {};
  WriteLE16(field + 2, 10);
  std::strcpy(reinterpret_cast<char*>(field + 6), "ID");
  WriteLE16(field + 39, static_cast<WORD>(-2));
  BYTE options[12] = {};
  const SHORT created = CreateTable(0, newName, 1, field, record, options, nullptr);
  --g_state.createCalls;
  return created;
}

#endif

#if defined(TEST_DRIVER_DBSELECT)

namespace {

// The selection's layout behind the 4-byte position: its fields' slots, the text keeping one more
// byte behind its terminator.
constexpr int kSelectFields = 4;
constexpr WORD kIdSlot = 4;
constexpr WORD kTextSlot = kIdSlot + 9;
constexpr WORD kMemoSlot = kTextSlot + 1 + 255 + 1 + 1;
constexpr WORD kDateSlot = kMemoSlot + 5;
constexpr WORD kSelectLength = kDateSlot + 5;

struct Selection {
  OpenTableHead head;
  BYTE entries[kSelectFields * 51];
  int next;
};

void PutEntry(BYTE* entry, WORD type, WORD width, const char* name, WORD number, WORD slot) {
  WriteLE16(entry, type);
  WriteLE16(entry + 2, width);
  std::strncpy(reinterpret_cast<char*>(entry + 6), name, 32);
  WriteLE16(entry + 39, number);
  WriteLE16(entry + 41, slot);
}

}  // namespace

EXPORT SHORT InitDB(FillBuiltinEntriesProc) {
  return 0;
}

EXPORT SHORT ExitDB(HINSTANCE) {
  return 0;
}

// Any login succeeds with connection handle 7; the name is the server's.
EXPORT SHORT DBLogin(DWORD, LPARAM, LPARAM password, LPARAM server, LPARAM name, LPARAM handle, BYTE*,
                     HINSTANCE) {
  ++g_state.loginCalls;
  std::snprintf(g_state.loginPassword, sizeof g_state.loginPassword, "%s",
                reinterpret_cast<const char*>(password));
  std::snprintf(reinterpret_cast<char*>(name), 296, "%s", reinterpret_cast<const char*>(server));
  *reinterpret_cast<DWORD*>(handle) = 7;
  return 0;
}

EXPORT SHORT DBLogout(DWORD) {
  return 0;
}

EXPORT SHORT OpenSelect(DWORD, DWORD, LPCSTR, OpenTableHead** record, BYTE*, HINSTANCE) {
  ++g_state.selectCalls;
  const SHORT status = Answer();
  if (status != 0) return status;
  auto* s = new (std::nothrow) Selection{};
  if (s == nullptr) return kOutOfMemory;
  PutEntry(s->entries, 0, 8, "ID", 0, kIdSlot);
  PutEntry(s->entries + 51, 1, 255, "A RATHER LONG TEXT FIELD NAME", 1, kTextSlot);
  PutEntry(s->entries + 102, 4, 10, "NOTES", 2, kMemoSlot);
  PutEntry(s->entries + 153, 2, 8, "BORN", 3, kDateSlot);
  s->head.fieldCount = kSelectFields;
  s->head.fieldEntries = s->entries;
  s->head.memoryRecordLength = kSelectLength;
  s->head.recordIdSize = 4;
  std::strncpy(s->head.path, "Query", kTablePathSize - 1);
  *record = &s->head;
  return 0;
}

EXPORT SHORT FieldList(OpenTableHead* head, WORD* count, BYTE** entries) {
  *count = head->fieldCount;
  *entries = head->fieldEntries;
  return 0;
}

EXPORT SHORT RecordSize(OpenTableHead* head, WORD* size) {
  *size = head->memoryRecordLength;
  return 0;
}

EXPORT SHORT RecIdSz(OpenTableHead* head, WORD* size) {
  *size = head->recordIdSize;
  return 0;
}

// Row i: id i, a text of 255 characters ending in "Z" with 0x77 behind its terminator, a memo
// reference i on odd rows, the day 738000 + i.
EXPORT SHORT ReadSelect(OpenTableHead* head, WORD* count, BYTE* buffer) {
  auto* s = reinterpret_cast<Selection*>(head);
  if (*count == 0 || s->next >= g_state.selectRows) {
    *count = 0;
    return 0;
  }
  const int i = ++s->next;
  std::memset(buffer, 0, kSelectLength);
  WriteLE32(buffer, static_cast<DWORD>(i));
  const double id = i;
  std::memcpy(buffer + kIdSlot + 1, &id, sizeof id);
  std::memset(buffer + kTextSlot + 1, 'a' + i % 26, 254);
  buffer[kTextSlot + 255] = 'Z';
  buffer[kTextSlot + 257] = 0x77;
  if (i % 2 == 1) {
    WriteLE32(buffer + kMemoSlot + 1, static_cast<DWORD>(i));
  } else {
    buffer[kMemoSlot] = 0x80;
  }
  WriteLE32(buffer + kDateSlot + 1, static_cast<DWORD>(738000 + i));
  *count = 1;
  return 0;
}

// "memo of row n" for reference n; with a buffer too small only the length.
EXPORT SHORT ReadMemo(OpenTableHead*, const DWORD*, WORD, BYTE* slot, DWORD* count, BYTE* buffer,
                      DWORD* total, BYTE*) {
  ++g_state.memoReads;
  char text[32];
  const int length = std::snprintf(text, sizeof text, "memo of row %u", ReadLE32(slot + 1));
  *total = static_cast<DWORD>(length + 1);
  if (*count < *total) {
    *count = 0;
    return 0;
  }
  std::memcpy(buffer, text, *total);
  *count = *total;
  return 0;
}

EXPORT SHORT CloseSelect(OpenTableHead* head) {
  ++g_state.closeSelectCalls;
  delete reinterpret_cast<Selection*>(head);
  return 0;
}

#endif

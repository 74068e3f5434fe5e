// The exports of dbodbc.so: "DBInfo", the version block, and the driver entries the ODBC type serves.
//
// Agreements with the program for the entries whose contents the interface leaves to the driver:
// - DBLogin (type id, user, password, data source name, out connection name, out connection handle):
//   user, password and data source name are texts of the program's code page; the name receives the
//   data source name, the handle a number above 0x10000 that names the login. The password is used
//   for the login and not kept.
// - The connection handle is the 32-bit argument of OpenTable, OpenSelect, GetTables, GetCurrentCat,
//   MakeSelect and DBLogout.
// - GetTables (connection, buffer size, buffer) and GetServers (type id, instance, buffer, size): the
//   names one after another, each zero-terminated, ended by an empty name; kEngineRecordTooLong when they do
//   not all fit (the buffer then holds those that do).
// - MakeSelect (connection, table, buffer, in/out size): the size needed comes back always; the text
//   only when it fits.
// - Records: the 4-byte position, then a slot per column (the memory record of the built-in engine);
//   long texts and binary data are memo and picture fields, read and written through ReadMemo and
//   WriteMemo. ReadRecord's lock flag holds the record as read (see UnlockRecord).
// - Selections (OpenSelect, ReadSelect): texts of up to 255 characters, a text of 255 keeping one more
//   byte behind its terminator; longer or long columns are memo and picture fields, whose values
//   ReadMemo gives for the rows of the last ReadSelect (kRecordGone for rows read before).
// - Reading goes in position order (index 0) or through an index that INDEX made for a key list of
//   bare field references (drivers/dbodbc/odbcsearch.h); a key list with any other formula answers
//   kEngineMissingEntry, as from a module without the entry, and nothing is created on the source. ReadFirst,
//   ReadLast, ReadNext, ReadPrev, Search, SearchNext, SearchIdx and SearchNextIdx read through such an
//   index in the source's own order of its fields; equal keys follow the table's key. A batch
//   continues from the key and position it is given, so rows that others add or delete in between
//   are seen as they are then.
// - Every change is committed as it is made: ExecEnd has nothing left to finish.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datamgr/driverapi.h"
#include "datamgr/driverversion.h"
#include "drivers/dbodbc/odbcclient.h"
#include "drivers/dbodbc/odbcsearch.h"
#include "drivers/dbodbc/odbctable.h"
#include "drivers/dbodbc/odbcvalues.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using odbctable::Table;

constexpr WORD kOdbcTypeCode = 120;
constexpr int kServerSize = 256;
constexpr int kUserSize = 33;
constexpr int kPasswordSize = 32;
constexpr int kConnectionNameSize = 296;
// The search modes that read every row of an index, forwards and backwards.
constexpr WORD kAllForward = 5;
constexpr WORD kAllBackward = 6;

struct Login {
  std::unique_ptr<odbc::Connection> link;
  int tables = 0;
};

// Handle kHandleBase + n is g_logins[n - 1]. The high word keeps a handle apart from the type id that
// the program hands OpenTable in place of a connection.
constexpr DWORD kHandleBase = 0x10000;
std::vector<std::unique_ptr<Login>> g_logins;
std::map<OpenTableHead*, Table*> g_tables;

Login* LoginOf(DWORD handle) {
  if (handle <= kHandleBase || handle - kHandleBase > g_logins.size()) return nullptr;
  return g_logins[handle - kHandleBase - 1].get();
}

Table* TableOf(OpenTableHead* head) {
  auto found = g_tables.find(head);
  return found != g_tables.end() ? found->second : nullptr;
}

Login* LoginOfTable(const Table* table) {
  for (const auto& login : g_logins) {
    if (login && login->link.get() == table->link) return login.get();
  }
  return nullptr;
}

void PutText(BYTE* record, int offset, const char* text) {
  std::strcpy(reinterpret_cast<char*>(record + offset), text);
}

// Zero-terminated text of at most size bytes from the program.
std::string ProgramText(LPARAM value, int size) {
  const char* text = reinterpret_cast<const char*>(value);
  return text != nullptr ? std::string(text, strnlen(text, static_cast<size_t>(size))) : std::string();
}

// Names one after another, each zero-terminated, ended by an empty one.
SHORT PutNames(const std::vector<std::string>& names, LPSTR buffer, size_t size) {
  if (buffer == nullptr || size == 0) return kEngineRecordTooLong;
  size_t used = 0;
  SHORT status = 0;
  for (const std::string& utf8 : names) {
    const std::string name = odbcvalues::Utf8ToAnsi(utf8);
    if (used + name.size() + 2 > size) {
      status = kEngineRecordTooLong;
      break;
    }
    std::memcpy(buffer + used, name.c_str(), name.size() + 1);
    used += name.size() + 1;
  }
  buffer[used] = '\0';
  return status;
}

SHORT Adopt(Table* table, Login* login, OpenTableHead** record) {
  g_tables[&table->head] = table;
  ++login->tables;
  *record = &table->head;
  return 0;
}

void Forget(Table* table) {
  if (Login* login = LoginOfTable(table)) --login->tables;
  g_tables.erase(&table->head);
  odbctable::CloseTable(table);
}

// The searches deliver records, or with entries set positions with their keys.
SHORT StartSearch(OpenTableHead* head, WORD index, const BYTE* key, WORD mode, WORD* count, BYTE* buffer,
                  bool entries) {
  Table* table = TableOf(head);
  return table != nullptr ? odbcsearch::Find(table, index, key, mode, count, buffer, entries)
                          : kEngineNoTable;
}

SHORT GoOnSearching(OpenTableHead* head, WORD index, const BYTE* key, const BYTE* lastKey,
                    const DWORD* position, WORD mode, WORD* count, BYTE* buffer, bool entries) {
  Table* table = TableOf(head);
  return table != nullptr
             ? odbcsearch::FindNext(table, index, key, lastKey, position, mode, count, buffer, entries)
             : kEngineNoTable;
}

}  // namespace

EXPORT SHORT DriverVersion(BYTE* info, WORD size) {
  return FillDriverVersionBlock(info, size, 0x00030000, 0x00000001);
}

EXPORT SHORT DBInfo(BYTE* record, HINSTANCE, void*, HWND*, WORD, WORD* typeNumber) {
  const WORD asked = *typeNumber;
  *typeNumber = 1;
  if (record == nullptr) return 0;
  if (asked != 1) return 1;
  for (std::ptrdiff_t i = 0; i < 8; ++i) {
    BYTE* limits = record + dbrec::kFieldLimits + i * dbrec::kFieldLimitsEntrySize;
    const WORD words[7] = {0xFFFF, 0xFFFF, 0xFFFF, 32, 1, 1, 0};
    for (std::ptrdiff_t k = 0; k < 7; ++k) WriteLE16(limits + 2 * k, words[k]);
  }
  WriteLE16(record + dbrec::kFieldLimits, 19);
  WriteLE16(record + dbrec::kFieldLimits + 2, 16);
  WriteLE16(record + dbrec::kFieldLimits + 4, 20);
  WriteLE16(record + dbrec::kFieldLimits + dbrec::kFieldLimitsEntrySize, 254);
  WriteLE16(record + dbrec::kTypeCode, kOdbcTypeCode);
  WriteLE16(record + dbrec::kSubtype, 0);
  WriteLE16(record + dbrec::kBrowseFlags, 3);  // lists data sources; a login's tables stand for files
  WriteLE16(record + dbrec::kUsesConnection, 1);
  WriteLE16(record + dbrec::kNotForNewFiles, 1);
  WriteLE16(record + dbrec::kMaxFields, 255);
  PutText(record, dbrec::kDisplayName, "ODBC");
  return 0;
}

EXPORT SHORT InitDB(FillBuiltinEntriesProc) {
  return 0;
}

EXPORT SHORT ExitDB(HINSTANCE) {
  for (auto& [head, table] : g_tables) odbctable::CloseTable(table);
  g_tables.clear();
  g_logins.clear();
  odbc::Shutdown();
  return 0;
}

// Every change is committed as it is made; nothing waits.
EXPORT SHORT ExecEnd() {
  return 0;
}

EXPORT SHORT DBLogin(DWORD, LPARAM user, LPARAM password, LPARAM server, LPARAM name, LPARAM handle, BYTE*,
                     HINSTANCE) {
  auto* out = reinterpret_cast<DWORD*>(handle);
  if (out == nullptr || server == 0) return kEngineNotFound;
  *out = 0;
  const std::string source = ProgramText(server, kServerSize);
  std::string error;
  auto link = odbc::Connection::Open(odbcvalues::AnsiToUtf8(source),
                                     odbcvalues::AnsiToUtf8(ProgramText(user, kUserSize)),
                                     odbcvalues::AnsiToUtf8(ProgramText(password, kPasswordSize)), &error);
  if (!link) return odbctable::kLoginFailed;
  auto login = std::make_unique<Login>();
  login->link = std::move(link);
  // A free number is taken again, so that the handles stay small.
  size_t slot = 0;
  while (slot < g_logins.size() && g_logins[slot]) ++slot;
  if (slot == g_logins.size()) g_logins.emplace_back();
  g_logins[slot] = std::move(login);
  *out = kHandleBase + static_cast<DWORD>(slot + 1);
  if (name != 0) std::snprintf(reinterpret_cast<char*>(name), kConnectionNameSize, "%s", source.c_str());
  return 0;
}

EXPORT SHORT DBLogout(DWORD handle) {
  Login* login = LoginOf(handle);
  if (login == nullptr) return odbctable::kNoConnection;
  if (login->tables > 0) return kEngineInUse;
  g_logins[handle - kHandleBase - 1].reset();
  return 0;
}

EXPORT SHORT GetTables(DWORD connection, DWORD size, void* data) {
  Login* login = LoginOf(connection);
  if (login == nullptr) return odbctable::kNoConnection;
  return PutNames(login->link->Tables(), static_cast<LPSTR>(data), size);
}

EXPORT SHORT GetServers(DWORD, HINSTANCE, LPSTR buffer, WORD size) {
  return PutNames(odbc::DataSources(), buffer, size);
}

EXPORT SHORT GetCurrentCat(DWORD connection, LPSTR text, WORD size) {
  Login* login = LoginOf(connection);
  if (login == nullptr) return odbctable::kNoConnection;
  if (text == nullptr || size == 0) return kEngineRecordTooLong;
  std::snprintf(text, size, "%s", odbcvalues::Utf8ToAnsi(login->link->DatabaseName()).c_str());
  return 0;
}

EXPORT SHORT MakeSelect(DWORD connection, LPCSTR name, LPSTR buffer, WORD* size) {
  Login* login = LoginOf(connection);
  if (login == nullptr) return odbctable::kNoConnection;
  std::string quoted;
  if (name == nullptr || !odbctable::QuoteIdentifier(login->link->QuoteCharacter(), name, &quoted)) {
    return odbctable::kNameNotQuotable;
  }
  const std::string text = "SELECT * FROM " + quoted;
  if (text.size() + 1 > 0xFFFF) return kEngineRecordTooLong;
  const WORD needed = static_cast<WORD>(text.size() + 1);
  if (buffer != nullptr && *size >= needed) std::memcpy(buffer, text.c_str(), needed);
  *size = needed;
  return 0;
}

EXPORT SHORT OpenTable(DWORD connection, LPCSTR name, OpenTableHead** record, BYTE*, HINSTANCE) {
  *record = nullptr;
  Login* login = LoginOf(connection);
  if (login == nullptr) return odbctable::kNoConnection;
  if (name == nullptr) return kEngineNotFound;
  Table* table = nullptr;
  SHORT status = odbctable::OpenTable(login->link.get(), name, &table);
  return status != 0 ? status : Adopt(table, login, record);
}

EXPORT SHORT OpenSelect(DWORD, DWORD connection, LPCSTR statement, OpenTableHead** record, BYTE*, HINSTANCE) {
  *record = nullptr;
  Login* login = LoginOf(connection);
  if (login == nullptr) return odbctable::kNoConnection;
  if (statement == nullptr) return odbctable::kStatementFailed;
  Table* table = nullptr;
  SHORT status = odbctable::OpenSelection(login->link.get(), statement, &table);
  return status != 0 ? status : Adopt(table, login, record);
}

EXPORT SHORT CloseTable(OpenTableHead* head) {
  Table* table = TableOf(head);
  if (table == nullptr) return kEngineNoTable;
  Forget(table);
  return 0;
}

EXPORT SHORT CloseSelect(OpenTableHead* head) {
  return CloseTable(head);
}

EXPORT SHORT DeleteTable(OpenTableHead* head) {
  Table* table = TableOf(head);
  if (table == nullptr) return kEngineNoTable;
  SHORT status = odbctable::DropTable(table);
  if (status == 0) Forget(table);
  return status;
}

EXPORT SHORT ReadSelect(OpenTableHead* head, WORD* count, BYTE* buffer) {
  Table* table = TableOf(head);
  return table != nullptr ? odbctable::ReadSelection(table, count, buffer) : kEngineNoTable;
}

EXPORT SHORT ReadRecord(OpenTableHead* head, WORD* count, const DWORD* position, BYTE* buffer, WORD lock) {
  Table* table = TableOf(head);
  if (table == nullptr) return kEngineNoTable;
  if (count == nullptr || *count != 1) return kEngineCannotServe;
  if (position == nullptr || buffer == nullptr) return kRecordGone;
  return odbctable::ReadOne(table, *position, buffer, lock != 0);
}

EXPORT SHORT ReadFirst(OpenTableHead* head, WORD index, WORD* count, BYTE* buffer) {
  Table* table = TableOf(head);
  if (table == nullptr) return kEngineNoTable;
  if (index != 0) return odbcsearch::Find(table, index, nullptr, kAllForward, count, buffer, false);
  SHORT status = odbctable::Refresh(table);
  return status != 0 ? status : odbctable::ReadRows(table, 1, 1, count, buffer);
}

EXPORT SHORT ReadLast(OpenTableHead* head, WORD index, WORD* count, BYTE* buffer) {
  Table* table = TableOf(head);
  if (table == nullptr) return kEngineNoTable;
  if (index != 0) return odbcsearch::Find(table, index, nullptr, kAllBackward, count, buffer, false);
  SHORT status = odbctable::Refresh(table);
  return status != 0 ? status
                     : odbctable::ReadRows(table, odbctable::LastPosition(*table), -1, count, buffer);
}

EXPORT SHORT ReadNext(OpenTableHead* head, WORD index, const BYTE* key, const DWORD* position, WORD* count,
                      BYTE* buffer) {
  Table* table = TableOf(head);
  if (table == nullptr) return kEngineNoTable;
  if (index != 0) {
    return odbcsearch::FindNext(table, index, nullptr, key, position, kAllForward, count, buffer, false);
  }
  if (position == nullptr || count == nullptr) return kRecordGone;
  const WORD wanted = *count;
  const DWORD known = odbctable::LastPosition(*table);
  SHORT status = odbctable::ReadRows(table, *position + 1, 1, count, buffer);
  if (status != 0 || *count == wanted) return status;
  // At the end: rows others added since the table was read come next.
  status = odbctable::Refresh(table);
  if (status != 0 || odbctable::LastPosition(*table) == known) return status;
  WORD more = static_cast<WORD>(wanted - *count);
  status = odbctable::ReadRows(table, std::max(*position, known) + 1, 1, &more,
                               buffer + static_cast<size_t>(*count) * head->memoryRecordLength);
  *count = static_cast<WORD>(*count + more);
  return status;
}

EXPORT SHORT ReadPrev(OpenTableHead* head, WORD index, const BYTE* key, const DWORD* position, WORD* count,
                      BYTE* buffer) {
  Table* table = TableOf(head);
  if (table == nullptr) return kEngineNoTable;
  if (index != 0) {
    return odbcsearch::FindNext(table, index, nullptr, key, position, kAllBackward, count, buffer, false);
  }
  if (position == nullptr || count == nullptr) return kRecordGone;
  if (*position <= 1) {
    *count = 0;
    return 0;
  }
  return odbctable::ReadRows(table, *position - 1, -1, count, buffer);
}

EXPORT SHORT Search(OpenTableHead* head, WORD index, const BYTE* key, WORD mode, WORD* count, BYTE* buffer) {
  return StartSearch(head, index, key, mode, count, buffer, false);
}

EXPORT SHORT SearchNext(OpenTableHead* head, WORD index, const BYTE* key, const BYTE* lastKey,
                        const DWORD* position, WORD mode, WORD* count, BYTE* buffer) {
  return GoOnSearching(head, index, key, lastKey, position, mode, count, buffer, false);
}

EXPORT SHORT SearchIdx(OpenTableHead* head, WORD index, const BYTE* key, WORD mode, WORD* count,
                       BYTE* buffer) {
  return StartSearch(head, index, key, mode, count, buffer, true);
}

EXPORT SHORT SearchNextIdx(OpenTableHead* head, WORD index, const BYTE* key, const BYTE* lastKey,
                           const DWORD* position, WORD mode, WORD* count, BYTE* buffer) {
  return GoOnSearching(head, index, key, lastKey, position, mode, count, buffer, true);
}

// The option word (rebuilt when stale or not) means nothing here: the source keeps the order current.
EXPORT SHORT INDEX(OpenTableHead* head, const void* keyList, WORD* index, WORD, WORD, WORD) {
  Table* table = TableOf(head);
  if (table == nullptr) return kEngineNoTable;
  if (index == nullptr) return kEngineCannotServe;
  return odbcsearch::DefineIndex(table, keyList, index);
}

EXPORT SHORT RecordCount(OpenTableHead* head, DWORD* count, WORD) {
  Table* table = TableOf(head);
  return table != nullptr ? odbctable::CountRows(table, count) : kEngineNoTable;
}

EXPORT SHORT INSERTRECORD(OpenTableHead* head, BYTE* record) {
  Table* table = TableOf(head);
  return table != nullptr ? odbctable::InsertRow(table, record) : kEngineNoTable;
}

EXPORT SHORT ModifyRecord(OpenTableHead* head, BYTE* record) {
  Table* table = TableOf(head);
  return table != nullptr ? odbctable::ModifyRow(table, record) : kEngineNoTable;
}

EXPORT SHORT DeleteRecord(OpenTableHead* head, WORD count, const DWORD* positions) {
  Table* table = TableOf(head);
  if (table == nullptr) return kEngineNoTable;
  if (count > 0 && positions == nullptr) return kRecordGone;
  for (WORD i = 0; i < count; ++i) {
    SHORT status = odbctable::DeleteRow(table, positions[i]);
    if (status != 0) return status;
  }
  return 0;
}

// The source keeps its own locks only while a statement runs. A record read with the lock flag is
// held as read instead: changing or deleting it answers kRecordGone once someone else has changed it.
EXPORT SHORT UnlockRecord(OpenTableHead* head) {
  Table* table = TableOf(head);
  if (table == nullptr) return kEngineNoTable;
  odbctable::ReleaseHeld(table);
  return 0;
}

EXPORT SHORT IsLocal(OpenTableHead*) {
  return 0;
}

EXPORT SHORT ReadMemo(OpenTableHead* head, const DWORD* position, WORD field, BYTE*, DWORD* count,
                      BYTE* buffer, DWORD* total, BYTE* state) {
  Table* table = TableOf(head);
  if (table == nullptr) return kEngineNoTable;
  if (state != nullptr) std::memset(state, 0, 16);
  if (position == nullptr || count == nullptr || total == nullptr || (buffer == nullptr && *count > 0)) {
    return kRecordGone;
  }
  return odbctable::ReadMemoValue(table, *position, field, count, buffer, total);
}

EXPORT SHORT WriteMemo(OpenTableHead* head, const DWORD* position, WORD field, BYTE* slot, DWORD count,
                       const BYTE* data) {
  Table* table = TableOf(head);
  if (table == nullptr) return kEngineNoTable;
  if (position == nullptr || slot == nullptr || (data == nullptr && count > 0)) return kRecordGone;
  return odbctable::WriteMemoValue(table, *position, field, slot, count, data);
}

EXPORT SHORT FieldList(OpenTableHead* head, WORD* count, BYTE** entries) {
  if (TableOf(head) == nullptr) return kEngineNoTable;
  *count = head->fieldCount;
  *entries = head->fieldEntries;
  return 0;
}

EXPORT SHORT RecordSize(OpenTableHead* head, WORD* size) {
  if (TableOf(head) == nullptr) return kEngineNoTable;
  *size = head->memoryRecordLength;
  return 0;
}

EXPORT SHORT RecIdSz(OpenTableHead* head, WORD* size) {
  if (TableOf(head) == nullptr) return kEngineNoTable;
  *size = head->recordIdSize;
  return 0;
}

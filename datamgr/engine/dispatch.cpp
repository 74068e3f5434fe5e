/*
 * Routes the engine's requests to the built-in engine or a driver module by looking up a numbered
 * entry in the slot's table and calling it through a typed pointer. Calls on an open table take
 * the slot from the table's record; calls on a type take it from the type table, and most load the
 * driver first. Many calls repeat while the answer is kEngineBusy and the user picks Retry, with
 * saved arguments put back before the next attempt. Opens and creates also stamp the new record
 * with its slot and raise the type's open count. Where a driver lacks an entry, some calls fall
 * back to simpler entries, local rules or values kept in the record.
 */
#include "datamgr/engine/dispatch.h"

#include <cstring>
#include <vector>

#include "datamgr/builtin/tablelock.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/fieldname.h"
#include "datamgr/engine/queryfile.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/engine/servercopy.h"
#include "kernel/codepage.h"
#include "utils/currentview.h"
#include "utils/dosfile.h"
#include "utils/message.h"

namespace {

// Put back after each attempt of a retried call, so the longer wait below covers just the one
// attempt that follows a Retry.
constexpr DWORD kLockWaitAfterCall = 100;
constexpr DWORD kLockWaitRetry = 500;
// Bytes saved and restored around an open. Within them, offset 4 carries the built-in table
// variant (a word) or, after a download, the server type's id (a double word).
constexpr int kOptionsSize = 12;
// Bit in the first options byte. When the caller sets it, a refused server table returns its
// status and no download question is shown.
constexpr BYTE kOptionNoDownloadOffer = 0x20;
// Stands in for a file name in the busy question when a select statement is opened, since a
// statement has no path to show.
constexpr LPCSTR kQueryName = "Query";

// While TRUE, CallIndex makes a single attempt and hands a busy answer back without asking the
// user. Changed through SetIndexBuildRunning.
BOOL g_indexBuildRunning = FALSE;

// The entry of a table, typed; null when the slot is unknown or the entry is missing.
template <typename Fn>
Fn EntryOf(SHORT slot, int entry) {
  // The cast is unchecked: Fn must be the signature of that entry number, and the number must lie
  // inside the table, because neither is tested here.
  const DriverEntryTable* table = GetDriverEntryTable(slot);
  return table != nullptr ? reinterpret_cast<Fn>(table->entries[entry]) : nullptr;
}

template <typename Fn>
Fn TableEntry(const OpenTableHead* table, int entry) {
  // A null table gives a null entry, which is how the callers below turn a null table into
  // kEngineMissingEntry without a test of their own.
  return table != nullptr ? EntryOf<Fn>(table->driverSlot, entry) : nullptr;
}

// What a retried call gets back as it was before the first attempt.
struct Restore {
  // For counts that go in as the number wanted and come back as the number delivered. Null means
  // there is no word to restore.
  WORD* word = nullptr;
  // The same for double-word counts, such as the byte count of CallReadMemo.
  DWORD* dword = nullptr;
};

// Shape A: call, and while the answer is busy ask the user; Retry restores the in/out argument.
template <typename Fn, typename... Args>
SHORT CallWithRetry(OpenTableHead* table, int entry, Restore restore, Args... args) {
  // Looked up once, before the loop: the slot belongs to the open table and the same entry serves
  // all attempts.
  Fn fn = TableEntry<Fn>(table, entry);
  if (fn == nullptr) return kEngineMissingEntry;
  const WORD word = restore.word != nullptr ? *restore.word : 0;
  const DWORD dword = restore.dword != nullptr ? *restore.dword : 0;
  for (;;) {
    SHORT status = fn(table, args...);
    // Runs after success and failure alike, so a raised wait never outlives the attempt it was
    // meant for.
    SetLockWait(kLockWaitAfterCall);
    if (status != kEngineBusy) return status;
    if (!AskRetryBusy(table->path)) return kCancelled;
    SetLockWait(kLockWaitRetry);
    // A busy attempt may already have overwritten the count. If 10 records were asked for and the
    // failed attempt left 3, the retry has to ask for 10 again. Other arguments passed by address
    // keep whatever the failed attempt wrote.
    if (restore.word != nullptr) *restore.word = word;
    if (restore.dword != nullptr) *restore.dword = dword;
  }
}

// Shape B: one call.
template <typename Fn, typename... Args>
SHORT CallOnce(OpenTableHead* table, int entry, Args... args) {
  // No question and no change to the lock wait: a busy answer goes straight back to the caller.
  Fn fn = TableEntry<Fn>(table, entry);
  return fn != nullptr ? fn(table, args...) : kEngineMissingEntry;
}

// Shape B for an entry the built-in engine never serves, whatever its entry table holds.
template <typename Fn, typename... Args>
SHORT CallDriverOnce(OpenTableHead* table, int entry, Args... args) {
  // A null table passes this test on purpose of the lookup that follows: CallOnce answers
  // kEngineMissingEntry for it.
  if (table != nullptr && table->driverSlot == kSlotBuiltin) return kEngineMissingEntry;
  return CallOnce<Fn>(table, entry, args...);
}

// Shape A for an entry the built-in engine never serves.
template <typename Fn, typename... Args>
SHORT CallDriverWithRetry(OpenTableHead* table, int entry, Args... args) {
  // The empty Restore means that arguments passed by address are not reset between attempts.
  if (table != nullptr && table->driverSlot == kSlotBuiltin) return kEngineMissingEntry;
  return CallWithRetry<Fn>(table, entry, {}, args...);
}

// Shape C: the entry's answer, or the value kept in the record with status 0.
SHORT CallWithFallback(OpenTableHead* table, int entry, WORD* value, WORD kept) {
  // The caller works out kept before this test runs, so it has to cope with a null table itself,
  // as CallRecIdSz and CallRecordSize do. value must not be null.
  if (table == nullptr) return kEngineMissingEntry;
  auto fn = table->driverSlot != kSlotBuiltin ? TableEntry<DriverTableWordProc>(table, entry) : nullptr;
  if (fn != nullptr) return fn(table, value);
  *value = kept;
  return 0;
}

// The type of a type-level call, its driver loaded when load is set. Null with the status when not.
DatabaseType* PrepareType(int typeIndex, bool load, SHORT* status) {
  // With load FALSE a type whose driver is not loaded is still returned, its slot being
  // kSlotNotLoaded, and the entry lookup then decides the outcome.
  DatabaseType* type = GetDatabaseType(typeIndex);
  *status = 0;
  if (type == nullptr) {
    *status = kEngineCannotServe;
    return nullptr;
  }
  if (load && type->driverSlot == kSlotNotLoaded) {
    *status = LoadDriver(typeIndex);
    // Fetched again because the table is a resizable block: a pointer taken before the load would
    // be stale if the block moved meanwhile.
    type = GetDatabaseType(typeIndex);
    if (*status != 0) return nullptr;
  }
  return type;
}

// Code in the low word, subtype in the high word: code 20 with subtype 3 gives 0x00030014, and any
// type with subtype 0 has an id equal to its code.
DWORD TypeIdOf(const DatabaseType& type) {
  return static_cast<DWORD>(MAKELONG(type.typeCode, type.subtype));
}

// Shape D: the type's entry, with the type id in place of the index unless kPlain (the arguments then
// follow unchanged); kEngineMissingEntry for the built-in engine.
template <typename Fn, bool kPlain = false, typename... Args>
SHORT CallTypeEntry(int typeIndex, bool load, int entry, Args... args) {
  // The checks run in a fixed order: index and load first, then the built-in engine, then the
  // entry itself. A load failure therefore comes back with its own status, while a driver that
  // lacks the entry answers kEngineMissingEntry.
  SHORT status;
  DatabaseType* type = PrepareType(typeIndex, load, &status);
  if (type == nullptr) return status;
  if (type->driverSlot == kSlotBuiltin) return kEngineMissingEntry;
  Fn fn = EntryOf<Fn>(type->driverSlot, entry);
  if (fn == nullptr) return kEngineMissingEntry;
  // Decided at compile time, since the two calls have different argument lists and only one of
  // them fits Fn.
  if constexpr (kPlain) {
    return fn(args...);
  } else {
    return fn(TypeIdOf(*type), args...);
  }
}

// The category entries: the connection first, no type id.
SHORT CallCategoryEntry(int typeIndex, int entry, DWORD connection, LPSTR text, WORD size) {
  // The connection already tells the driver which server is meant, so the plain form is used.
  // Contrast the special category calls, which put the type id in front.
  return CallTypeEntry<DriverCategoryProc, true>(typeIndex, true, entry, connection, text, size);
}

// After a successful open through a type: the record learns its slot and the type counts the opener.
SHORT AdoptOpenedRecord(int typeIndex, OpenTableHead* record) {
  // The index must already have been accepted by PrepareType, as the type is used without a null
  // test. A null record returns kEngineNotLoadable and leaves the open count alone.
  DatabaseType* type = GetDatabaseType(typeIndex);
  if (record == nullptr) return kEngineNotLoadable;
  record->driverSlot = type->driverSlot;
  record->instanceHandle = GetDatabaseProgramInstance();
  ++type->openCount;
  return 0;
}

// The built-in engine's table variant for a type code: 0 dBASE III+, 1 dBASE IV, 2 FoxPro, else -1.
int BuiltinVariant(const DatabaseType& type) {
  // The subtype is tested first because the same code with another subtype is a different type.
  // Query also ends at -1, since it is not a table format and is opened by OpenQueryFile.
  if (type.subtype != 0) return -1;
  switch (type.typeCode) {
    case kTypeDbase3:
      return 0;
    case kTypeDbase4:
      return 1;
    case kTypeFoxpro:
      return 2;
    default:
      return -1;
  }
}

// The slot of the first Query type, loaded if needed; its type index in *index.
SHORT QueryTypeSlot(WORD* index) {
  // Only a status is returned. The index goes out through the argument, and AdoptOpenedRecord
  // later reads the slot from that type.
  if (!FindDatabaseType(index, kTypeQuery, 0)) return kEngineCannotServe;
  DatabaseType* query = GetDatabaseType(*index);
  if (query->driverSlot == kSlotNotLoaded) {
    SHORT status = LoadDriver(*index);
    if (status != 0) return status;
  }
  return 0;
}

// A server table that cannot be browsed: offer a downloaded copy (steps after kNoSuchIndex or
// kEngineMultiTableView).
SHORT OfferDownload(int typeIndex, DWORD argument, LPCSTR name, OpenTableHead** record, BYTE* options,
                    const BYTE* kept, SHORT refusal) {
  // Just two refusals lead here, so whatever is not kNoSuchIndex is the multi-table view.
  UINT message = refusal == kNoSuchIndex ? IDS_SERVER_NO_UNIQUE_INDEX : IDS_SERVER_MULTI_TABLE_VIEW;
  if (ShowMessage(message, kMessageYesNo | kMessageIconQuestion) != kAnswerYes) return kCancelled;
  std::vector<char> select;
  SHORT status = MakeTableSelect(typeIndex, argument, name, &select);
  if (status != 0) return status;
  // The refused open worked on these options and may have changed them, so the download starts
  // from the caller's values.
  std::memcpy(options, kept, kOptionsSize);
  status = DownloadServerTable(typeIndex, argument, record, select.data(), options);
  if (status != 0) return status;
  DWORD typeId = 0;
  GetDatabaseTypeId(&typeId, typeIndex);
  // Offset 4 now holds the id of the server type, so the options still tell where the data came
  // from although the record is served by the Query type.
  WriteLE32(options + 4, typeId);
  WORD query = 0;
  status = QueryTypeSlot(&query);
  if (status != 0) return status;
  // The open is counted on the Query type and the record gets that type's slot. The server type's
  // open count is not raised, so later calls on the record go to the engine that holds the copy.
  return AdoptOpenedRecord(query, *record);
}

// The start of an open: a copy of the options for the retries, the type with its driver loaded.
DatabaseType* PrepareOpen(int typeIndex, const BYTE* options, BYTE* kept, SHORT* status) {
  // Copied before the type is looked at, so kept is filled even when the load fails and null is
  // returned.
  std::memcpy(kept, options, kOptionsSize);
  return PrepareType(typeIndex, true, status);
}

// Opens and creates try again while the table is busy and the user asks to: each retry waits longer
// for the locks and starts from the options as the caller gave them. attempt is the call itself.
template <typename Attempt>
SHORT OpenWithRetry(int typeIndex, LPCSTR name, BYTE* options, const BYTE* kept, OpenTableHead** record,
                    Attempt attempt) {
  // The loop ends on success, on a status other than busy, or when the user declines. Success goes
  // through AdoptOpenedRecord, so its failure status can also be the result of an open that itself
  // returned 0.
  for (;;) {
    SHORT status = attempt();
    SetLockWait(kLockWaitAfterCall);
    if (status == 0) return AdoptOpenedRecord(typeIndex, *record);
    if (status != kEngineBusy) return status;
    if (!AskRetryBusy(name)) return kCancelled;
    SetLockWait(kLockWaitRetry);
    // This also wipes what the attempt put into the options, such as the table variant at offset
    // 4. The attempts therefore write such values themselves, each time they run.
    std::memcpy(options, kept, kOptionsSize);
  }
}

// The built-in name rule; the name is changed in place.
int BuiltinFieldNameRule(int typeIndex, const DatabaseType& type, LPSTR name, WORD w1) {
  // 0xFFFF in w1 selects the file name rule in place of the field name rule. The quote, trim and
  // length steps below are then skipped.
  if (w1 == 0xFFFF) return ValidateDosFileName(name, 0, typeIndex);
  if (name[0] == '\0') return IDS_FIELD_NAME_EMPTY;
  // A quote is accepted only as the first non-blank character, with at most one partner at the
  // end. Blanks, then \"Last Name\" in quotes, becomes Last Name, while a quote after other text
  // is refused.
  if (std::strchr(name, '"') != nullptr) {
    char* open = name + std::strspn(name, " ");
    if (*open != '"') return IDS_FIELD_NAME_QUOTES;
    char* inner = open + 1;
    char* close = std::strchr(inner, '"');
    size_t length;
    if (close != nullptr) {
      // Only blanks may follow the closing quote; further text, or a third quote, is refused.
      if (close[1 + std::strspn(close + 1, " ")] != '\0') return IDS_FIELD_NAME_QUOTES;
      length = static_cast<size_t>(close - inner);
    } else {
      // A missing closing quote is tolerated: the rest of the text is taken as the name.
      length = std::strlen(inner);
    }
    if (length == 0) return IDS_FIELD_NAME_EMPTY;
    // Source and target overlap in the same buffer, hence memmove. The terminator is written
    // afterwards because only the inner characters are moved.
    std::memmove(name, inner, length);
    name[length] = '\0';
  }
  // Blanks at both ends are cut except for Query, which keeps them. Two blanks and Name and one
  // blank start at offset 2 with length 5, which shrinks to 4. A name of blanks inside quotes
  // passes the test above and is caught here as empty.
  if (type.typeCode != kTypeQuery) {
    size_t start = std::strspn(name, " ");
    size_t length = std::strlen(name + start);
    while (length > 0 && name[start + length - 1] == ' ') --length;
    std::memmove(name, name + start, length);
    name[length] = '\0';
    if (length == 0) return IDS_FIELD_NAME_EMPTY;
  }
  // Measured after quotes and outer blanks are gone, so 32 characters pass and 33 are refused,
  // whatever was typed around them.
  return std::strlen(name) > 32 ? IDS_FIELD_NAME_TOO_LONG : 0;
}

}  // namespace

BOOL SetIndexBuildRunning(BOOL running) {
  // The previous state is returned so that a caller can put it back afterwards, which keeps nested
  // use from clearing an outer caller's flag.
  const BOOL previous = g_indexBuildRunning;
  g_indexBuildRunning = running;
  return previous;
}

// Returns TRUE only for Retry. The view's state is read once at the start, and the steps after the
// message box depend on it, so what was changed before the question is matched afterwards.
BOOL AskRetryBusy(LPCSTR tableName) {
  const BOOL view = HasCurrentView();
  BOOL suspended = FALSE;
  if (view) {
    // Painting is suspended only if nobody has done so yet. The flag records that this call did
    // it, so a suspension made by an outer caller is still in force on return.
    if (!IsCurrentViewPaintingSuspended()) {
      SetCurrentViewRedraw(FALSE);
      suspended = TRUE;
    }
    // Cleared before the question and set to 1 below only when the answer is not Retry, so a value
    // left from an earlier busy question cannot be taken for this one.
    SetCurrentViewBusyCancel(0);
  }
  // The second button is the default, so pressing Enter does not start another attempt. Only the
  // file name part of the path is shown, and a null name becomes an empty text.
  const int answer =
      ShowMessage(IDS_RECORD_BUSY, kMessageRetryCancel | kMessageIconQuestion | kMessageDefaultSecond,
                  FindFileNamePart(tableName != nullptr ? tableName : ""));
  if (answer != kAnswerRetry && view) SetCurrentViewBusyCancel(1);
  if (suspended) SetCurrentViewRedraw(TRUE);
  return answer == kAnswerRetry;
}

// Asking has a side effect: the type's driver is loaded if it was not. A failed load reads as
// FALSE.
BOOL DriverHasEntry(int typeIndex, int entry) {
  SHORT status;
  DatabaseType* type = PrepareType(typeIndex, true, &status);
  // The range is checked here because EntryOf indexes the entry table without a test.
  if (type == nullptr || entry < 0 || entry >= kDriverEntryCount) return FALSE;
  // For the built-in engine an entry number in range is enough and its table is not consulted. The
  // wrappers that refuse kSlotBuiltin still answer kEngineMissingEntry for it.
  if (type->driverSlot == kSlotBuiltin) return TRUE;
  return EntryOf<DriverProc>(type->driverSlot, entry) != nullptr;
}

// Three paths: a Query document is opened by OpenQueryFile, a built-in table by the built-in entry
// with a variant number, and the rest by the driver, with a possible download offer at the end.
// record is filled on success; options is both read and changed.
SHORT OpenTableThroughDriver(int typeIndex, DWORD argument, LPCSTR name, OpenTableHead** record,
                             BYTE* options) {
  BYTE kept[kOptionsSize];
  SHORT status;
  DatabaseType* type = PrepareOpen(typeIndex, options, kept, &status);
  if (type == nullptr) return status;
  if (type->driverSlot == kSlotBuiltin) {
    // Leaves at once, outside the retry loop: no busy question is asked and no open is counted at
    // this level.
    if (type->typeCode == kTypeQuery && type->subtype == 0) return OpenQueryFile(name, record, options);
    const int variant = BuiltinVariant(*type);
    if (variant < 0) return kEngineCannotServe;
    return OpenWithRetry(typeIndex, name, options, kept, record, [&]() -> SHORT {
      // Written inside the attempt because OpenWithRetry puts the caller's options back before
      // each retry, which would lose it. A dBASE IV table writes 1 here.
      WriteLE16(options + 4, static_cast<WORD>(variant));
      auto open = EntryOf<DriverOpenTableProc>(kSlotBuiltin, kEntryOpenTable);
      if (open == nullptr) return kEngineMissingEntry;
      // The built-in engine gets the type id whatever argument was passed.
      return open(TypeIdOf(*GetDatabaseType(typeIndex)), name, record, options, GetDatabaseProgramInstance());
    });
  }
  // A non-zero argument takes the place of the type id. Worked out before the loop, so all
  // attempts pass the same value.
  const DWORD value = argument != 0 ? argument : TypeIdOf(*type);
  status = OpenWithRetry(typeIndex, name, options, kept, record, [&]() -> SHORT {
    auto open = EntryOf<DriverOpenTableProc>(GetDatabaseType(typeIndex)->driverSlot, kEntryOpenTable);
    if (open == nullptr) return kEngineMissingEntry;
    return open(value, name, record, options, GetDatabaseProgramInstance());
  });
  // The bit is tested in kept, not in options, because the driver may have changed the options
  // during the open.
  if ((status == kNoSuchIndex || status == kEngineMultiTableView) &&
      (kept[0] & kOptionNoDownloadOffer) == 0) {
    return OfferDownload(typeIndex, argument, name, record, options, kept, status);
  }
  return status;
}

// Follows the same path as OpenTableThroughDriver but has no Query branch and no download offer.
// Creating a Query this way ends in kEngineCannotServe, since BuiltinVariant gives -1 for it.
SHORT CreateTableThroughDriver(int typeIndex, DWORD argument, LPCSTR path, WORD flags, const BYTE* fields,
                               OpenTableHead** record, BYTE* options) {
  BYTE kept[kOptionsSize];
  SHORT status;
  DatabaseType* type = PrepareOpen(typeIndex, options, kept, &status);
  if (type == nullptr) return status;
  int variant = 0;
  if (type->driverSlot == kSlotBuiltin) {
    variant = BuiltinVariant(*type);
    if (variant < 0) return kEngineCannotServe;
  }
  const DWORD value = argument != 0 ? argument : TypeIdOf(*type);
  return OpenWithRetry(typeIndex, path, options, kept, record, [&]() -> SHORT {
    // The type is looked up anew in each attempt, so no pointer into the table is held while the
    // message box is open.
    const DatabaseType& current = *GetDatabaseType(typeIndex);
    if (current.driverSlot == kSlotBuiltin) WriteLE16(options + 4, static_cast<WORD>(variant));
    auto create = EntryOf<DriverCreateTableProc>(current.driverSlot, kEntryCreateTable);
    if (create == nullptr) return kEngineMissingEntry;
    return create(current.driverSlot == kSlotBuiltin ? TypeIdOf(current) : value, path, flags, fields, record,
                  options, GetDatabaseProgramInstance());
  });
}

SHORT CallDBLogin(int typeIndex, LPARAM v1, LPARAM v2, LPARAM v3, LPARAM v4, LPARAM v5) {
  SHORT status;
  DatabaseType* type = PrepareType(typeIndex, true, &status);
  if (type == nullptr) return status;
  auto login = EntryOf<DriverDBLoginProc>(type->driverSlot, kEntryDBLogin);
  if (login == nullptr) return kEngineMissingEntry;
  // The driver is handed the type in its interface layout, as a copy on the stack. Nothing is read
  // back into the type table, and the copy is gone once this call returns.
  BYTE image[kDatabaseTypeRecordSize];
  WriteDatabaseTypeRecord(*type, image);
  return login(TypeIdOf(*type), v1, v2, v3, v4, v5, image, GetDatabaseProgramInstance());
}

// load is FALSE here, as in CallMakeSelect and CallGetTables: these work on an existing connection
// and do not load a driver merely to be asked.
SHORT CallDBLogout(int typeIndex, DWORD connection) {
  return CallTypeEntry<DriverDBLogoutProc, true>(typeIndex, false, kEntryDBLogout, connection);
}

SHORT CallMakeSelect(int typeIndex, DWORD connection, LPCSTR name, LPSTR buffer, WORD* size) {
  return CallTypeEntry<DriverMakeSelectProc, true>(typeIndex, false, kEntryMakeSelect, connection, name,
                                                   buffer, size);
}

SHORT CallGetTables(int typeIndex, DWORD a, DWORD b, void* data) {
  return CallTypeEntry<DriverGetTablesProc, true>(typeIndex, false, kEntryGetTables, a, b, data);
}

// The result is 0, a message id or a load status, and the name may be changed in place. The rule
// comes from the built-in engine, from the driver's own entry, or, for a driver without one, from
// ValidateFieldName.
int CallChkFldName(int typeIndex, DWORD argument, WORD flag, LPSTR name, WORD w1, WORD w2, WORD w3) {
  SHORT status;
  DatabaseType* type = PrepareType(typeIndex, true, &status);
  if (type == nullptr) return status;
  if (type->driverSlot == kSlotBuiltin) return BuiltinFieldNameRule(typeIndex, *type, name, w1);
  auto check = EntryOf<DriverChkFldNameProc>(type->driverSlot, kEntryChkFldName);
  if (check != nullptr) return check(TypeIdOf(*type), argument, flag, name, w1, w2, w3);
  const int result = ValidateFieldName(name);
  // Conversion is done only for a name that passed and only when flag asks for it; a refused name
  // is left as typed.
  if (result == 0 && flag != 0) {
    // Characters without a DOS equivalent are replaced, as the table file will store them.
    std::vector<char> oem(std::strlen(name) + 1);
    // Both conversions map one byte to one byte, so the text keeps its length and fits back into
    // the caller's buffer.
    AnsiToOem(name, oem.data());
    OemToAnsi(oem.data(), name);
  }
  return result;
}

SHORT CallCmpFldNm(int typeIndex, DWORD argument, LPCSTR a, LPCSTR b) {
  SHORT status;
  DatabaseType* type = PrepareType(typeIndex, true, &status);
  if (type == nullptr) return status;
  auto compare = EntryOf<DriverCmpFldNmProc>(type->driverSlot, kEntryCmpFldNm);
  if (compare != nullptr) return compare(TypeIdOf(*type), argument, a, b);
  // Without a driver rule, names match regardless of case: Name and NAME give 1. lstrcmpi returns
  // 0 for equal texts, hence the reversal to 1 for a match.
  return lstrcmpi(a, b) == 0 ? 1 : 0;
}

// Makes a field name fit for use in an expression, in place. size is the whole buffer in bytes,
// and on IDS_FIELD_NAME_TOO_LONG the name is unchanged.
int QuoteFieldName(int typeIndex, DWORD argument, LPSTR name, int size) {
  SHORT status;
  DatabaseType* type = PrepareType(typeIndex, true, &status);
  if (type == nullptr) return status;
  if (type->driverSlot != kSlotBuiltin) {
    auto convert = EntryOf<DriverFldNmConvertProc>(type->driverSlot, kEntryFldNmConvert);
    // A driver with its own conversion replaces the quoting rule completely. It is not told the
    // buffer size, so the caller's buffer must suit that driver.
    if (convert != nullptr) return convert(TypeIdOf(*type), argument, name);
  }
  const size_t length = std::strlen(name);
  // Only a blank, a tab or an operator or punctuation character from this list makes quotes
  // necessary; a plain name is left alone.
  if (std::strpbrk(name, " \t/*+-=<>().,") == nullptr) return 0;
  // Keeps a second call from adding another pair of quotes. The length test stops a single quote
  // character from counting as both ends.
  if (length >= 2 && name[0] == '"' && name[length - 1] == '"') return 0;
  // Two quotes and the terminator are added: First Name has 10 characters and needs 13 bytes, so a
  // size of 12 is refused.
  if (static_cast<int>(length) + 3 > size) return IDS_FIELD_NAME_TOO_LONG;
  // The text has to move up before the opening quote is written, or its first character would be
  // lost. The old terminator is not moved, so a new one is written last.
  std::memmove(name + 1, name, length);
  name[0] = '"';
  name[length + 1] = '"';
  name[length + 2] = '\0';
  return 0;
}

SHORT CallCreateKeyTable(int typeIndex, LPCSTR sourceName, LPCSTR newName, OpenTableHead** record, WORD flag,
                         LPARAM login1, LPARAM login2) {
  SHORT status;
  DatabaseType* type = PrepareType(typeIndex, true, &status);
  if (type == nullptr) return status;
  // The entry takes no options; this zeroed block is there only because OpenWithRetry expects one.
  BYTE none[kOptionsSize] = {};
  return OpenWithRetry(typeIndex, newName, none, none, record, [&]() -> SHORT {
    const DatabaseType& current = *GetDatabaseType(typeIndex);
    if (current.driverSlot == kSlotBuiltin) return kEngineMissingEntry;
    auto create = EntryOf<DriverCreateKeyTableProc>(current.driverSlot, kEntryCreateKeyTable);
    // Called without a type id or program instance, unlike the other open entries: the names and
    // the two login values are all the driver gets.
    return create != nullptr ? create(sourceName, newName, record, flag, login1, login2)
                             : kEngineMissingEntry;
  });
}

SHORT CallOpenSelect(int typeIndex, DWORD connection, LPCSTR statement, OpenTableHead** record,
                     BYTE* options) {
  BYTE kept[kOptionsSize];
  SHORT status;
  DatabaseType* type = PrepareOpen(typeIndex, options, kept, &status);
  if (type == nullptr) return status;
  // The built-in engine is refused inside the attempt, so its kEngineMissingEntry passes through
  // the loop and returns at once, with nothing adopted.
  return OpenWithRetry(typeIndex, kQueryName, options, kept, record, [&]() -> SHORT {
    const DatabaseType& current = *GetDatabaseType(typeIndex);
    if (current.driverSlot == kSlotBuiltin) return kEngineMissingEntry;
    auto open = EntryOf<DriverOpenSelectProc>(current.driverSlot, kEntryOpenSelect);
    return open != nullptr
               ? open(TypeIdOf(current), connection, statement, record, options, GetDatabaseProgramInstance())
               : kEngineMissingEntry;
  });
}

SHORT CallGetCategories(int typeIndex, DWORD connection, LPSTR text, WORD size) {
  return CallCategoryEntry(typeIndex, kEntryGetCategories, connection, text, size);
}

SHORT CallGetCurrentCat(int typeIndex, DWORD connection, LPSTR text, WORD size) {
  return CallCategoryEntry(typeIndex, kEntryGetCurrentCat, connection, text, size);
}

SHORT CallOpenCategory(int typeIndex, DWORD connection, LPSTR text, WORD size) {
  return CallCategoryEntry(typeIndex, kEntryOpenCategory, connection, text, size);
}

SHORT CallGetCategoryInfo(int typeIndex, DWORD connection, LPSTR text, WORD size) {
  return CallCategoryEntry(typeIndex, kEntryGetCategoryInfo, connection, text, size);
}

SHORT CallCategoryShortToLong(int typeIndex, DWORD connection, LPSTR text, WORD size) {
  return CallCategoryEntry(typeIndex, kEntryCategoryShortToLong, connection, text, size);
}

SHORT CallGetServers(int typeIndex, LPSTR buffer, WORD size) {
  return CallTypeEntry<DriverGetServersProc>(typeIndex, true, kEntryGetServers, GetDatabaseProgramInstance(),
                                             buffer, size);
}

SHORT CallConfigure(int typeIndex, HWND owner) {
  return CallTypeEntry<DriverConfigureProc>(typeIndex, true, kEntryConfigure, GetDatabaseProgramInstance(),
                                            owner);
}

// Uses the form with the type id in front of the connection, as does CallOpenSpecialCategory; the
// ordinary category calls omit the id.
SHORT CallGetSpecialCategories(int typeIndex, DWORD connection, LPSTR text, WORD size) {
  return CallTypeEntry<DriverSpecialCategoryProc>(typeIndex, true, kEntryGetSpecialCategories, connection,
                                                  text, size);
}

SHORT CallOpenSpecialCategory(int typeIndex, DWORD connection, LPSTR text, WORD size) {
  return CallTypeEntry<DriverSpecialCategoryProc>(typeIndex, true, kEntryOpenSpecialCategory, connection,
                                                  text, size);
}

// Returns the first non-zero status, or 0 when all succeed or the table is empty. No driver is
// loaded by this call.
SHORT CallExecEndAll() {
  const WORD count = GetDatabaseTypeCount();
  if (count == 0) return 0;
  SHORT first = 0;
  BOOL builtinUsed = FALSE;
  // A built-in type's module word becomes non-zero once the type has been used. One used type is
  // enough, because the built-in types share a single engine, which is therefore ended once and
  // not per type.
  for (int i = 0; i < kBuiltinTypeCount && i < count; ++i) builtinUsed |= GetDatabaseType(i)->moduleWord != 0;
  if (builtinUsed) {
    auto end = EntryOf<DriverExecEndProc>(kSlotBuiltin, kEntryExecEnd);
    if (end != nullptr) first = end();
  }
  // Every loaded module finishes its work, whatever an earlier one answered.
  for (int i = kBuiltinTypeCount; i < count; ++i) {
    const DatabaseType& type = *GetDatabaseType(i);
    if (!IsDriverModuleInUse(type)) continue;
    auto end = EntryOf<DriverExecEndProc>(type.driverSlot, kEntryExecEnd);
    if (end == nullptr) continue;
    SHORT status = end();
    // Only the earliest failure is kept; later ones do not replace it and do not stop the loop.
    if (first == 0) first = status;
  }
  return first;
}

// --- Open-table operations ---------------------------------------------------------------------------

SHORT CallCloseTable(OpenTableHead* table) {
  // A single attempt: the user is not asked about a busy table here, so the caller has to deal
  // with that status.
  return CallOnce<DriverTableProc>(table, kEntryCloseTable);
}

SHORT DriverDeleteTable(OpenTableHead* table) {
  return CallOnce<DriverTableProc>(table, kEntryDeleteTable);
}

SHORT CallAlterTable(OpenTableHead* table, WORD count, const BYTE* changes) {
  return CallWithRetry<DriverAlterTableProc>(table, kEntryAlterTable, {}, count, changes);
}

SHORT CallReadRecord(OpenTableHead* table, WORD* count, const DWORD* position, BYTE* buffer, WORD lock) {
  return CallWithRetry<DriverReadRecordProc>(table, kEntryReadRecord, {count}, count, position, buffer, lock);
}

// Drivers without this entry are served one record at a time through CallReadRecord. That path
// does not use the field list, so the buffer needs room for whole records of the size
// CallRecordSize reports.
SHORT CallReadRecords(OpenTableHead* table, WORD* count, const DWORD* positions, BYTE* buffer,
                      const ReadFieldList* fields) {
  if (TableEntry<DriverReadRecordsProc>(table, kEntryReadRecords) != nullptr)
    return CallWithRetry<DriverReadRecordsProc>(table, kEntryReadRecords, {count}, count, positions, buffer,
                                                fields);
  // The request is saved because *count is reused as the tally of records delivered. If the record
  // size cannot be had, the loop does not start and the count stays 0.
  const WORD asked = *count;
  *count = 0;
  WORD size = 0;
  SHORT status = CallRecordSize(table, &size);
  BYTE* out = buffer;
  for (WORD i = 0; i < asked && status == kEngineOk; ++i) {
    WORD one = 1;
    status = CallReadRecord(table, &one, positions + i, out, 0);
    // A record deleted meanwhile does not end the read. With three asked and the second gone with
    // a count of 0, the third lands right behind the first and *count ends at 2, so results need
    // not line up with positions.
    if (status == kRecordGone) status = kEngineOk;
    if (status == kEngineOk && one == 1) {
      // The output moves on only for a delivered record, which keeps the buffer free of gaps.
      out += size;
      ++*count;
    }
  }
  // After a failure or a cancelled busy question, *count still tells how many records in the
  // buffer are complete.
  return status;
}

SHORT CallReadFirst(OpenTableHead* table, WORD index, WORD* count, BYTE* buffer) {
  return CallWithRetry<DriverReadEndProc>(table, kEntryReadFirst, {count}, index, count, buffer);
}

SHORT CallReadLast(OpenTableHead* table, WORD index, WORD* count, BYTE* buffer) {
  return CallWithRetry<DriverReadEndProc>(table, kEntryReadLast, {count}, index, count, buffer);
}

SHORT CallReadNext(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position, WORD* count,
                   BYTE* buffer) {
  return CallWithRetry<DriverReadStepProc>(table, kEntryReadNext, {count}, index, key, position, count,
                                           buffer);
}

SHORT CallReadPrev(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position, WORD* count,
                   BYTE* buffer) {
  return CallWithRetry<DriverReadStepProc>(table, kEntryReadPrev, {count}, index, key, position, count,
                                           buffer);
}

// Without this entry the matching plain read is used, chosen by kind. The field list is then not
// passed on, so the caller must be ready for what the plain read delivers.
SHORT CallReadFields(OpenTableHead* table, WORD index, WORD kind, const BYTE* key, const DWORD* position,
                     WORD* count, BYTE* buffer, const ReadFieldList* fields) {
  if (TableEntry<DriverReadFieldsProc>(table, kEntryReadFields) != nullptr)
    return CallWithRetry<DriverReadFieldsProc>(table, kEntryReadFields, {count}, index, kind, key, position,
                                               count, buffer, fields);
  switch (kind) {
    case kReadFieldsFirst:
      return CallReadFirst(table, index, count, buffer);
    case kReadFieldsLast:
      return CallReadLast(table, index, count, buffer);
    case kReadFieldsNext:
      return CallReadNext(table, index, key, position, count, buffer);
    case kReadFieldsPrev:
      return CallReadPrev(table, index, key, position, count, buffer);
    default:
      // A kind outside these four is refused only on the fallback path; a driver with the entry
      // receives it unchanged.
      return kEngineCannotServe;
  }
}

SHORT CallSearch(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, WORD* count, BYTE* buffer) {
  return CallWithRetry<DriverSearchProc>(table, kEntrySearch, {count}, index, key, mode, count, buffer);
}

SHORT CallSearchNext(OpenTableHead* table, WORD index, const BYTE* key, const BYTE* lastKey,
                     const DWORD* position, WORD mode, WORD* count, BYTE* buffer) {
  return CallWithRetry<DriverSearchNextProc>(table, kEntrySearchNext, {count}, index, key, lastKey, position,
                                             mode, count, buffer);
}

SHORT CallDeleteRecord(OpenTableHead* table, WORD count, const DWORD* positions) {
  return CallWithRetry<DriverDeleteRecordProc>(table, kEntryDeleteRecord, {}, count, positions);
}

SHORT CallModifyRecord(OpenTableHead* table, BYTE* record) {
  return CallWithRetry<DriverRecordProc>(table, kEntryModifyRecord, {}, record);
}

SHORT CallInsertRecord(OpenTableHead* table, BYTE* record) {
  return CallWithRetry<DriverRecordProc>(table, kEntryInsertRecord, {}, record);
}

// Outside an index build a busy table leads to the user's question. During one, the single attempt
// returns kEngineBusy to the code running the build.
SHORT CallIndex(OpenTableHead* table, const void* keyList, WORD* index, WORD option, WORD unused1,
                WORD unused2) {
  if (g_indexBuildRunning) {
    return CallOnce<DriverIndexProc>(table, kEntryIndex, keyList, index, option, unused1, unused2);
  }
  return CallWithRetry<DriverIndexProc>(table, kEntryIndex, {}, keyList, index, option, unused1, unused2);
}

// The double-word count is the second member of Restore, hence the null in front. slot, total and
// state are not restored between attempts.
SHORT CallReadMemo(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot, DWORD* count,
                   BYTE* buffer, DWORD* total, BYTE* state) {
  return CallWithRetry<DriverReadMemoProc>(table, kEntryReadMemo, {nullptr, count}, position, field, slot,
                                           count, buffer, total, state);
}

// count is passed by value, so a retry sends the full length again without anything being
// restored.
SHORT CallWriteMemo(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot, DWORD count,
                    const BYTE* data) {
  return CallWithRetry<DriverWriteMemoProc>(table, kEntryWriteMemo, {}, position, field, slot, count, data);
}

SHORT CallUnlockRecord(OpenTableHead* table) {
  return CallWithRetry<DriverTableProc>(table, kEntryUnlockRecord, {});
}

SHORT GetTableRecordCount(OpenTableHead* table, DWORD* count, WORD unused) {
  return CallWithRetry<DriverRecordCountProc>(table, kEntryRecordCount, {}, count, unused);
}

SHORT CallGetIndexes(OpenTableHead* table, BYTE* kinds) {
  return CallWithRetry<DriverGetIndexesProc>(table, kEntryGetIndexes, {}, kinds);
}

SHORT CallWriteSequence(OpenTableHead* table, DWORD* result, WORD field, LONG next, LONG upper, LONG lower,
                        LONG increment, WORD wrap) {
  return CallWithRetry<DriverWriteSequenceProc>(table, kEntryWriteSequence, {}, result, field, next, upper,
                                                lower, increment, wrap);
}

SHORT CallReadSequence(OpenTableHead* table, DWORD field, LONG* next, LONG* upper, LONG* lower,
                       LONG* increment, WORD* wrap, WORD* exhausted) {
  return CallWithRetry<DriverReadSequenceProc>(table, kEntryReadSequence, {}, field, next, upper, lower,
                                               increment, wrap, exhausted);
}

SHORT CallGetSequence(OpenTableHead* table, DWORD field, LONG* value) {
  return CallWithRetry<DriverGetSequenceProc>(table, kEntryGetSequence, {}, field, value);
}

SHORT CallDeleteSequence(OpenTableHead* table, DWORD field) {
  return CallWithRetry<DriverDeleteSequenceProc>(table, kEntryDeleteSequence, {}, field);
}

SHORT CallFieldSequence(OpenTableHead* table, WORD field, DWORD* result) {
  return CallWithRetry<DriverFieldSequenceProc>(table, kEntryFieldSequence, {}, field, result);
}

SHORT CallCompactTable(OpenTableHead* table) {
  return CallWithRetry<DriverTableProc>(table, kEntryCompactTable, {});
}

// Same signature and retry rule as CallSearch; only the entry number differs.
SHORT CallSearchIdx(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, WORD* count, BYTE* buffer) {
  return CallWithRetry<DriverSearchProc>(table, kEntrySearchIdx, {count}, index, key, mode, count, buffer);
}

SHORT CallSearchNextIdx(OpenTableHead* table, WORD index, const BYTE* key, const BYTE* lastKey,
                        const DWORD* position, WORD mode, WORD* count, BYTE* buffer) {
  return CallWithRetry<DriverSearchNextProc>(table, kEntrySearchNextIdx, {count}, index, key, lastKey,
                                             position, mode, count, buffer);
}

// A driver without this entry gives kEngineMissingEntry, not the plain 0 that CallIsKeyField
// gives, so a caller has to tell that status from a real answer.
SHORT CallIsLocal(OpenTableHead* table) {
  return CallOnce<DriverTableProc>(table, kEntryIsLocal);
}

SHORT CallDeleteIndex(OpenTableHead* table, WORD index) {
  return CallWithRetry<DriverDeleteIndexProc>(table, kEntryDeleteIndex, {}, index);
}

// A null table, the built-in engine and a driver without the entry all answer 0, so the caller
// needs no error handling.
SHORT CallIsKeyField(OpenTableHead* table, WORD field) {
  if (table == nullptr || table->driverSlot == kSlotBuiltin) return 0;
  auto fn = TableEntry<DriverIsKeyFieldProc>(table, kEntryIsKeyField);
  if (fn == nullptr) return 0;
  return fn(table, field);
}

SHORT CallIsSameTable(OpenTableHead* a, OpenTableHead* b) {
  // Both records are handed to one driver, which can only make sense of its own. Tables from
  // different slots are therefore never compared and count as different.
  if (a == nullptr || b == nullptr || a->driverSlot != b->driverSlot) return 0;
  auto fn = TableEntry<DriverTablePairProc>(a, kEntryIsSameTable);
  if (fn == nullptr) return 0;
  return fn(a, b);
}

// Both tables must be served by the same slot. Otherwise nothing is copied, and
// kEngineMissingEntry with a count of 0 tells the caller to use another way.
SHORT CallCopyRecords(OpenTableHead* target, OpenTableHead* source, DWORD* next, DWORD* count) {
  auto fn = TableEntry<DriverCopyRecordsProc>(target, kEntryCopyRecords);
  // The order of the tests matters: a null target has already produced a null fn, so
  // target->driverSlot is not reached for it.
  if (fn == nullptr || source == nullptr || target->driverSlot != source->driverSlot) {
    *count = 0;
    return kEngineMissingEntry;
  }
  return fn(target, source, next, count);
}

SHORT CallList(OpenTableHead* table, WORD index, const BYTE* startKey, WORD* count, BYTE* buffer) {
  return CallWithRetry<DriverListProc>(table, kEntryList, {}, index, startKey, count, buffer);
}

SHORT CallListNext(OpenTableHead* table, WORD index, const BYTE* afterKey, const BYTE* startKey, WORD* count,
                   BYTE* buffer) {
  return CallWithRetry<DriverListNextProc>(table, kEntryListNext, {count}, index, afterKey, startKey, count,
                                           buffer);
}

SHORT CallSetTableOptions(OpenTableHead* table, WORD option, WORD value) {
  return CallWithRetry<DriverSetTableOptionsProc>(table, kEntrySetTableOptions, {}, option, value);
}

SHORT CallGetTableOptions(OpenTableHead* table, WORD option, WORD* value) {
  return CallWithRetry<DriverGetTableOptionsProc>(table, kEntryGetTableOptions, {}, option, value);
}

SHORT CallGetExtIdx(OpenTableHead* table, WORD* size, WORD* length, LPSTR buffer) {
  return CallWithRetry<DriverGetExtIdxProc>(table, kEntryGetExtIdx, {}, size, length, buffer);
}

SHORT CallSetExtIdx(OpenTableHead* table, WORD length, LPCSTR list) {
  return CallWithRetry<DriverSetExtIdxProc>(table, kEntrySetExtIdx, {}, length, list);
}

SHORT CallSetPassword(OpenTableHead* table, WORD kind, const BYTE* value, const BYTE* old) {
  return CallWithRetry<DriverSetPasswordProc>(table, kEntrySetPassword, {}, kind, value, old);
}

SHORT CallGetPassword(OpenTableHead* table, WORD kind, BYTE* value) {
  return CallWithRetry<DriverGetPasswordProc>(table, kEntryGetPassword, {}, kind, value);
}

SHORT CallCloseSelect(OpenTableHead* table) {
  return CallOnce<DriverTableProc>(table, kEntryCloseSelect);
}

// Made once, so a busy answer is returned as it is and count is not put back to the number asked
// for.
SHORT CallReadSelect(OpenTableHead* table, WORD* count, BYTE* buffer) {
  return CallOnce<DriverReadSelectProc>(table, kEntryReadSelect, count, buffer);
}

SHORT CallCopyTable(OpenTableHead* table, LPCSTR newPath) {
  return CallWithRetry<DriverCopyTableProc>(table, kEntryCopyTable, {}, newPath);
}

SHORT CallBeginInsert(OpenTableHead* table) {
  return CallWithRetry<DriverTableProc>(table, kEntryBeginInsert, {});
}

SHORT CallEndInsert(OpenTableHead* table) {
  return CallWithRetry<DriverTableProc>(table, kEntryEndInsert, {});
}

SHORT CallCreateQuery(OpenTableHead* table, LPSTR text, WORD size) {
  return CallOnce<DriverCreateQueryProc>(table, kEntryCreateQuery, text, size);
}

SHORT CallReadCache(OpenTableHead* table, DWORD bytes) {
  return CallOnce<DriverReadCacheProc>(table, kEntryReadCache, bytes);
}

SHORT CallCloseCache(OpenTableHead* table) {
  return CallOnce<DriverTableProc>(table, kEntryCloseCache);
}

// Refused for the built-in engine even if its table has something at this entry number.
SHORT CallSearchCount(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, DWORD* count) {
  return CallDriverWithRetry<DriverSearchCountProc>(table, kEntrySearchCount, index, key, mode, count);
}

// The query word goes out by address here and is passed by value to the calls that add expressions
// and joins, so this call has to come first. It is tried once, whereas those calls offer a retry.
SHORT CallExtCreate(OpenTableHead* table, const ExprList* keys, WORD* query, DriverQueryFieldProc fields) {
  return CallDriverOnce<DriverExtCreateProc>(table, kEntryExtCreate, keys, query, fields);
}

SHORT CallExtAddExpr(OpenTableHead* table, WORD query, const ExprList* formula) {
  return CallDriverWithRetry<DriverExtAddExprProc>(table, kEntryExtAddExpr, query, formula);
}

// Only one open table is passed although two queries are joined, so both query numbers must belong
// to the driver that serves this table.
SHORT CallExtAddJoin(OpenTableHead* table, WORD query, const ExprList* parentKeys, WORD childQuery,
                     const ExprList* childKeys) {
  return CallDriverWithRetry<DriverExtAddJoinProc>(table, kEntryExtAddJoin, query, parentKeys, childQuery,
                                                   childKeys);
}

SHORT CallExtCombine(OpenTableHead* table, WORD query, WORD childQuery) {
  return CallDriverWithRetry<DriverExtCombineProc>(table, kEntryExtCombine, query, childQuery);
}

SHORT CallExtJoinTrue(OpenTableHead* a, OpenTableHead* b) {
  // The driver is asked only when both tables are its own. In all other cases 0 is returned, the
  // same answer as for a driver without the entry.
  if (a == nullptr || b == nullptr || a->driverSlot != b->driverSlot || a->driverSlot == kSlotBuiltin)
    return 0;
  auto fn = TableEntry<DriverTablePairProc>(a, kEntryExtJoinTrue);
  if (fn == nullptr) return 0;
  return fn(a, b);
}

SHORT CallFlush(OpenTableHead* table, WORD code) {
  return CallDriverOnce<DriverNoticeProc>(table, kEntryFlush, code);
}

SHORT CallHold(OpenTableHead* table, WORD code) {
  return CallDriverOnce<DriverNoticeProc>(table, kEntryHold, code);
}

SHORT CallRelativeRead(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position, DWORD* skip,
                       WORD* count, BYTE* buffer) {
  return CallWithRetry<DriverRelativeReadProc>(table, kEntryRelativeRead, {}, index, key, position, skip,
                                               count, buffer);
}

SHORT CallGetSecondaryIndexes(OpenTableHead* table, BYTE* buffer, WORD size) {
  return CallOnce<DriverGetSecondaryIndexesProc>(table, kEntryGetSecondaryIndexes, buffer, size);
}

SHORT CallGetSecondaryIndexInfo(OpenTableHead* table, WORD index, BYTE* buffer, WORD size) {
  return CallOnce<DriverGetSecondaryIndexInfoProc>(table, kEntryGetSecondaryIndexInfo, index, buffer, size);
}

SHORT CallRecIdSz(OpenTableHead* table, WORD* size) {
  // The test for null is needed here because the argument is evaluated before CallWithFallback
  // gets to check the table.
  return CallWithFallback(table, kEntryRecIdSz, size, table != nullptr ? table->recordIdSize : 0);
}

SHORT CallRecordSize(OpenTableHead* table, WORD* size) {
  return CallWithFallback(table, kEntryRecordSize, size, table != nullptr ? table->memoryRecordLength : 0);
}

// For the built-in engine, or a driver without the entry, the caller gets the record's own pointer
// and not a copy, so it must neither free it nor use it once the table is closed.
SHORT CallFieldList(OpenTableHead* table, WORD* count, BYTE** entries) {
  if (table == nullptr) return kEngineMissingEntry;
  auto fn =
      table->driverSlot != kSlotBuiltin ? TableEntry<DriverFieldListProc>(table, kEntryFieldList) : nullptr;
  if (fn != nullptr) return fn(table, count, entries);
  *count = table->fieldCount;
  *entries = table->fieldEntries;
  return 0;
}

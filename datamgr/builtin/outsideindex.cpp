// Attach list, module binding and key upkeep of the outside index files.
#include "datamgr/builtin/outsideindex.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/enginestatus.h"
#include "kernel.h"
#include "platform/components/kix3/kix3.h"
#include "platform/components/kix4/kix4.h"
#include "platform/components/kixfox/kixfox.h"

namespace {

// The modules' own tables, in the order of the kModule numbers. SetOutsideIndexModule takes an
// entry from here to undo a replacement, so both arrays must keep that order.
constexpr OutsideModuleTable kOwnTables[kOutsideModules] = {&Kix3ProcByOrdinal, &Kix4ProcByOrdinal,
                                                            &KixFoxProcByOrdinal};
OutsideModuleTable g_tables[kOutsideModules] = {&Kix3ProcByOrdinal, &Kix4ProcByOrdinal, &KixFoxProcByOrdinal};
// One flag shared by address: every module gets it at ordinal 7, and GetReattachFlag hands out the
// same address. The code here neither sets nor tests it.
WORD g_reattach = 0;

template <typename Proc>
Proc Bound(WORD module, WORD ordinal) {
  // The cast is unchecked, so Proc must be the signature the modules give that ordinal, and module
  // must be below kOutsideModules. The result can be null, which callers test before calling.
  return reinterpret_cast<Proc>(g_tables[module](ordinal));
}

// What a module is shown of the table: the file, not the engine's record (the record count only
// where it was just read).
IndexedTable Indexed(const OpenTableRecord* t) {
  return IndexedTable{t, t->path, t->dbfHandle, t->openedShared ? TRUE : FALSE, kUnknownCount};
}

// The state block holds one little-endian 16-bit word per module, at byte 2 * module:
// kModuleKixFox (2) is at byte 4. AttachIndexList sets it to 1 after an attach succeeds. A table
// without the block reads as 0 for every module.
WORD ModuleWord(const OpenTableRecord* t, WORD module) {
  return t->outsideIndexState == nullptr ? 0 : ReadLE16(t->outsideIndexState + std::ptrdiff_t{2} * module);
}

void SetModuleWord(OpenTableRecord* t, WORD module, WORD value) {
  if (t->outsideIndexState != nullptr) WriteLE16(t->outsideIndexState + std::ptrdiff_t{2} * module, value);
}

// The names of a list held in bytes (each followed by a zero byte; an empty name ends it).
std::vector<size_t> NameStarts(const BYTE* list, size_t length) {
  std::vector<size_t> starts;
  size_t at = 0;
  // With "A.NDX", 0, "B.MDX", 0, 0 the starts are 0 and 6, and the second zero ends the list.
  // Length also bounds the walk, so a list lacking its empty name still stops.
  while (at < length && list[at] != 0) {
    starts.push_back(at);
    while (at < length && list[at] != 0) ++at;
    ++at;
  }
  return starts;
}

// Names compare without regard to case, as whole strings: the same file written with and without
// its directory counts as two names.
BOOL ListHolds(const BYTE* list, size_t length, LPCSTR name) {
  for (size_t at : NameStarts(list, length))
    if (lstrcmpi(reinterpret_cast<LPCSTR>(list + at), name) == 0) return TRUE;
  return FALSE;
}

// A failing module does not stop the others; the last failure is what comes back. A null table, or
// one with no module in use, answers kEngineOk.
SHORT ForEachModule(OpenTableRecord* t, WORD ordinal, BOOL clear) {
  SHORT result = kEngineOk;
  if (t == nullptr) return result;
  for (WORD m = 0; m < kOutsideModules; ++m) {
    if (ModuleWord(t, m) == 0) continue;
    ModuleTableProc proc = Bound<ModuleTableProc>(m, ordinal);
    const IndexedTable table = Indexed(t);
    SHORT status = proc != nullptr ? proc(&table) : kEngineMissingEntry;
    if (status != kEngineOk) result = status;
    // Cleared even when the module reported a failure, so later calls for this table pass that
    // module over until a new attach.
    if (clear) SetModuleWord(t, m, 0);
  }
  return result;
}

// The stored list with a zero byte added, and the text area's offset, length and capacity.
SHORT ReadStoredList(std::vector<BYTE>* list, WORD* offset, WORD* capacity) {
  BYTE area[6];
  if (ReadCompanion(kCxTextArea, area, 6) != kEngineOk) return kCompanionReadFailed;
  *offset = ReadLE16(area);
  WORD used = ReadLE16(area + 2);
  *capacity = ReadLE16(area + 4);
  // A capacity of zero or above the limit is taken as the limit, before the used length is checked
  // against it.
  if (*capacity == 0 || *capacity > kTextAreaCapacity) *capacity = kTextAreaCapacity;
  if (used > *capacity) return kCompanionReadFailed;
  // The extra zero byte ends the list, since the stored text has no empty name of its own. An
  // unused area gives a list of just that byte, which holds no names.
  list->assign(used + 1u, 0);
  if (used > 0 && ReadCompanion(*offset, list->data(), used) != kEngineOk) return kCompanionReadFailed;
  return kEngineOk;
}

}  // namespace

void SetOutsideIndexModule(WORD module, OutsideModuleTable table) {
  if (module < kOutsideModules) g_tables[module] = table != nullptr ? table : kOwnTables[module];
}

WORD OutsideModuleFor(LPCSTR name, BOOL detach) {
  // Only the part after the last separator is searched for a dot, so a directory such as DATA.V1
  // does not decide the module.
  const char* base = name;
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == ':' || *p == '/') base = p + 1;
  // The extension runs from the first dot: "ORDERS" and "ORDERS.MDX" go to Kix4, while "A.B.MDX"
  // yields ".B.MDX" and matches no module.
  const char* dot = std::strchr(base, '.');
  if (dot == nullptr || lstrcmpi(dot, ".MDX") == 0) return kModuleKix4;
  if (lstrcmpi(dot, ".NDX") == 0) return kModuleKix3;
  if (lstrcmpi(dot, ".CDX") == 0) return kModuleKixFox;
  if (lstrcmpi(dot, ".IDX") == 0) return detach ? kNoOutsideModule : kModuleKixFox;
  return kNoOutsideModule;
}

SHORT InitOutsideIndexModules(void* fileTable, WORD* entryCount, DWORD* useCounter) {
  SHORT result = kEngineOk;
  for (WORD m = 0; m < kOutsideModules; ++m) {
    // Each module is started even if an earlier one failed, and the last failure is returned.
    ModuleInitProc proc = Bound<ModuleInitProc>(m, 7);
    SHORT status =
        proc != nullptr ? proc(fileTable, entryCount, useCounter, &g_reattach) : kEngineMissingEntry;
    if (status != kEngineOk) result = status;
  }
  return result;
}

WORD* GetReattachFlag() {
  return &g_reattach;
}

SHORT AttachIndexList(BYTE* newList, WORD length) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  std::vector<BYTE> stored;
  WORD offset = 0;
  WORD capacity = 0;
  SHORT status = ReadStoredList(&stored, &offset, &capacity);
  if (status != kEngineOk) return status;
  const IndexedTable table = Indexed(t);
  BYTE* list = stored.data();
  size_t size = stored.size();
  if (newList != nullptr) {
    // Detaching comes before the empty-list return below, so an empty newList still lets go of the
    // stored files. A detach result is not reported.
    for (size_t at : NameStarts(stored.data(), stored.size())) {
      LPCSTR name = reinterpret_cast<LPCSTR>(stored.data() + at);
      if (ListHolds(newList, length, name)) continue;
      WORD m = OutsideModuleFor(name, TRUE);
      if (m == kNoOutsideModule || ModuleWord(t, m) == 0) continue;
      ModuleAttachProc detach = Bound<ModuleAttachProc>(m, 4);
      if (detach != nullptr) detach(&table, name);
    }
    list = newList;
    size = length;
  }
  // A list of no files (most tables have none) attaches nothing: no count is read for it.
  const std::vector<size_t> names = NameStarts(list, size);
  if (names.empty()) return kEngineOk;
  // A module makes a file again when it lacks records of the table or its last change was cut short:
  // it is told the record count as it stands, with other programs' appends held off meanwhile.
  BOOL locked = FALSE;
  // The marker is taken only when this table does not hold it already, so the unlock at the end
  // cannot release a caller's lock. If it cannot be had, attaching goes on with kUnknownCount.
  if (t->lockingActive && (t->markerBits & kReadersMarkerBit) == 0)
    locked = LockReadersMarker(t, FALSE) == kEngineOk;
  IndexedTable counted = table;
  DWORD records = kUnknownCount;
  if ((!t->lockingActive || locked) && ReadRecordCount(t, &records) == kEngineOk) counted.records = records;
  SHORT result = kEngineOk;
  for (size_t at : names) {
    LPCSTR name = reinterpret_cast<LPCSTR>(list + at);
    WORD m = OutsideModuleFor(name, FALSE);
    ModuleAttachProc attach = m == kNoOutsideModule ? nullptr : Bound<ModuleAttachProc>(m, 2);
    status = attach != nullptr ? attach(&counted, name) : kEngineCannotServe;
    if (status == kEngineOk) {
      SetModuleWord(t, m, 1);
    } else {
      // Overwriting one byte keeps the name's length, so the starts already gathered stay right.
      // BuiltinSetExtIdx looks for this 1 to drop the name.
      list[at] = 1;
      result = status;
    }
  }
  if (locked) UnlockReadersMarker(t);
  return result;
}

SHORT CloseOutsideIndexes(OpenTableRecord* table) {
  return ForEachModule(table, 3, TRUE);
}

SHORT RebuildOutsideIndexes(OpenTableRecord* table) {
  return ForEachModule(table, 6, FALSE);
}

SHORT FlushOutsideIndexes(OpenTableRecord* table) {
  return ForEachModule(table, 8, FALSE);
}

SHORT UpdateOutsideKeys(const BYTE* oldRecord, const BYTE* newRecord, DWORD position) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  BOOL any = FALSE;
  // Checked before locking, so a table without outside indexes takes no marker lock on a record
  // change.
  for (WORD m = 0; m < kOutsideModules; ++m) any = any || ModuleWord(t, m) != 0;
  if (!any) return kEngineOk;
  // Readers of other programs must not see the index files half changed.
  BOOL locked = FALSE;
  if (t->lockingActive && (t->markerBits & kReadersMarkerBit) == 0) {
    // Returns before any module is called, so a busy marker leaves all the index files as they
    // were.
    if (LockReadersMarker(t, FALSE) != kEngineOk) return kEngineBusy;
    locked = TRUE;
  }
  SHORT result = kEngineOk;
  const IndexedTable table = Indexed(t);
  for (WORD m = 0; m < kOutsideModules; ++m) {
    if (ModuleWord(t, m) == 0) continue;
    ModuleUpdateProc proc = Bound<ModuleUpdateProc>(m, 5);
    SHORT status = proc != nullptr ? proc(&table, oldRecord, newRecord, position) : kEngineMissingEntry;
    if (status != kEngineOk) result = status;
  }
  if (locked) UnlockReadersMarker(t);
  return result;
}

SHORT BuiltinSetExtIdx(OpenTableHead* table, WORD length, LPCSTR list) {
  auto* t = static_cast<OpenTableRecord*>(table);
  if (t == nullptr) return kEngineNoTable;
  if (t->readOnly || t->companionReadOnly) return kEngineNoPermission;
  // The names up to the empty one (and within the length when one is given); a null list is the
  // empty list.
  std::vector<BYTE> names;
  if (list != nullptr) {
    // A length of 0 means no bound: the list then has to end with an empty name.
    size_t bound = length > 0 ? length : ~size_t{0};
    for (size_t at = 0; at < bound && list[at] != 0;) {
      size_t n = strnlen(list + at, bound - at);
      // For "A.NDX" with length 5, n is 5 and reaches the bound, so the name is dropped; with
      // length 6 its zero byte is inside and it is kept.
      if (at + n >= bound) break;  // a last name without its zero byte is left out
      names.insert(names.end(), list + at, list + at + n + 1);
      at += n + 1;
    }
  }
  // AttachIndexList works on the current table and takes no table argument, so the selection must
  // come first.
  SelectTable(t);
  SHORT status = OpenCompanionFile();
  if (status != kEngineOk) return status;
  std::vector<BYTE> stored;
  WORD offset = 0;
  WORD capacity = 0;
  status = ReadStoredList(&stored, &offset, &capacity);
  if (status != kEngineOk) return status;
  // Tested before anything is attached or detached, so a list that is too long leaves the table's
  // indexes unchanged.
  if (names.size() > capacity) return kIndexListTooLong;
  std::vector<BYTE> working = names;
  working.push_back(0);
  // This must run before the new list is written, because it reads the stored one to find what to
  // detach. Its result is not passed on: names that fail are left out of the stored list.
  AttachIndexList(working.data(), static_cast<WORD>(working.size()));
  status = OpenCompanionFile();
  if (status != kEngineOk) return status;
  std::vector<BYTE> kept;
  for (size_t at : NameStarts(working.data(), working.size())) {
    if (working[at] == 1) continue;
    const char* name = reinterpret_cast<const char*>(working.data() + at);
    kept.insert(kept.end(), name, name + std::strlen(name) + 1);
  }
  // The text goes first and its length last, so a failed text write leaves the stored length
  // alone. With nothing kept, only a length of 0 is written.
  if (!kept.empty() && WriteCompanion(offset, kept.data(), static_cast<UINT>(kept.size())) != kEngineOk)
    return kEngineWriteFailed;
  BYTE used[2];
  // The length counts each name's zero byte but no closing empty name: "A.NDX" alone stores 6.
  WriteLE16(used, static_cast<WORD>(kept.size()));
  return WriteCompanion(kCxTextUsed, used, 2) == kEngineOk ? kEngineOk : kEngineWriteFailed;
}

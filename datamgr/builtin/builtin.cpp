// The built-in engine's entries: the engine-wide ones (initialise, end, commit of pending work,
// login) and the small table-level queries.
#include "datamgr/builtin/builtin.h"

#include <cstring>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexcursor.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/outsideindex.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/enginestatus.h"
#include "expr/velqexpr.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/dosfile.h"
#include "utils/memory.h"

namespace {

constexpr UINT kCountBlockBytes = 65534;

OpenTableRecord* Select(OpenTableHead* head) {
  auto* table = static_cast<OpenTableRecord*>(head);
  SelectTable(table);
  return table;
}

// The companion must be there and open for the settings it keeps.
SHORT UsableCompanion(OpenTableRecord* t) {
  if (t->companionUnusable) return kCompanionUnavailable;
  return OpenCompanionFile();
}

// Counts the records marked deleted; FALSE when the records cannot be read.
BOOL CountDeleted(OpenTableRecord* t, DWORD records, DWORD* deleted) {
  *deleted = 0;
  WORD length = t->fileRecordLength;
  if (length == 0) return FALSE;
  DWORD perBlock = kCountBlockBytes / length;
  if (perBlock == 0) perBlock = 1;
  BYTE* block = nullptr;
  while (perBlock > 0 && (block = static_cast<BYTE*>(AllocGlobalBlock(perBlock * length))) == nullptr)
    perBlock /= 2;
  if (block == nullptr) return FALSE;
  BOOL ok = _llseek(t->dbfHandle, t->headerLength, FILE_BEGIN) == t->headerLength;
  for (DWORD done = 0; ok && done < records;) {
    DWORD want = records - done < perBlock ? records - done : perBlock;
    UINT got = 0;
    ok = ReadWithWait(t->dbfHandle, block, want * length, &got) == kEngineOk;
    for (DWORD r = 0; ok && r < want; ++r) {
      if (block[static_cast<std::size_t>(r) * length] == '*') ++*deleted;
    }
    done += want;
  }
  FreeGlobalBlock(block);
  return ok;
}

}  // namespace

SHORT BuiltinInitDB(FillBuiltinEntriesProc /*unused*/) {
  return InitFileTable(kOpenFileSlots);
}

SHORT BuiltinExitDB(HINSTANCE /*unused*/) {
  return FreeFileTable();
}

SHORT BuiltinExecEnd() {
  for (WORD i = 0; i < GetFileSlotCount(); ++i) {
    OpenFileSlot* slot = GetFileSlot(static_cast<SHORT>(i));
    if (slot->lastUse == 0 || slot->kind != kSlotTableFile) continue;
    auto* t = static_cast<OpenTableRecord*>(slot->owner);
    // A batch's buffered records are not in the file yet: its index changes stay marked until then.
    if (!t->insertBatch) FlushOutsideIndexes(t);
    if (t->memoHandle >= 0 && t->memoDirty) {
      DosCommitFile(t->memoHandle);
      t->memoDirty = 0;
    }
    if (!t->headerDirty) continue;
    SelectTable(t);
    // As at closing, only a table with indexes or one others reach has its last write stamped in the
    // companion: the file's times are taken for those alone (a save a record otherwise pays for two
    // looks at the file it never uses).
    const BOOL stamped = t->lockingActive || t->indexCount > 0;
    DWORD before = stamped ? DosGetFileTime(t->dbfHandle) : 0;
    DosCommitFile(t->dbfHandle);
    DWORD after = stamped ? DosGetFileTime(t->dbfHandle) : 0;
    if (before == 0xFFFFFFFF) before = 0;
    if (after == 0xFFFFFFFF) after = 0;
    if (stamped && UpdateLastWriteStamp(before, after)) DosCommitFile(t->companionHandle);
    t->headerDirty = 0;
  }
  return kEngineOk;
}

SHORT BuiltinOpenTable(DWORD databaseType, LPCSTR path, OpenTableHead** table, BYTE* options,
                       HINSTANCE instance) {
  TableOpenOptions o;
  LoadTableOpenOptions(options, &o);
  OpenTableRecord* record = nullptr;
  SHORT status = OpenTable(databaseType, path, &record, &o, instance);
  StoreTableOpenOptions(o, status == kEngineOk, options);
  *table = record;
  return status;
}

SHORT BuiltinCloseTable(OpenTableHead* table) {
  return CloseTable(static_cast<OpenTableRecord*>(table));
}

// The values: the sharing method's text, the foreign-change switch, a path (other types' logins; not
// read), the share-local switch.
SHORT BuiltinDBLogin(DWORD /*typeId*/, LPARAM v1, LPARAM v2, LPARAM /*v3*/, LPARAM v4, LPARAM /*v5*/,
                     BYTE* /*typeRecord*/, HINSTANCE /*instance*/) {
  EngineSharing* sharing = GetEngineSharing();
  auto* method = reinterpret_cast<LPCSTR>(v1);
  if (method != nullptr) {
    if (std::strchr(method, '3') != nullptr)
      sharing->method = 0;
    else if (std::strchr(method, '4') != nullptr)
      sharing->method = 1;
    else
      sharing->method = kNoSharing;
  }
  sharing->checkForeignChanges = v2 != 0 ? 1 : 0;
  sharing->shareLocal = v4 != 0 && IsFileSharingLoaded() ? 1 : 0;
  return kEngineOk;
}

SHORT BuiltinUnlockRecord(OpenTableHead* table) {
  return UnlockRecord(Select(table));
}

SHORT BuiltinRecordCount(OpenTableHead* table, DWORD* count, WORD /*unused*/) {
  OpenTableRecord* t = Select(table);
  DWORD records = 0;
  SHORT status = ReadRecordCount(t, &records);
  if (status != kEngineOk) return status;
  *count = records;
  BOOL companion = UsableCompanion(t) == kEngineOk;
  if (companion) {
    BYTE value[4];
    if (ReadCompanion(kCxDeletedCount, value, 4) == kEngineOk) {
      DWORD deleted = ReadLE32(value);
      if (deleted != 0xFFFFFFFF && deleted <= records) {
        *count = records - deleted;
        return kEngineOk;
      }
    }
  }
  DWORD deleted = 0;
  if (!CountDeleted(t, records, &deleted)) return kEngineOk;
  if (companion && !t->companionReadOnly) {
    BYTE value[4];
    WriteLE32(value, deleted);
    WriteCompanion(kCxDeletedCount, value, 4);
  }
  *count = records - deleted;
  return kEngineOk;
}

SHORT BuiltinGetIndexes(OpenTableHead* table, BYTE* kinds) {
  OpenTableRecord* t = Select(table);
  std::memset(kinds, 0, t->fieldCount);
  if (UsableCompanion(t) != kEngineOk) return kEngineOk;
  if (t->openedShared && LockIndexGroupArea(t) != kEngineOk) return kEngineBusy;
  BYTE stamp[kStampSize];
  SHORT status = ReadCompanion(kCxIndexSet, stamp, kStampSize);
  if (status == kEngineOk && std::memcmp(stamp, t->companionLayoutStamp, kStampSize) != 0) {
    std::memcpy(t->companionLayoutStamp, stamp, kStampSize);
    status = LoadIndexDirectory();
  }
  UnlockIndexGroupArea(t);
  if (status != kEngineOk) return status;
  for (WORD i = 0; i < t->indexCount; ++i) {
    const IndexDescriptor& d = t->indexEntries[i];
    if (d.state == kIndexUsable && d.fieldIndex >= 0 && d.fieldIndex < t->fieldCount)
      kinds[d.fieldIndex] = static_cast<BYTE>(d.options);
  }
  return kEngineOk;
}

SHORT BuiltinDeleteIndex(OpenTableHead* table, WORD index) {
  OpenTableRecord* t = Select(table);
  SHORT status = UsableCompanion(t);
  if (status != kEngineOk) return status;
  if (t->companionReadOnly) return kEngineNoPermission;
  if (index > 0) {
    if (index > t->indexCount) return kNoSuchIndex;
    IndexDescriptor& d = t->indexEntries[index - 1];
    if (d.state == kIndexFree) return kEngineOk;
    status = DropIndexDescriptor(&d);
    if (status != kEngineOk) return status;
    FreeGlobalBlock(d.expression);
    d = IndexDescriptor{};
    d.slot = -1;
    d.state = kIndexFree;
    return kEngineOk;
  }
  if (t->openedShared && LockIndexGroupArea(t) != kEngineOk) return kEngineBusy;
  status = ResetIndexArea(nullptr);
  UnlockIndexGroupArea(t);
  return status;
}

SHORT BuiltinCmpFldNm(DWORD /*typeId*/, DWORD /*argument*/, LPCSTR a, LPCSTR b) {
  return lstrcmpi(a, b) == 0 ? 1 : 0;
}

SHORT BuiltinIsLocal(OpenTableHead* table) {
  return static_cast<OpenTableRecord*>(table)->lockingActive ? 0 : 1;
}

namespace {

constexpr BYTE kBlankPart = 0x80;

// A key list of several parts listed under a start key: the parts after the first, for the keys
// whose first part is the start key's (its flag byte and value as the first part stores them).
struct KeyedListing {
  WORD prefix = 0;  // bytes of the first part
  WORD rest = 0;    // bytes of the parts after it, as the caller takes them
  WORD firstType = 0;
};

bool KeyedListingOf(const IndexDescriptor* d, const BYTE* startKey, KeyedListing* out) {
  const auto* parts =
      d->keyKind == kExpressionKey ? reinterpret_cast<const ExprList*>(d->expression) : nullptr;
  if (!startKey || !parts || parts->count < 2) return false;
  out->prefix = static_cast<WORD>(1 + parts->entries[0].keyLength);
  out->rest = static_cast<WORD>(d->keyLength > out->prefix ? d->keyLength - out->prefix : 0);
  out->firstType = parts->entries[0].valueType;
  return out->rest > 0 && d->keyLength <= kMaxKeyLength;
}

// Lists distinct keys of an index in key order, each in a slot of the index's key length, from the
// first key or from behind the key given. Under a start key a key list of several parts lists the
// parts after the first of the keys that begin with it, each in a slot of their length, from the
// first such key or from behind the parts given.
SHORT ListKeys(OpenTableHead* table, WORD index, const BYTE* afterKey, const BYTE* startKey, WORD* count,
               BYTE* buffer) {
  OpenTableRecord* t = Select(table);
  WORD asked = *count;
  *count = 0;
  if (index == 0 || index > t->indexCount || t->indexEntries[index - 1].state == kIndexFree)
    return kNoSuchIndex;
  IndexDescriptor* d = &t->indexEntries[index - 1];
  SHORT status = MakeIndexUsable(d, TRUE);
  if (status != kEngineOk) return status;
  KeyedListing keyed;
  const bool underKey = KeyedListingOf(d, startKey, &keyed);
  DWORD* ref = nullptr;
  BYTE key[kMaxKeyLength];
  BYTE previous[kMaxKeyLength];
  BYTE probe[kMaxKeyLength] = {};
  BOOL havePrevious = FALSE;
  if (underKey) {
    // The first part from the start key, the rest from the parts given or else blank, which sorts
    // before every value.
    std::memcpy(probe, startKey, keyed.prefix);
    if (afterKey)
      std::memcpy(probe + keyed.prefix, afterKey, keyed.rest);
    else
      probe[keyed.prefix] = kBlankPart;
    // Keys equal to a blank probe hold blank values, which no list offers.
    status = SearchIndexKey(probe, &ref);
    while (status >= 0 && CompareIndexEntry(probe) != 1) status = NextIndexEntry(&ref);
  } else if (afterKey != nullptr) {
    status = SearchIndexKey(afterKey, &ref);
    while (status >= 0 && CompareIndexEntry(afterKey) != 1) status = NextIndexEntry(&ref);
  } else {
    status = FirstIndexEntry(&ref);
  }
  const WORD slot = underKey ? keyed.rest : d->keyLength;
  while (status >= 0 && *count < asked) {
    CopyCurrentKey(key);
    if (underKey && CMPVALUES(key, probe, keyed.firstType, 0) != 0) break;
    if (!havePrevious || CompareIndexKeys(d, key, previous) != 0) {
      BYTE* to = buffer + static_cast<std::ptrdiff_t>(*count) * slot;
      std::memset(to, 0, slot);
      if (underKey)
        std::memcpy(to, key + keyed.prefix, keyed.rest);
      else
        std::memcpy(to, key, IndexKeyLength(d, key));
      std::memcpy(previous, key, kMaxKeyLength);
      havePrevious = TRUE;
      ++*count;
    }
    status = NextIndexEntry(&ref);
  }
  ReleaseIndexLock(t, d);
  return status == kEndOfIndex || status >= 0 ? kEngineOk : status;
}

}  // namespace

SHORT BuiltinList(OpenTableHead* table, WORD index, const BYTE* startKey, WORD* count, BYTE* buffer) {
  // A single-field index lists from its first key whatever the start key; keys of several parts
  // are listed whole, or under a start key by the parts after the first.
  return ListKeys(table, index, nullptr, startKey, count, buffer);
}

SHORT BuiltinListNext(OpenTableHead* table, WORD index, const BYTE* afterKey, const BYTE* startKey,
                      WORD* count, BYTE* buffer) {
  return ListKeys(table, index, afterKey, startKey, count, buffer);
}

SHORT BuiltinSetTableOptions(OpenTableHead* table, WORD option, WORD value) {
  OpenTableRecord* t = Select(table);
  if (option != 1) return kEngineCannotServe;
  if (t->readOnly || t->companionReadOnly) return kEngineNoPermission;
  SHORT status = UsableCompanion(t);
  if (status != kEngineOk) return status;
  WORD oem = t->textIsAnsi ? 0 : 1;
  if ((value != 0) == (oem != 0)) return kEngineOk;
  if (t->openedShared && LockIndexGroupArea(t) != kEngineOk) return kEngineBusy;
  BYTE flags[4];
  status = ReadCompanion(kCxOptions, flags, 4);
  if (status == kEngineOk) {
    DWORD bits = ReadLE32(flags);
    bits = value != 0 ? (bits & ~DWORD{1}) : (bits | 1);
    WriteLE32(flags, bits);
    status = WriteCompanion(kCxOptions, flags, 4);
  }
  if (status == kEngineOk) {
    t->textIsAnsi = value != 0 ? 0 : 1;
    status = ResetIndexArea(nullptr);
  }
  UnlockIndexGroupArea(t);
  return status;
}

SHORT BuiltinGetTableOptions(OpenTableHead* table, WORD option, WORD* value) {
  OpenTableRecord* t = Select(table);
  if (option != 1) return kEngineCannotServe;
  if (UsableCompanion(t) != kEngineOk) {
    *value = 1;
    return kEngineOk;
  }
  BYTE flags[4];
  SHORT status = ReadCompanion(kCxOptions, flags, 4);
  if (status != kEngineOk) return status;
  t->textIsAnsi = (ReadLE32(flags) & 1) ? 1 : 0;
  *value = t->textIsAnsi ? 0 : 1;
  return kEngineOk;
}

SHORT BuiltinGetExtIdx(OpenTableHead* table, WORD* size, WORD* length, LPSTR buffer) {
  OpenTableRecord* t = Select(table);
  if (UsableCompanion(t) != kEngineOk) {
    *size = 0;
    *length = 0;
    return kEngineOk;
  }
  BYTE area[4];
  SHORT status = ReadCompanion(kCxTextArea, area, 4);
  if (status != kEngineOk) return status;
  WORD used = ReadLE16(area + 2);
  if (used > kTextAreaCapacity) return kCompanionReadFailed;
  WORD copy = used < *size ? used : *size;
  if (copy > 0 && buffer != nullptr) status = ReadCompanion(ReadLE16(area), buffer, copy);
  *size = used;
  *length = used;
  return status;
}

SHORT BuiltinSetPassword(OpenTableHead* table, WORD kind, const BYTE* value, const BYTE* old) {
  OpenTableRecord* t = Select(table);
  if (kind != 1 && kind != 2) return kEngineCannotServe;
  if (t->readOnly || t->companionReadOnly) return kEngineNoPermission;
  SHORT status = UsableCompanion(t);
  if (status != kEngineOk) return status;
  DWORD at = kind == 1 ? kCxReadOnlyPassword : kCxFullPassword;
  if (old != nullptr) {
    BYTE stored[kPasswordSize];
    status = ReadCompanion(at, stored, kPasswordSize);
    BOOL match = status == kEngineOk && MaskedPasswordsMatch(old, stored);
    std::memset(stored, 0, sizeof stored);
    if (status != kEngineOk) return status;
    if (!match) return kEngineNoPermission;
  }
  return WriteCompanion(at, value, kPasswordSize);
}

SHORT BuiltinGetPassword(OpenTableHead* table, WORD kind, BYTE* value) {
  OpenTableRecord* t = Select(table);
  if (kind != 1 && kind != 2) return kEngineCannotServe;
  std::memset(value, 0, kPasswordSize);
  if (UsableCompanion(t) != kEngineOk) return kEngineOk;
  return ReadCompanion(kind == 1 ? kCxReadOnlyPassword : kCxFullPassword, value, kPasswordSize);
}

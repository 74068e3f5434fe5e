/*
 * Looks up a driver module's entries in a cache block and turns them back into records of the type
 * table. The index that FindCachedDriverEntry returns is where AddCachedDriverTypes starts. The
 * block itself is only read; new records are filled in reserved slots and committed together at
 * the end.
 */
#include "datamgr/typecache.h"

#include <cstring>

#include "datamgr/dbtypes.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/memory.h"

// The file itself is not read or written yet: every start asks the modules afresh.
SHORT ReadTypeCache(BYTE** block, WORD* count) {
  *block = nullptr;
  *count = 0;
  return 0;
}

SHORT WriteTypeCache(BYTE** /*block*/, WORD* /*count*/) {
  return 0;
}

// Entry 2 starts at byte 1568 and its record at 1580. Entries with an empty module name are passed
// over, so a hit is the first entry of a module's run.
int FindCachedDriverEntry(const BYTE* block, WORD count, const BYTE* findData) {
  if (block == nullptr) return -1;
  LPCSTR name = reinterpret_cast<LPCSTR>(findData + kFindNameOffset);
  for (int i = 0; i < count; ++i) {
    const BYTE* record = block + i * kTypeCacheEntrySize + kTypeCacheRecordOffset;
    char stored[kModuleNameSize];
    std::memcpy(stored, record + dbrec::kModuleName, kModuleNameSize - 1);
    stored[kModuleNameSize - 1] = '\0';
    if (stored[0] != '\0' && std::strcmp(stored, name) == 0 &&
        ReadLE16(record + dbrec::kFileTime) == ReadLE16(findData + kFindTimeOffset) &&
        ReadLE16(record + dbrec::kFileDate) == ReadLE16(findData + kFindDateOffset) &&
        ReadLE32(record + dbrec::kFileSize) == ReadLE32(findData + kFindSizeOffset)) {
      return i;
    }
  }
  return -1;
}

SHORT AddCachedDriverTypes(const BYTE* block, WORD count, int entry, WORD* taken) {
  *taken = 0;
  // With a name in entry 4 and empty names in 5 and 6, n becomes 3; the next name or the end of
  // the block stops the count.
  int n = 1;
  while (entry + n < count &&
         block[(entry + n) * kTypeCacheEntrySize + kTypeCacheRecordOffset + dbrec::kModuleName] == '\0') {
    ++n;
  }
  // Reserving the whole run first means a refusal here leaves no slot to undo.
  if (ReserveDatabaseTypes(n, 0) != 0) return kEngineNoMemory;
  const int first = GetDatabaseTypeCount();
  for (int i = 0; i < n; ++i) {
    const BYTE* stored = block + (entry + i) * kTypeCacheEntrySize;
    DatabaseType* type = GetDatabaseTypeSlotRecord(first + i);
    ReadDatabaseTypeRecord(stored + kTypeCacheRecordOffset, type);
    char list[256];
    std::memcpy(list, stored + kTypeCacheExtensionOffset, sizeof list - 1);
    list[sizeof list - 1] = '\0';
    // A list equal to the default extension gets no copy of its own.
    if (std::strcmp(list, type->defaultExtension) != 0) {
      type->extensionList = static_cast<char*>(AllocZeroMemory(static_cast<WORD>(std::strlen(list) + 1)));
      if (type->extensionList == nullptr) {
        // Includes slot i, which is already filled; nothing has been committed and *taken is still
        // 0.
        for (int k = 0; k <= i; ++k) ReleaseDatabaseTypeRecord(GetDatabaseTypeSlotRecord(first + k));
        return kEngineNoMemory;
      }
      std::strcpy(type->extensionList, list);
    }
    type->driverSlot = kSlotNotLoaded;
    // Types placed at 7, 8 and 9 get 0, 7 and 7: the later ones point to the module's first.
    type->moduleWord = i == 0 ? 0 : static_cast<WORD>(first);
    type->moduleHandle = nullptr;
    type->connection = nullptr;
    type->indexFilterBlock = nullptr;
  }
  CommitDatabaseTypes(static_cast<WORD>(n));
  *taken = static_cast<WORD>(n);
  return 0;
}

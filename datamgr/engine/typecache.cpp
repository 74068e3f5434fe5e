/*
 * Keeps the database types reported by driver modules in a disk file and puts them back into the
 * type table from there. Reading and writing share one block layout, a run of entries in table
 * order in which a module's first entry carries its name and its further ones an empty name. A
 * caller reads the block, looks up a module file in it by name, time, date and size, and appends
 * the matching run to the table. Writing goes the other way, from the table through the block to
 * disk.
 */
#include "datamgr/engine/typecache.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "datamgr/enginestatus.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/dosfile.h"
#include "utils/memory.h"

namespace {

constexpr BYTE kTag[4] = {0xFE, 0xF2, 0x01, 0x45};
constexpr WORD kHeaderFiller = 255;
DWORD g_retryWait = 500;

std::string CachePath() {
  char directory[kDosMaxPath];
  GetDriverDirectory(directory, sizeof directory);
  return std::string(directory) + kTypeCacheFileName;
}

// Opens the file, trying again while another program holds it. HFILE_ERROR when it cannot be had.
HFILE OpenCacheFile(const std::string& path, UINT style) {
  for (int attempt = 1;; ++attempt) {
    OFSTRUCT record;
    HFILE file = OpenFile(path.c_str(), &record, style);
    if (file != HFILE_ERROR) return file;
    OFSTRUCT probe;
    // Only a sharing violation is worth waiting for; any other error ends the loop at once. With
    // five attempts and 500 ms there are at most four waits, about two seconds.
    if (record.nErrCode != kDosSharingViolation || attempt >= kTypeCacheAttempts ||
        OpenFile(path.c_str(), &probe, OF_PARSE) == HFILE_ERROR) {
      return HFILE_ERROR;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(g_retryWait));
  }
}

void WriteHeader(BYTE* header, WORD count) {
  std::memcpy(header, kTag, sizeof kTag);
  WriteLE16(header + 4, kTypeCacheVersion);
  WriteLE16(header + 6, kHeaderFiller);
  WriteLE16(header + 8, kTypeCacheHeaderSize);
  WriteLE16(header + 10, count);
}

// The cache entry of one type: checksum, entry check, 4 zero bytes, the record, the extension list text.
void BuildEntry(const DatabaseType& type, BYTE* entry) {
  // lstrcpyn does not pad, so in a reused block the bytes after a short extension list would
  // otherwise be left from an older entry.
  std::memset(entry, 0, kTypeCacheEntrySize);
  BYTE* record = entry + kTypeCacheRecordOffset;
  WriteDatabaseTypeRecord(type, record);
  lstrcpyn(reinterpret_cast<LPSTR>(entry + kTypeCacheExtensionOffset), GetTypeExtensionList(type),
           kTypeCacheExtensionSize);
  WriteLE32(entry, ComputeCacheChecksum(record));
  // The check covers the record and the extension text, so both must be in place before it is
  // computed.
  WriteLE32(entry + kTypeCacheCheckOffset, ComputeCacheEntryCheck(entry));
}

bool EntryIsSound(const BYTE* entry) {
  return ReadLE32(entry) == ComputeCacheChecksum(entry + kTypeCacheRecordOffset) &&
         ReadLE32(entry + kTypeCacheCheckOffset) == ComputeCacheEntryCheck(entry);
}

}  // namespace

void SetTypeCacheRetryWaitForTests(DWORD milliseconds) {
  g_retryWait = milliseconds != 0 ? milliseconds : 500;
}

DWORD ComputeCacheChecksum(const BYTE* record) {
  DWORD sum = 0;
  for (int i = 0; i < kDatabaseTypeRecordSize; ++i) {
    // Bytes from 0x80 up count as negative: 01 FF gives 1, then 2 x 1 - 1 = 1. The sum is
    // unsigned, so overflow just drops the high bits.
    sum = 2 * sum + static_cast<DWORD>(static_cast<int>(static_cast<signed char>(record[i])));
  }
  return sum;
}

DWORD ComputeCacheEntryCheck(const BYTE* entry) {
  DWORD crc = 0xFFFFFFFFu;
  for (int i = kTypeCacheRecordOffset; i < kTypeCacheEntrySize; ++i) {
    crc ^= entry[i];
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

SHORT ReadTypeCache(BYTE** block, WORD* count) {
  *block = nullptr;
  *count = 0;
  HFILE file = OpenCacheFile(CachePath(), OF_READ | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return 0;
  BYTE header[kTypeCacheHeaderSize];
  BYTE* entries = nullptr;
  WORD entryCount = 0;
  bool usable = _lread(file, header, sizeof header) == sizeof header;
  if (usable) {
    const WORD offset = ReadLE16(header + 8);
    entryCount = ReadLE16(header + 10);
    // The count must be bounded before it sizes the block: 83 entries take 65072 bytes, which a
    // WORD still holds, while 84 would take 65856 and be cut by the cast below.
    usable = std::memcmp(header, kTag, sizeof kTag) == 0 && ReadLE16(header + 4) == kTypeCacheVersion &&
             entryCount != 0 && entryCount <= kTypeCacheMaxEntries && _llseek(file, offset, 0) == offset;
  }
  const UINT bytes = static_cast<UINT>(entryCount) * kTypeCacheEntrySize;
  if (usable) {
    entries = static_cast<BYTE*>(AllocZeroMemory(static_cast<WORD>(bytes)));
    usable = entries != nullptr && _lread(file, entries, bytes) == bytes;
  }
  // One unsound entry rejects the whole block, so a caller gets all the entries or none.
  for (WORD i = 0; usable && i < entryCount; ++i) {
    const BYTE* entry = entries + static_cast<std::ptrdiff_t>(i) * kTypeCacheEntrySize;
    usable = EntryIsSound(entry);
  }
  _lclose(file);
  if (!usable) {
    FreeMemory(entries);
    return 0;
  }
  *block = entries;
  *count = entryCount;
  return 0;
}

SHORT WriteTypeCache(BYTE** block, WORD* count) {
  const int typeCount = GetDatabaseTypeCount();
  const WORD announced = static_cast<WORD>(typeCount > kBuiltinTypeCount ? typeCount - kBuiltinTypeCount : 0);
  // File types from the first driver type on, up to the first server type; at most what one block holds.
  WORD built = 0;
  // A type whose extension list the entry cannot hold whole is not cached either.
  auto cacheable = [](const DatabaseType& type) {
    return IsFileDatabaseType(type) && std::strlen(GetTypeExtensionList(type)) < kTypeCacheExtensionSize;
  };
  // The kept types form one unbroken stretch of the table, so the first type that cannot be cached
  // ends it even if later ones could be.
  while (built < announced && built < kTypeCacheMaxEntries &&
         cacheable(*GetDatabaseType(kBuiltinTypeCount + built))) {
    ++built;
  }
  // A module's run cut short would list only its first types from then on: leave the module out whole.
  if (built < announced) {
    while (built > 0 && GetDatabaseType(kBuiltinTypeCount + built)->moduleName[0] == '\0') --built;
  }
  // If the module names run A, empty, B, empty, empty and the fifth type stopped the count at 4,
  // the loop above steps back to B and leaves built at 2, module A alone.
  const UINT bytes = static_cast<UINT>(built) * kTypeCacheEntrySize;
  // The incoming count serves as the block's capacity in entries, so the two must be kept together
  // between calls.
  if (*block == nullptr || *count < built) {
    // At least one byte is requested, so there is a block even with no types to keep. The old
    // block is freed only after this succeeds; on kOutOfMemory the caller's block and count are
    // unchanged.
    BYTE* grown = static_cast<BYTE*>(AllocZeroMemory(static_cast<WORD>(bytes > 0 ? bytes : 1)));
    if (grown == nullptr) return kOutOfMemory;
    FreeMemory(*block);
    *block = grown;
  }
  for (WORD i = 0; i < built; ++i) {
    BuildEntry(*GetDatabaseType(kBuiltinTypeCount + i),
               *block + static_cast<std::ptrdiff_t>(i) * kTypeCacheEntrySize);
  }
  *count = built;

  const std::string path = CachePath();
  HFILE file = OpenCacheFile(path, OF_CREATE | OF_READWRITE | OF_SHARE_EXCLUSIVE);
  if (file == HFILE_ERROR) return 0;
  BYTE header[kTypeCacheHeaderSize];
  // If writing the entries breaks off, the file is shorter than this count demands or the count is
  // above 83, and ReadTypeCache refuses it either way.
  WriteHeader(header, announced);
  bool written = _lwrite(file, header, sizeof header) == sizeof header;
  if (written && bytes > 0) written = _lwrite(file, *block, bytes) == bytes;
  if (written && built != announced) {
    // The header announced every driver type; it now tells the truth, or the file goes.
    WriteHeader(header, built);
    if (_llseek(file, 0, 0) != 0 || _lwrite(file, header, sizeof header) != sizeof header) {
      _lclose(file);
      DosDelete(path.c_str());
      return 0;
    }
  }
  _lclose(file);
  return 0;
}

int FindCachedDriverEntry(const BYTE* block, WORD count, const BYTE* findData) {
  if (block == nullptr) return -1;
  LPCSTR name = reinterpret_cast<LPCSTR>(findData + kFindNameOffset);
  for (int i = 0; i < count; ++i) {
    const BYTE* record =
        block + static_cast<std::ptrdiff_t>(i) * kTypeCacheEntrySize + kTypeCacheRecordOffset;
    char stored[kModuleNameSize];
    // The stored name need not end in a zero byte, so the comparison uses a terminated copy.
    std::memcpy(stored, record + dbrec::kModuleName, kModuleNameSize - 1);
    stored[kModuleNameSize - 1] = '\0';
    // Entries with an empty name are skipped, so the index returned is the start of a module's
    // run, as AddCachedDriverTypes needs.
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
  // With entry 2, empty names at 3 and 4 and a name at 5, n becomes 3. The entry must be a found
  // index, not -1.
  int n = 1;
  while (entry + n < count &&
         block[(entry + n) * kTypeCacheEntrySize + kTypeCacheRecordOffset + dbrec::kModuleName] == '\0') {
    ++n;
  }
  if (ReserveDatabaseTypes(n, 0) != 0) return kOutOfMemory;
  const int first = GetDatabaseTypeCount();
  for (int i = 0; i < n; ++i) {
    const BYTE* stored = block + static_cast<std::ptrdiff_t>((entry + i)) * kTypeCacheEntrySize;
    // These slots lie past the current count and join the table only with CommitDatabaseTypes, so
    // a failure halfway appends nothing.
    DatabaseType* type = GetDatabaseTypeSlotRecord(first + i);
    ReadDatabaseTypeRecord(stored + kTypeCacheRecordOffset, type);
    char list[kTypeCacheExtensionSize];
    std::memcpy(list, stored + kTypeCacheExtensionOffset, sizeof list - 1);
    list[sizeof list - 1] = '\0';
    // The stored pointers mean nothing now: the list points at the default extension or at a copy.
    type->extensionList = nullptr;
    if (std::strcmp(list, type->defaultExtension) != 0) {
      type->extensionList = static_cast<char*>(AllocZeroMemory(static_cast<WORD>(std::strlen(list) + 1)));
      if (type->extensionList == nullptr) {
        for (int k = 0; k <= i; ++k) ReleaseDatabaseTypeRecord(GetDatabaseTypeSlotRecord(first + k));
        return kOutOfMemory;
      }
      std::strcpy(type->extensionList, list);
    }
    type->driverSlot = kSlotNotLoaded;
    // With first 10 and three types, moduleWord becomes 0, 10 and 10: the further types refer back
    // to the module's first one.
    type->moduleWord = i == 0 ? 0 : static_cast<WORD>(first);
    type->openCount = 0;
    type->moduleHandle = nullptr;
    type->connection = nullptr;
    type->indexFilterBlock = nullptr;
  }
  CommitDatabaseTypes(static_cast<WORD>(n));
  *taken = static_cast<WORD>(n);
  return 0;
}

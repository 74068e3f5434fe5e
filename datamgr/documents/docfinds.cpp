// The stored find blocks: a find's use count, its condition record with the key block, and its Find
// Special key list. The condition record is kept as stored, its key-area pointer as an offset.
#include <cstring>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/docblocks.h"
#include "kernel/memory.h"
#include "utils/submem.h"

namespace {

// The word at byte 36 of a condition record tells that the long at byte 28 is an offset into it.
constexpr DWORD kKeyAreaOffset = 28;
constexpr DWORD kKeyAreaFlag = 36;
constexpr DWORD kKeyAreaRecordSize = kKeyAreaFlag + 2;
// Condition records of files before version 68 are this much shorter (the tail added zero-filled).
constexpr DWORD kOldConditionShortfall = 8;

DWORD Long(const BYTE* p) {
  return p[0] | (DWORD{p[1]} << 8) | (DWORD{p[2]} << 16) | (DWORD{p[3]} << 24);
}
void PutLong(BYTE* p, DWORD value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD ConditionSize(const StoredFind* find) {
  if (!find->conditions) return 0;
  const DWORD held = GetSubmemSize(find->conditions);
  const DWORD size = Long(find->conditions);
  return size >= 4 && size <= held ? size : 0;
}

DWORD KeyBlockSize(const StoredFind* find) {
  const DWORD size = find->keyBlock ? GetSubmemSize(find->keyBlock) : 0;
  return size <= 0xFFFF ? size : 0xFFFF;
}

DWORD SpecialKeysSize(const StoredFind* find) {
  return find->specialKeys ? GlobalSize(find->specialKeys) : 0;
}

bool OffsetInside(const BYTE* record, DWORD size) {
  if (size < kKeyAreaRecordSize) return true;
  if ((record[kKeyAreaFlag] | record[kKeyAreaFlag + 1]) == 0) return true;
  return Long(record + kKeyAreaOffset) < size;
}

void FreeFindParts(StoredFind* find) {
  if (find->conditions) FreeSubmem(find->conditions);
  if (find->keyBlock) FreeSubmem(find->keyBlock);
  if (find->specialKeys) GlobalFree(find->specialKeys);
  std::memset(find, 0, sizeof *find);
}

int ReadConditions(DocumentData* d, StoredFind* find) {
  DWORD size = 0;
  if (const int status = ReadStreamLong(&size)) return status;
  if (size == 0) return 0;
  const DWORD extra = VersionAtLeast(68) ? 0 : kOldConditionShortfall;
  if (size < 4 || !FitsBlock(size - 4, 1) || size + extra > 0xFFFF) return kStreamDamaged;
  auto* record = static_cast<BYTE*>(NewPoolBlock(size + extra, d->pool));
  if (!record) return kStreamNoMemory;
  find->conditions = record;
  DWORD count = size - 4;
  if (const int status = ReadStreamBytes(record + 4, &count)) return status;
  PutLong(record, size + extra);
  if (!OffsetInside(record, size)) return kStreamDamaged;
  BYTE* keys = nullptr;
  WORD length = 0;
  if (const int status = ReadSizedBlock(GMEM_ZEROINIT, d->pool, &keys, &length, 0)) return status;
  find->keyBlock = keys;
  // Records of those versions that come without their key block cannot be brought to this form.
  if (!keys && VersionAtLeast(27) && VersionAtMost(56)) return kStreamInternal;
  return 0;
}

}  // namespace

int WriteStoredFindBlock(const StoredFind* find) {
  const DWORD conditions = ConditionSize(find);
  const DWORD keys = KeyBlockSize(find);
  const DWORD special = find->specialKind ? SpecialKeysSize(find) : 0;
  const DWORD payload =
      2 + 2 + 4 + (conditions ? conditions - 4 + 2 + keys : 0) + 2 + (find->specialKind ? 4 + special : 0);
  int status = BeginStreamBlock(payload, kBlockFind);
  if (status == 0) status = WriteStreamShort(find->useCount);
  if (status == 0) status = WriteStreamShort(find->second);
  if (status == 0) status = WriteStreamLong(conditions);
  if (status == 0 && conditions) {
    status = WriteStreamBytes(find->conditions + 4, conditions - 4);
    if (status == 0) status = WriteSizedBlock(find->keyBlock, static_cast<WORD>(keys));
  }
  if (status == 0) status = WriteStreamShort(find->specialKind);
  if (status == 0 && find->specialKind) status = WriteGlobalBlock(find->specialKeys, special);
  return status;
}

int ReadStoredFindBlock(DocumentData* d, StoredFind* find) {
  std::memset(find, 0, sizeof *find);
  WORD second = 0;
  int status = ReadStreamShort(&find->useCount);
  if (status == 0) status = ReadStreamShort(&second);
  if (status == 0) status = ReadConditions(d, find);
  if (status == 0 && VersionAtLeast(19)) {
    status = ReadStreamShort(&find->specialKind);
    DWORD length = 0;
    if (status == 0 && find->specialKind) status = ReadStreamGlobalBlock(GHND, &find->specialKeys, &length);
  }
  if (status) FreeFindParts(find);
  return status;
}

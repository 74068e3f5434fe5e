// The stored find blocks: a find's use count, its condition set as its stored image with the key
// block, and its Find Special key list. A condition set that fails its check is left out and the find
// kept without it, so that the numbers of the finds after it stay.
#include <cstring>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/finds/conditionsets.h"
#include "kernel/memory.h"
#include "utils/submem.h"

namespace {

// Files before this version store condition sets with the shorter header.
constexpr WORD kFirstWideConditionHeader = 68;
// The stored size long is the image's own first four bytes.
constexpr DWORD kSizeLong = 4;

DWORD KeyBlockSize(const StoredFind* find) {
  const DWORD size = find->keyBlock ? GetSubmemSize(find->keyBlock) : 0;
  return size <= 0xFFFF ? size : 0xFFFF;
}

DWORD SpecialKeysSize(const StoredFind* find) {
  return find->specialKeys ? GlobalSize(find->specialKeys) : 0;
}

void FreeFindParts(StoredFind* find) {
  if (find->conditions) FreeConditionSet(find->conditions);
  if (find->keyBlock) FreeSubmem(find->keyBlock);
  if (find->specialKeys) GlobalFree(find->specialKeys);
  std::memset(find, 0, sizeof *find);
}

// The condition record read into a set of the find's; a record that fails its check makes no set and
// sets *dropped.
int ReadConditionImage(DocumentData* d, DWORD size, StoredFind* find, bool* dropped) {
  HGLOBAL buffer = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!buffer) return kStreamNoMemory;
  auto* image = static_cast<BYTE*>(GlobalLock(buffer));
  for (DWORD i = 0; i < kSizeLong; ++i) image[i] = static_cast<BYTE>(size >> (8 * i));
  DWORD count = size - kSizeLong;
  int status = ReadStreamBytes(image + kSizeLong, &count);
  if (status == 0) {
    const BOOL old = !VersionAtLeast(kFirstWideConditionHeader);
    const int read = ReadConditionSetImage(image, size, old, d->tableCount, &find->conditions);
    if (read == kConditionSetDamaged)
      *dropped = true;
    else if (read != 0)
      status = kStreamNoMemory;
  }
  GlobalUnlock(buffer);
  GlobalFree(buffer);
  return status;
}

int ReadConditions(DocumentData* d, StoredFind* find, bool* dropped) {
  DWORD size = 0;
  if (const int status = ReadStreamLong(&size)) return status;
  if (size == 0) return 0;
  if (size < kSizeLong || !FitsBlock(size - kSizeLong, 1)) return kStreamDamaged;
  if (const int status = ReadConditionImage(d, size, find, dropped)) return status;
  BYTE* keys = nullptr;
  WORD length = 0;
  if (const int status = ReadSizedBlock(GMEM_ZEROINIT, d->pool, &keys, &length, 0)) return status;
  find->keyBlock = keys;
  // Records of those versions that come without their key block cannot be brought to this form.
  if (!keys && VersionAtLeast(27) && VersionAtMost(56)) return kStreamInternal;
  return 0;
}

// The set's stored image written after its size long; a running find's state is not stored.
int WriteConditionImage(HGLOBAL set, DWORD size) {
  HGLOBAL buffer = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!buffer) return kStreamNoMemory;
  auto* image = static_cast<BYTE*>(GlobalLock(buffer));
  int status = WriteConditionSetImage(set, image, size) == 0 ? 0 : kStreamInternal;
  if (status == 0) status = WriteStreamBytes(image + kSizeLong, size - kSizeLong);
  GlobalUnlock(buffer);
  GlobalFree(buffer);
  return status;
}

}  // namespace

int WriteStoredFindBlock(const StoredFind* find) {
  const DWORD conditions = find->conditions ? ConditionSetImageSize(find->conditions) : 0;
  const DWORD keys = KeyBlockSize(find);
  const DWORD special = find->specialKind ? SpecialKeysSize(find) : 0;
  const DWORD payload =
      2 + 2 + 4 + (conditions ? conditions - 4 + 2 + keys : 0) + 2 + (find->specialKind ? 4 + special : 0);
  int status = BeginStreamBlock(payload, kBlockFind);
  if (status == 0) status = WriteStreamShort(find->useCount);
  if (status == 0) status = WriteStreamShort(find->second);
  if (status == 0) status = WriteStreamLong(conditions);
  if (status == 0 && conditions) {
    status = WriteConditionImage(find->conditions, conditions);
    if (status == 0) status = WriteSizedBlock(find->keyBlock, static_cast<WORD>(keys));
  }
  if (status == 0) status = WriteStreamShort(find->specialKind);
  if (status == 0 && find->specialKind) status = WriteGlobalBlock(find->specialKeys, special);
  return status;
}

int ReadStoredFindBlock(DocumentData* d, StoredFind* find, bool* droppedConditions) {
  std::memset(find, 0, sizeof *find);
  WORD second = 0;
  int status = ReadStreamShort(&find->useCount);
  if (status == 0) status = ReadStreamShort(&second);
  bool dropped = false;
  if (status == 0) status = ReadConditions(d, find, &dropped);
  if (status == 0 && VersionAtLeast(19)) {
    status = ReadStreamShort(&find->specialKind);
    DWORD length = 0;
    if (status == 0 && find->specialKind) status = ReadStreamGlobalBlock(GHND, &find->specialKeys, &length);
  }
  if (status) FreeFindParts(find);
  if (status == 0 && dropped && droppedConditions) *droppedConditions = true;
  return status;
}

// Memory services over the heap manager and the kernel's global and local objects.
#include "utils/memory.h"

#include <cstring>

#include "heap.h"
#include "kernel/memory.h"

// --- Default pool ---------------------------------------------------------------------------------

LPVOID AllocZeroMemory(WORD size) {
  return MemAllocPtr(MemDefaultPool(), size, MEM_ZEROINIT);
}

void FreeMemory(LPVOID block) {
  if (block != nullptr) MemFreePtr(block);
}

// --- Global blocks with their handle in front -------------------------------------------------------

namespace {

HGLOBAL ReadHandleSlot(const void* slot) {
  HGLOBAL handle;
  std::memcpy(&handle, slot, sizeof handle);
  return handle;
}

void WriteHandleSlot(void* slot, HGLOBAL handle) {
  std::memcpy(slot, &handle, sizeof handle);
}

// A moveable object of bytes (zero-filled with GHND), locked; null (nothing left allocated) when
// either fails.
BYTE* AllocLockedGlobal(DWORD bytes, HGLOBAL* handle, UINT flags = GHND) {
  LPVOID p = nullptr;
  *handle = GlobalAllocLocked(flags, bytes, &p);
  if (*handle != nullptr && p == nullptr) {
    GlobalFree(*handle);
    *handle = nullptr;
  }
  return static_cast<BYTE*>(p);
}

// The largest size that still fits the header and the kernel's 32-bit sizes.
constexpr DWORD kMaxGlobalBlock = 0xFFFFFFFFu - kGlobalBlockHeader;

}  // namespace

HGLOBAL GetGlobalBlockHandle(const void* block) {
  return ReadHandleSlot(static_cast<const BYTE*>(block) - kGlobalBlockHeader);
}

namespace {

LPVOID AllocGlobalBlockWith(DWORD size, UINT flags) {
  if (size > kMaxGlobalBlock) return nullptr;
  HGLOBAL handle;
  BYTE* p = AllocLockedGlobal(size + kGlobalBlockHeader, &handle, flags);
  if (p == nullptr) return nullptr;
  WriteHandleSlot(p, handle);
  return p + kGlobalBlockHeader;
}

}  // namespace

LPVOID AllocGlobalBlock(DWORD size) {
  return AllocGlobalBlockWith(size, GHND);
}

LPVOID AllocUnfilledGlobalBlock(DWORD size) {
  return AllocGlobalBlockWith(size, GMEM_MOVEABLE);
}

int FreeGlobalBlock(LPVOID block) {
  if (block == nullptr) return 0;
  // Freeing takes the object whatever its lock count: the lock of AllocGlobalBlock goes with it.
  GlobalFree(GetGlobalBlockHandle(block));
  return 0;
}

int ResizeGlobalBlock(LPVOID* holder, DWORD size) {
  if (*holder == nullptr) {  // a holder whose block was freed: start a new one
    if (size == 0) return 0;
    *holder = AllocGlobalBlock(size);
    return *holder ? 0 : kOutOfMemory;
  }
  HGLOBAL handle = GetGlobalBlockHandle(*holder);
  GlobalUnlock(handle);
  if (size == 0) {
    GlobalFree(handle);
    *holder = nullptr;
    return 0;
  }
  HGLOBAL resized = size > kMaxGlobalBlock
                        ? nullptr
                        : GlobalReAlloc(handle, size + kGlobalBlockHeader, GMEM_MOVEABLE | GMEM_ZEROINIT);
  auto* p = static_cast<BYTE*>(GlobalLock(resized ? resized : handle));
  WriteHandleSlot(p, resized ? resized : handle);
  *holder = p + kGlobalBlockHeader;
  return resized ? 0 : kOutOfMemory;
}

// --- Self-describing global blocks -----------------------------------------------------------------

HGLOBAL GetSelfBlockHandle(const void* block) {
  return ReadHandleSlot(static_cast<const BYTE*>(block) + kSelfBlockHandleOffset);
}

void SetSelfBlockHandle(void* block, HGLOBAL handle) {
  WriteHandleSlot(static_cast<BYTE*>(block) + kSelfBlockHandleOffset, handle);
}

WORD GetSelfBlockSize(const void* block) {
  return ReadLE16(static_cast<const BYTE*>(block) + kSelfBlockSizeOffset);
}

void SetSelfBlockSize(void* block, WORD totalSize) {
  WriteLE16(static_cast<BYTE*>(block) + kSelfBlockSizeOffset, totalSize);
}

LPVOID CopyGlobalBlock(const void* block) {
  if (block == nullptr) return nullptr;
  // The size word is read only once the block is known to be a global object that holds the header,
  // and the copy never reads beyond that object.
  HGLOBAL source = GlobalHandle(block);
  const auto* src = static_cast<const BYTE*>(block);
  const auto* start = static_cast<const BYTE*>(GlobalLock(source));
  if (start == nullptr) return nullptr;
  const DWORD available = GlobalSize(source) - static_cast<DWORD>(src - start);
  GlobalUnlock(source);
  if (available < kSelfBlockHeader) return nullptr;
  const WORD size = GetSelfBlockSize(block);
  if (size < kSelfBlockHeader || size > available) return nullptr;
  HGLOBAL handle;
  BYTE* copy = AllocLockedGlobal(size, &handle);
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, src, size);
  SetSelfBlockHandle(copy, handle);
  return copy;
}

// --- Freeing from a pointer ------------------------------------------------------------------------

HGLOBAL FreeLockedGlobal(LPVOID pointer) {
  if (pointer == nullptr) return nullptr;
  return DiscardGlobalPointer(pointer);
}

int FreeGlobalPointer(LPVOID pointer) {
  FreeLockedGlobal(pointer);
  return 0;
}

HGLOBAL DiscardGlobalPointer(LPVOID pointer) {
  HGLOBAL handle = GlobalHandle(pointer);
  if (handle == nullptr) return pointer;
  GlobalUnlock(handle);
  return GlobalFree(handle);
}

int FreeLocalPointer(LPVOID pointer) {
  if (pointer == nullptr) return 0;
  HLOCAL handle = LocalHandle(pointer);
  if (handle == nullptr) return 0;
  LocalUnlock(handle);
  LocalFree(handle);
  return 0;
}

// --- Copies --------------------------------------------------------------------------------------

HGLOBAL DuplicateGlobalHandle(HGLOBAL handle, DWORD size) {
  if (handle == nullptr || size == 0) return nullptr;
  const auto* src = static_cast<const BYTE*>(GlobalLock(handle));
  if (src == nullptr) return nullptr;
  const DWORD available = GlobalSize(handle);
  HGLOBAL copy = GlobalAlloc(GHND, size);
  auto* dst = static_cast<BYTE*>(GlobalLock(copy));
  if (dst == nullptr) {
    GlobalFree(copy);
    GlobalUnlock(handle);
    return nullptr;
  }
  std::memcpy(dst, src, size < available ? size : available);
  GlobalUnlock(copy);
  GlobalUnlock(handle);
  return copy;
}

LPVOID AllocFieldPairArray(WORD count) {
  if (count == 0) return nullptr;
  HGLOBAL handle;
  BYTE* array = AllocLockedGlobal(DWORD{count} * kFieldPairEntrySize, &handle);
  if (array == nullptr) return nullptr;
  for (BYTE* entry = array; count > 0; --count, entry += kFieldPairEntrySize) {
    WriteLE16(entry, 0);
    WriteLE32(entry + 2, kNoFieldId);
    WriteLE32(entry + 6, kNoFieldId);
  }
  return array;
}

SHORT CompareHugeMemory(const void* a, const void* b, DWORD count) {
  if (count == 0) return 0;
  const int result = std::memcmp(a, b, count);
  return static_cast<SHORT>(result < 0 ? -1 : result > 0 ? 1 : 0);
}

int CopyHugeMemory(void* destination, const void* source, DWORD count) {
  if (count != 0) std::memmove(destination, source, count);
  return 0;
}

// --- The scratch buffer ----------------------------------------------------------------------------

namespace {

HGLOBAL g_scratchHandle = nullptr;
LPVOID g_scratch = nullptr;

}  // namespace

BOOL AllocScratchBuffer() {
  if (g_scratch == nullptr) g_scratch = AllocLockedGlobal(kScratchBufferSize, &g_scratchHandle);
  return g_scratch != nullptr;
}

void FreeScratchBuffer() {
  if (g_scratch == nullptr) return;
  GlobalUnlock(g_scratchHandle);
  GlobalFree(g_scratchHandle);
  g_scratch = nullptr;
  g_scratchHandle = nullptr;
}

LPVOID GetScratchBuffer() {
  AllocScratchBuffer();
  return g_scratch;
}

WORD GetScratchBufferSize() {
  return kScratchBufferSize;
}

void ReleaseScratchBuffer() {}

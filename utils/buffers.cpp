// Growable buffers and the key table's growth.
#include "utils/buffers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kernel/memory.h"

namespace {

// Unlocks, reallocates to newSize (zero-filling the added bytes) and locks again. On refusal the
// old object is locked again and false returned; handle and pointer are refreshed either way.
bool ReallocLocked(HGLOBAL& hData, BYTE*& pData, DWORD newSize) {
  GlobalUnlock(hData);
  HGLOBAL hNew = GlobalReAlloc(hData, newSize, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (hNew) hData = hNew;
  pData = static_cast<BYTE*>(GlobalLock(hData));
  return hNew != nullptr && pData != nullptr;
}

}  // namespace

GrowBuffer* CreateGrowBuffer(DWORD initialSize) {
  if (initialSize == 0) initialSize = 200;
  // A fixed local object's handle is its pointer.
  auto* buffer = static_cast<GrowBuffer*>(LocalAlloc(LPTR, sizeof(GrowBuffer)));
  if (!buffer) return nullptr;
  HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, initialSize);
  BYTE* pData = hData ? static_cast<BYTE*>(GlobalLock(hData)) : nullptr;
  if (!pData) {
    if (hData) GlobalFree(hData);
    LocalFree(buffer);
    return nullptr;
  }
  buffer->hData = hData;
  buffer->pData = pData;
  buffer->used = 0;
  buffer->capacity = initialSize;
  return buffer;
}

DWORD AppendToGrowBuffer(GrowBuffer* buffer, const void* bytes, DWORD length) {
  if (!buffer || (!bytes && length)) return 0;
  const std::uint64_t needed = static_cast<std::uint64_t>(buffer->used) + length;
  // The buffer never becomes completely full: reaching the capacity also grows it. It grows by
  // half of what it holds when that is more than the append needs, so that a long run of small
  // appends (a large grid's text) reallocates a logarithmic number of times, not once per append.
  if (needed >= buffer->capacity) {
    const std::uint64_t newSize =
        std::max(needed + 100, std::uint64_t{buffer->capacity} + buffer->capacity / 2);
    if (newSize > UINT32_MAX) return 0;
    if (!ReallocLocked(buffer->hData, buffer->pData, static_cast<DWORD>(newSize))) return 0;
    buffer->capacity = static_cast<DWORD>(newSize);
  }
  const DWORD offset = buffer->used;
  if (length) std::memcpy(buffer->pData + offset, bytes, length);
  buffer->used = offset + length;
  return offset;
}

HGLOBAL DetachGrowBuffer(GrowBuffer* buffer) {
  if (!buffer) return nullptr;
  HGLOBAL hData = buffer->hData;
  GlobalUnlock(hData);
  LocalFree(buffer);
  return hData;
}

int EnsureBufferCapacity(KeyTable* table) {
  if (!table) return 0;
  for (;;) {
    const std::uint64_t needed =
        static_cast<std::uint64_t>(table->fillPosition) + std::uint64_t{2} * table->entryLength;
    if (needed <= table->capacity) return 1;
    const std::uint64_t newSize = static_cast<std::uint64_t>(table->capacity) + 1024;
    if (newSize > UINT32_MAX) return 0;
    if (!ReallocLocked(table->hData, table->pData, static_cast<DWORD>(newSize))) return 0;
    table->capacity = static_cast<DWORD>(newSize);
  }
}

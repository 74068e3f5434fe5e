// Local-heap blocks of the engine: the table of open files and the record-buffer descriptors.
#include "datamgr/builtin/localheap.h"

#include <cstring>

#include "datamgr/enginestatus.h"
#include "kernel/memory.h"

SHORT AllocLocalLocked(HLOCAL* handle, LPVOID* pointer, WORD size) {
  *pointer = nullptr;
  *handle = LocalAlloc(LMEM_FIXED, size);
  if (*handle == nullptr) return kOutOfMemory;
  *pointer = LocalLock(*handle);
  if (*pointer == nullptr) {
    // *handle keeps its value after this free, so callers must go by the status: freeing the
    // handle again would be a double free.
    LocalFree(*handle);
    return kOutOfMemory;
  }
  return kEngineOk;
}

SHORT FreeLocalHandle(HLOCAL handle) {
  LocalUnlock(handle);
  LocalFree(handle);
  return kEngineOk;
}

LPVOID AllocLocalBlock(WORD size) {
  // The handle's own bytes come on top of size: with a 4-byte HLOCAL, size 100 asks for 104.
  HLOCAL handle = LocalAlloc(LMEM_FIXED, size + sizeof(HLOCAL));
  if (handle == nullptr) return nullptr;
  auto* bytes = static_cast<BYTE*>(LocalLock(handle));
  if (bytes == nullptr) {
    LocalFree(handle);
    return nullptr;
  }
  std::memcpy(bytes, &handle, sizeof handle);
  return bytes + sizeof(HLOCAL);
}

SHORT FreeLocalBlock(LPVOID pointer) {
  if (pointer == nullptr) return kEngineOk;
  HLOCAL handle;
  // Steps back over the prefix AllocLocalBlock wrote. The handle is copied out first because it
  // lies inside the block about to be freed.
  std::memcpy(&handle, static_cast<BYTE*>(pointer) - sizeof(HLOCAL), sizeof handle);
  return FreeLocalHandle(handle);
}

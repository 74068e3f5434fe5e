// The default pool's malloc-style entries and the program's set-up calls.
#include <limits>

#include "heap_private.h"

void* MemMalloc(std::size_t size, MemSource where) {
  return MemAllocPtr(MemDefaultPool(), size, MEM_FIXED, where);
}

void* MemCalloc(std::size_t count, std::size_t size, MemSource where) {
  if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return nullptr;
  return MemAllocPtr(MemDefaultPool(), count * size, MEM_ZEROINIT, where);
}

void* MemRealloc(void* ptr, std::size_t size, MemSource where) {
  if (ptr == nullptr) return MemMalloc(size, where);
  return MemReAllocPtr(ptr, size, MEM_FIXED, where);
}

void MemFree(void* ptr) {
  MemFreePtr(ptr);
}

BOOL MemRegisterTask(MemSource) {
  return TRUE;
}

BOOL MemUnregisterTask() {
  return TRUE;
}

BOOL MemSetSafetyLevel(int level) {
  if (level < 2 || level > 4) return FALSE;
  heap_internal::HeapState& s = heap_internal::State();
  std::lock_guard<SpinLock> g(s.lock);
  s.safetyLevel = level;
  return TRUE;
}

int MemGetSafetyLevel() {
  heap_internal::HeapState& s = heap_internal::State();
  std::lock_guard<SpinLock> g(s.lock);
  return s.safetyLevel;
}

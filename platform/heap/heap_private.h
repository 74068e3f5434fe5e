// What the heap manager's files share: the registry of pools and live blocks.
#pragma once

#include <mutex>

#include "heap.h"
#include "pointermap.h"

struct MemPoolRecord {
  unsigned flags = 0;
  bool isDefault = false;
  PointerMap<bool> blocks;
};

namespace heap_internal {

struct BlockRecord {
  MEM_POOL pool;
  std::size_t size;
  const char* file;
  unsigned line;
};

struct HeapState {
  std::recursive_mutex lock;
  PointerMap<bool> pools;
  PointerMap<BlockRecord> blocks;
  MEM_POOL defaultPool = nullptr;
  long failAfter = -1;
  int safetyLevel = 3;
};

// Never destroyed: objects with static storage may free their blocks after main returns.
HeapState& State();

// Counts one allocation against the failure hook; false when it is to fail. Caller holds the lock.
bool AllowAllocation(HeapState& s);

}  // namespace heap_internal

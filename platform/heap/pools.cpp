// Pools and their blocks.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "heap_private.h"

namespace heap_internal {

HeapState& State() {
  static HeapState* state = new HeapState;
  return *state;
}

bool AllowAllocation(HeapState& s) {
  if (s.failAfter < 0) return true;
  if (s.failAfter == 0) return false;
  --s.failAfter;
  return true;
}

}  // namespace heap_internal

using heap_internal::BlockRecord;
using heap_internal::HeapState;
using heap_internal::State;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

bool IsLivePool(HeapState& s, MEM_POOL pool) {
  return s.pools.Find(pool) != nullptr;
}

BlockRecord* FindBlock(HeapState& s, const void* ptr) {
  return s.blocks.Find(ptr);
}

// Enters a new block in the registry and its pool; false (neither changed) without memory.
bool EnterBlock(HeapState& s, void* block, const BlockRecord& record) {
  if (!record.pool->blocks.Put(block, true)) return false;
  if (s.blocks.Put(block, record)) return true;
  record.pool->blocks.Erase(block);
  return false;
}

// Most blocks are small: the allocator keeps the small ones it is given back for the next request
// of their size, which calloc does not ask it for. Large ones come from calloc, which knows when
// fresh pages are zero already.
void* ZeroedBlock(std::size_t bytes) {
  constexpr std::size_t kLargestFilledHere = 1024;
  if (bytes > kLargestFilledHere) return std::calloc(bytes, 1);
  void* block = std::malloc(bytes);
  if (block != nullptr) std::memset(block, 0, bytes);
  return block;
}

MEM_POOL MakePool(HeapState& s, unsigned flags, bool isDefault) {
  auto* pool = new (std::nothrow) MemPoolRecord;
  if (pool == nullptr) return nullptr;
  pool->flags = flags;
  pool->isDefault = isDefault;
  if (s.pools.Put(pool, true)) return pool;
  delete pool;
  return nullptr;
}

}  // namespace

MEM_POOL MemPoolInit(unsigned flags, MemSource) {
  HeapState& s = State();
  Guard g(s.lock);
  if (!heap_internal::AllowAllocation(s)) return nullptr;
  return MakePool(s, flags, false);
}

MEM_POOL MemDefaultPool() {
  // Made once and never freed: every global object asks for it, so it is known without the lock.
  static std::atomic<MEM_POOL> made{nullptr};
  if (MEM_POOL pool = made.load(std::memory_order_acquire)) return pool;
  HeapState& s = State();
  Guard g(s.lock);
  if (s.defaultPool == nullptr) s.defaultPool = MakePool(s, MEM_POOL_DEFAULT, true);
  if (s.defaultPool == nullptr) std::abort();  // the process cannot run without its default pool
  made.store(s.defaultPool, std::memory_order_release);
  return s.defaultPool;
}

BOOL MemPoolFree(MEM_POOL pool) {
  HeapState& s = State();
  Guard g(s.lock);
  if (!IsLivePool(s, pool) || pool->isDefault) return FALSE;
  pool->blocks.ForEach([&s](void* block, bool) {
    s.blocks.Erase(block);
    std::free(block);
  });
  s.pools.Erase(pool);
  delete pool;
  return TRUE;
}

std::size_t MemPoolCount(MEM_POOL pool) {
  HeapState& s = State();
  Guard g(s.lock);
  return IsLivePool(s, pool) ? pool->blocks.size() : 0;
}

BOOL MemPoolShrink(MEM_POOL pool) {
  HeapState& s = State();
  Guard g(s.lock);
  return pool == nullptr || IsLivePool(s, pool) ? TRUE : FALSE;
}

void* MemAllocPtr(MEM_POOL pool, std::size_t size, unsigned flags, MemSource where) {
  HeapState& s = State();
  Guard g(s.lock);
  if (!IsLivePool(s, pool) || !heap_internal::AllowAllocation(s)) return nullptr;
  // A zero-sized request still gets a distinct address.
  const std::size_t bytes = size ? size : 1;
  void* block = (flags & MEM_ZEROINIT) ? ZeroedBlock(bytes) : std::malloc(bytes);
  if (block == nullptr) return nullptr;
  if (!EnterBlock(s, block,
                  BlockRecord{pool, size, where.file_name(), static_cast<unsigned>(where.line())})) {
    std::free(block);
    return nullptr;
  }
  return block;
}

void* MemReAllocPtr(void* ptr, std::size_t size, unsigned flags, MemSource where) {
  HeapState& s = State();
  Guard g(s.lock);
  BlockRecord* rec = FindBlock(s, ptr);
  if (rec == nullptr || !heap_internal::AllowAllocation(s)) return nullptr;
  const BlockRecord old = *rec;
  // The registry's key of the old block, kept as a number: the block itself may be gone after realloc.
  const auto oldKey = reinterpret_cast<std::uintptr_t>(ptr);
  void* block = std::realloc(ptr, size ? size : 1);
  if (block == nullptr) return nullptr;  // the old block is untouched
  if ((flags & MEM_ZEROINIT) && size > old.size) {
    std::memset(static_cast<BYTE*>(block) + old.size, 0, size - old.size);
  }
  const BlockRecord moved{old.pool, size, where.file_name(), static_cast<unsigned>(where.line())};
  if (block == ptr) {
    *rec = moved;
    return block;
  }
  // The old address taken out leaves its room to the new one: entering it needs no memory.
  s.blocks.Erase(reinterpret_cast<const void*>(oldKey));
  old.pool->blocks.Erase(reinterpret_cast<const void*>(oldKey));
  EnterBlock(s, block, moved);
  return block;
}

BOOL MemFreePtr(void* ptr) {
  HeapState& s = State();
  Guard g(s.lock);
  BlockRecord* rec = FindBlock(s, ptr);
  if (rec == nullptr) return FALSE;
  rec->pool->blocks.Erase(ptr);
  s.blocks.Erase(ptr);
  std::free(ptr);
  return TRUE;
}

std::size_t MemSizePtr(const void* ptr) {
  HeapState& s = State();
  Guard g(s.lock);
  BlockRecord* rec = FindBlock(s, ptr);
  return rec ? rec->size : MEM_ERROR_RET;
}

BOOL MemPoolInfo(MEM_POOL pool, const void* ptr, MEM_POOL_INFO* info) {
  HeapState& s = State();
  Guard g(s.lock);
  MEM_POOL found = nullptr;
  if (ptr != nullptr) {
    BlockRecord* rec = FindBlock(s, ptr);
    if (rec == nullptr || (pool != nullptr && rec->pool != pool)) return FALSE;
    found = rec->pool;
  } else {
    if (!IsLivePool(s, pool)) return FALSE;
    found = pool;
  }
  if (info != nullptr) {
    std::size_t total = 0;
    found->blocks.ForEach([&s, &total](void* block, bool) { total += s.blocks.Find(block)->size; });
    *info = MEM_POOL_INFO{found, found->flags, found->blocks.size(), total};
  }
  return TRUE;
}

std::size_t MemDebugLiveBlocks() {
  HeapState& s = State();
  Guard g(s.lock);
  return s.blocks.size();
}

std::size_t MemReportLeaks(MEM_POOL pool) {
  HeapState& s = State();
  Guard g(s.lock);
  std::size_t count = 0;
  s.blocks.ForEach([pool, &count](void* block, const BlockRecord& rec) {
    if (pool != nullptr && rec.pool != pool) return;
    std::fprintf(stderr, "heap: block %p of %zu bytes from %s:%u still allocated\n", block, rec.size,
                 rec.file, rec.line);
    ++count;
  });
  return count;
}

void MemDebugFailAfter(long n) {
  HeapState& s = State();
  Guard g(s.lock);
  s.failAfter = n < 0 ? -1 : n;
}

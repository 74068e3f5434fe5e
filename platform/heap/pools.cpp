// Pools and their blocks.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include <sanitizer/asan_interface.h>

#include "heap_private.h"
#include "ownedblocks.h"

namespace heap_internal {

namespace {

std::atomic<HeapState*> g_state{nullptr};

[[gnu::noinline]] HeapState& MakeState() {
  static HeapState* state = new HeapState;
  g_state.store(state, std::memory_order_release);
  return *state;
}

// The entries here have it inlined: it is most of what some of them do besides their lock. The
// state is made out of line, so that an entry's path holds no more than the load.
[[gnu::always_inline]] inline HeapState& TheState() {
  HeapState* state = g_state.load(std::memory_order_acquire);
  return state != nullptr ? *state : MakeState();
}

// The state once made, else null.
[[gnu::always_inline]] inline HeapState* MadeState() {
  return g_state.load(std::memory_order_acquire);
}

}  // namespace

HeapState& State() {
  return TheState();
}

}  // namespace heap_internal

using heap_internal::BlockRecord;
using heap_internal::HeapState;

namespace {

using Guard = std::lock_guard<SpinLock>;

[[gnu::noinline]] bool IsMadePool(HeapState& s, MEM_POOL pool) {
  if (s.pools.Find(pool) == nullptr) return false;
  s.recentPool = pool;
  return true;
}

[[gnu::always_inline]] inline bool IsLivePool(HeapState& s, MEM_POOL pool) {
  // The default pool, which most blocks come from, lives as long as the program; the pool asked
  // about last is most often the one asked about next.
  if (pool == nullptr) return false;
  return pool == s.defaultPool || pool == s.recentPool || IsMadePool(s, pool);
}

// Calls look(table) for the table of each live pool, the default pool's first and then the newest
// first, until one answers true; true when one did.
template <class Look>
bool EachTable(HeapState& s, Look look) {
  if (s.defaultPool != nullptr && look(s.defaultPool->blocks)) return true;
  for (auto it = s.madePools.rbegin(); it != s.madePools.rend(); ++it) {
    if (look((*it)->blocks)) return true;
  }
  return false;
}

BlockRecord* FindBlock(HeapState& s, const void* ptr) {
  BlockRecord* found = nullptr;
  EachTable(s,
            [ptr, &found](PointerMap<BlockRecord>& table) { return (found = table.Find(ptr)) != nullptr; });
  return found;
}

// Takes a block's record out of its pool's table into *record; false when no pool has the block.
// A block is in one table only, so the order of the search changes nothing but its length: the
// pool that made or took a block last is looked in first, as blocks go in runs of one pool.
[[gnu::always_inline]] inline bool TakeBlock(HeapState& s, const void* ptr, BlockRecord* record) {
  MEM_POOL recent = s.recentPool;
  if (recent != nullptr && recent->blocks.Take(ptr, record)) return true;
  PointerMap<BlockRecord>* skip = recent != nullptr ? &recent->blocks : nullptr;
  if (!EachTable(s, [ptr, record, skip](PointerMap<BlockRecord>& table) {
        return &table != skip && table.Take(ptr, record);
      }))
    return false;
  s.recentPool = record->pool;
  return true;
}

// Enters a new block in its pool's table; false (the table as it was) without memory.
bool EnterBlock(void* block, const BlockRecord& record) {
  return record.pool->blocks.Put(block, record);
}

// Calls visit(record) for each block of the pool.
template <class Visit>
void EachBlockOf(MEM_POOL pool, Visit visit) {
  pool->blocks.ForEach([&visit](void*, const BlockRecord& record) { visit(record); });
}

template <class Spares>
bool Spareable(std::size_t bytes) {
  return bytes >= Spares::kSmallest && bytes <= Spares::kLargest;
}

template <class Spares>
constexpr std::size_t SpareClass(std::size_t bytes) {
  return (bytes + Spares::kStep - 1) / Spares::kStep;
}

// An owner takes a block it holds back again for any request of the block's class, so the owners'
// classes must be the heap's.
template <class Spares>
constexpr bool OwnedRoomsAreSpareRooms() {
  for (std::size_t bytes = Spares::kSmallest; bytes <= Spares::kLargest; ++bytes) {
    if (MemOwnedRoom(MemOwnedClass(bytes)) != SpareClass<Spares>(bytes) * Spares::kStep) return false;
  }
  return true;
}
static_assert(OwnedRoomsAreSpareRooms<heap_internal::SmallSpares>() &&
              OwnedRoomsAreSpareRooms<heap_internal::MiddlingSpares>());
static_assert(MemOwnedClass(0) == MemOwnedClass(1) && MemOwnedClass(kOwnedLargest) == kOwnedClasses - 1 &&
              MemOwnedClass(kOwnedLargest + 1) == kOwnedClasses);

// Makes room for more kept blocks of a class, up to most; false when it holds most or without memory.
template <class Kept>
[[gnu::noinline]] bool GrowKept(Kept& kept, std::size_t most) {
  if (kept.room >= most) return false;
  std::size_t room = kept.room ? kept.room * 2 : 16;
  if (room > most) room = most;
  auto* blocks = static_cast<void**>(std::realloc(kept.blocks, room * sizeof(void*)));
  if (blocks == nullptr) return false;
  kept.blocks = blocks;
  kept.room = room;
  return true;
}

// A block of a class's room from the general allocator; null without memory.
[[gnu::noinline]] void* FreshBlock(std::size_t room) {
  void* block = std::malloc(room);
  // The compiler would make malloc and a memset after it one calloc, which the allocator's cache of
  // small blocks does not serve.
  asm volatile("" : : "r"(block) : "memory");
  return block;
}

// A block of the bytes' class room, kept or new, zero-filled for the bytes if asked. Inlined, as
// KeepSpare is, into the entries: taking a kept block is a few instructions.
template <class Spares>
[[gnu::always_inline]] inline void* SpareBlock(Spares& spares, std::size_t bytes, bool zero) {
  const std::size_t size = SpareClass<Spares>(bytes);
  const std::size_t room = size * Spares::kStep;
  auto& kept = spares.kept[size];
  void* block = nullptr;
  if (kept.count > 0) {
    block = kept.blocks[--kept.count];
    spares.keptBytes -= room;
    ASAN_UNPOISON_MEMORY_REGION(block, room);
  } else {
    block = FreshBlock(room);
    if (block == nullptr) return nullptr;
  }
  if (zero) std::memset(block, 0, bytes);
  // The room past the bytes asked for is no one's either.
  ASAN_POISON_MEMORY_REGION(static_cast<BYTE*>(block) + bytes, room - bytes);
  return block;
}

// Keeps a block of the bytes' class while its class and all kept are within their bytes; false
// when not kept. Without grow, also false when the class's list would have to grow.
template <class Spares, bool grow = true>
[[gnu::always_inline]] inline bool KeepSpare(Spares& spares, void* block, std::size_t bytes) {
  const std::size_t size = SpareClass<Spares>(bytes);
  const std::size_t room = size * Spares::kStep;
  auto& kept = spares.kept[size];
  if (spares.keptBytes + room > Spares::kKeptBytes) return false;
  if (kept.count == kept.room && (!grow || !GrowKept(kept, Spares::kClassBytes / room))) return false;
  kept.blocks[kept.count++] = block;
  spares.keptBytes += room;
  // A kept block is no one's: a use of it after its free is still caught where that is checked.
  ASAN_POISON_MEMORY_REGION(block, room);
  return true;
}

// A new block of bytes past the spare classes, from the general allocator.
[[gnu::noinline]] void* LargeBlock(std::size_t bytes, bool zero) {
  // Large ones come from calloc, which knows when fresh pages are zero already.
  return zero ? std::calloc(bytes, 1) : std::malloc(bytes);
}

// A new block of bytes (zero-filled if asked), from the kept blocks of its class when there is one.
// Inlined, as GiveBack is, into each entry: their paths are a few dozen instructions.
[[gnu::always_inline]] inline void* NewBlock(HeapState& s, std::size_t bytes, bool zero, bool* spare) {
  *spare = true;
  if (Spareable<heap_internal::SmallSpares>(bytes)) return SpareBlock(s.smallSpares, bytes, zero);
  if (Spareable<heap_internal::MiddlingSpares>(bytes)) return SpareBlock(s.spares, bytes, zero);
  *spare = false;
  return LargeBlock(bytes, zero);
}

bool Spareable(std::size_t bytes) {
  return Spareable<heap_internal::SmallSpares>(bytes) || Spareable<heap_internal::MiddlingSpares>(bytes);
}

// Frees a block of bytes given back, or keeps it for its class when NewBlock made it at those bytes
// (and so at its class's room).
[[gnu::always_inline]] inline void GiveBack(HeapState& s, void* block, std::size_t bytes, bool madeAtBytes) {
  if (bytes == 0) bytes = 1;
  if (madeAtBytes) {
    if (Spareable<heap_internal::SmallSpares>(bytes)) {
      if (KeepSpare(s.smallSpares, block, bytes)) return;
    } else if (Spareable<heap_internal::MiddlingSpares>(bytes)) {
      if (KeepSpare(s.spares, block, bytes)) return;
    }
  }
  std::free(block);
}

[[gnu::always_inline]] inline void GiveBack(HeapState& s, void* block, const BlockRecord& record) {
  GiveBack(s, block, record.size, record.spare);
}

// Keeps a block made at its bytes' class room, as GiveBack would, when that grows no list; false
// when it is for GiveBack.
[[gnu::always_inline]] inline bool KeepSpareWithRoom(HeapState& s, void* block, std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (Spareable<heap_internal::SmallSpares>(bytes))
    return KeepSpare<heap_internal::SmallSpares, false>(s.smallSpares, block, bytes);
  if (Spareable<heap_internal::MiddlingSpares>(bytes))
    return KeepSpare<heap_internal::MiddlingSpares, false>(s.spares, block, bytes);
  return false;
}

// Tables of freed pools larger than this are not kept.
constexpr std::size_t kLargestKeptTable = 4096;

MEM_POOL MakePool(HeapState& s, unsigned flags, bool isDefault) {
  auto* pool = new (std::nothrow) MemPoolRecord;
  if (pool == nullptr) return nullptr;
  pool->flags = flags;
  pool->isDefault = isDefault;
  if (!isDefault) {
    try {
      s.madePools.push_back(pool);
    } catch (const std::bad_alloc&) {
      delete pool;
      return nullptr;
    }
  }
  if (s.pools.Put(pool, true)) {
    if (!isDefault) std::swap(pool->blocks, s.spareBlockTable);
    return pool;
  }
  if (!isDefault) s.madePools.pop_back();
  delete pool;
  return nullptr;
}

}  // namespace

MEM_POOL MemPoolInit(unsigned flags, MemSource) {
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  if (!heap_internal::AllowAllocation(s)) return nullptr;
  return MakePool(s, flags, false);
}

MEM_POOL MemDefaultPool() {
  // Made once and never freed: every global object asks for it, so it is known without the lock.
  static std::atomic<MEM_POOL> made{nullptr};
  if (MEM_POOL pool = made.load(std::memory_order_acquire)) return pool;
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  if (s.defaultPool == nullptr) s.defaultPool = MakePool(s, MEM_POOL_DEFAULT, true);
  if (s.defaultPool == nullptr) std::abort();  // the process cannot run without its default pool
  made.store(s.defaultPool, std::memory_order_release);
  return s.defaultPool;
}

BOOL MemPoolFree(MEM_POOL pool) {
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  if (!IsLivePool(s, pool) || pool->isDefault) return FALSE;
  if (s.recentPool == pool) s.recentPool = nullptr;
  // Emptied as its blocks go, so that the table can serve the next pool made; the blocks are kept
  // for their classes as any given back one by one, for the next pool's requests.
  pool->blocks.Drain([&s](void* block, const BlockRecord& record) { GiveBack(s, block, record); });
  s.pools.Erase(pool);
  for (auto it = s.madePools.rbegin(); it != s.madePools.rend(); ++it) {
    if (*it == pool) {
      s.madePools.erase(std::next(it).base());
      break;
    }
  }
  if (pool->blocks.capacity() <= kLargestKeptTable &&
      pool->blocks.capacity() > s.spareBlockTable.capacity()) {
    std::swap(pool->blocks, s.spareBlockTable);
  }
  delete pool;
  return TRUE;
}

std::size_t MemPoolCount(MEM_POOL pool) {
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  if (!IsLivePool(s, pool)) return 0;
  std::size_t count = pool->isDefault ? heap_internal::LiveOwnedBlocks(s) : 0;
  EachBlockOf(pool, [&count](const BlockRecord&) { ++count; });
  return count;
}

BOOL MemPoolShrink(MEM_POOL pool) {
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  return pool == nullptr || IsLivePool(s, pool) ? TRUE : FALSE;
}

void* MemAllocPtr(MEM_POOL pool, std::size_t size, unsigned flags, MemSource where) {
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  if (!IsLivePool(s, pool) || !heap_internal::AllowAllocation(s)) return nullptr;
  // A zero-sized request still gets a distinct address.
  const std::size_t bytes = size ? size : 1;
  bool spare = false;
  void* block = NewBlock(s, bytes, (flags & MEM_ZEROINIT) != 0, &spare);
  if (block == nullptr) return nullptr;
  const BlockRecord record{pool, size, where.file_name(), static_cast<unsigned>(where.line()), spare};
  if (!EnterBlock(block, record)) {
    GiveBack(s, block, record);
    return nullptr;
  }
  s.recentPool = pool;
  return block;
}

void* MemReAllocPtr(void* ptr, std::size_t size, unsigned flags, MemSource where) {
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  BlockRecord* rec = FindBlock(s, ptr);
  if (rec == nullptr || !heap_internal::AllowAllocation(s)) return nullptr;
  const BlockRecord old = *rec;
  // The old address leaves the registry before realloc, so that nothing reads it once the block may
  // be gone; either address entered afterwards takes the room it left, which needs no memory.
  old.pool->blocks.Erase(ptr);
  void* block = std::realloc(ptr, size ? size : 1);
  if (block == nullptr) {
    // The old block is untouched and keeps its record.
    EnterBlock(ptr, old);
    return nullptr;
  }
  if ((flags & MEM_ZEROINIT) && size > old.size) {
    std::memset(static_cast<BYTE*>(block) + old.size, 0, size - old.size);
  }
  EnterBlock(block, BlockRecord{old.pool, size, where.file_name(), static_cast<unsigned>(where.line())});
  return block;
}

namespace {

[[gnu::noinline]] BOOL FreeAnyPtr(void* ptr) {
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  BlockRecord record{};
  if (!TakeBlock(s, ptr, &record)) return FALSE;
  GiveBack(s, ptr, record);
  return TRUE;
}

// Gives back a block taken out of its table, and then the lock.
[[gnu::noinline]] BOOL GiveBackAndUnlock(HeapState& s, void* ptr, const BlockRecord& record) {
  GiveBack(s, ptr, record);
  s.lock.unlock();
  return TRUE;
}

}  // namespace

// Most blocks freed are of the pool that made or took a block last, and are kept for their class
// in a list with room: that path makes no call, the lock's slow take and the guard's unlock are
// out of it. Anything else takes FreeAnyPtr, and a block to free or to keep in a list that grows
// GiveBackAndUnlock.
BOOL MemFreePtr(void* ptr) {
  HeapState* made = heap_internal::MadeState();
  if (made == nullptr || !made->lock.try_lock()) return FreeAnyPtr(ptr);
  HeapState& s = *made;
  BlockRecord record{};
  if (s.recentPool == nullptr || !s.recentPool->blocks.Take(ptr, &record)) {
    s.lock.unlock();
    return FreeAnyPtr(ptr);
  }
  if (!record.spare || !KeepSpareWithRoom(s, ptr, record.size)) return GiveBackAndUnlock(s, ptr, record);
  s.lock.unlock();
  return TRUE;
}

std::size_t MemSizePtr(const void* ptr) {
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  BlockRecord* rec = FindBlock(s, ptr);
  return rec ? rec->size : MEM_ERROR_RET;
}

BOOL MemPoolInfo(MEM_POOL pool, const void* ptr, MEM_POOL_INFO* info) {
  HeapState& s = heap_internal::TheState();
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
    std::size_t count = found->isDefault ? heap_internal::LiveOwnedBlocks(s) : 0;
    std::size_t total = found->isDefault ? heap_internal::LiveOwnedBytes(s) : 0;
    EachBlockOf(found, [&count, &total](const BlockRecord& record) {
      ++count;
      total += record.size;
    });
    *info = MEM_POOL_INFO{found, found->flags, count, total};
  }
  return TRUE;
}

std::size_t MemDebugLiveBlocks() {
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  std::size_t count = heap_internal::LiveOwnedBlocks(s);
  EachTable(s, [&count](PointerMap<BlockRecord>& table) {
    count += table.size();
    return false;
  });
  return count;
}

std::size_t MemReportLeaks(MEM_POOL pool) {
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  std::size_t count = 0;
  EachTable(s, [pool, &count](PointerMap<BlockRecord>& table) {
    table.ForEach([pool, &count](void* block, const BlockRecord& rec) {
      if (pool != nullptr && rec.pool != pool) return;
      std::fprintf(stderr, "heap: block %p of %zu bytes from %s:%u still allocated\n", block, rec.size,
                   rec.file, rec.line);
      ++count;
    });
    return false;
  });
  const std::size_t owned = heap_internal::LiveOwnedBlocks(s);
  if ((pool == nullptr || pool->isDefault) && owned > 0) {
    std::fprintf(stderr, "heap: %zu blocks of %zu bytes of global and local memory objects still allocated\n",
                 owned, heap_internal::LiveOwnedBytes(s));
    count += owned;
  }
  return count;
}

// --- Blocks whose owners keep their records -------------------------------------------------------

void* MemAllocOwned(std::size_t bytes, bool zero) {
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  if (!heap_internal::AllowAllocation(s)) return nullptr;
  bool spare = false;
  void* block = NewBlock(s, bytes ? bytes : 1, zero, &spare);
  if (block == nullptr) return nullptr;
  ++s.ownedBlocks;
  s.ownedBytes += bytes;
  return block;
}

void* MemReAllocOwned(void* block, std::size_t oldBytes, std::size_t bytes) {
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  if (!heap_internal::AllowAllocation(s)) return nullptr;
  const std::size_t have = oldBytes ? oldBytes : 1;
  const std::size_t want = bytes ? bytes : 1;
  void* moved = nullptr;
  if (!Spareable(have) && !Spareable(want)) {
    moved = std::realloc(block, want);
    if (moved == nullptr) return nullptr;
  } else {
    // A block of a spare class stays at its class's room, so that it can be kept when given back.
    bool spare = false;
    moved = NewBlock(s, want, false, &spare);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, have < want ? have : want);
    GiveBack(s, block, have, true);
  }
  s.ownedBytes += bytes;
  s.ownedBytes -= oldBytes;
  return moved;
}

void MemFreeOwned(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  --s.ownedBlocks;
  s.ownedBytes -= bytes;
  GiveBack(s, block, bytes, true);
}

MemHeldBack& MemOwnedHeldBack() {
  return heap_internal::TheState().heldBack;
}

void MemDebugFailAfter(long n) {
  HeapState& s = heap_internal::TheState();
  Guard g(s.lock);
  s.failAfter = n < 0 ? -1 : n;
  s.heldBack.checked.store(n >= 0, std::memory_order_relaxed);
}

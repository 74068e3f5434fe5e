// What the heap manager's files share: the registry of pools and live blocks.
#pragma once

#include <mutex>
#include <vector>

#include "heap.h"
#include "ownedblocks.h"
#include "pointermap.h"
#include "spinlock.h"

namespace heap_internal {

struct BlockRecord {
  MEM_POOL pool;
  std::size_t size;
  const char* file;
  unsigned line;
  bool spare = false;  // made at its size class's room, so that it can be kept for the class
};

}  // namespace heap_internal

struct MemPoolRecord {
  unsigned flags = 0;
  bool isDefault = false;
  // The records of the pool's blocks, and of no other's: a block is entered in one table, and a
  // pointer is looked for in the default pool's first, then in the others', the newest first.
  PointerMap<heap_internal::BlockRecord> blocks;
};

namespace heap_internal {

// Blocks given back, kept for the next request of their size class (Step bytes wide), from
// Smallest to Largest bytes: the general allocator's search for such a block costs more than most
// uses of it, and a block kept comes back warm in the caches. A class holds as many as fit its
// share of bytes: a document's blocks of one kind (its forms' records, its field arrays: 100 and
// more), even when blocks of sizes no longer asked for hold much of what is kept in all. The
// general allocator would keep the memory of freed blocks from the system as well. The kept blocks
// are listed apart from them, so that nothing written through a pointer freed can lose one, and the
// leak checker sees every one. Larger blocks are rare.
template <std::size_t Step, std::size_t Smallest, std::size_t Largest, std::size_t ClassBytes,
          std::size_t KeptBytes>
struct SpareBlocks {
  static constexpr std::size_t kStep = Step;
  static constexpr std::size_t kSmallest = Smallest;
  static constexpr std::size_t kLargest = Largest;
  static constexpr std::size_t kClasses = kLargest / kStep + 1;
  static constexpr std::size_t kClassBytes = ClassBytes;  // kept bytes a class holds at most
  static constexpr std::size_t kKeptBytes = KeptBytes;
  // A class's kept blocks, in a list that grows (by doubling) up to the class's share.
  struct Kept {
    void** blocks = nullptr;
    std::size_t count = 0;
    std::size_t room = 0;
  };
  Kept kept[kClasses];
  std::size_t keptBytes = 0;
};
using SmallSpares =
    SpareBlocks<kOwnedSmallStep, 1, kOwnedSmallLargest, std::size_t{256} * 1024, std::size_t{1024} * 1024>;
using MiddlingSpares = SpareBlocks<kOwnedStep, kOwnedSmallLargest + 1, kOwnedLargest,
                                   std::size_t{1024} * 1024, std::size_t{4096} * 1024>;

struct HeapState {
  SpinLock lock;  // no call made under it takes it again
  PointerMap<bool> pools;
  std::vector<MEM_POOL> madePools;  // the live pools but the default one, the newest last
  SmallSpares smallSpares;
  MiddlingSpares spares;
  // The emptied table of blocks of the pool freed last, for the next pool made: a pool made and
  // freed with each document need not grow its table from nothing each time.
  PointerMap<BlockRecord> spareBlockTable;
  MEM_POOL defaultPool = nullptr;
  // A live pool (or null) that made or took a block last: the likeliest owner of the next block
  // freed and the likeliest pool of the next block made.
  MEM_POOL recentPool = nullptr;
  // The default pool's blocks whose owners keep their records (ownedblocks.h), and their bytes,
  // those the owners hold back among them.
  std::size_t ownedBlocks = 0;
  std::size_t ownedBytes = 0;
  MemHeldBack heldBack;
  long failAfter = -1;
  int safetyLevel = 3;
};

// Never destroyed: objects with static storage may free their blocks after main returns. Hidden:
// called within the heap only, never through the library's table of symbols.
[[gnu::visibility("hidden")]] HeapState& State();

// The owned blocks and bytes live: those made less those held back. Caller holds the lock.
inline std::size_t LiveOwnedBlocks(const HeapState& s) {
  return s.ownedBlocks - s.heldBack.blocks.load(std::memory_order_relaxed);
}
inline std::size_t LiveOwnedBytes(const HeapState& s) {
  return s.ownedBytes - static_cast<std::size_t>(s.heldBack.bytes.load(std::memory_order_relaxed));
}

// Counts one allocation against the failure hook; false when it is to fail. Caller holds the lock.
inline bool AllowAllocation(HeapState& s) {
  if (s.failAfter < 0) return true;
  if (s.failAfter == 0) return false;
  --s.failAfter;
  return true;
}

}  // namespace heap_internal

// Blocks of the heap manager's default pool for an owner that keeps their size itself: the data of
// the kernel's global and local objects, whose records already say all that the heap's registry
// would. Such a block is entered in no registry of the heap (MemSizePtr, MemPoolInfo and MemFreePtr
// do not know it), so making and freeing one costs no look-up; it still counts among
// MemDebugLiveBlocks and the default pool's blocks and bytes, and the failure hook refuses it as it
// refuses every allocation.
#pragma once

#include <atomic>
#include <cstddef>

// A block of bytes, zero-filled if asked; null when memory is refused.
void* MemAllocOwned(std::size_t bytes, bool zero);
// The block moved to one of bytes holding the first of its oldBytes (as many as fit); null, with the
// old block as it was, when memory is refused. The bytes past oldBytes are not filled.
void* MemReAllocOwned(void* block, std::size_t oldBytes, std::size_t bytes);
// Gives back a block, naming the bytes it was made (or last moved) with.
void MemFreeOwned(void* block, std::size_t bytes);

// --- Blocks an owner holds back -------------------------------------------------------------------
//
// An owner may keep a block it is done with for its own next request of the same size class, and
// so skip the heap's lock and look-up twice over. A block held back counts as given back: the
// heap's counts of live blocks and bytes leave it out until it is taken again. One owner changes
// the counts at a time (under its own lock); the heap only reads them.

// The size classes of owned blocks: blocks of one class take the same room, and the heap keeps
// those given back for the next request of their class (see MemOwnedClass).
inline constexpr std::size_t kOwnedSmallStep = 16;
inline constexpr std::size_t kOwnedSmallLargest = 1024;
inline constexpr std::size_t kOwnedStep = 256;
inline constexpr std::size_t kOwnedLargest = 16384;
inline constexpr std::size_t kOwnedSmallClasses = kOwnedSmallLargest / kOwnedSmallStep;
inline constexpr std::size_t kOwnedClasses =
    kOwnedSmallClasses + kOwnedLargest / kOwnedStep - kOwnedSmallLargest / kOwnedStep;

// The class of a block made with bytes (0 counts as 1), from 0 up; kOwnedClasses for a block of no
// class, which is never to be held back.
constexpr std::size_t MemOwnedClass(std::size_t bytes) {
  if (bytes <= kOwnedSmallLargest) return bytes == 0 ? 0 : (bytes - 1) / kOwnedSmallStep;
  if (bytes <= kOwnedLargest) return kOwnedSmallClasses + (bytes - kOwnedSmallLargest - 1) / kOwnedStep;
  return kOwnedClasses;
}

// The room a block of a class takes.
constexpr std::size_t MemOwnedRoom(std::size_t ownedClass) {
  return ownedClass < kOwnedSmallClasses
             ? (ownedClass + 1) * kOwnedSmallStep
             : kOwnedSmallLargest + (ownedClass - kOwnedSmallClasses + 1) * kOwnedStep;
}

struct MemHeldBack {
  std::atomic<std::size_t> blocks{0};
  // The bytes given back by holding blocks back less the bytes taken again with them: a block is
  // held back at the bytes it last had and taken again for others of its class.
  std::atomic<long long> bytes{0};
  // Set while the failure hook is set: a block held back is then not taken again, so that the
  // request is counted and refused as any other.
  std::atomic<bool> checked{false};
};

// The counts of the blocks held back, one for the process.
MemHeldBack& MemOwnedHeldBack();

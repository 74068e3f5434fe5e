// Blocks of the heap manager's default pool for an owner that keeps their size itself: the data of
// the kernel's global and local objects, whose records already say all that the heap's registry
// would. Such a block is entered in no registry of the heap (MemSizePtr, MemPoolInfo and MemFreePtr
// do not know it), so making and freeing one costs no look-up; it still counts among
// MemDebugLiveBlocks and the default pool's blocks and bytes, and the failure hook refuses it as it
// refuses every allocation.
#pragma once

#include <cstddef>

// A block of bytes, zero-filled if asked; null when memory is refused.
void* MemAllocOwned(std::size_t bytes, bool zero);
// The block moved to one of bytes holding the first of its oldBytes (as many as fit); null, with the
// old block as it was, when memory is refused. The bytes past oldBytes are not filled.
void* MemReAllocOwned(void* block, std::size_t oldBytes, std::size_t bytes);
// Gives back a block, naming the bytes it was made (or last moved) with.
void MemFreeOwned(void* block, std::size_t bytes);

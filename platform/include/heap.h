// The heap manager: pools of blocks that can be created, grown, freed one by one or all at once with
// their pool, and asked which pool holds a pointer. The default pool serves plain allocations and the
// class library's objects.
//
// Every live block is kept in a registry, so questions about a pointer that came from no pool (or was
// freed already) are answered with failure instead of touching memory that is not ours.
//
// Each entry that can allocate takes the caller's source position (filled in at the call site); it is
// kept with the block for leak reports only and changes no behaviour.
#pragma once

#include <cstddef>

#include "wintypes.h"

struct MemPoolRecord;
using MEM_POOL = MemPoolRecord*;
// The caller's source position, filled in at the call site by the default argument. Built on the
// compilers' own builtins so that every compiler the project is built with accepts it.
struct MemSource {
  static constexpr MemSource current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return MemSource{file, line};
  }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }
  const char* file_;
  unsigned line_;
};

// Allocation flags.
#define MEM_FIXED 0x0000u
#define MEM_ZEROINIT 0x0001u  // zero-fill the block (for reallocation: the added bytes)

// Pool flags for MemPoolInit.
#define MEM_POOL_DEFAULT 0x0000u
#define MEM_POOL_SHARED 0x0004u  // accepted; there is only one process

// The size answered for a pointer that is not a live block.
#define MEM_ERROR_RET (static_cast<std::size_t>(-1))

struct MEM_POOL_INFO {
  MEM_POOL pool;           // the pool that holds the pointer (or the pool asked about)
  unsigned flags;          // the pool's creation flags
  std::size_t blockCount;  // live blocks in the pool
  std::size_t totalSize;   // bytes requested by those blocks
};

// Pools. MemPoolInit answers null when memory is refused.
MEM_POOL MemPoolInit(unsigned flags, MemSource where = MemSource::current());
// Frees the pool with every block still in it. FALSE for the default pool or a pointer that is no pool.
BOOL MemPoolFree(MEM_POOL pool);
// The default pool, made on first use; never null.
MEM_POOL MemDefaultPool();
// Live blocks in the pool (0 for an unknown pool).
std::size_t MemPoolCount(MEM_POOL pool);
// Gives unused memory back; nothing to do here, always TRUE for a live pool or null (all pools).
BOOL MemPoolShrink(MEM_POOL pool);

// Blocks. A size of 0 gives a valid, distinct block of size 0. Null when memory is refused or the pool
// is unknown.
void* MemAllocPtr(MEM_POOL pool, std::size_t size, unsigned flags, MemSource where = MemSource::current());
// Resizes a live block, possibly moving it. On failure null is answered and the old block stays valid
// and unchanged. With MEM_ZEROINIT the bytes added beyond the old size are zero.
void* MemReAllocPtr(void* ptr, std::size_t size, unsigned flags, MemSource where = MemSource::current());
// TRUE when the block was live and is now freed; FALSE for null, unknown or already freed pointers.
BOOL MemFreePtr(void* ptr);
// The size the block was last allocated with; MEM_ERROR_RET for a pointer that is no live block.
std::size_t MemSizePtr(const void* ptr);
// With a null pool: tells which pool holds ptr. With a pool: TRUE only when ptr lies in that pool (or,
// for a null ptr, describes the pool). FALSE for pointers that are no live block; info is then untouched.
BOOL MemPoolInfo(MEM_POOL pool, const void* ptr, MEM_POOL_INFO* info);

// The default pool's malloc-style entries.
void* MemMalloc(std::size_t size, MemSource where = MemSource::current());
void* MemCalloc(std::size_t count, std::size_t size, MemSource where = MemSource::current());
void* MemRealloc(void* ptr, std::size_t size, MemSource where = MemSource::current());
void MemFree(void* ptr);

// Set-up calls of the program's start and end; they keep no state here and answer TRUE.
BOOL MemRegisterTask(MemSource where = MemSource::current());
BOOL MemUnregisterTask();
// The checking level: 2 to 4 are accepted (TRUE); anything else is refused (FALSE).
BOOL MemSetSafetyLevel(int level);
int MemGetSafetyLevel();

// Diagnostics. MemDebugLiveBlocks counts the live blocks of every pool. MemReportLeaks writes one line
// per live block of the pool (null: every pool) with the source position that allocated it to stderr
// and answers how many there were.
std::size_t MemDebugLiveBlocks();
std::size_t MemReportLeaks(MEM_POOL pool);

// Test hook: after n more successful allocations every allocating entry (pool creation, allocation,
// reallocation, the malloc-style entries and whatever is built on them) fails until the hook is turned
// off again with -1.
void MemDebugFailAfter(long n);

// Turns the failure hook off when it goes out of scope, so that a failing test leaves it off.
struct MemDebugFailureGuard {
  MemDebugFailureGuard() = default;
  MemDebugFailureGuard(const MemDebugFailureGuard&) = delete;
  MemDebugFailureGuard& operator=(const MemDebugFailureGuard&) = delete;
  ~MemDebugFailureGuard() { MemDebugFailAfter(-1); }
};

// Sub-allocator pools: numbered pools of the heap manager, so that a record names its pool with one
// word and a whole document or row cache is freed by destroying its pool.
//
// A pool number is the 1-based index of an entry of the program-wide pool table; 0 means no pool.
// Numbers of destroyed pools are reused, the first free entry first. A block's handle is its pointer:
// LockSubmem, GetSubmemHandle and UnlockSubmem change nothing.
#pragma once

#include "heap.h"
#include "wintypes.h"

// One entry of the pool table (kept in memory only).
struct SubmemPoolEntry {
  WORD kind;       // the creator's kind: 0 documents, marked rows and work pools, 1 record-set stores
  WORD sizeHint;   // the creator's size hint in bytes (the pool grows on demand whatever it says)
  WORD poolCount;  // 0 the entry is free, 1 it holds a live pool
  MEM_POOL pool;
};

// The table's entries, for diagnostics and tests: the entry of a pool number (live or free), or null
// for 0, a number beyond the table or before the table exists.
const SubmemPoolEntry* GetSubmemPoolEntry(WORD pool);
WORD GetSubmemPoolTableCount();

// The new pool's number, or 0 when the table cannot grow or the heap manager refuses the pool.
WORD CreateSubmemPool(WORD kind, WORD sizeHint);
// Frees the pool with every block still in it and clears its entry. A number that names no live
// entry changes nothing.
void DestroySubmemPool(WORD pool);

// A block of a live pool; only GMEM_ZEROINIT (0x40) of the flags matters. Null for a pool number
// that is no live pool, or without memory.
LPVOID AllocSubmem(UINT flags, WORD size, WORD pool);
// Resizes, possibly moving; with GMEM_ZEROINIT the added bytes are zero. Null on failure, the old
// block then stays valid.
LPVOID ReallocSubmem(LPVOID block, WORD size, UINT flags);
// Null when the heap manager took the block back, else the block itself.
LPVOID FreeSubmem(LPVOID block);
// The block's size in bytes; 0 for a pointer that is no live block.
DWORD GetSubmemSize(LPCVOID block);
// The number of the pool holding the block; 0 for a block of no numbered pool (the default pool
// included) and for pointers that are no block.
WORD GetSubmemPool(LPCVOID block);

LPVOID LockSubmem(LPVOID handle);
LPVOID GetSubmemHandle(LPVOID pointer);
int UnlockSubmem(LPVOID pointer);

// Unlock, then FreeSubmem; null gives null.
LPVOID FreeSubmemChecked(LPVOID block);
// Unlock, then free; null is ignored.
void DisposeSubmem(LPVOID block);
// FreeSubmem without the unlock; the block must not be null.
LPVOID FreeSubmemHandle(LPVOID block);
// Frees the block the variable holds and nulls the variable; 0. A null variable is left alone.
int FreeSubmemVar(LPVOID* holder);

// A chained record keeps the pointer to the next record of its chain in its first pointer-sized
// bytes (kSubmemChainLinkOffset); null ends the chain. Frees every record of the chain, reading each
// link before its record is freed; 0.
inline constexpr DWORD kSubmemChainLinkOffset = 0;
int FreeSubmemChain(LPVOID first);

// A zero-filled copy of the block, of the same size, in the pool that holds it; null for a block of no
// numbered pool or without memory.
LPVOID DuplicatePoolBlock(LPCVOID block);

// A variable-length record: a 14-byte header whose little-endian words at bytes 8 and 12 are the
// reserve length and the used length of the body. The copy is a zero-filled block of
// 14 + reserve + used bytes in the record's pool holding the header and the used body. Null for a
// record of no numbered pool, a copy beyond 65535 bytes, or without memory; bytes the record does not
// have are not read (the copy keeps zeros there).
inline constexpr WORD kVarRecordHeader = 14;
inline constexpr WORD kVarRecordReserveOffset = 8;
inline constexpr WORD kVarRecordUsedOffset = 12;
LPVOID CloneSubmemBlock(LPCVOID record);

// A 4-byte zero-filled block holding the value (little-endian) in the pool; null without memory.
LPVOID NewLongBlock(DWORD value, WORD pool);
// The same for the value in an existing 4-byte block, in that block's pool; null for null.
LPVOID CloneLongBlock(LPCVOID block);
// A zero-filled block of 2 + length + 1 bytes: the tag word (little-endian) and a copy of the text
// (null: empty). Null without memory or for texts that would not fit 65535 bytes.
LPVOID NewTaggedString(WORD tag, LPCSTR text, WORD pool);
// A new tagged text with the tag and text of the block, in the pool that holds it; null for null,
// for a block of no numbered pool or without memory.
LPVOID CopyTaggedString(LPCVOID block);

// Writes a 16-bit length word and then that many bytes of the block from byte start to the current
// document output. Length 0 means from start to the end of the block; with a null block it writes a
// length of 0 and nothing else. 0, the output's failure status (the body is not written when the
// length word failed), or 2 when the bytes asked for lie beyond the block (nothing is written).
int WriteSubmemToStream(LPCVOID block, WORD length, WORD start);
// What WriteSubmemToStream writes: the length (or the block's size less start) plus 2.
WORD GetSubmemStreamSize(LPCVOID block, WORD length, WORD start);

// A binary tree node begins with the pointers to its left and right child, in that order.
inline constexpr DWORD kSubmemTreeLeftOffset = 0;
inline constexpr DWORD kSubmemTreeRightOffset = sizeof(void*);
using SubmemTreeVisitor = int (*)(LPVOID node, WORD a, WORD b);
// Post-order walk: left subtree, right subtree, then the visitor on the node. The first non-zero
// result ends the walk and is answered; 0 when every visitor answered 0. A node's links are read
// before its visitor runs, so the visitor may free the node.
int WalkSubmemTree(LPVOID node, SubmemTreeVisitor visitor, WORD a, WORD b);

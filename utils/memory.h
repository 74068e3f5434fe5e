// Memory services: default-pool blocks, global blocks that carry their own handle, freeing global and
// local objects from a pointer into them, copies of global blocks and of large memory, the field-pair
// array and the program's scratch buffer.
//
// Failures answer null, 0 or kOutOfMemory and leave nothing half built; reporting them to the
// user is the business of the caller that talks to the user.
#pragma once

#include "utils/status.h"
#include "wintypes.h"

// --- Default pool ---------------------------------------------------------------------------------

// A zero-filled block of exactly size bytes from the heap manager's default pool; null without memory.
LPVOID AllocZeroMemory(WORD size);
// Returns a default-pool block; null is ignored.
void FreeMemory(LPVOID block);

// --- Global blocks with their handle in front -------------------------------------------------------

// A global block is a moveable, zero-filled global object locked for its whole life whose first slot
// holds its own handle; the caller's pointer lies just behind that slot.
inline constexpr DWORD kGlobalBlockHeader = sizeof(HGLOBAL);

// The handle kept in front of a pointer from AllocGlobalBlock or ResizeGlobalBlock.
HGLOBAL GetGlobalBlockHandle(const void* block);

// size caller bytes behind the handle slot; null without memory (nothing is left allocated).
LPVOID AllocGlobalBlock(DWORD size);
// The same block without the zero fill: its bytes are whatever the memory held, for a caller that
// writes every byte itself.
LPVOID AllocUnfilledGlobalBlock(DWORD size);
// Unlocks and frees the block through its kept handle; 0. Null is ignored.
int FreeGlobalBlock(LPVOID block);
// Resizes the block whose pointer the holder keeps. Size 0 frees it and nulls the holder (0); a null
// holder gets a new block (size 0: nothing to do).
// Otherwise 0 with the holder pointing at the resized block, or kOutOfMemory when memory is refused: the old
// block then stays valid and locked under the same pointer, its contents unchanged.
int ResizeGlobalBlock(LPVOID* holder, DWORD size);

// --- Self-describing global blocks -----------------------------------------------------------------

// A self-describing block is a locked global object whose start holds its own handle (a handle slot)
// followed by its total size in bytes, header included (a 16-bit word, little-endian). The pointer
// held is the start of the object.
inline constexpr DWORD kSelfBlockHandleOffset = 0;
inline constexpr DWORD kSelfBlockSizeOffset = sizeof(HGLOBAL);
inline constexpr DWORD kSelfBlockHeader = sizeof(HGLOBAL) + 2;

HGLOBAL GetSelfBlockHandle(const void* block);
void SetSelfBlockHandle(void* block, HGLOBAL handle);
WORD GetSelfBlockSize(const void* block);
void SetSelfBlockSize(void* block, WORD totalSize);

// A new locked copy of the block's total size (header included) that carries its own handle; null for
// a null block, for a size below the header or beyond the source object, or without memory.
LPVOID CopyGlobalBlock(const void* block);

// --- Freeing from a pointer into a locked global or local object -----------------------------------

// Each unlocks the object holding the pointer once and frees it.
// The result of GlobalFree: null when freed; null is ignored (null). A pointer that lies in no global
// object frees nothing and answers the pointer itself.
HGLOBAL FreeLockedGlobal(LPVOID pointer);
// Always 0; null is ignored.
int FreeGlobalPointer(LPVOID pointer);
// As FreeLockedGlobal for a pointer that must not be null.
HGLOBAL DiscardGlobalPointer(LPVOID pointer);
// The same for a local object (LocalHandle); 0. Null is ignored.
int FreeLocalPointer(LPVOID pointer);

// --- Copies --------------------------------------------------------------------------------------

// A new moveable, zero-filled global object of size bytes holding a copy of the first size bytes of
// the given object (as far as that object reaches; the rest stays zero). Both objects end unlocked.
// 0 for a null handle, size 0, a handle that is no object or without memory.
HGLOBAL DuplicateGlobalHandle(HGLOBAL handle, DWORD size);

// The field-pair array: count entries of 10 bytes, each a word 0 and two 32-bit "no field" ids
// (0xAAAAAAAA), little-endian, in a locked moveable global object. Null for count 0 or without memory.
// Freed with FreeLockedGlobal.
inline constexpr DWORD kFieldPairEntrySize = 10;
inline constexpr DWORD kNoFieldId = 0xAAAAAAAAu;
LPVOID AllocFieldPairArray(WORD count);

// Byte comparison over count bytes: negative, 0 or positive as the first differing byte (unsigned) of
// a is below or above that of b.
SHORT CompareHugeMemory(const void* a, const void* b, DWORD count);
// Copies count bytes, safe for overlapping areas; 0.
int CopyHugeMemory(void* destination, const void* source, DWORD count);

// --- The scratch buffer ----------------------------------------------------------------------------

// One 32768-byte zero-filled global block kept for the program's life, made at start-up and freed at
// the end. Callers bracket their use with GetScratchBuffer and ReleaseScratchBuffer and never keep the
// pointer across a call that may use the buffer itself.
inline constexpr WORD kScratchBufferSize = 0x8000;

// TRUE when the buffer exists (made now or earlier); FALSE without memory.
BOOL AllocScratchBuffer();
void FreeScratchBuffer();
// The buffer, made on first use when start-up has not made it yet; null only without memory.
LPVOID GetScratchBuffer();
WORD GetScratchBufferSize();
// Nothing to release: the buffer stays.
void ReleaseScratchBuffer();

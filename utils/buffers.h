// Growable byte buffers in moveable global memory, and the key table's growth rule.
#pragma once

#include "wintypes.h"

// A byte buffer that callers append to and finally hand over (clipboard data, stored view
// objects, font tables, pictures). The descriptor lives in a fixed local block; the data is a
// moveable, zero-filled global object that stays locked from creation until DetachGrowBuffer.
struct GrowBuffer {
  HGLOBAL hData;   // the data's global handle
  BYTE* pData;     // the locked data, refreshed after every reallocation
  DWORD used;      // bytes appended so far
  DWORD capacity;  // size of the data object in bytes
};

// initialSize 0 means 200. Null when either allocation fails (nothing is left allocated).
GrowBuffer* CreateGrowBuffer(DWORD initialSize);
// Appends the bytes and returns the offset where they now lie. Growing takes the larger of the
// needed size plus 100 bytes and one and a half times the capacity. When the buffer must grow and
// memory is refused, nothing is appended, the old data stays valid and 0 is returned.
DWORD AppendToGrowBuffer(GrowBuffer* buffer, const void* bytes, DWORD length);
// Unlocks the data, frees the descriptor and hands the data's global handle to the caller. The
// used count is not kept with the data: read it before detaching.
HGLOBAL DetachGrowBuffer(GrowBuffer* buffer);

// The find and sort machinery's table of keys, as far as its growth is concerned.
struct KeyTable {
  HGLOBAL hData;
  BYTE* pData;         // locked data
  DWORD capacity;      // bytes
  WORD entryLength;    // bytes per key entry
  DWORD fillPosition;  // bytes in use
};

// Grows the table by 1024 bytes at a time until two more entries fit after the fill position.
// 1 when they fit, 0 when memory is refused (the table is then as it was before the refused step).
int EnsureBufferCapacity(KeyTable* table);

// One memory block written into a growable buffer as its 32-bit byte count (low word first) and then
// its bytes: how view objects write out their data and how a linked object's data is kept.
#pragma once

#include "utils/buffers.h"
#include "wintypes.h"

// Kinds of block AppendBlockToBuffer takes.
inline constexpr WORD kSerialGlobalBlock = 1;  // a global memory handle
inline constexpr WORD kSerialPoolBlock = 3;    // a block of the program's sub-allocator pools

// Appends the block's size and then its bytes: the offset at which the bytes were placed, 0 when the
// buffer could not grow or for any other kind. When only the bytes do not fit, the size stays
// appended (the caller drops the buffer then). An empty pool block appends its size 0 alone.
DWORD AppendBlockToBuffer(GrowBuffer* buffer, void* block, WORD kind);

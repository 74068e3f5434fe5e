// Local-heap blocks: a fixed local block handed out as handle and locked pointer, and one handed out
// as a pointer alone that carries its own handle in front of it.
#pragma once

#include "wintypes.h"

// 0 with both filled, or kOutOfMemory when the block cannot be had or locked (the handle then holds what
// was allocated and freed again, or 0).
SHORT AllocLocalLocked(HLOCAL* handle, LPVOID* pointer, WORD size);
// Unlocks and frees; 0.
SHORT FreeLocalHandle(HLOCAL handle);

// The usable bytes of a block whose handle sits just before them; null on failure. Size 0 gives a
// valid pointer to no usable bytes.
LPVOID AllocLocalBlock(WORD size);
// Frees a pointer from AllocLocalBlock (and only such a pointer); 0. Null is ignored.
SHORT FreeLocalBlock(LPVOID pointer);

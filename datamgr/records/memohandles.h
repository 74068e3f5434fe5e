// Memo and picture values entered into the edit buffer sit in global objects; the buffer's 24-byte
// memo records name them by a 16-bit number, which this table gives out and takes back.
#pragma once

#include "wintypes.h"

// The object's number (0 when the numbers run out or for a null handle).
WORD RegisterMemoHandle(HGLOBAL handle);
// The object a number names; null for 0 or a number not given out.
HGLOBAL MemoHandleOf(WORD number);
// Frees the number's object (GlobalFree) and takes the number back; 0 and unknown numbers are ignored.
void ReleaseMemoHandle(WORD number);
// Takes the number back without freeing its object, which becomes the caller's; the object or null.
HGLOBAL TakeMemoHandle(WORD number);

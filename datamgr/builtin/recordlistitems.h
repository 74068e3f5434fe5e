// Reading and overwriting single items of a record list by number, in its memory block or its file.
#pragma once

#include "wintypes.h"

// Copies the record of item n (from 1) into the buffer (the list's record length): 0,
// kPastRecordListEnd for n 0 or beyond the count, kTempFileReadFailed on a failed seek or short read,
// or the status of selecting the list.
SHORT ReadRecordListItem(HGLOBAL list, DWORD n, BYTE* buffer);
// Overwrites the record of item n with the buffer; the count never changes: 0, kPastRecordListEnd,
// kTempFileWriteFailed on a failed seek or short write, or the status of selecting the list.
SHORT WriteRecordListItem(HGLOBAL list, DWORD n, const BYTE* record);

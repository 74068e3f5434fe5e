// Reading and overwriting single items of a record list by number, in its memory block or its file.
#pragma once

#include "wintypes.h"

// Copies the record of item n (from 1) into the buffer (the list's record length): 0,
// kPastRecordListEnd for n 0 or beyond the count, kTempFileReadFailed on a failed seek or short read,
// or the status of selecting the list.
SHORT ReadRecordListItem(HGLOBAL list, DWORD n, BYTE* buffer);
// Copies the records of up to count items from first on (those the list holds) into the buffer, stride
// bytes an item (a record longer than that is cut), in one read of the list's file: 0 with *got the
// items copied, kPastRecordListEnd for first 0 or beyond the count, kTempFileReadFailed on a failed or
// short read, or the status of selecting the list.
SHORT ReadRecordListItems(HGLOBAL list, DWORD first, DWORD count, BYTE* buffer, WORD stride, DWORD* got);
// Overwrites the record of item n with the buffer; the count never changes: 0, kPastRecordListEnd,
// kTempFileWriteFailed on a failed seek or short write, or the status of selecting the list.
SHORT WriteRecordListItem(HGLOBAL list, DWORD n, const BYTE* record);

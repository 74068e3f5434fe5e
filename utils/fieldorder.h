// Ordered field lists: a zero-terminated list of 32-bit field ids (a pool block of the document) in
// which each field occurs once, kept in the order of a reference list where it can be.
#pragma once

#include "wintypes.h"

// The number of ids before the terminating 0, bounded by the block.
int CountFieldIds(LPCVOID list);
// Adds the field: an absent list is made in the pool holding it; a field already there changes nothing.
// A field of the reference list goes where the reference order puts it; any other field goes to the end,
// and a layout-ordered field then moves back past fields its layout place comes before, never before
// the reference place. 0 or kOutOfMemory (the old list stays).
int InsertFieldInOrder(DWORD fieldId, LPCVOID referenceList, LPVOID* holder, WORD pool);

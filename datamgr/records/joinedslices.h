// The joined tables' slices of a composite record: filled on demand with the record of the joined
// table that belongs to its parent's record on the view's join tree, stepped within and across their
// parents, and marked unread below a table that changed.
#pragma once

#include "wintypes.h"

// Fills the table's slice of the record for the view's current main record (status 1, 2 or 255):
// 1 when it was read, 0 when it could not be (the slice is left as it was).
int ReadJoinedSlice(BYTE* record, WORD tableId);

// Moves the table's slice to its next record (find mode: the next request; the main table: the next
// record of the set; a joined table: the next record related to its parent's): 1 when it moved.
int FetchTableRecord(BYTE* record, WORD tableId, WORD flags);

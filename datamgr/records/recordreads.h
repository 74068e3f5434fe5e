// Reading what a record of the current view holds: a joined table's slice and a field's value. These
// are the record-set and field code's to complete; until then they serve what the data side keeps
// itself (the edit buffer and the tables' work records) and answer "none" for the rest.
#pragma once

#include "wintypes.h"

// Fills the table's slice of the record for the view's current main record (status 1, 2 or 255):
// 1 when it was read, 0 when it could not be (the slice is left as it was).
int ReadJoinedSlice(BYTE* record, WORD tableId);

// The field's flag byte and value for the record (flag bit 7: blank): a table field from the edit
// buffer's pending image, or from the table's work record when that holds the record; null when none.
BYTE* LocateFieldValue(DWORD fieldId, BYTE* record);

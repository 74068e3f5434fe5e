// Reading a field's value for a record of the current view. This is the field code's to complete;
// until then it serves what the data side keeps itself (the edit buffer and the tables' work records)
// and answers "none" for the rest.
#pragma once

#include "wintypes.h"

// The field's flag byte and value for the record (flag bit 7: blank): a table field from the edit
// buffer's pending image, or from the table's work record when that holds the record; null when none.
BYTE* LocateFieldValue(DWORD fieldId, BYTE* record);

// The pending values of a record: the record image in the current view's edit buffer that holds what
// the user entered for a record of a table, found directly or through another table of the document
// that uses the same table file.
#pragma once

#include "wintypes.h"

// The pending area (record image, then the memo records) of the record's row of the table when that
// row is being edited, else null. A slice of the record that was not read yet is read first.
BYTE* FindCacheEntry(WORD tableId, BYTE* record);

// Putting a newly added joined record into the record list of its table (in the view's record set or
// its related-rows set), inside the run of its parent's rows.
#pragma once

#include "wintypes.h"

struct RecordSet;

// Not served yet: answers kEngineMissingEntry and changes nothing, so that the joined table's rows
// are read again from the table when the view next needs them (the commit resets the parent rows'
// lists for the new record's key).
SHORT InsertRelatedListRow(const BYTE* record, WORD tableId, RecordSet* set);

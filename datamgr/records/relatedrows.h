// The view's related-rows set: the rows of the joined tables related to one record (the anchor), kept
// while the view stays on the same records of the tables on the join path.
#pragma once

#include "wintypes.h"

struct RecordSet;

// Whether the current view's layout has parts below its root (parts that show joined tables' rows).
// The view windows install it; without one no view has such parts and no related-rows set is made.
using LayoutPartsBelowRootProc = BOOL (*)();
// Answers the previous one.
LayoutPartsBelowRootProc SetLayoutPartsBelowRoot(LayoutPartsBelowRootProc proc);

// Appends the rows related to the record's parent row to the joined table's open list in the set
// (toEnd: all of them, else a first batch) and names their run in the parent's item: 0, or
// kPastRecordListEnd when nothing was appended. The child-row runs come with the sorts; until then
// no run is appended.
SHORT BuildChildRowRun(BYTE* record, WORD tableId, RecordSet* set, BOOL toEnd);

// Walking the records related to a record below one table of the view's join tree, in nested order:
// each related record's own related records before it, then the record itself. Deleting with cascades
// and the summaries over related records walk this way.
#pragma once

#include "wintypes.h"

// Whether the walk descends into a table.
using RelatedTableFilter = int (*)(WORD tableId);
// Called once for each related record of a table, after the records related to it were walked:
// record holds it, next the table's next related record (null after the last); 0 stops the walk.
using RelatedRecordVisitor = int (*)(BYTE* record, BYTE* next, WORD tableId, void* data);

// For each table joined below the table (in table order) that passes the filter (null: every one):
// its related records in turn, the record's slices moving with the walk. 1, or 0 as soon as a visitor
// answers 0.
int WalkRelatedRecords(BYTE* record, WORD tableId, RelatedTableFilter filter, RelatedRecordVisitor visitor,
                       void* data);

// The target table of the running summary walk, and whether a table is it or lies above it on the
// join tree of the view's main table (the walk's filter).
void SetJoinSummaryTarget(WORD tableId);
WORD GetJoinSummaryTarget();
int IsOnJoinPathToTarget(WORD tableId);

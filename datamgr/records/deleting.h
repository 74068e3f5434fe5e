// Deleting records of a view's tables: one table's record through its driver, and a record with the
// related records of the tables joined below it whose relation cascades, children depth first.
#pragma once

#include "wintypes.h"

// 1 on success or when the record's slice holds no record, else 0 (reported).
int DeleteTableRecord(BYTE* record, WORD tableId);
// 1 when the record and its cascading child records were deleted; a read-only table is refused (55632).
int DeleteRecordCascade(BYTE* record, WORD tableId);

using JoinedTableFilter = BOOL (*)(WORD tableId);
// The action on the record for a table; next holds the following related record (null after the last).
using JoinedRecordAction = int (*)(BYTE* record, BYTE* next, WORD tableId, WORD first, WORD second);
// For every table joined below the table (that the filter accepts): each related record's own children
// first, then the action on it. 1 when every action succeeded.
int WalkJoinedRecords(BYTE* record, WORD tableId, JoinedTableFilter filter, JoinedRecordAction action,
                      WORD first, WORD second);

// Takes the record's row of the table out of the view's marked rows.
void RemoveRowMark(const BYTE* record, WORD tableId);

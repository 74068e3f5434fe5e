// Writing a committed record's tables: the per-table check before the write (blank join keys, the
// fields' validation, changes made by other users) and the per-table write (insert or rewrite through
// the driver, then the cursor, the record lists, the added-row marks and the pending edit brought in
// line). The commit walks the view's join tree with these from the main table.
#pragma once

#include "utils/errreport.h"
#include "wintypes.h"

// The commit's check of one table (parent 0 for the main table): 1 to go on, 0 with the error record
// filled.
int CheckTableBeforeWrite(WORD tableId, WORD parentId, ErrorInfo* error);
// Writes one table's part of the pending edit: 1 when the table was not the one the check flagged,
// else 0; a failure fills the error record (its table, message and code).
int WriteTableRecord(WORD tableId, WORD parentId, ErrorInfo* error);
// 1 when the record could be read again (locked) and nobody else changed it since it was read, or the
// user chose to overwrite; 0 otherwise, the error record telling why.
int CheckRecordNotChangedByOthers(BYTE* record, WORD tableId, BOOL recheck, ErrorInfo* error);

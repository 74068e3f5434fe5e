// Writing a committed record's tables: the per-table check before the write (blank join keys, the
// fields' validation, changes made by other users) and the per-table write (insert or rewrite through
// the driver, then the cursor, the record lists, the added-row marks and the pending edit brought in
// line). The commit walks the view's join tree with these from the main table.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "utils/errreport.h"
#include "wintypes.h"

struct RecordSet;

// The commit's check of one table (parent 0 for the main table): 1 to go on, 0 with the error record
// filled.
int CheckTableBeforeWrite(WORD tableId, WORD parentId, ErrorInfo* error);
// Writes one table's part of the pending edit: 1 when the table was not the one the check flagged,
// else 0. A failure fills the error record (its table, message and code), which keeps the tables
// after it from being written; the typed values stay in the pending edit.
int WriteTableRecord(WORD tableId, WORD parentId, ErrorInfo* error);
// 1 when the record could be read again (locked) and nobody else changed it since it was read, or the
// user chose to overwrite; 0 otherwise, the error record naming the table when the commit must stop
// there (the user's No takes the other user's values and leaves the error record alone).
int CheckRecordNotChangedByOthers(BYTE* record, WORD tableId, BOOL recheck, ErrorInfo* error);
// After a check that stopped the commit: gives back the locks the checks took (records of the tables
// with values to write that are not locked whole for the whole edit).
void ReleaseCheckedRecords();

// 1 when every field of the table's side of its join with the other table is blank in the image (the
// table's record image behind its status byte); 1 also when the tables are not joined.
int AreJoinFieldsBlank(const DocumentData* document, const BYTE* image, WORD tableId, WORD otherTableId);

// The table's starting image in the pending edit (the record as read when editing began), null when
// the table takes no part in the edit.
BYTE* GetEditStartImage(WORD tableId);

// Keeps a copy of the new record for the "previous record's value" defaults, in a table that keeps
// one; memo and picture values are left out (blank).
void SaveLastAddedImage(TableDescriptor* table, const BYTE* image);

// Gives the items of the set's list of the table that hold the record's slice the new slice: for the
// main table only the item at the record's position, else every matching item. 0, or the list's error.
SHORT RekeyRecordListItems(const BYTE* record, const BYTE* newSlice, WORD tableId, RecordSet* set);

// 1 when the calculated field's formula uses a field carrying the changed mark; the flag byte of each
// such field's table is set (one byte a table of the document, then one for pseudo-table 32766). A
// formula marked circular answers 0.
int FormulaUsesChangedFields(const FieldDescriptor* field, BYTE* tableFlags);

// Installs the record cache's join-key comparison used when a written record's related-row lists are
// reset: a cached child row belongs to the written record's key when their join fields toward the
// parent hold the same values. Called at start-up.
void InstallTableWrites();

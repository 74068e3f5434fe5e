// Steps that fill one table's slice of a composite record with the table's next record, for code that
// walks a table record by record: in record order through the table's driver (with an optional buffer
// of rows read ahead), or through the records a record list names. Each step reads one record into
// the table's work record, marks it present (1) or not read (255), and copies its slice into the
// composite record.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Rows a record-order walk reads ahead, owned by the walk's caller: room for `capacity` record images
// (the table's record length less its status byte) one after another, the row the walk stands on and
// how many rows are left after it.
struct ReadAheadRows {
  BYTE* rows;
  WORD capacity;
  WORD rowsLeft;
  BYTE* currentRow;
};

// Copies the table's slice (its slice length); nothing for an id other than 1 to the table count and
// 32766.
void CopyTableSlice(BYTE* destination, const BYTE* source, const DocumentData* document, WORD tableId);

// The table's next record in record order: its first record when continuing is FALSE, else the record
// after the one the slice names (taken from the rows read ahead while there are any). 1 when a record
// was read, 0 at the end or on a driver failure.
int StepTableInRecordOrder(BYTE* record, DocumentData* document, WORD tableId, BOOL continuing,
                           ReadAheadRows* ahead);

// The record of the list's next item (item 1 when continuing is FALSE; the walk counts its items in the
// table's record position of the composite record). 1 when a record was read, 0 past the list's end or
// on a failure.
int StepTableInRecordList(BYTE* record, DocumentData* document, WORD tableId, BOOL continuing, HGLOBAL list);

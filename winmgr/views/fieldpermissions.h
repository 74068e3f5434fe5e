// Whether a field of a view may be typed into, the opening of the view's pending edit for it along
// the join tree, and the storing of memo and picture values into that pending edit (the typed text of
// other fields is StoreFieldText's, datamgr/records/entering.h). A change that cannot load every
// table it needs gives back what it loaded: no record lock and no pending edit of its own outlive a
// refused change.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Whether the field may be edited in the current view (record: the instance's, or null when none is
// at hand; objectReadOnly: the object's read-only setting, object message 72). The first rule that
// applies decides; with showMessage a refusal is reported (the first two in a row only beep) and an
// allowed field starts the window's count of refusals again.
BOOL CanEditField(DWORD fieldId, BYTE* record, BOOL showMessage, DWORD objectReadOnly);

// Whether the table was opened or set read-only.
BOOL IsTableReadOnly(const TableDescriptor* table);
// Whether the field's entry options let it be changed (FALSE for no field).
BOOL IsFieldModifiable(const FieldDescriptor* field);
// TRUE when a field of the join between the two tables is a calculated field or a variable, or when
// the tables are not joined.
BOOL JoinUsesCalculatedField(const DocumentData* document, WORD tableId, WORD otherTable);
// TRUE when a table of the pending edit (pseudo-table 32766 included) is loaded and changed.
BOOL HasPendingTableChanges();

// Opens the pending edit for the field's table of the record: 1 when it is open (always in find
// mode, where nothing is loaded), 0 when the field may not be edited or a table could not be loaded.
// An older pending edit of another record is written first (outFlags: what writing it answered);
// force reopens it also for the same record.
int ApplyFieldChange(BYTE* record, DWORD fieldId, BOOL force, WORD* outFlags);

// Stores a memo or picture value (moveable global memory, or null for none) into the pending edit of
// the record: 1 stored (the block is the pending edit's), 0 refused (the block stays the caller's).
// A length of 1 holding only the ending zero clears the value; the same value again keeps the old
// block out and leaves the undo alone; a negative length marks the value changed whatever it holds.
// In find mode the text becomes the field's entry of the find request and the block is freed.
int StoreMemoFieldValue(DWORD fieldId, BYTE* record, HGLOBAL value, LONG length);

// What CopyBlobToAliasTable is handed as the value of ForEachAliasTable.
struct BlobValue {
  HGLOBAL handle;  // null for none
  DWORD size;
};
// A ForEachAliasTable callback: the alias table's pending memo value of the field gets a copy of the
// value (a BlobValue), marked changed, and the field the mark bits. 0, -1 when memory runs out (the
// alias keeps its old value).
int CopyBlobToAliasTable(WORD aliasTable, WORD fieldNumber, WORD sourceTable, WORD marks, const BYTE* slice,
                         const BYTE* value);

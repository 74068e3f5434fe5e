// Entering values into a view's edit buffer: typed text stored into a field's pending value (checked,
// copied to the other tables of the same file, kept for undo), the begin-edit step that gives the
// tables of a record their pending part, and the join-tree steps that give it up or mark it changed.
// Nothing reaches a table until the record is committed (datamgr/records/committing.h).
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Bit 0 of the out flags of the begin-edit and commit steps: someone else deleted the record.
inline constexpr WORD kEditRecordDeletedByOther = 0x0001;

// The change marks a typed value leaves: changed, and entered during this edit.
inline constexpr WORD kMarksEntered = 0xC000;

// Stores the text into the field's pending value: 1 when it was stored (or nothing needed storing),
// 0 when it was refused (reported once; the value stays as it was). *changed tells whether it changed.
int StoreFieldText(BYTE* record, DWORD fieldId, LPCSTR text, BOOL* changed);

// The undo block of one field's change (kind 4, the block recordservices.h lays out), sized for the
// table: the used size, the field id and the value's bytes before the change. Null when memory runs out.
HGLOBAL MakeFieldUndo(const TableDescriptor* td, DWORD fieldId, const BYTE* value, WORD bytes);

// A callback of ForEachAliasTable: (alias table, field number, source table, mark bits, slice, value).
using AliasTableProc = int (*)(WORD aliasTable, WORD fieldNumber, WORD sourceTable, WORD marks,
                               const BYTE* slice, const BYTE* value);
// Visits the other tables of the field's alias group from the group's number up: one pending for the
// same record gets the callback, any other the mark bits on the field. The first nonzero answer, else 0.
int ForEachAliasTable(DWORD fieldId, WORD marks, const BYTE* slice, const BYTE* value,
                      AliasTableProc callback);
// The alias table an alias callback names, when it has the field and its record stands in the edit
// buffer: its pending image and flag byte then go to *pending and *flag. Null otherwise.
TableDescriptor* PendingAliasTable(WORD aliasTable, WORD fieldNumber, BYTE** pending, BYTE** flag);
// Copies the value (flag byte and value) into the alias table's pending image; always 0.
int CopyValueToAlias(WORD aliasTable, WORD fieldNumber, WORD sourceTable, WORD marks, const BYTE* slice,
                     const BYTE* value);

// Clears the values-to-write bit of every table and posts Esc to the frame, which abandons the record.
void CancelEdit();

// Applies a field's default again (kinds 7 to 9; 6 for a new record). The undo block (locked, may be
// null) gets the old value after the entry's field id the caller wrote. 1 when applied, else 0.
int ReapplyFieldDefault(FieldDescriptor* field, BYTE* image, BYTE* record, BYTE* undo);

// Marks changed the calculated fields whose formulas use changed fields and drops their cached values.
void PropagateRecordChange(BYTE* record);

// What the begin-edit and discard steps are handed as their join-tree data.
struct TableEditContext {
  BYTE* record;
  WORD* outFlags;  // may be null
  WORD stopTable;  // the discard's stop table, 0 none
};

// Join-tree callbacks (table, parent, data): 1 to go on, 0 to stop.
// Gives the table its pending part for the record (read, locked, defaulted); a table begun already keeps
// what was entered. A read that fails is reported (55554 for a record someone else deleted) and leaves
// the table's part empty.
int BeginTableEdit(WORD tableId, WORD parentId, void* context);
// Empties one table's part (unlocking a whole-record lock); 0 for the context's stop table.
int DiscardTableEdit(WORD tableId, WORD parentId, void* context);
// Marks every field of the table changed; data: a WORD clear flag (nonzero empties the table's part).
int MarkTableChanged(WORD tableId, WORD parentId, void* clearFlag);

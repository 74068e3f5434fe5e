// Carrying values along the joins of the view's pending edit: a new joined record takes its join
// fields from its parent's record, and a changed join field is confirmed and carried to the tables
// joined through it.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// After a value of the table was stored into the pending edit (field number 0: whatever field): a new
// record of a joined table whose join fields toward its parent are all blank takes them from the
// parent's record, the parent filled first when it is a new record too.
void PropagateJoinEdit(WORD fieldNumber, WORD tableId);

// A join-tree visitor (table, parent, data: a BOOL set when confirmation is needed): a table of the
// edit holding a new record that was typed into takes the values of its join fields that are blank or
// whose parent's field changed; one holding an existing record with changed values sets the flag.
// Always 1.
int FillJoinKeysFromParent(WORD tableId, WORD parentId, void* data);

// What follows a change of the table's values in the pending edit: the defaults that follow changes
// applied again (their old values appended to the saved-values block, an undo block of entered values,
// when given), and a changed join field carried to the joined tables. Where that moves a record to
// another join partner the user confirms it: OK writes the pending edit at once (*flags getting the
// commit's out flags; a write that fails leaves the edit pending as typed), Cancel abandons the edit.
// 1 when the change stands, 0 when the user refused it.
int ConfirmJoinFieldChange(BYTE* record, WORD tableId, HGLOBAL saved, WORD* flags);

// Calculated fields and summary keys paired in joins take their values for a table's record image
// from their formulas (start-up).
void InstallJoinEdits();

// Carrying values along the joins of the view's pending edit: a new joined record takes its join
// fields from its parent's record, and a changed join field is confirmed and carried to the tables
// joined through it.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// After a field of a joined table was stored into the pending edit (field number 0: unconditionally).
void PropagateJoinEdit(WORD fieldNumber, WORD tableId);
// Nonzero when the change of a stored value stands; 0 when the user refused it.
int ConfirmJoinFieldChange(BYTE* record, DWORD fieldId, WORD tableId, HGLOBAL undo, WORD* flags);

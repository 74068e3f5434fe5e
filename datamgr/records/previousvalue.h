// The value a field's table keeps from the record added last, as Insert Previous Value types it into
// a new record: formatted by the field's type, never for memo and picture fields.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Writes the field's previous value (at most size - 1 characters and a zero) while the record's
// slice of the field's table is a pending new record or duplicate: 0 when written, -1 when there is
// none (another record, a memo or picture field, no record added yet, an unknown field).
int GetPreviousValueText(DocumentData* document, DWORD fieldId, BYTE* record, LPSTR out, WORD size);

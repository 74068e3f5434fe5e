// The document's summary keys (pseudo-table 32765: a summary calculated field bound to one summary
// panel of one view) and the linked-field word that every field and key carries: what the import
// code links a field to, and the mark field pickers and NumberFieldUses leave on used fields.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

// The key an id of table 32765 names (number n is key n); null for another table, a number outside
// the list or a document without one. A free key has the field kNoField.
VariableEntry* GetSummaryKeyEntry(const DocumentData* document, DWORD fieldId);
// The linked-field word of a key or a field (0 for an id that names neither).
DWORD GetLinkedField(const DocumentData* document, DWORD fieldId);
void SetLinkedField(const DocumentData* document, DWORD fieldId, DWORD value);

// The program-wide use counter, set (to 1) by the caller before the walk.
void SetFieldUseCounter(DWORD next);
DWORD GetFieldUseCounter();
// The field visitor of EXPRFINDFLD (context: the document): gives each field or key whose linked
// word is 0 the next use number, in order of first use. 0, so that the walk goes on.
SHORT NumberFieldUses(BYTE* reference, ExprContext context);

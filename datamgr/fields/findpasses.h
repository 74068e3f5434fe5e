// The stored finds' part of the field-reference passes: the conditions of each find's condition set,
// its list of find fields and its Find Special keys follow renumbered tables and fields (pass 1) and
// lose what vanished (pass 2). The pass state (referencepass.h) says against which data set.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Pass 1: each condition's table and field follow their new ids (a condition of a field that goes,
// or of a type that is not made, is switched off), as do the references of its formulas, the table
// rows of the set (a row of a table that goes is freed), the find fields; the Find Special keys are
// pruned of what went.
void RemapStoredFindFields(DocumentData* document);
// Pass 2: a condition whose field is gone or whose value no longer suits the field's type is
// switched off, formulas have their types worked out again, a table row without an active condition
// is freed and a set without a used row goes; the find fields lose the vanished ids and the Find
// Special keys are pruned. When a find lost its conditions or keys that way the current document's
// list is compacted (the passes run with the document current), so its holders let go of it. The
// number of finds so emptied.
WORD PruneStoredFindFields(DocumentData* document);

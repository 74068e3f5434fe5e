// Reconciling a document with its database files: each table's fields are read again from its file,
// matched with the stored ones by name (the user maps what did not match), and every field reference
// of the document is rewritten to the new ids; references to fields that are gone are dropped.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Nonzero on success. A failure (no memory for the copy, the reload or the match; the mapping
// cancelled) leaves the document with its old definitions.
int ReconcileDocumentTables(DocumentData* document);

// Applies a Field Definition copy of the document: every table whose fields changed is altered
// through its driver (a failing table is reported and the others still altered), the document
// takes the copy's table definitions and calculated fields, its field references are renumbered to
// the new ids and the tables are reconciled with their files. The copy is freed in every case. 1 on
// success, 0 when some table could not be altered.
int ApplyRestructuredTables(DocumentData* document, DocumentData* copy);

// The hourglass applying a restructure shows (on with TRUE, off with FALSE), installed by the view
// side at start-up; without it none is shown.
using RestructureHourglass = void (*)(BOOL on);
void SetRestructureHourglass(RestructureHourglass hourglass);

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

// Applies the structure change of one table from the changed copy: the first use of an alias group
// (or a table outside any) has its file altered, the group's other uses closed around it and opened
// again; a further use alters nothing. The document takes the table's changed definition when the
// result is 0 (a field the change cleared keeps its empty place until the references are renumbered). 0,
// kEngineNoPermission (the table is read-only; nothing changes), kOutOfMemory, kEngineNoTable for a table the
// documents do not both hold, or the driver's code. The copy stays the caller's.
SHORT ApplyTableChange(DocumentData* document, DocumentData* changed, WORD tableId);

// Nonzero when the document has tables and every one of them is read-only (opened so, or marked so
// by the user): the commands that change data are then of no use.
BOOL AllTablesReadOnly(const DocumentData* document);

// The hourglass applying a restructure shows (on with TRUE, off with FALSE), installed by the view
// side at start-up; without it none is shown.
using RestructureHourglass = void (*)(BOOL on);
void SetRestructureHourglass(RestructureHourglass hourglass);

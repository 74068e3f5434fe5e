// Reconciling a document with its database files: each table's fields are read again from its file,
// matched with the stored ones by name (the user maps what did not match), and every field reference
// of the document is rewritten to the new ids; references to fields that are gone are dropped.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Nonzero on success. A failure (no memory for the copy, the reload or the match; the mapping
// cancelled) leaves the document with its old definitions.
int ReconcileDocumentTables(DocumentData* document);

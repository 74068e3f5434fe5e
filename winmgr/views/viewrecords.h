// The view records of a document as the view windows keep them: a view record freed is forgotten by
// every state that shows it and by the current view; a view taken out of its document (never its
// last); a view divided into columns.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// The states showing the view are left without one, and the current view record with it.
void ForgetViewRecord(HANDLE view);
// The view forgotten, then freed with what it holds.
void FreeViewRecord(HANDLE view);
// Takes the view out of the document's list: the document's first remaining view, or 0 when the
// document has fewer than two views (the view is then kept).
HANDLE RemoveViewFromDocument(DocumentData* document, HANDLE view);
// Divides the view (null: the current one) into n + 1 columns of equal width across its content
// area: n, or 0 when n is above the 9 the view has room for.
WORD SetViewColumns(ViewRecord* view, WORD n);

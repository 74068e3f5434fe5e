// A view widened by one sheet across: its page areas and main layout reach one body width further
// right, and it prints each page on one more sheet. The view-building code and the part assistants
// widen a view when a new object would pass the main layout's right edge.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// Widens the view (its handle, for the panel table) by one page across: the new count of extra pages
// across.
WORD AddPageAcross(HANDLE view);

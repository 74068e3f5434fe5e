// Copies of a view definition: Duplicate View adds a copy of the current view to its document
// ("Copy of" its name) and shows it; a grid's print layout is a detached, blank working copy that no
// list of the document holds. A copy shares nothing with its source: its band layouts, object
// tables, panel table, printer setup and grid are its own.
#pragma once

#include "wintypes.h"

struct Grid;

// A copy of the current view (the first argument is not looked at): unless detached it joins the
// document's views and is named after its source, and unless blank its layout tree and the objects
// of every design page (a report's two header and footer sets each to its own) are copied and its
// grid cloned. The window shows the source again afterwards. 0, with the low-memory message and
// nothing left behind, when any part of the copy cannot be made.
HANDLE DuplicateViewRecord(HANDLE ignored, BOOL detached, BOOL blank);
// Puts the current report view on its first (0) or second (1) header and footer set, its main
// layout fitted to the content area of the set; the panel table is rebuilt either way.
void SelectHeaderFooterSet(BOOL alternate);
// A new grid built from a specification of the given one, in the same window; null when the grid
// has no window or it cannot be made.
Grid* CloneViewGrid(const Grid* grid);
// Duplicate View: the copy added and shown (1), or 0 when it could not be made.
int DuplicateCurrentView(HWND window);

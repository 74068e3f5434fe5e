// Grid mode of a view window: a worksheet or crosstab is drawn by the grid its view record holds,
// and while it is shown (mode bit kViewModeGrid) every message of the pane goes to the grid first;
// what the grid answers 0 the view window handles itself (HandleGridMessage, modehandlers.h). The
// window sends itself kGridModeCommand (on with lParam 1, off with 0) as such a view is shown and
// left; the grid hands it back here.
#pragma once

#include "wintypes.h"

struct Grid;

// On: 100 %, the pane's own scroll bars hidden (the grid has its own) and, in plain browse, the
// grid object (1) current in the view's main layout. Off: no object current.
void SetGridModeState(BOOL on, Grid* grid);
// Nothing (0) unless a view state is current and the grid has both axes and its data part; else
// the view counts as laid out.
int ReloadGridRecord(Grid* grid);

// Every header and data pane on the grid's axes again, from their first items, holding no hit, current
// or anchor items of the axes they showed before (the grid's parts were replaced).
void RebindGridPanes(Grid* grid);

struct GridSpec;
// Shows a crosstab's headings as the columns of a plain record list: a clone of every item of every
// level of the row axis, then of the column axis, as columns (the first level of one axis, the
// columns' when the grid's option bit is set, else the rows', left out unless it holds a totals
// item, and then added last), rows one text height rounded up to whole pixels plus one pixel high,
// the panes put on the new axes and laid out. 1, or 0 for a grid without a crosstab axis or without
// memory (the grid as it was).
int RebuildCrosstabAsList(Grid* grid);
// A grid's kept state for the grid's Edit Undo: its grid definition (the record's) and its two layout
// words.
struct GridUndoRecord {
  Grid* grid;
  GridSpec* spec;
  WORD layoutWords[2];
};
// Puts the kept grid definition back on the grid: a cell edit is ended first; a crosstab becoming a
// list leaves the table copy, a list becoming a crosstab works on one; the panes are put on the new
// axes' first items, grid mode set again and the window redrawn.
void ApplyGridUndo(const GridUndoRecord& undo);
// The grid's Edit Undo kept as it stands now, replacing an older one: 1, or 0 without a grid or memory
// (the older one is then kept).
int KeepGridUndo(Grid* grid);
// The grid's Edit Undo put back (ApplyGridUndo) and let go: 1, or 0 when the grid holds none.
int UndoGridAction(Grid* grid);

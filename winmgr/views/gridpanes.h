// The grid's panes as they paint themselves in the grid's object tree: a header pane draws its
// titles, a data pane the cells from the first visible items of its two header panes. While the grid
// writes its text (kGridWritesCellText) both write instead of drawing: each cell followed by a tab,
// each line by CR LF.
#pragma once

#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridcells.h"

// A data pane's cell drag.
inline constexpr WORD kDataDragCells = 1;

class HeaderPane : public GridPane {
 public:
  HeaderPane(mmBaseWin* parentObject, const RECT& area, DocPartBase* shown, BOOL runsAcross);
  void DrawWin(HDC dc) override;
};

class DataPane : public GridPane {
 public:
  DataPane(mmBaseWin* parentObject, const RECT& area, GridPane* columnHeader, GridPane* rowHeader);
  void DrawWin(HDC dc) override;
  // What the pane's cells show and store.
  WorksheetCell cells;
};

// Steps the row position on, the row it stands on held in use in the row cache while the next is
// read from it (a record axis's rows; any other position simply steps). FALSE, not moved, without
// memory for the hold.
BOOL StepRowInUse(VPos* row);
// A record position whose row has left the row cache reads it again (from the first row to its
// index); any other position is left as it is.
void BringRowIntoCache(VPos* row);
// The data pane's cells from its header panes' first visible items, in pane pixels. On the screen
// the pane's area bounds them; while the grid measures with the reference DC or writes its text they
// run to the end of the grid's cell selection (to the axes' ends without one). 0.
LONG PaintDataPaneCells(HDC dc, GridPane* pane, const WorksheetCell& cells);

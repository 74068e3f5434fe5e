// The rows of a grid pane that shows the record axis: bringing a record item into sight, and keeping
// the rows around the visible ones in the record set's row cache so that painting never waits for
// a read.
#pragma once

#include "winmgr/grids/grid.h"

// The fewest rows the row cache keeps around a pane.
inline constexpr WORD kLeastPrefetchRows = 10;

// Brings the item into sight: nothing moves when it is visible already, else it comes to the middle
// of the pane, or as near as the set's first row allows; the rows around it are prefetched and the
// grid's current cell goes to its row (the grid window does not repaint in between). 1, or 0 when the
// axis has no row height. The mode is not read.
int ScrollPaneToItem(const RecordItem& item, WORD mode, GridPane* pane);
// Marks about twice the visible rows (at least kLeastPrefetchRows) around the pane's rows in the row
// cache, a third of the spare ones before them, never before the first record: only when forced or
// when the visible rows left the cached window, and never while the document defers layout. The
// first header pane of an axis releases the rows outside its window and refreshes its sibling too.
void PrefetchPaneRows(BOOL force, GridPane* pane);
// The rows the grid's selection spans on its record axis (the second axis part when it is one, else
// the first): copies of the axis's own selection, else, with useCellSelection, of the rows of the
// cell selection; the pair is emptied first. TRUE when it holds a first row.
BOOL GetGridRecordRange(ItemPair* pair, BOOL useCellSelection, const Grid* grid);

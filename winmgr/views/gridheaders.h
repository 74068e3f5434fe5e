// What lies under the mouse in a grid's header panes, which cursor it shows, the name of a selected
// run of headings, and the blank column Add Column inserts. The header panes' own mouse handling
// asks these; they answer from the pane's axis, its first visible item and the view's design rights.
#pragma once

#include "winmgr/grids/grid.h"

// The hit flags of a header hit test: inside an item; on an edge (within kHeaderEdgeReach pixels of
// its border) with the trailing edge of an item that ends its group, the leading edge, or the far
// side across the header; the near third across the item (or, moving, the near half); a drop above
// the middle while moving.
inline constexpr WORD kHeaderHitInside = 0x0001;
inline constexpr WORD kHeaderHitEdge = 0x0002;
inline constexpr WORD kHeaderHitTrailing = 0x0004;
inline constexpr WORD kHeaderHitLeading = 0x0008;
inline constexpr WORD kHeaderHitNear = 0x0010;
inline constexpr WORD kHeaderHitAcross = 0x0040;
inline constexpr WORD kHeaderHitDropAbove = kHeaderHitNear | kHeaderHitEdge;
inline constexpr int kHeaderEdgeReach = 5;
// The hit test's modes: selecting, moving.
inline constexpr WORD kHeaderHitSelect = 0x0001;
inline constexpr WORD kHeaderHitMove = 0x0002;

// A blank column's width: three quarters of an inch, in logical units.
inline constexpr WORD kBlankColumnWidth = 1080;

// One header item laid out in its pane (pane pixels): from `origin` along the pane's axis for the
// item's extent, and across for the pane's thickness. The flags above, 0 when the point lies more
// than kHeaderEdgeReach pixels before or after it.
WORD HitTestHeaderItem(const GridPane& pane, POINT origin, POINT point, WORD mode, const ValueItem& item);
// The header pane's items from its first visible one, the first that the point hits (the pane's hit
// item from then on); in a view's grid an edge counts as inside when the view's design may not be
// changed or a drag runs from the view state's drag source, so a press selects instead of sizing.
// A grid window's column headings keep what its option word lets them hit (FilterHeaderHits).
WORD HitTestHeader(POINT point, BOOL select, BOOL move, GridPane* pane);
// The cursor for the hit flags over the header pane (0: no change; a program cursor id or a system
// one) and the help id (0).
void QueryDragAction(WORD hitFlags, WORD* cursorId, WORD* helpId, const GridPane& pane);
// The titles of the axis's first and last selected items joined by "..", or the one title when the
// selection is one item: at most capacity - 1 characters and the NUL; empty without a selection.
LPSTR RangeName(LPSTR text, int capacity, const DocPartBase& axis);
// Add Column: a column with no field, no title and kBlankColumnWidth inserted before the position's
// item (the axis's first item without one); the pane's and its sibling's first visible items are
// counted again and the grid window is redrawn. 1, or 0 without memory.
int InsertBlankColumn(const VPos* position, GridPane* pane);
// Add Column on a grid: a blank column at the current cell's column through the first column header
// pane; without a current cell the cell is first made of the axes' first items. 1, or 0 without a
// column header pane, columns or memory.
int AddGridColumn(Grid* grid);
// The other header pane of the same axis: the second column header for the first, the first for any
// other (likewise for row headers); null none.
GridPane* GetSiblingPane(const GridPane* pane, BOOL across, const Grid* grid);

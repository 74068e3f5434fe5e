// Dragging header items in a grid: the drag started by a header pane (or by a field brought from the
// field list), the feedback of the pane under the mouse as the drag moves, the cursors that tell
// whether a drop would land, and the columns a drop inserts.
#pragma once

#include "winmgr/grids/grid.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/gridpanes.h"

// How far above a header pane a drag still counts as over it, in pixels.
inline constexpr int kHeaderDropMargin = 5;

// A column header pane whose drop feedback is an inverted line kDropLineWidth pixels wide across it
// at the column edge nearest the mouse.
inline constexpr int kDropLineWidth = 3;
class ColumnHeaderPane : public HeaderPane {
 public:
  ColumnHeaderPane(mmBaseWin* parentObject, const RECT& area)
      : HeaderPane(parentObject, area, nullptr, TRUE) {}
  void ShowDropFeedback(POINT point, const VPos* item, BOOL show, BOOL outside) override;
  // The edge (pane pixels) nearest the point in the grid window's client coordinates.
  int DropEdge(POINT point) const;
  int dropLine = -1;  // where the line is drawn, -1 none
};

// Starts an item drag: the grid's drag state kGridDragItem (with kGridDragOutside for a drag from
// outside), the image, a copy of the item, the target and the point kept; a drag from inside shows
// the closed hand and captures the mouse for the grid. The target shows its feedback at the point.
void BeginItemDrag(DragImage* image, const VPos* item, GridPane* target, POINT point, BOOL outside,
                   Grid* grid);
// The pane under the point (the grid window's client coordinates) for a drop: a column header (or the
// kHeaderDropMargin above it; widen: and twice its height below), a row header (widen: and twice its
// width to the right), else under a data pane the data pane itself for a dialog grid or a crosstab,
// and for a worksheet the column header the pane scrolls with; null none.
GridPane* FindDropPane(POINT point, BOOL widen, const Grid* grid);
// The grid's mouse move during an item drag (the point in the grid window's client coordinates):
// the feedback goes from the pane left to the pane entered, the cursor becomes the carried sheet
// when the drag leaves every target and the closed hand when it enters one; a cancelled drag only
// takes the feedback off. 1 when a drag was under way, else 0.
LONG GridItemDragMove(POINT point, Grid* grid);
// A move drag's feedback from the mouse in screen pixels (a drag whose moves come from elsewhere,
// as from the field list): while moving, the drop mark goes to where the point would drop when it
// is not shown there already, the drag image (null none) hidden around the drawing; with finish, the
// move ends at the point as the button's release would (drag state kHeaderDragMove, the pane's
// release). 0 for a pane outside a grid with a window, else 1.
LONG MoveDropFeedback(POINT screenPoint, DragImage* image, BOOL finish, BOOL moving, HeaderPane* pane);
// Dropped fields' columns (copies of each column of the part; a blank column without one) inserted
// into the header pane's axis: the first of an empty axis, else before the pane's hit item when it
// has one or a part is given, else after its first visible item; the axis selection moves onto each
// new column. 1, or 0 when nothing could be inserted.
int InsertColumns(const DocPartBase* part, GridPane* pane);

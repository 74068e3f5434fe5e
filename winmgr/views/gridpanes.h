// The grid's panes as they paint themselves in the grid's object tree: a header pane draws its
// titles, a data pane the cells from the first visible items of its two header panes. While the grid
// writes its text (kGridWritesCellText) both write instead of drawing: each cell followed by a tab,
// each line by CR LF.
#pragma once

#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridcells.h"
#include "winmgr/views/gridcelledits.h"

// What a header pane's mouse is doing (its dragState): nothing; sizing an item; extending a
// selection (also kHeaderDragExtendMore, which the worksheet and crosstab kinds set); pressed on a
// selection, then moving it; pressed on a border near the band's start; sizing the band.
inline constexpr WORD kHeaderDragIdle = 0;
inline constexpr WORD kHeaderDragSizeItem = 1;
inline constexpr WORD kHeaderDragExtend = 2;
inline constexpr WORD kHeaderDragMove = 3;
inline constexpr WORD kHeaderDragExtendMore = 4;
inline constexpr WORD kHeaderDragBorder = 5;
inline constexpr WORD kHeaderDragSizeBand = 7;
// A data pane's cell drag.
inline constexpr WORD kDataDragCells = 1;
// A header pane's flag byte: no move feedback drawn yet; pressed with a double click; the drop lands
// after the target; the drag may leave the pane; pressed on an unselected item.
inline constexpr BYTE kPaneNoFeedbackYet = 0x01;
inline constexpr BYTE kPaneDoubleClick = 0x02;
inline constexpr BYTE kPaneDropAfter = 0x04;
inline constexpr BYTE kPaneDragsOut = 0x08;
inline constexpr BYTE kPanePressedUnselected = 0x10;
// The program cursor a press on a border near the band's start shows.
inline constexpr WORD kBorderPressCursor = 9;
// The across alignment of a cell's style (its font flags): the bits, left and centre (else right).
inline constexpr WORD kCellAcrossBits = 0x0070;
inline constexpr WORD kCellAcrossLeft = 0x0010;
inline constexpr WORD kCellAcrossCentre = 0x0020;
// How near a pane's edge (pixels) a drag makes the grid scroll.
inline constexpr int kAutoScrollZone = 8;

class HeaderPane : public GridPane {
 public:
  HeaderPane(mmBaseWin* parentObject, const RECT& area, DocPartBase* shown, BOOL runsAcross);
  ~HeaderPane() override;
  void DrawWin(HDC dc) override;
  // The press chooses the drag (the state list above) from what it hits; every drag takes the
  // capture and a selection drag (states 2 to 4) starts the auto-scroll timer.
  LONG OnMouseDown(WinMessage* message) override;
  LONG OnMouseMove(WinMessage* message) override;
  // Ends any drag (also a release outside the window): the capture goes, the timer stops, state 0.
  LONG OnMouseUp(WinMessage* message) override;
  LONG AutoScrollStep(POINT point) override;
  void ShowSelectionChange(WPARAM which, const ItemRange* block) override;
  void AxisSorted() override;
  // What a release at the press point of a border press does (nothing in a plain header pane).
  virtual void BorderPressed() {}
  // Inverts the sizing drag's line at the feedback's far edge.
  void ToggleResizeLine() const;
  void MoveFeedbackEdge(POINT point);
  // A press on an unselected heading moved to the point: the state it goes on in (kHeaderDragExtend
  // to extend the selection, kHeaderDragMove to take the heading away), kHeaderDragIdle while
  // nothing has started. Without the grid's drag option the press always extends.
  WORD DecideHeadingDrag(POINT point);
  // The selection runs from the anchor to the item under the point (none hit: as it was).
  void ExtendSelectionTo(POINT point);
  // A moved selection dropped at the point: its lines move there, the cell selection with them.
  void MoveMovedSelection(POINT point);
  // A point of the pane in the grid window's client coordinates.
  POINT InWindow(POINT point) const;
  // The insertion mark where items moved to the point (the grid window's) would go: shown, or taken
  // off where it was shown.
  void ShowDropFeedback(POINT point, const VPos* item, BOOL show, BOOL outside) override;
  int dropEdge = -1;  // where the insertion mark shows (the pane's pixels), -1 none
  BYTE paneFlags = 0;
  // The program cursor the press showed (0 none).
  WORD pressCursor = 0;
  // The press's item and the selection's anchor (owned, null none).
  VPos* currentItem = nullptr;
  VPos* anchorItem = nullptr;
  // The drag's feedback, in the pane's pixels: the sized item or band, or the box the pointer must
  // leave before a move shows.
  RECT feedback{};
  POINT pressPoint{};
  POINT lastPoint{};
  DWORD pressTime = 0;
};

class DataPane : public GridPane {
 public:
  DataPane(mmBaseWin* parentObject, const RECT& area, GridPane* columnHeader, GridPane* rowHeader);
  void DrawWin(HDC dc) override;
  // A press on the cells (DataPaneMouseDown): selects, moves the current cell or opens the menu.
  LONG OnMouseDown(WinMessage* message) override;
  // Ends a cell drag: the capture goes, the timer stops; in a view's grid the frame redisplays its
  // commands and the view hears of the selection. A right release is swallowed. 1 when a drag ended
  // (or for a right release).
  LONG OnMouseUp(WinMessage* message) override;
  // While the pressed mouse selects, a move onto another cell makes the block from the current cell
  // to that cell the selection (the grid told first). 1 while selecting.
  LONG OnMouseMove(WinMessage* message) override;
  // Scrolls across and down alike (the zone of each edge).
  LONG AutoScrollStep(POINT point) override;
  // The block about to become the selection: from one block to another only the difference is
  // inverted (the same block again paints nothing); to or from the lone current cell, which shows
  // as an outline, the pane is drawn again.
  void ShowSelectionChange(WPARAM which, const ItemRange* block) override;
  // The cell selection over the painted cells (the DC's origin at the grid's corner).
  void DrawSelection(HDC dc) override;
  BOOL TakesEdits() const override { return TRUE; }
  // Makes the current cell's editor: only in a shown pane with a size, with a current cell on two
  // non-empty axes, and when the cell object takes the cell. 1 when an editor was made.
  LONG StartCellEdit() override;
  // The current cell's alignment: 0 left, 1 centre, 2 right.
  int GetCellAlignment() const;
  // Tab (sideways) and Enter (down), forward or back: with only the current cell selected the step
  // walks the whole grid across and at most to the next row down (Tab past the last column goes on
  // to the next row, a worksheet's record committed first; past the last cell the grid's step past
  // the last row runs); with `within`, Enter there stays. In a block the first step with `within`
  // opens the cell editor where the cell is, later steps walk the block row by row (column by
  // column down). Hidden (zero-width) columns and rows are never stepped onto. 1 when the step ran.
  LONG StepCurrentCell(BOOL sideways, BOOL forward, BOOL within);
  // The grid window scrolls this pane's bars a line at a time, across and then down, until the
  // current cell shows whole (a cell wider or taller than the pane: from its leading edge), or
  // until a line moves nothing.
  void ScrollCurrentCellIntoSight();
  // The current cell moves to the cell (column, row): its mark moves, the pane's two header panes
  // take it as their current items and, when the grid edits with one click or the cell object takes
  // the cell, its edit starts.
  void MoveCurrentCell(const ItemPair& cell);
  // The cell object of the pane's current cell.
  virtual WorksheetCell& CurrentCellObject() { return cells; }
  // Ends the in-place edit of the current cell, storing what was typed: FALSE when it was refused.
  BOOL EndCellEdit() override;
  // What the pane's cells show and store; they are edited in place.
  EditedWorksheetCell cells;
};

// The pane's first visible, current and anchor items all become copies of the item (a header pane
// keeps the last two; any pane the first), on the item's own axis.
void SetPaneItem(const VPos* item, GridPane* pane);
// The scroll bar (0 to 3) that scrolls the pane along (across: horizontally) its quadrant.
int PaneScrollBar(const GridPane& pane, BOOL across);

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

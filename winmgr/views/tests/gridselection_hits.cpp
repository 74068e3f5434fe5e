// Grid selection on a grid without a window: the cell under a point (a border belongs to the item
// before it; clamping keeps the first visible item and takes the last past the end), the rectangles
// of blocks (from the pane's edge for a block starting before the first visible item), the data
// pane's press (Shift blocks put in order, Ctrl with a block only showing it, when editing starts, a
// refused move), removing and copying selected columns, a block's span against the selection, the
// drop targets of a worksheet, a crosstab and a dialog grid, a block's outline, the marked heading's
// rectangle and the headers' drop marks, and a style painted on one heading line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winmgr/views/griddrags.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/gridselection.h"
#include "winmgr/views/tests/gridselection_testing.h"

namespace {

using gridtest::GridSelection;

// The numbers rest on columns 100 wide, four rows 20 high and a pane 250 wide. An item takes the
// points past its leading edge up to and including its far one, so x 100 is column 0, x 101 column
// 1, and x 0 a miss. With City first, City reaches to 100 and Phone to 200, so x 240 is past the
// end and gives Phone only when clamped.
TEST_F(GridSelection, TheCellUnderAPointFollowsTheBordersAndTheClamp) {
  const struct {
    const char* name;
    int firstColumn;
    POINT point;
    BOOL clamp;
    int hit;
    int column;
    int row;
  } cases[] = {
      {"on the border between the first two columns: the first", 0, {100, 10}, FALSE, 1, 0, 0},
      {"one pixel past it: the second", 0, {101, 10}, FALSE, 1, 1, 0},
      {"on the border between rows: the upper", 0, {50, 40}, FALSE, 1, 0, 1},
      {"on the leading edge: no hit", 0, {0, 10}, FALSE, 0, -1, -1},
      {"left of the pane, clamped: the first visible column", 1, {-5, 10}, TRUE, 1, 1, 0},
      {"below the last row: no hit", 0, {50, 95}, FALSE, 0, -1, -1},
      {"below the last row, clamped: the last row", 0, {50, 95}, TRUE, 1, 0, 3},
      {"past the last column, clamped: the last column", 1, {240, 10}, TRUE, 1, 2, 0},
      {"past the last column: no hit", 1, {240, 10}, FALSE, 0, -1, -1},
      {"a column reaching past the pane, clamped: that column", 0, {270, 10}, TRUE, 1, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFrom(columnHeader_, c.firstColumn);
    // Emptied before each call, so an index other than -1 afterwards was written by this hit test
    // and not by the case before.
    AssignItemPair(&data_->position, nullptr, nullptr);
    EXPECT_EQ(HitTestCell(c.point, c.clamp, data_), c.hit);
    EXPECT_EQ(IndexOf(data_->position.first), c.column);
    EXPECT_EQ(IndexOf(data_->position.second), c.row);
  }
}

// Coordinates are the pane's own, from 0 at its first visible item. With City first, the block
// Name to City begins off to the left: its left edge becomes 0 and its right is City's, 100. Three
// columns make 300, cut to the pane's 250 unless whole is set. An empty range, or a block wholly
// scrolled off, answers FALSE with a zero rectangle.
TEST_F(GridSelection, ARangeRectangleStartsAtThePanesEdgeForABlockBeforeTheFirstVisibleItem) {
  const struct {
    const char* name;
    int firstColumn;
    int block[4];  // left, top, right, bottom; left -1: an empty range
    BOOL whole;
    BOOL answer;
    RECT rect;
  } cases[] = {
      {"one cell", 0, {1, 1, 1, 1}, FALSE, TRUE, {100, 20, 200, 40}},
      {"a block from before the first visible column", 1, {0, 0, 1, 1}, FALSE, TRUE, {0, 0, 100, 40}},
      {"a block wider than the pane is cut at its edge", 0, {0, 0, 2, 0}, FALSE, TRUE, {0, 0, 250, 20}},
      {"unless the whole block is asked for", 0, {0, 0, 2, 0}, TRUE, TRUE, {0, 0, 300, 20}},
      {"a block wholly before the first visible column", 1, {0, 0, 0, 0}, FALSE, FALSE, {0, 0, 0, 0}},
      {"an empty range", 0, {-1, 0, 0, 0}, FALSE, FALSE, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFrom(columnHeader_, c.firstColumn);
    ItemRange range;
    if (c.block[0] >= 0) {
      const PartPosition l = At(0, c.block[0]);
      const PartPosition t = At(1, c.block[1]);
      const PartPosition r = At(0, c.block[2]);
      const PartPosition b = At(1, c.block[3]);
      MakeItemRange(&range, &l, &t, &r, &b);
    }
    // Filled with ones so that the zeros expected with a FALSE answer show that the call wrote
    // them.
    RECT rect{1, 1, 1, 1};
    EXPECT_EQ(GetRangeRect(range, &rect, c.whole, *data_), c.answer);
    EXPECT_EQ(rect.left, c.rect.left);
    EXPECT_EQ(rect.top, c.rect.top);
    EXPECT_EQ(rect.right, c.rect.right);
    EXPECT_EQ(rect.bottom, c.rect.bottom);
    FreeItemRange(&range);
  }
}

// Each press starts from current cell (2, 3), the fixed corner of a Shift block. The point (50,
// 30) is column 0, row 1, so Shift has to sort the two corners into 0, 1, 2, 3 although the
// pressed cell is the upper left one. The point (150, 10) is column 1, row 0, the cell that a
// plain or double click moves to.
TEST_F(GridSelection, TheDataPanesPressSelectsMovesOrEditsAsItsKeysAndClicksSay) {
  const struct {
    const char* name;
    UINT message;
    WPARAM keys;
    POINT point;
    bool block;                  // a block of cells selected before the press
    WORD options;                // the grid's option word
    bool refuse;                 // the grid refuses the move
    int moves;                   // cell moves asked of the grid
    BOOL edit;                   // the edit flag of the move
    int shown;                   // selections only shown
    bool holdsMouse;             // capture and the pressing state afterwards
    std::vector<int> selection;  // left, top, right, bottom afterwards
    std::vector<std::vector<int>> told;
  } cases[] = {
      {"Shift above and left of the current cell: the block in order",
       WM_LBUTTONDOWN,
       MK_SHIFT,
       {50, 30},
       false,
       kGridOptionAlways,
       false,
       0,
       FALSE,
       0,
       true,
       {0, 1, 2, 3},
       {{0, 1, 2, 3}}},
      {"Ctrl with a block only shows the selection",
       WM_LBUTTONDOWN,
       MK_CONTROL,
       {50, 30},
       true,
       kGridOptionAlways,
       false,
       0,
       FALSE,
       1,
       false,
       {0, 0, 1, 1},
       {}},
      {"a plain click in a view's grid moves without editing",
       WM_LBUTTONDOWN,
       0,
       {150, 10},
       false,
       kGridOptionAlways,
       false,
       1,
       FALSE,
       0,
       true,
       {1, 0, 1, 0},
       {}},
      {"a double click edits",
       WM_LBUTTONDBLCLK,
       0,
       {150, 10},
       false,
       kGridOptionAlways,
       false,
       1,
       TRUE,
       0,
       true,
       {1, 0, 1, 0},
       {}},
      {"a single click edits where the option is clear",
       WM_LBUTTONDOWN,
       0,
       {150, 10},
       false,
       0,
       false,
       1,
       TRUE,
       0,
       true,
       {1, 0, 1, 0},
       {}},
      {"a refused move ends the press",
       WM_LBUTTONDOWN,
       0,
       {150, 10},
       false,
       kGridOptionAlways,
       true,
       1,
       FALSE,
       0,
       false,
       {-1, -1, -1, -1},
       {}},
      {"a miss moves nothing",
       WM_LBUTTONDOWN,
       0,
       {50, 95},
       false,
       kGridOptionAlways,
       false,
       0,
       FALSE,
       0,
       false,
       {-1, -1, -1, -1},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid_->moves.clear();
    grid_->selectionsShown = 0;
    listener_->told.clear();
    grid_->refuseMoves = c.refuse;
    grid_->options = c.options;
    // The press before may have left the drag state and the capture set. Both are cleared, or a
    // case that expects neither would see the old ones.
    data_->dragState = 0;
    ReleaseMouseCapture();
    SetCurrent(2, 3);
    AssignItemRange(&grid_->dataPart->selection, nullptr, nullptr, nullptr, nullptr);
    if (c.block) SelectBlock(0, 0, 1, 1);
    EXPECT_EQ(Press(c.message, c.keys, c.point), 1);
    ASSERT_EQ(static_cast<int>(grid_->moves.size()), c.moves);
    if (c.moves == 1) {
      EXPECT_EQ(grid_->moves[0].edit, c.edit);
    }
    EXPECT_EQ(grid_->selectionsShown, c.shown);
    EXPECT_EQ(GetMouseCaptureObject() == data_, c.holdsMouse);
    // Capture and drag state go together: a press that holds the mouse is dragging cells, while a
    // refused, missed or Ctrl press leaves both clear.
    EXPECT_EQ(data_->dragState, c.holdsMouse ? kDataDragCells : 0);
    EXPECT_EQ(Selection(), c.selection);
    EXPECT_EQ(listener_->told, c.told);
    if (c.block) {
      EXPECT_EQ(IndexOf(grid_->dataPart->current.first), 2) << "the current cell stays";
      EXPECT_EQ(IndexOf(grid_->dataPart->current.second), 3);
    }
  }
  // A right press is the context click (its left press selects first).
  ReleaseMouseCapture();
  data_->dragState = 0;
  EXPECT_EQ(Press(WM_RBUTTONDOWN, 0, POINT{50, 10}), 1);
  EXPECT_EQ(host_.clicks, 1);
}

// Both column headers show the same axis, each from its own first visible column, and neither may
// be left on a removed one. Taking City and Phone from a header that starts at City moves it back
// to Name. Taking Name and City from one that starts at Name leaves no column before the run, so
// it starts at Phone. A header whose first column survives keeps it.
TEST_F(GridSelection, RemovingSelectedColumnsKeepsThePanesWithinTheAxis) {
  secondColumnHeader_ = new HeaderPane(grid_, RECT{280, 0, 400, 22}, grid_->axisParts[0], TRUE);
  grid_->columnHeaders[1] = secondColumnHeader_;
  const struct {
    const char* name;
    int first;
    int last;
    int shown;      // the first column header's first visible column
    int twinShown;  // the second's
    BOOL collect;
    std::vector<std::string> left;
    std::string shownTitle;
    std::string twinTitle;
    std::vector<std::string> collected;
  } cases[] = {
      {"the selection includes the first visible column: the one before it",
       1,
       2,
       1,
       0,
       FALSE,
       {"Name"},
       "Name",
       "Name",
       {}},
      {"from the first column: the axis's first",
       0,
       1,
       0,
       2,
       TRUE,
       {"Phone"},
       "Phone",
       "Phone",
       {"Name", "City"}},
      {"first visible after the run: kept", 0, 0, 2, 1, FALSE, {"City", "Phone"}, "Phone", "City", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* axis = ResetColumns();
    ShowFrom(columnHeader_, c.shown);
    ShowFrom(secondColumnHeader_, c.twinShown);
    const PartPosition first = At(0, c.first);
    const PartPosition last = At(0, c.last);
    // The heading, the axis selection, the current cell and the cell block are all set here, so
    // the null checks after the removal show that each was cleared.
    SelectHeaderItem(&first, columnHeader_);
    SetAxisSelection(axis, &first, &last);
    SetCurrent(0, 0);
    SelectBlock(0, 0, 0, 0);
    // Cleared so that one span is heard per case, told as first index and count: columns 1 to 2
    // give 1 and 2 - 1 + 1 = 2.
    grid_->droppedSpans.clear();
    DocPartBase* removed = RemoveSelectedHeaderItems(c.collect, columnHeader_);
    EXPECT_EQ(Titles(), c.left);
    // The grid heard which span of columns went.
    EXPECT_EQ(grid_->droppedSpans, (std::vector<std::vector<int>>{{1, c.first, c.last - c.first + 1}}));
    const auto titleAt = [&](const GridPane* pane) -> std::string {
      const ValueItem* item = pane->firstVisible != nullptr ? axis->ItemAt(*pane->firstVisible) : nullptr;
      return item != nullptr && item->Text() != nullptr ? item->Text() : "";
    };
    EXPECT_EQ(titleAt(columnHeader_), c.shownTitle);
    EXPECT_EQ(titleAt(secondColumnHeader_), c.twinTitle);
    EXPECT_EQ(GetAxisSelection(*axis).first, nullptr);
    EXPECT_EQ(axis->markedItem, nullptr);
    EXPECT_EQ(grid_->dataPart->selection.left, nullptr);
    EXPECT_EQ(grid_->dataPart->current.first, nullptr);
    // The removed items come back only when collect is set; the part returned is then the caller's
    // to delete.
    ASSERT_EQ(removed != nullptr, c.collect != FALSE);
    if (removed != nullptr) {
      std::vector<std::string> collected;
      // NextItem moves the position on as it hands out an item and answers null at the end, so the
      // walk works on a copy.
      PartPosition at = *removed->WalkFromFirst();
      while (const ValueItem* item = removed->NextItem(at)) collected.emplace_back(item->Text());
      EXPECT_EQ(collected, c.collected);
      delete removed;
    }
  }
  // Nothing selected: nothing removed, nothing dropped.
  grid_->droppedSpans.clear();
  EXPECT_EQ(RemoveSelectedHeaderItems(TRUE, columnHeader_), nullptr);
  EXPECT_TRUE(grid_->droppedSpans.empty());
}

// The same point, (100, 60), has a different target by the kind of grid: the column header where
// the rows are records, the data pane for a dialog grid (control flag 1) or a nested column axis.
TEST_F(GridSelection, DropsOnTheCellsOfAWorksheetGoToItsColumnHeaderAndOfACrosstabToThePane) {
  // A worksheet's rows are records.
  delete grid_->axisParts[1];
  // The old row part is deleted while the row header and the data pane still point at it, so both
  // are given the new one before the panes are used.
  grid_->axisParts[1] = new RowPart;
  rowHeader_->axis = grid_->axisParts[1];
  data_->axis = grid_->axisParts[1];
  enum Target { kNone, kColumnHeader, kRowHeader, kDataPane };
  // Without widening, the column header catches a point 5 pixels above it but not 6. Widening adds
  // the header's own size: the column header, 22 high, then reaches down to 44 and takes y 40; the
  // row header, 30 wide, reaches 60 and takes x 50.
  const struct {
    const char* name;
    POINT point;
    BOOL widen;
    WORD controlFlags;
    Target expected;
  } cases[] = {
      {"on the worksheet's cells: the column header", {100, 60}, FALSE, 0, kColumnHeader},
      {"on a dialog grid's cells: the data pane", {100, 60}, FALSE, 1, kDataPane},
      {"5 pixels above the column header: it", {100, -5}, FALSE, 0, kColumnHeader},
      {"6 pixels above: nothing", {100, -6}, FALSE, 0, kNone},
      {"on the row header", {10, 60}, FALSE, 0, kRowHeader},
      {"widened, under the column header by its height: the header", {100, 40}, TRUE, 0, kColumnHeader},
      {"widened, right of the row header by its width: the row header", {50, 90}, TRUE, 0, kRowHeader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid_->controlFlags = c.controlFlags;
    const GridPane* targets[] = {nullptr, columnHeader_, rowHeader_, data_};
    EXPECT_EQ(FindDropPane(c.point, c.widen, grid_), targets[c.expected]);
  }
  grid_->controlFlags = 0;
  // A crosstab's nested axis: the data pane itself.
  delete grid_->axisParts[0];
  grid_->axisParts[0] = new CompositeAxisPart;
  EXPECT_EQ(FindDropPane(POINT{100, 60}, FALSE, grid_), data_);
  EXPECT_EQ(GetLinkedHeaderPane(TRUE, data_), columnHeader_);
  EXPECT_EQ(GetLinkedHeaderPane(FALSE, data_), rowHeader_);
  EXPECT_EQ(GetLinkedHeaderPane(TRUE, columnHeader_), nullptr);
}

// Collecting copies the selected items into a part that the caller deletes. The comparison answers
// 1 when the block's span differs from the axis selection: with City to Phone selected, columns 1
// to 2 answer 0 and columns 0 to 2 answer 1.
TEST_F(GridSelection, SelectedHeadingsAreCopiedAndABlocksSpanComparedWithTheSelection) {
  const PartPosition city = At(0, 1);
  const PartPosition phone = At(0, 2);
  EXPECT_EQ(CollectSelectedHeaderItems(columnHeader_), nullptr) << "nothing selected";
  SetAxisSelection(grid_->axisParts[0], &city, &phone);
  DocPartBase* copies = CollectSelectedHeaderItems(columnHeader_);
  ASSERT_NE(copies, nullptr);
  std::vector<std::string> titles;
  PartPosition at = *copies->WalkFromFirst();
  while (const ValueItem* item = copies->NextItem(at)) titles.emplace_back(item->Text());
  EXPECT_EQ(titles, (std::vector<std::string>{"City", "Phone"}));
  delete copies;
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Name", "City", "Phone"})) << "the axis keeps its own";

  const struct {
    const char* name;
    int block[4];  // left, top, right, bottom
    // FALSE asks only whether the axis has a selection, whatever the block; TRUE also fills the
    // span
    BOOL takeSpan;
    int answer;
  } cases[] = {
      {"without the span: the axis has a selection", {0, 0, 0, 0}, FALSE, 1},
      {"the block spans exactly the selected columns", {1, 0, 2, 3}, TRUE, 0},
      {"it spans one column more", {0, 0, 2, 3}, TRUE, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ItemRange range;
    const PartPosition l = At(0, c.block[0]);
    const PartPosition t = At(1, c.block[1]);
    const PartPosition r = At(0, c.block[2]);
    const PartPosition b = At(1, c.block[3]);
    MakeItemRange(&range, &l, &t, &r, &b);
    ItemPair span;
    EXPECT_EQ(SpanDiffersFromSelection(range, c.takeSpan, &span, columnHeader_), c.answer);
    if (c.takeSpan) {
      EXPECT_EQ(IndexOf(span.first), c.block[0]);
      EXPECT_EQ(IndexOf(span.second), c.block[2]);
    }
    FreeItemPair(&span);
    FreeItemRange(&range);
  }
  // The row header's span is the block's rows; its axis has nothing selected.
  ItemRange rows;
  const PartPosition r1 = At(1, 1);
  // One cell, row 1 of City. With no row selected the plain question answers 0, while the span of
  // row 1 differs from an empty selection and answers 1.
  MakeItemRange(&rows, &city, &r1, &city, &r1);
  ItemPair span;
  EXPECT_EQ(SpanDiffersFromSelection(rows, FALSE, &span, rowHeader_), 0);
  EXPECT_EQ(SpanDiffersFromSelection(rows, TRUE, &span, rowHeader_), 1);
  EXPECT_EQ(IndexOf(span.first), 1);
  FreeItemPair(&span);
  FreeItemRange(&rows);
}

// The window's pixels as drawn on a white bitmap: '#' where black.
class Canvas {
 public:
  // A new memory DC holds a one-pixel monochrome bitmap, so a 32-bit one is selected before
  // drawing. It is filled white because the marks are drawn by inverting, which turns white into
  // the black that Black() looks for.
  Canvas() : dc_(CreateCompatibleDC(nullptr)), bitmap_(CreateBitmap(400, 200, 1, 32, nullptr)) {
    kept_ = SelectObject(dc_, bitmap_);
    const RECT all{0, 0, 400, 200};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    // The first bitmap goes back in before ours is deleted, since a bitmap must not be deleted
    // while it is selected into a DC.
    SelectObject(dc_, kept_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  bool Black(int x, int y) const { return GetPixel(dc_, x, y) == RGB(0, 0, 0); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ kept_;
};

// Positions are the window's, not the pane's: City starts 100 into a pane that lies at 30, so its
// x is 130. Two pixels out puts the outline's corner at (128, 40); the far corner is still drawn
// at (230, 62), but x 231 is not.
TEST_F(GridSelection, ABlocksOutlineAndTheHeadersDropMarkAreInvertedWhereTheirItemsLie) {
  // The pane lies at (30, 22): City's second row is x 130..230, y 42..62, outlined 2 out, 1 past.
  ItemRange range;
  const PartPosition city = At(0, 1);
  const PartPosition second = At(1, 1);
  MakeItemRange(&range, &city, &second, &city, &second);
  {
    // Each group of marks gets a canvas of its own, because inverting over an older mark would
    // turn it white again.
    const Canvas canvas;
    InvertRangeRect(canvas.dc(), range, *data_);
    EXPECT_TRUE(canvas.Black(128, 40));
    EXPECT_FALSE(canvas.Black(127, 40));
    EXPECT_TRUE(canvas.Black(230, 62));
    EXPECT_FALSE(canvas.Black(231, 62));
  }
  FreeItemRange(&range);
  // The marked heading's rectangle in the window.
  RECT marked{};
  EXPECT_FALSE(GetCurrentItemRect(&marked, *columnHeader_)) << "nothing marked";
  SelectHeaderItem(&city, columnHeader_);
  ASSERT_TRUE(GetCurrentItemRect(&marked, *columnHeader_));
  EXPECT_EQ(marked.left, 130);
  EXPECT_EQ(marked.right, 230);
  EXPECT_EQ(marked.top, 0);
  EXPECT_EQ(marked.bottom, 22);
  // With Phone first, City is scrolled off to the left, so the call answers FALSE although a
  // heading was selected.
  ShowFrom(columnHeader_, 2);
  EXPECT_FALSE(GetCurrentItemRect(&marked, *columnHeader_)) << "out of sight";
  // A column header's mark is a bar 7 wide from 3 before the left edge; a row header's runs across.
  {
    const Canvas canvas;
    PaintHeaderDropMark(canvas.dc(), RECT{100, 0, 200, 22}, *columnHeader_);
    EXPECT_FALSE(canvas.Black(96, 10));
    EXPECT_TRUE(canvas.Black(97, 10));
    EXPECT_TRUE(canvas.Black(103, 10));
    EXPECT_FALSE(canvas.Black(104, 10));
    PaintHeaderDropMark(canvas.dc(), RECT{0, 60, 30, 80}, *rowHeader_);
    EXPECT_TRUE(canvas.Black(10, 57));
    EXPECT_FALSE(canvas.Black(10, 56));
    EXPECT_FALSE(canvas.Black(10, 64));
  }
  // A record header inverts the whole rectangle against its colour.
  delete grid_->axisParts[1];
  grid_->axisParts[1] = new RowPart;
  rowHeader_->axis = grid_->axisParts[1];
  data_->axis = grid_->axisParts[1];
  const Canvas canvas;
  PaintHeaderDropMark(canvas.dc(), RECT{0, 60, 30, 80}, *rowHeader_);
  // The mark is XORed in, so over white the pixel becomes white ^ the colour; y 81 lies below the
  // rectangle and stays white.
  EXPECT_EQ(GetPixel(canvas.dc(), 10, 70), RGB(255, 255, 255) ^ kRecordDropMarkColour);
  EXPECT_EQ(GetPixel(canvas.dc(), 10, 81), RGB(255, 255, 255));
}

// What the styling callback saw. The -2 defaults show that it never ran, as -1 already means an
// empty selection.
struct Applied {
  std::vector<int> cells;
  int columnSelected = -2;
  int rowSelected = -2;
};
Applied g_applied;

// Takes the place of a styling call and records the selections in force while it runs. The 7 it
// answers has to come back through StyleHeaderLine.
int RecordStyledLine(DWORD, Grid* grid) {
  const ItemRange& s = grid->dataPart->selection;
  const auto index = [](const VPos* at) { return at != nullptr ? static_cast<int>(at->Index()) : -1; };
  g_applied.cells = {index(s.left), index(s.top), index(s.right), index(s.bottom)};
  g_applied.columnSelected = index(GetAxisSelection(*grid->axisParts[0]).first);
  g_applied.rowSelected = index(GetAxisSelection(*grid->axisParts[1]).first);
  return 7;
}

// Styling a heading borrows the selections: City, the hit item, is selected on the column axis,
// the row axis is cleared, and the cells become City's whole column, 1, 0 to 1, 3, or an empty
// range with Ctrl. The callback runs in that state. Afterwards the column axis is empty again, row
// 2 is selected and the block 0, 0 to 2, 1 is back.
TEST_F(GridSelection, AStyledHeaderLinePutsBothAxisSelectionsAndTheCellSelectionBack) {
  const PartPosition city = At(0, 1);
  const PartPosition row = At(1, 2);
  columnHeader_->hitItem = city.ClonePosition();
  SetAxisSelection(grid_->axisParts[1], &row, &row);
  SelectBlock(0, 0, 2, 1);
  // Both passes share one set-up, so the second also depends on the first having restored the
  // state.
  for (const BOOL ctrl : {FALSE, TRUE}) {
    SCOPED_TRACE(ctrl ? "with Ctrl" : "without Ctrl");
    g_applied = Applied{};
    EXPECT_EQ(StyleHeaderLine(3, ctrl, RecordStyledLine, columnHeader_), 7);
    EXPECT_EQ(g_applied.columnSelected, 1);
    EXPECT_EQ(g_applied.rowSelected, -1);
    const std::vector<int> line = ctrl ? std::vector<int>{-1, -1, -1, -1} : std::vector<int>{1, 0, 1, 3};
    EXPECT_EQ(g_applied.cells, line);
    EXPECT_EQ(Selection(), (std::vector<int>{0, 0, 2, 1}));
    EXPECT_EQ(IndexOf(GetAxisSelection(*grid_->axisParts[0]).first), -1);
    EXPECT_EQ(IndexOf(GetAxisSelection(*grid_->axisParts[1]).first), 2);
  }
}

std::vector<std::vector<int>> g_bands;
// Notes the band instead of drawing it, so the test can pass a null DC.
void NoteBand(HDC, const VPos* first, const VPos* last, GridPane*) {
  g_bands.push_back({GridSelection::IndexOf(first), GridSelection::IndexOf(last)});
}

// The answer is the number of bands painted, one for a whole span and not one per column: City and
// Phone give the single band 1, 2. A press in progress, an empty selection or a rectangle of no
// width, 30 to 30, gives 0.
TEST_F(GridSelection, AHeadersSelectionIsPaintedOnceAndNotWhileItsPressLasts) {
  const PartPosition city = At(0, 1);
  const PartPosition phone = At(0, 2);
  const struct {
    const char* what;
    bool selected;
    WORD dragState;
    RECT rect;
    std::vector<std::vector<int>> bands;
  } cases[] = {
      {"a selected span", true, kHeaderDragIdle, RECT{30, 0, 280, 22}, {{1, 2}}},
      {"while a press lasts", true, kHeaderDragMove, RECT{30, 0, 280, 22}, {}},
      {"nothing selected", false, kHeaderDragIdle, RECT{30, 0, 280, 22}, {}},
      {"a pane without a size", true, kHeaderDragIdle, RECT{30, 0, 30, 22}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetAxisSelection(grid_->axisParts[0], c.selected ? &city : nullptr, c.selected ? &phone : nullptr);
    columnHeader_->dragState = c.dragState;
    columnHeader_->rect = c.rect;
    g_bands.clear();
    EXPECT_EQ(PaintAxisSelection(nullptr, NoteBand, columnHeader_), static_cast<int>(c.bands.size()));
    EXPECT_EQ(g_bands, c.bands);
  }
  columnHeader_->dragState = kHeaderDragIdle;
}

}  // namespace

namespace {
std::vector<std::string> g_given;
// Writes the title and the value as one string, such as City=7, so that who got it and in which
// order are compared together.
void NoteGiven(DWORD value, ValueItem* item) {
  g_given.push_back(std::string(item->Text()) + "=" + std::to_string(value));
}
}  // namespace

// Both ends of the selection are included, and the answer is the number of items reached: 1 to 2
// gives City, then Phone, and the answer 2. An empty selection makes no calls and answers 0.
TEST_F(GridSelection, AValueGoesToEverySelectedHeaderItemFromTheFirstToTheLast) {
  const struct {
    const char* what;
    int first;  // -1: nothing selected
    int last;
    std::vector<std::string> given;
  } cases[] = {
      {"nothing selected", -1, -1, {}},
      {"one column", 1, 1, {"City=7"}},
      {"the last two", 1, 2, {"City=7", "Phone=7"}},
      {"all three", 0, 2, {"Name=7", "City=7", "Phone=7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_given.clear();
    if (c.first < 0) {
      SetAxisSelection(grid_->axisParts[0], nullptr, nullptr);
    } else {
      const PartPosition first = At(0, c.first);
      const PartPosition last = At(0, c.last);
      SetAxisSelection(grid_->axisParts[0], &first, &last);
    }
    EXPECT_EQ(ApplyToSelectedHeaderItems(7, NoteGiven, columnHeader_), static_cast<int>(c.given.size()));
    EXPECT_EQ(g_given, c.given);
  }
  // The three columns are still selected from the last case, so the 0 is due to the null function.
  EXPECT_EQ(ApplyToSelectedHeaderItems(7, nullptr, columnHeader_), 0);
  // The crosstab's value commands change nothing until its summary items exist.
  EXPECT_EQ(ApplyGridValueCommand(2, grid_), 0);
}

// The pane's pair holds copies, so it does not depend on the caller's positions. A second call
// replaces the pair, here column 2 by column 0, and two nulls clear both halves.
TEST_F(GridSelection, AControlsCellPairTakesBothItemsAndANullFirstEmptiesIt) {
  const PartPosition column = At(0, 2);
  const PartPosition row = At(1, 3);
  AssignCellPair(&column, &row, data_);
  EXPECT_EQ(IndexOf(data_->position.first), 2);
  EXPECT_EQ(IndexOf(data_->position.second), 3);
  const PartPosition other = At(0, 0);
  AssignCellPair(&other, &row, data_);
  EXPECT_EQ(IndexOf(data_->position.first), 0);
  EXPECT_NE(data_->position.first, &other) << "a copy, not the caller's item";
  AssignCellPair(nullptr, nullptr, data_);
  EXPECT_EQ(data_->position.first, nullptr);
  EXPECT_EQ(data_->position.second, nullptr);
}

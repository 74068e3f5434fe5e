// The grid panes' mouse on a headless grid window: what a header press starts (a table of hits,
// keys and selections), the auto-scroll timer running exactly while a drag lasts and ending with a
// release outside the window, one column scrolled per tick at the right edge until the last column
// shows, sizing an item and the band (never below a pixel), the selection notice reaching the
// panes of its axis only, the sort commands putting a header back on its first item, the data
// pane's release, the cell editor's conditions and the current cell's alignment.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "user/testing.h"
#include "winmgr/grids/gridframe.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/fastformat_ids.h"
#include "winmgr/views/griddrags.h"
#include "winmgr/views/gridheaders.h"
#include "winmgr/views/gridheaders_ids.h"
#include "winmgr/views/gridpanepress.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridspecs.h"

namespace {

// The pane is three columns wide, so the default five columns (500 pixels) run past its 300
// pixels. Eight rows take 160 of the 178 pixels below the column header, so all of them show. Many
// expected numbers in the tests rest on these two facts.
constexpr int kColumnWidth = 100;
constexpr int kRowHeight = 20;
constexpr int kRowHeader = 30;
constexpr int kColumnHeader = 22;
constexpr int kPaneWidth = 300;
constexpr int kWidth = kRowHeader + kPaneWidth;
constexpr int kHeight = 200;

// What the window procedure has seen. It is global because PaneProc is a plain callback with no
// way to the fixture; SetUp resets it for each test, and tests zero timerTicks themselves before
// counting again.
struct Seen {
  int timerTicks = 0;
  std::vector<WORD> lineDowns;
  std::vector<WORD> lineUps;
  // The pane that scroll messages move. While it is null they are recorded but nothing scrolls.
  GridPane* scrolled = nullptr;
};
Seen g_seen;

// Stands between the headless window and the grid: it counts and answers some messages itself and
// hands the rest to the root object.
LRESULT CALLBACK PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The tick is counted but not consumed. It goes on to the grid below, whose answer to it may be
  // a scroll message that comes back here.
  if (message == WM_TIMER && wParam == kGridAutoScrollTimer) ++g_seen.timerTicks;
  // Horizontal and vertical scrolls land in the same two lists, so a scroll on an unexpected axis
  // shows up as a surplus entry. Any code other than SB_LINEDOWN is filed under lineUps.
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    // The grid window's part: the pane of the scroll bar moves.
    (LOWORD(wParam) == SB_LINEDOWN ? g_seen.lineDowns : g_seen.lineUps).push_back(LOWORD(wParam));
    if (g_seen.scrolled != nullptr) ScrollGridPane(LOWORD(wParam), 0, g_seen.scrolled);
    return 0;
  }
  // There is no root object while CreateWindow runs or after TearDown has detached the grid, so
  // those messages get the default treatment.
  if (GetRootWin(hwnd) != nullptr && message != WM_DESTROY)
    return RouteToRootWin(hwnd, message, wParam, lParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Counts how often the grid tells its host about a selection.
class SelectionHost : public GridHost {
 public:
  void SelectionNoticed(Grid*) override { ++notices; }
  int notices = 0;
};

// A header pane that records which selection changes reach it.
template <typename Pane>
class Recording : public Pane {
 public:
  using Pane::Pane;
  // Records the call before passing it on, so the pane still behaves as it would without the
  // recorder.
  void ShowSelectionChange(WPARAM which, const ItemRange* block) override {
    seen.push_back(which);
    Pane::ShowSelectionChange(which, block);
  }
  std::vector<WPARAM> seen;
};

// Builds a grid by hand with one pane of each kind, wired to each other and to the grid's pane
// tables, and lets tests drive it through real window messages. The panes are created with the
// grid as parent, and TearDown deletes the grid alone.
class PanePress : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = Seen{};
    // With the fake clock on, time moves when a test calls Ticks, so the number of timer messages
    // is exact.
    UserSetFakeClock(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = PaneProc;
    wc.cbWndExtra = kRootWinBytes;
    wc.lpszClassName = "GridPanePressTest";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClass(&wc);
    // A popup without a border has a client area as large as the window, so client coordinates run
    // to exactly kWidth and kHeight.
    window_ = CreateWindow("GridPanePressTest", "panes", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                           nullptr, nullptr, nullptr, nullptr);
    auto* columns = new RTablePart;
    // columnCount_ is read here, so a derived fixture has to set it before it calls this SetUp.
    // Sizes are stored in twips; multiplying by GetTwipsPerPixel makes each column 100 pixels wide
    // at whatever resolution is in use.
    for (int i = 0; i < columnCount_; ++i)
      columns->AddTail(
          new TableColumn(kNoFieldId, "C", static_cast<WORD>(kColumnWidth * GetTwipsPerPixel())));
    auto* rows = new RTablePart;
    for (int i = 0; i < 8; ++i)
      rows->AddTail(new TableColumn(kNoFieldId, "R", static_cast<WORD>(kRowHeight * GetTwipsPerPixel())));
    GridSpec spec(columns, rows, new GridDataPart, true);
    grid_ = ConstructGrid(window_, &spec, false);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use grid_
    // without a check.
    ASSERT_NE(grid_, nullptr);
    SetRootWin(window_, grid_);
    columnHeader_ = new Recording<ColumnHeaderPane>(grid_, RECT{kRowHeader, 0, kWidth, kColumnHeader});
    // This constructor takes no axis, unlike the row header's below, so the axis must be set
    // before the next line walks it.
    columnHeader_->axis = grid_->axisParts[0];
    // A copy, because the walk hands out the part's one position, which the next seek or walk
    // would move along with the pane's first visible item.
    columnHeader_->firstVisible = new PartPosition(*columnHeader_->axis->WalkFromFirst());
    rowHeader_ = new Recording<HeaderPane>(grid_, RECT{0, kColumnHeader, kRowHeader, kHeight},
                                           grid_->axisParts[1], FALSE);
    rowHeader_->firstVisible = new PartPosition(*rowHeader_->axis->WalkFromFirst());
    // The data pane keeps pointers to both header panes, so they have to exist first, and a test
    // that deletes a header must clear the pointer here too.
    data_ = new Recording<DataPane>(grid_, RECT{kRowHeader, kColumnHeader, kWidth, kHeight}, columnHeader_,
                                    rowHeader_);
    grid_->columnHeaders[0] = columnHeader_;
    grid_->rowHeaders[0] = rowHeader_;
    grid_->dataPanes[0] = data_;
    previousHost_ = SetGridHost(&host_);
  }
  void TearDown() override {
    // The host is a member of the fixture, so it is taken out before the fixture goes away.
    SetGridHost(previousHost_);
    // A test that stopped at a failed ASSERT may still hold the capture for a pane that is about
    // to be deleted.
    ReleaseMouseCapture();
    // Detached before the grid is deleted, because DestroyWindow sends more than WM_DESTROY and
    // PaneProc would route those messages to a dead object.
    SetRootWin(window_, nullptr);
    delete grid_;
    DestroyWindow(window_);
    UserSetFakeClock(false);
  }
  // A mouse message at a point of the column header (pane pixels).
  LRESULT Mouse(UINT message, POINT inHeader, WPARAM keys = 0) {
    // The header starts at the window's top, so x alone is shifted: {150, 15} is sent as (180,
    // 15). MAKELPARAM keeps 16 bits of each value, which still carries negative points such as
    // -200 when they are read back as signed words.
    return SendMessage(window_, message, keys, MAKELPARAM(inHeader.x + kRowHeader, inHeader.y));
  }
  // Ticks of the fake clock, the queue emptied after each.
  void Ticks(int count) {
    // One period at a time, because Win32 does not stack up WM_TIMER messages of one timer:
    // advancing several periods before pumping could deliver a single tick.
    for (int i = 0; i < count; ++i) {
      UserAdvanceClock(kGridAutoScrollMs);
      UserPumpUntilIdle();
    }
  }
  // A null position becomes an index no item here has, so a missing selection fails the comparison
  // instead of crashing the test.
  DWORD Index(const VPos* at) const { return at != nullptr ? at->Index() : 0xFFFFFFFF; }
  void Select(DWORD first, DWORD last) {
    // The part's walk is one position: each end is copied before the next seek.
    const PartPosition from(*grid_->axisParts[0]->SeekIndex(first));
    const PartPosition to(*grid_->axisParts[0]->SeekIndex(last));
    SetAxisSelection(grid_->axisParts[0], &from, &to);
  }

  int columnCount_ = 5;
  HWND window_ = nullptr;
  Grid* grid_ = nullptr;
  Recording<ColumnHeaderPane>* columnHeader_ = nullptr;
  Recording<HeaderPane>* rowHeader_ = nullptr;
  Recording<DataPane>* data_ = nullptr;
  SelectionHost host_;
  GridHost* previousHost_ = nullptr;
};

// With column 0 first, column 1 covers pane pixels 100 to 200. So x = 150 is its middle, x = 200
// its border with column 2, and y = 20 lies two pixels inside the far edge of the 22 pixel band.
TEST_F(PanePress, AHeaderPressStartsTheDragItsHitAndKeysChoose) {
  const struct {
    const char* what;
    POINT point;
    UINT message;
    WPARAM keys;
    // Selects column 1 beforehand. The press then finds its item selected, and
    // kPanePressedUnselected is expected to stay clear.
    bool selectedBefore;
    WORD state;
    BYTE flags;
    WORD cursor;
    // True for the cases that start a move; the sizing and border drags run without the
    // auto-scroll timer.
    bool timer;
  } cases[] = {
      {"on an unselected item",
       {150, 15},
       WM_LBUTTONDOWN,
       0,
       false,
       kHeaderDragMove,
       kPaneNoFeedbackYet | kPaneDragsOut | kPanePressedUnselected,
       0,
       true},
      {"a double click on it",
       {150, 15},
       WM_LBUTTONDBLCLK,
       0,
       false,
       kHeaderDragMove,
       kPaneNoFeedbackYet | kPaneDragsOut | kPanePressedUnselected | kPaneDoubleClick,
       0,
       true},
      {"on a selected item",
       {150, 15},
       WM_LBUTTONDOWN,
       0,
       true,
       kHeaderDragMove,
       kPaneNoFeedbackYet | kPaneDragsOut,
       0,
       true},
      {"Shift on an item",
       {150, 15},
       WM_LBUTTONDOWN,
       MK_SHIFT,
       false,
       kHeaderDragMove,
       kPaneNoFeedbackYet | kPaneDragsOut | kPanePressedUnselected,
       0,
       true},
      {"on a border", {200, 15}, WM_LBUTTONDOWN, 0, false, kHeaderDragSizeItem, 0, 0, false},
      {"on a border near the band's start",
       {200, 4},
       WM_LBUTTONDOWN,
       0,
       false,
       kHeaderDragBorder,
       0,
       kBorderPressCursor,
       false},
      {"on the band's far edge", {150, 20}, WM_LBUTTONDOWN, 0, false, kHeaderDragSizeBand, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before has selected a line by its press. Both the axis selection and the cell block
    // are cleared, or the next press would find its item selected and Shift would have something
    // to grow.
    SetAxisSelection(grid_->axisParts[0], nullptr, nullptr);
    AssignItemRange(&grid_->dataPart->selection, nullptr, nullptr, nullptr, nullptr);
    if (c.selectedBefore) Select(1, 1);
    g_seen.timerTicks = 0;
    Mouse(c.message, c.point, c.keys);
    EXPECT_EQ(columnHeader_->dragState, c.state);
    EXPECT_EQ(columnHeader_->paneFlags, c.flags);
    EXPECT_EQ(columnHeader_->pressCursor, c.cursor);
    EXPECT_EQ(GetMouseCaptureObject(), columnHeader_) << "every drag takes the capture";
    Ticks(2);
    EXPECT_EQ(g_seen.timerTicks, c.timer ? 2 : 0);
    // Released where it was pressed, so a sizing case changes no width and the border is still at
    // 200 for the case after it.
    Mouse(WM_LBUTTONUP, c.point);
    EXPECT_EQ(columnHeader_->dragState, kHeaderDragIdle);
    EXPECT_EQ(GetMouseCaptureObject(), nullptr);
    g_seen.timerTicks = 0;
    Ticks(2);
    EXPECT_EQ(g_seen.timerTicks, 0) << "the release stops the timer";
  }
}

// Deletes the pane while it holds the capture and its timer runs, without any button release to
// end the drag first.
TEST_F(PanePress, APaneDeletedInTheMiddleOfADragLeavesNeitherCaptureNorTimer) {
  Mouse(WM_LBUTTONDOWN, POINT{150, 15});
  ASSERT_EQ(columnHeader_->dragState, kHeaderDragMove);
  Ticks(1);
  ASSERT_EQ(g_seen.timerTicks, 1);
  // The grid and the data pane both point to this header. Both pointers are cleared before the
  // delete so that neither is followed afterwards, during the ticks or in TearDown.
  grid_->columnHeaders[0] = nullptr;
  data_->headers[0] = nullptr;
  DeleteChildObject(columnHeader_, grid_);
  columnHeader_ = nullptr;
  EXPECT_EQ(GetMouseCaptureObject(), nullptr);
  Ticks(2);
  EXPECT_EQ(g_seen.timerTicks, 1);
}

TEST_F(PanePress, APressSelectsTheWholeLineAndShiftGrowsItOnlyFromAnExistingSelection) {
  // Shift without a selection on the axis selects the item's whole line, as a plain press does.
  Mouse(WM_LBUTTONDOWN, POINT{150, 15}, MK_SHIFT);
  Mouse(WM_LBUTTONUP, POINT{150, 15});
  // Items are 100 pixels wide, so x = 150 is index 1. The axis holds columns 1 to 1, while the
  // cell block holds the same column across rows 0 to 7.
  const ItemPair& selected = GetAxisSelection(*grid_->axisParts[0]);
  EXPECT_EQ(Index(selected.first), 1u);
  EXPECT_EQ(Index(selected.second), 1u);
  const ItemRange& block = grid_->dataPart->selection;
  EXPECT_EQ(Index(block.left), 1u);
  EXPECT_EQ(Index(block.right), 1u);
  EXPECT_EQ(Index(block.top), 0u) << "every row";
  EXPECT_EQ(Index(block.bottom), 7u);
  EXPECT_EQ(Index(grid_->dataPart->current.first), 1u) << "the current cell moves onto the line";
  // Now Shift grows it from the anchor.
  Mouse(WM_LBUTTONDOWN, POINT{250, 15}, MK_SHIFT);
  Mouse(WM_LBUTTONUP, POINT{250, 15});
  EXPECT_EQ(Index(GetAxisSelection(*grid_->axisParts[0]).first), 1u);
  EXPECT_EQ(Index(GetAxisSelection(*grid_->axisParts[0]).second), 2u);
  EXPECT_EQ(Index(grid_->dataPart->current.first), 1u) << "a grown selection keeps the current cell";
  // With a selection on the other axis too, Shift selects the line alone.
  SetAxisSelection(grid_->axisParts[1], grid_->axisParts[1]->SeekIndex(2), grid_->axisParts[1]->SeekIndex(2));
  // x = 50 is column 0. Growing the earlier selection of columns 1 to 2 would have kept column 1
  // in it, so the expected 0 to 0 shows that a new selection was made.
  Mouse(WM_LBUTTONDOWN, POINT{50, 15}, MK_SHIFT);
  Mouse(WM_LBUTTONUP, POINT{50, 15});
  EXPECT_EQ(Index(GetAxisSelection(*grid_->axisParts[0]).first), 0u);
  EXPECT_EQ(Index(GetAxisSelection(*grid_->axisParts[0]).second), 0u);
}

// Covers the notice twice: first sent straight to the grid, once for each value of which, then as
// the result of a real press.
TEST_F(PanePress, TheSelectionNoticeReachesThePanesOfItsAxisAndTheCellsAlways) {
  const struct {
    WPARAM which;
    std::vector<WPARAM> columns;
    std::vector<WPARAM> rows;
  } cases[] = {
      {kSelectionChangedColumns, {kSelectionChangedColumns}, {}},
      {kSelectionChangedRows, {}, {kSelectionChangedRows}},
      {kSelectionChangedCells, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which);
    columnHeader_->seen.clear();
    rowHeader_->seen.clear();
    data_->seen.clear();
    // Built by hand and given to the grid directly, so that no press or selection change adds
    // notices of its own.
    WinMessage notice{0, c.which, kGridSelectionChanged, window_};
    EXPECT_EQ(grid_->WindowMessage(&notice), 0) << "every pane hears it";
    EXPECT_EQ(columnHeader_->seen, c.columns);
    EXPECT_EQ(rowHeader_->seen, c.rows);
    EXPECT_EQ(data_->seen, std::vector<WPARAM>{c.which});
  }
  // A press on a column header tells the column panes and the cells, not the row header.
  columnHeader_->seen.clear();
  rowHeader_->seen.clear();
  data_->seen.clear();
  Mouse(WM_LBUTTONDOWN, POINT{150, 15});
  Mouse(WM_LBUTTONUP, POINT{150, 15});
  // Comparing whole vectors also checks the count: press and release together bring one notice.
  EXPECT_EQ(columnHeader_->seen, std::vector<WPARAM>{kSelectionChangedColumns});
  EXPECT_TRUE(rowHeader_->seen.empty());
  EXPECT_EQ(data_->seen, std::vector<WPARAM>{kSelectionChangedColumns});
}

TEST_F(PanePress, SortingPutsTheHeaderPanesBackOnTheirAxesFirstItems) {
  for (const WORD command : {IDM_SORT_ASCENDING, IDM_SORT_DESCENDING, IDM_DEFINE_SORT}) {
    SCOPED_TRACE(command);
    // Scrolled away again in each round, since the command of the round before has put the pane
    // back. With column 3 first, x = 150 falls on the second column shown, index 4.
    columnHeader_->firstVisible->Assign(*columnHeader_->axis->SeekIndex(3));
    Mouse(WM_LBUTTONDOWN, POINT{150, 15});
    Mouse(WM_LBUTTONUP, POINT{150, 15});
    // Makes sure there is something to reset: without it the zeros below would hold even if the
    // press had missed.
    ASSERT_EQ(Index(columnHeader_->currentItem), 4u);
    SendMessage(window_, WM_COMMAND, command, 0);
    EXPECT_EQ(Index(columnHeader_->firstVisible), 0u);
    EXPECT_EQ(Index(columnHeader_->currentItem), 0u);
    EXPECT_EQ(Index(columnHeader_->anchorItem), 0u);
  }
  SendMessage(window_, WM_COMMAND, IDM_STYLE_PROPERTIES, 0);
  EXPECT_EQ(Index(columnHeader_->firstVisible), 0u) << "another command leaves it";
}

TEST_F(PanePress, ItemAndBandSizesFollowTheReleaseAndABandKeepsAPixel) {
  // The border between columns 1 and 2 dragged 60 pixels right.
  Mouse(WM_LBUTTONDOWN, POINT{200, 15});
  Mouse(WM_MOUSEMOVE, POINT{230, 15});
  Mouse(WM_LBUTTONUP, POINT{260, 15});
  EXPECT_EQ(grid_->axisParts[0]->ItemAt(*grid_->axisParts[0]->SeekIndex(1))->Size(),
            (kColumnWidth + 60) * GetTwipsPerPixel());
  // The band dragged up past its top: one pixel is left.
  const struct {
    int releaseY;
    int pixels;
  } bands[] = {{30, kColumnHeader + 10}, {-40, 1}};
  // Each round presses at y = 20. Releasing at 30 adds 10 pixels to the 22. Releasing at -40 is 60
  // pixels up, more than the whole band, so the result would be negative and is held at one pixel.
  for (const auto& band : bands) {
    SCOPED_TRACE(band.releaseY);
    Mouse(WM_LBUTTONDOWN, POINT{150, 20});
    ASSERT_EQ(columnHeader_->dragState, kHeaderDragSizeBand);
    Mouse(WM_LBUTTONUP, POINT{150, band.releaseY});
    EXPECT_EQ(grid_->bandSize[0], band.pixels * GetTwipsPerPixel());
    EXPECT_EQ(GetColumnHeaderHeight(grid_), static_cast<LONG>(band.pixels * GetTwipsPerPixel()));
  }
}

// Thirty columns make 3000 pixels against a pane of 300. The count is set before the base SetUp
// because that is where the columns are built.
class LongPanePress : public PanePress {
 protected:
  void SetUp() override {
    columnCount_ = 30;
    PanePress::SetUp();
  }
};

TEST_F(LongPanePress, TheRightEdgeScrollsOneColumnATickUntilTheLastColumnShows) {
  // Lets the scroll messages really move the header. Otherwise the last column would never come
  // into view and the scrolling would have no reason to stop.
  g_seen.scrolled = columnHeader_;
  Mouse(WM_LBUTTONDOWN, POINT{150, 15});
  ASSERT_EQ(columnHeader_->dragState, kHeaderDragMove);
  // A timer message carries no pointer position, so the cursor itself is placed, in screen
  // coordinates, three pixels inside the pane's right edge.
  POINT screen{kWidth - 3, 10};
  ClientToScreen(window_, &screen);
  SetCursorPos(screen.x, screen.y);
  // More ticks than there are columns to scroll. With three columns in view the last of thirty
  // shows once column 27 is first, so the remaining ticks must come without a scroll.
  Ticks(40);
  EXPECT_EQ(g_seen.timerTicks, 40) << "the timer runs while the drag lasts";
  EXPECT_TRUE(LastItemShows(*columnHeader_));
  // Each line down moves the pane by one column from index 0, so the number of messages and the
  // first visible index have to agree.
  EXPECT_EQ(g_seen.lineDowns.size(), columnHeader_->firstVisible->Index()) << "one column a tick";
  EXPECT_LT(g_seen.lineDowns.size(), 40u) << "it stopped at the last column";
  EXPECT_GT(g_seen.lineDowns.size(), 20u);
  EXPECT_TRUE(g_seen.lineUps.empty());
  // Back at the leading edge it scrolls back.
  screen = POINT{kRowHeader + 2, 10};
  ClientToScreen(window_, &screen);
  SetCursorPos(screen.x, screen.y);
  Ticks(3);
  EXPECT_EQ(g_seen.lineUps.size(), 3u);
  // A release outside the window ends the drag and the timer.
  Mouse(WM_LBUTTONUP, POINT{-200, 500});
  EXPECT_EQ(columnHeader_->dragState, kHeaderDragIdle);
  EXPECT_EQ(GetMouseCaptureObject(), nullptr);
  g_seen.timerTicks = 0;
  Ticks(3);
  EXPECT_EQ(g_seen.timerTicks, 0);
}

// Sets up the drag by hand, as state, capture and timer, so that the release is tested without a
// press before it.
TEST_F(PanePress, TheDataPanesReleaseEndsItsDragAndTellsTheFrameAndTheView) {
  HWND previousFrame = MainFrameWindow;
  // The release posts its command to the main frame. Pointing that global at the test window puts
  // the message in a queue the test can read; the old value is put back at the end.
  MainFrameWindow = window_;
  data_->dragState = kDataDragCells;
  SetMouseCapture(data_, grid_);
  SetTimer(window_, kGridAutoScrollTimer, kGridAutoScrollMs, nullptr);
  EXPECT_EQ(SendMessage(window_, WM_RBUTTONUP, 0, MAKELPARAM(100, 100)), 1) << "a right release is swallowed";
  EXPECT_EQ(data_->dragState, kDataDragCells);
  EXPECT_EQ(SendMessage(window_, WM_LBUTTONUP, 0, MAKELPARAM(100, 100)), 1);
  EXPECT_EQ(data_->dragState, 0);
  EXPECT_EQ(GetMouseCaptureObject(), nullptr);
  // Counted over both releases, so the right one has not told the host either.
  EXPECT_EQ(host_.notices, 1);
  MSG posted{};
  // Taken from the queue before the ticks below, whose pumping would dispatch it.
  ASSERT_TRUE(PeekMessage(&posted, window_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(posted.wParam, static_cast<WPARAM>(IDM_STYLE_PROPERTIES));
  EXPECT_EQ(posted.lParam, 1);
  g_seen.timerTicks = 0;
  Ticks(2);
  EXPECT_EQ(g_seen.timerTicks, 0);
  MainFrameWindow = previousFrame;
}

// A cell object whose cells are edited in place by a plain child object.
class EditedCells : public WorksheetCell {
 public:
  BOOL AcceptsCell() const override { return accepts; }
  mmBaseWin* CreateCellEditor(mmBaseWin* pane) override {
    ++made;
    return new ChildWin(pane->parent, RECT{0, 0, 10, 10}, 0);
  }
  BOOL accepts = TRUE;
  int made = 0;
};

// An axis without items, lent to a grid for a moment (the test's own).
DocPartBase* g_lentAxis = nullptr;

class EditingPane : public DataPane {
 public:
  using DataPane::DataPane;
  // The pane's own edited object stands in for the current cell, so a test can switch accepts and
  // read made through the pane.
  WorksheetCell& CurrentCellObject() override { return edited; }
  EditedCells edited;
};

TEST_F(PanePress, ACellEditStartsOnlyInAShownPaneWithASizeACurrentCellAndTwoAxes) {
  const struct {
    const char* what;
    // A plain function pointer, so the lambdas can capture nothing; that is why the empty axis
    // reaches them through g_lentAxis. Each one breaks a single condition and leaves the others in
    // order.
    void (*spoil)(Grid*, EditingPane*);
    // Used both as the return value and as the number of editors made: a refused edit must not
    // create one.
    LONG answer;
  } cases[] = {
      {"everything there", [](Grid*, EditingPane*) {}, 1},
      {"a hidden pane",
       [](Grid*, EditingPane* pane) { pane->flags = static_cast<WORD>(pane->flags & ~kWinVisible); }, 0},
      {"a pane without a size", [](Grid*, EditingPane* pane) { pane->rect.right = pane->rect.left; }, 0},
      {"no current cell",
       [](Grid* grid, EditingPane*) { AssignItemPair(&grid->dataPart->current, nullptr, nullptr); }, 0},
      {"a cell the cell object refuses", [](Grid*, EditingPane* pane) { pane->edited.accepts = FALSE; }, 0},
      {"an empty axis", [](Grid* grid, EditingPane*) { std::swap(grid->axisParts[1], g_lentAxis); }, 0},
  };
  RTablePart empty;
  g_lentAxis = &empty;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set afresh in each round because one case takes the current cell away.
    AssignItemPair(&grid_->dataPart->current, grid_->axisParts[0]->WalkFromFirst(),
                   grid_->axisParts[1]->WalkFromFirst());
    SetCellEditor(nullptr, grid_);
    // A new pane for each case, so spoiled flags, size or accepts go away with it. What a case
    // changes in the grid has to be undone here in the loop.
    auto* pane = new EditingPane(grid_, data_->rect, columnHeader_, rowHeader_);
    c.spoil(grid_, pane);
    EXPECT_EQ(pane->StartCellEdit(), c.answer);
    EXPECT_EQ(pane->edited.made, c.answer);
    EXPECT_EQ(GetCellEditor(grid_) != nullptr, c.answer == 1);
    SetCellEditor(nullptr, grid_);
    DeleteChildObject(pane, grid_);
    // After the swap g_lentAxis holds the grid's real axis. It goes back before the next use,
    // before TearDown, and before the local empty part goes out of scope while the grid still
    // points to it.
    if (g_lentAxis != &empty) std::swap(grid_->axisParts[1], g_lentAxis);
  }
}

TEST_F(PanePress, MovingTheCurrentCellMovesItsHeadersItemsAndStartsTheEditTheCellTakes) {
  auto* pane = new EditingPane(grid_, data_->rect, columnHeader_, rowHeader_);
  // Copies, since a later seek on the same axis would move the position that SeekIndex returns.
  // ItemPair takes pointers to non-const positions, hence the casts below.
  const PartPosition column(*grid_->axisParts[0]->SeekIndex(2));
  const PartPosition row(*grid_->axisParts[1]->SeekIndex(3));
  pane->MoveCurrentCell(ItemPair{const_cast<PartPosition*>(&column), const_cast<PartPosition*>(&row)});
  EXPECT_EQ(Index(grid_->dataPart->current.first), 2u);
  EXPECT_EQ(Index(grid_->dataPart->current.second), 3u);
  EXPECT_EQ(Index(columnHeader_->currentItem), 2u);
  EXPECT_EQ(Index(rowHeader_->currentItem), 3u);
  EXPECT_EQ(pane->edited.made, 1) << "the cell object takes the cell";
  // The counter stands at 1 from the first move, so 1 after the second move means that no further
  // editor was asked for.
  pane->edited.accepts = FALSE;
  pane->MoveCurrentCell(ItemPair{const_cast<PartPosition*>(&column), const_cast<PartPosition*>(&row)});
  EXPECT_EQ(pane->edited.made, 1) << "a refused cell is not edited";
  SetCellEditor(nullptr, grid_);
  DeleteChildObject(pane, grid_);
}

TEST_F(PanePress, ANewCellEditorReplacesTheOldOneAndTakesTheFocus) {
  auto* first =
      new ControlWin(grid_, 0, 0, 40, 20, WS_CHILD | WS_VISIBLE, "EDIT", "", nullptr, 1, nullptr, nullptr);
  SetCellEditor(first, grid_);
  // The focus belongs to the control's window, not to the grid's window that contains it.
  EXPECT_EQ(GetFocus(), first->control);
  SetCellEditor(first, grid_);
  EXPECT_EQ(GetCellEditor(grid_), first) << "the same editor again is kept";
  SetCellEditor(nullptr, grid_);
  EXPECT_EQ(GetCellEditor(grid_), nullptr);
  EXPECT_EQ(GetFocus(), window_) << "without an editor the grid's window has the focus";
}

TEST_F(PanePress, TheCurrentCellsAlignmentComesFromItsStyle) {
  const struct {
    WORD bits;
    int alignment;
  } cases[] = {{0x0010, 0}, {0x0020, 1}, {0x0040, 2}, {0x0000, 2}, {0x3010, 0}};
  data_->cells.style = new RTextStyle;
  for (const auto& c : cases) {
    data_->cells.style->attributes.font.flags = c.bits;
    EXPECT_EQ(data_->GetCellAlignment(), c.alignment) << c.bits;
  }
}

}  // namespace

namespace {

TEST_F(PanePress, AMovedSelectionShowsItsDropLineOnlyOnceThePointerLeavesThePressBox) {
  // Selected first, so that the press starts a move of the selection. A press on an unselected
  // heading has further margins to pass, which another test covers.
  Select(1, 1);
  Mouse(WM_LBUTTONDOWN, POINT{150, 15});
  ASSERT_EQ(columnHeader_->dragState, kHeaderDragMove);
  Mouse(WM_MOUSEMOVE, POINT{152, 14});
  // -1 stands for no line. The pointer is 2 pixels along and 1 across from the press, too little
  // to count as a move.
  EXPECT_EQ(columnHeader_->dropLine, -1) << "still inside the press box";
  EXPECT_NE(columnHeader_->paneFlags & kPaneNoFeedbackYet, 0);
  Mouse(WM_MOUSEMOVE, POINT{240, 15});
  // Column 2 covers 200 to 300 with its middle at 250. From 240 the nearer edge is 200, and from
  // 280 below it is 300.
  EXPECT_EQ(columnHeader_->dropLine, 200) << "the edge nearest the pointer";
  Mouse(WM_MOUSEMOVE, POINT{280, 15});
  EXPECT_EQ(columnHeader_->dropLine, 300);
  Mouse(WM_LBUTTONUP, POINT{280, 15});
  EXPECT_EQ(columnHeader_->dropLine, -1) << "the release takes the line off";
}

TEST_F(PanePress, TheMovedHeadingsLabelFollowsThePointerAndGivesTheScreenBack) {
  // The screen where the label's box stands for a pointer at the pane's point.
  const auto screenAt = [&](POINT point) {
    POINT at = columnHeader_->InWindow(point);
    ClientToScreen(window_, &at);
    // The sampled pixel is 16 right of and 16 below the pointer, inside the label's box rather
    // than on its edge.
    return POINT{at.x + 12 + 4, at.y + 12 + 4};
  };
  const auto desktop = [&](POINT at) {
    // A null window gives the DC of the whole screen, since the label is looked for there and not
    // in the grid's window.
    HDC dc = GetDC(nullptr);
    const COLORREF colour = GetPixel(dc, at.x, at.y);
    ReleaseDC(nullptr, dc);
    return colour;
  };
  Select(1, 1);
  const POINT first{240, 5};
  const POINT second{280, 5};
  Mouse(WM_LBUTTONDOWN, POINT{150, 15});
  Mouse(WM_MOUSEMOVE, first);
  // The order of the reads matters: each label is sampled while it stands, before the next move or
  // the release takes it away. The two points are 40 pixels apart along the band.
  const COLORREF labelFirst = desktop(screenAt(first));
  Mouse(WM_MOUSEMOVE, second);
  const COLORREF leftFirst = desktop(screenAt(first));
  const COLORREF labelSecond = desktop(screenAt(second));
  Mouse(WM_LBUTTONUP, second);
  EXPECT_EQ(labelFirst, labelSecond) << "the same label at both places";
  EXPECT_NE(labelFirst, leftFirst) << "the screen the label left is back";
  EXPECT_NE(labelSecond, desktop(screenAt(second))) << "the release takes the label off";
  EXPECT_EQ(leftFirst, desktop(screenAt(first)));
}

TEST_F(PanePress, APressOnASplitBoxDragsTheSplitWhichTheReleaseSets) {
  grid_->ownScrollBars = 1;
  grid_->hScrollHeight = 16;
  grid_->vScrollWidth = 16;
  // The panes were laid out over the whole window, and the row header covers the point pressed
  // below. Hidden, they leave the press to the grid itself.
  for (GridPane* pane : {static_cast<GridPane*>(columnHeader_), static_cast<GridPane*>(rowHeader_),
                         static_cast<GridPane*>(data_)})
    pane->flags = static_cast<WORD>(pane->flags & ~kWinVisible);
  // The vertical split's box lies at the start of the band under the panes.
  EXPECT_EQ(SendMessage(window_, WM_LBUTTONDOWN, 0, MAKELPARAM(2, kHeight - 5)), kSplitHitVertical);
  EXPECT_NE(grid_->dropState & kGridDragSplit, 0);
  EXPECT_EQ(GetMouseCaptureObject(), grid_);
  SendMessage(window_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 60));
  SendMessage(window_, WM_LBUTTONUP, 0, MAKELPARAM(120, 60));
  EXPECT_EQ(grid_->dropState & kGridDragSplit, 0);
  EXPECT_EQ(GetMouseCaptureObject(), nullptr);
  // Set from the release at 120, not from the move to 90.
  EXPECT_EQ(grid_->columnSplit, 120);
  EXPECT_EQ(grid_->rowSplit, 0) << "only the split pressed moves";
  // Away from the boxes a press is not the grid's.
  EXPECT_EQ(SendMessage(window_, WM_LBUTTONDOWN, 0, MAKELPARAM(60, 60)), 0);
  EXPECT_EQ(GetMouseCaptureObject(), nullptr);
}

}  // namespace

namespace {

// Starts the cell drag by hand and moves nothing but the cursor, so the scrolling seen comes from
// the timer.
TEST_F(LongPanePress, ACellDragScrollsAcrossAndDownOnlyWhereItemsAreOutOfSight) {
  g_seen.scrolled = columnHeader_;
  data_->dragState = kDataDragCells;
  SetMouseCapture(data_, grid_);
  SetTimer(window_, kGridAutoScrollTimer, kGridAutoScrollMs, nullptr);
  POINT screen{kWidth - 2, kHeight - 2};
  ClientToScreen(window_, &screen);
  SetCursorPos(screen.x, screen.y);
  Ticks(2);
  // The pointer is in the bottom right corner, at the edge of both axes. Since both directions
  // share one list, a vertical scroll in each tick would have made four entries.
  EXPECT_EQ(g_seen.lineDowns.size(), 2u) << "the columns run on, the eight rows all show";
  EXPECT_EQ(columnHeader_->firstVisible->Index(), 2u);
  screen = POINT{kRowHeader + 2, kColumnHeader + 2};
  ClientToScreen(window_, &screen);
  SetCursorPos(screen.x, screen.y);
  Ticks(1);
  // One line back leaves column 1 first, so the columns could still go on, while the rows have
  // been at their start throughout.
  EXPECT_EQ(g_seen.lineUps.size(), 1u) << "back across; the first row already shows";
  SendMessage(window_, WM_LBUTTONUP, 0, MAKELPARAM(kRowHeader + 2, kColumnHeader + 2));
  g_seen.timerTicks = 0;
  Ticks(2);
  EXPECT_EQ(g_seen.timerTicks, 0);
}

}  // namespace

namespace {

TEST_F(PanePress, APressOnAnUnselectedHeadingExtendsOnlyPastItsMarginsAndLeavesOnlyAcross) {
  grid_->options = static_cast<WORD>(grid_->options | kGridOptionWorksheetDrag);
  // The press box is measured from the system's frame sizes, so the distances below follow the
  // metrics in use instead of fixed pixels.
  const int box = 2 * GetSystemMetrics(SM_CXFRAME) + 1;
  const int boxDown = 2 * GetSystemMetrics(SM_CYFRAME) + 1;
  const struct {
    const char* what;
    int dx, dy;  // from the press
    WORD state;
    // The state alone cannot tell an undecided press from a heading taken away, as both are
    // kHeaderDragMove. The kPanePressedUnselected flag can: it stays until the drag is decided.
    bool stillPressed;  // nothing decided yet
  } cases[] = {
      {"inside the press box nothing starts", box - 2, 0, kHeaderDragMove, true},
      {"outside it, 8 pixels more along than across extends the selection", boxDown + 8, boxDown,
       kHeaderDragExtend, false},
      {"7 pixels more is not enough", boxDown + 7, boxDown, kHeaderDragMove, true},
      {"5 pixels more across than along takes the heading away", 1, boxDown + 5, kHeaderDragMove, false},
      {"4 pixels more is not enough", boxDown, 2 * boxDown + 4 - boxDown, kHeaderDragMove, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Mouse(WM_LBUTTONDOWN, POINT{150, 4}), 1);
    ASSERT_EQ(columnHeader_->dragState, kHeaderDragMove);
    ASSERT_NE(columnHeader_->paneFlags & kPanePressedUnselected, 0) << "the press selected the line";
    Mouse(WM_MOUSEMOVE, POINT{150 + c.dx, 4 + c.dy});
    EXPECT_EQ(columnHeader_->dragState, c.state);
    EXPECT_EQ((columnHeader_->paneFlags & kPanePressedUnselected) != 0, c.stillPressed);
    Mouse(WM_LBUTTONUP, POINT{150 + c.dx, 4 + c.dy});
    // Clears the line this press selected, so that the next round again presses an unselected
    // heading.
    SetAxisSelection(grid_->axisParts[0], nullptr, nullptr);
  }
}

// The order is compared by the addresses of the items, so it shows that the same items have moved
// and not merely that their sizes match.
TEST_F(PanePress, AMovedSelectionIsDroppedBeforeTheItemWhoseMiddleLiesBeyondThePointer) {
  DocPartBase* columns = grid_->axisParts[0];
  const auto order = [columns] {
    std::vector<const ValueItem*> items;
    for (DWORD i = 0; i < columns->ItemCount(); ++i) items.push_back(columns->ItemAt(*columns->SeekIndex(i)));
    return items;
  };
  const std::vector<const ValueItem*> before = order();
  const struct {
    const char* what;
    DWORD first;
    DWORD last;
    int pressX;
    int dropX;
    std::vector<int> order;  // the old indexes in their new order
    DWORD selectedFrom;
  } cases[] = {
      {"two back to the front", 1, 2, 150, 20, {1, 2, 0, 3, 4}, 0},
      {"one on past two", 0, 0, 50, 290, {1, 2, 0, 3, 4}, 2},
      {"into its own place: nothing moves", 1, 1, 150, 130, {0, 1, 2, 3, 4}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the items back in their first order, because each case gives its indexes in terms of
    // that order.
    for (DWORD i = 0; i < before.size(); ++i)
      columns->SetItemAt(*columns->SeekIndex(i), const_cast<ValueItem*>(before[i]));
    Select(c.first, c.last);
    Mouse(WM_LBUTTONDOWN, POINT{c.pressX, 15});
    // The press must have met a selected heading; on an unselected one the same movement could
    // extend the selection instead of moving it.
    ASSERT_EQ(columnHeader_->paneFlags & kPanePressedUnselected, 0);
    Mouse(WM_MOUSEMOVE, POINT{c.dropX, 15});
    Mouse(WM_LBUTTONUP, POINT{c.dropX, 15});
    std::vector<const ValueItem*> expected;
    for (int old : c.order) expected.push_back(before[old]);
    EXPECT_EQ(order(), expected);
    EXPECT_EQ(Index(GetAxisSelection(*columns).first), c.selectedFrom) << "the selection follows the items";
    EXPECT_EQ(Index(GetAxisSelection(*columns).second), c.selectedFrom + (c.last - c.first));
  }
}

}  // namespace

namespace {

// A plain function of the hit bits, the control's flags and whether the item is selected, so no
// grid is built. An inside hit needs its flag, and a second one when the item is selected. A
// border without its flag loses the edge bit but keeps the trailing one, and the near and nested
// bits are dropped.
TEST(RowHeaderHits, ADialogGridsRowHeadersTakeOnlyTheHitsItsControlFlagsAllow) {
  const WORD item = kHeaderHitInside;
  const WORD border = kHeaderHitEdge | kHeaderHitTrailing;
  const struct {
    WORD hits;
    WORD control;
    BOOL inSelection;
    WORD kept;
  } cases[] = {
      {item, 0, FALSE, 0},
      {item, kControlRowItemsHit, FALSE, item},
      {item | kHeaderHitNear, kControlRowItemsHit, FALSE, item},
      {item | kHeaderHitNestedZone, kControlRowItemsHit, FALSE, item},
      {item, kControlRowItemsHit, TRUE, 0},
      {item, kControlRowItemsHit | kControlRowSelectedHit, TRUE, item},
      {border, 0, FALSE, kHeaderHitTrailing},
      {border, kControlRowBordersHit, FALSE, border},
      {border | kHeaderHitNear, kControlRowBordersHit, TRUE, border},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FilterRowHeaderHits(c.hits, c.control, c.inSelection), c.kept)
        << c.hits << " " << c.control << " " << c.inSelection;
}

}  // namespace

namespace {

TEST(CrosstabHeaderCursors, TheCursorFollowsTheHitThePainterAndTheSelection) {
  // IDC_ARROW is a resource number wrapped as a pointer. Cast back to a WORD it can be compared
  // with the cursor ids that the function returns.
  const WORD arrow = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(IDC_ARROW));
  const WORD border = kHeaderHitEdge | kHeaderHitTrailing;
  const struct {
    WORD hits;
    BOOL painter;
    // Decides which size a border changes: width when true, height when false. kHeaderHitAcross in
    // the hits turns that round, so the same bits give opposite cursors in the two directions.
    BOOL across;
    BOOL inSelection;
    WORD cursor;
  } cases[] = {
      {kHeaderHitInside, TRUE, TRUE, FALSE, IDCUR_FAST_FORMAT},
      {border | kHeaderHitNear, FALSE, TRUE, FALSE, IDCUR_LEVEL_INSERT},
      {border, FALSE, TRUE, FALSE, IDCUR_COLUMN_WIDTH},
      {border | kHeaderHitAcross, FALSE, TRUE, FALSE, IDCUR_ROW_HEIGHT},
      {border, FALSE, FALSE, FALSE, IDCUR_ROW_HEIGHT},
      {border | kHeaderHitAcross, FALSE, FALSE, FALSE, IDCUR_COLUMN_WIDTH},
      {kHeaderHitInside, FALSE, TRUE, TRUE, IDCUR_GRID_MOVE_ITEMS},
      {kHeaderHitInside, FALSE, TRUE, FALSE, arrow},
      {0, FALSE, FALSE, TRUE, arrow},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CrosstabHeaderCursor(c.hits, c.painter, c.across, c.inSelection), c.cursor)
        << c.hits << " " << c.painter << " " << c.across << " " << c.inSelection;
}

}  // namespace

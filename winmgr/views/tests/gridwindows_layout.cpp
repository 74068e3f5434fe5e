// Grid windows in the sample's view window: the two classes' attributes, the window procedures'
// creation, their drawing window and scale put back (and left alone while printing), a paint while
// painting is suspended, a grid deleted with its paint still queued; the layout of panes and scroll
// bars as a table of splits, and the bars' positions and scrolls; the view modes; the reload of a
// grid with its record read failing.
#include <gtest/gtest.h>

#include <string>

#include "datamgr/enginestatus.h"
#include "datamgr/grids/axislevels.h"
#include "heap.h"
#include "utils/resource_ids.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridspecs.h"
#include "winmgr/views/gridviewmodes.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/printerstate.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewunits.h"

namespace {

// Builds grids in the pane of the sample's view window, sends them real window messages and
// compares panes, scroll bars and the program's current window, DCs and scale before, during and
// after. MakeGrid sizes the new window at once, and that first size message makes the grid lay
// itself out. What happens in the middle of a message or a refresh is seen through replaceable
// hooks: a root window that records a probe message, a scripted record reader, a record set
// refresher and a log of level measuring. These hooks are shared by the whole program, so TearDown
// takes them out again after each test.
constexpr char kTestGridClass[] = "GridWindowTest";
// A private message that the default procedure answers with 0, so an answer of 1 can only come
// from ProbeRoot.
constexpr UINT kProbe = WM_USER + 907;
constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kColumnPixels = 60;
constexpr int kRowPixels = 20;

// The WORD limits the size: at 15 twips a pixel, anything beyond 4369 pixels would wrap around.
WORD Twips(int pixels) {
  return static_cast<WORD>(pixels * GetTwipsPerPixel());
}

// The caller gets the definition and must end it with DestroyGridSpec; the parts made here are not
// kept anywhere else.
GridSpec* MakeSpec(int columns, int rows) {
  auto* across = new RTablePart;
  for (int i = 0; i < columns; ++i) across->AddTail(new TableColumn(kNoFieldId, "C", Twips(kColumnPixels)));
  auto* down = new RTablePart;
  for (int i = 0; i < rows; ++i) down->AddTail(new TableColumn(kNoFieldId, "", Twips(kRowPixels)));
  return new GridSpec(across, down, new GridDataPart, true);
}

// What a probe message found while it was handled.
struct Seen {
  HWND drawingWindow = nullptr;
  WORD scale = 0;
  // Counts the probes handled, so a message that never arrived is not mistaken for one that found
  // empty values.
  int probes = 0;
};
Seen g_seen;

// Reads the globals from inside the message, because the window procedure has already put them
// back by the time SendMessage returns.
class ProbeRoot : public RootWin {
 public:
  explicit ProbeRoot(HWND hwnd) : RootWin(hwnd) {}
  LONG WindowMessage(WinMessage* message) override {
    if (message->message != kProbe) return RootWin::WindowMessage(message);
    g_seen.drawingWindow = CurrentViewWindow;
    g_seen.scale = CurrentViewScale();
    ++g_seen.probes;
    return 1;
  }
};

mmBaseWin* MakeProbeRoot(HWND window, void*) {
  return new ProbeRoot(window);
}
// Stands for a root object that could not be made, without any need to exhaust memory.
mmBaseWin* MakeNothing(HWND, void*) {
  return nullptr;
}

SHORT g_readAnswers[4] = {};
int g_reads = 0;
SHORT ScriptedRead(BYTE*) {
  // Calls after the fourth go on getting the last answer, so a reader called too often shows up in
  // g_reads and not as a read past the array.
  const SHORT answer = g_readAnswers[g_reads < 4 ? g_reads : 3];
  ++g_reads;
  return answer;
}

// The view's display flags each time its record set was made again.
std::vector<WORD> g_flagsWhileRefreshed;
// Samples the flags during the refresh, since the fixed copy bit may be gone again when
// RefreshGrid returns.
int FlagsWhileRefreshed() {
  g_flagsWhileRefreshed.push_back(GetCurrentViewState()->displayFlags);
  return 1;
}

// The axis levels and flags each item was measured with.
class LevelLog : public LevelItemMeasures {
 public:
  // Only notes the call and leaves the item unmeasured; the order of the entries is the order in
  // which the levels were visited.
  void MeasureLevelItem(DocPartBase&, WORD, WORD, WORD level, WORD recompute, WORD column,
                        ValueItem&) override {
    calls.push_back({level, recompute, column});
  }
  std::vector<std::array<WORD, 3>> calls;
};

// Holds at most one grid at a time. A test that deletes its grid must set grid_ to null, or
// TearDown would delete it a second time.
class GridWindows : public viewtest::SampleWindow {
 protected:
  void SetUp() override {
    SampleWindow::SetUp();
    SetCurrentView(child_);
    pane_ = GetViewPane(child_);
    ASSERT_NE(pane_, nullptr);
  }
  void TearDown() override {
    DeleteViewGrid(grid_);
    grid_ = nullptr;
    SetGridRecordReader(nullptr);
    SetGridRecordSetRefresher(nullptr);
    SetLevelItemMeasures(nullptr);
    SetGridWindowRootMaker(nullptr);
    SampleWindow::TearDown();
  }
  // A grid of its own window in the pane, sized so that it lays itself out.
  Grid* MakeGrid(int columns, int rows, WORD bars) {
    GridSpec* spec = MakeSpec(columns, rows);
    grid_ = CreateEmbeddedGridWindow(pane_, spec);
    // The definition is needed only while the window is made; the grid lives on without it.
    DestroyGridSpec(spec);
    if (grid_ == nullptr) return nullptr;
    // Has to come before SetWindowPos, whose size message starts the layout that reads this field.
    grid_->ownScrollBars = bars;
    SetWindowPos(grid_->window, nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
    return grid_;
  }
  // Header sizes come in twips, while the pane rectangles they are compared with are in pixels.
  int HeaderHeight() const { return static_cast<int>(GetColumnHeaderHeight(grid_) / GetTwipsPerPixel()); }
  int HeaderWidth() const { return static_cast<int>(GetRowHeaderWidth(grid_) / GetTwipsPerPixel()); }
  HWND pane_ = nullptr;
  Grid* grid_ = nullptr;
};

TEST_F(GridWindows, BothClassesTakeClassDcDoubleClicksAndTheButtonShadowBackground) {
  ASSERT_TRUE(RegisterEmbeddedGridClass());
  ASSERT_TRUE(RegisterGridWindowClass(kTestGridClass));
  for (const char* name : {kEmbeddedGridClass, kTestGridClass}) {
    WNDCLASS read{};
    ASSERT_TRUE(GetClassInfo(ProgramInstance, name, &read)) << name;
    // CS_CLASSDC (0x40) together with CS_DBLCLKS (0x08); without the latter Windows sends no
    // double-click messages.
    EXPECT_EQ(read.style, 0x48u) << name;
    // A system colour given as a class brush is its index plus one: COLOR_BTNSHADOW is 16, hence
    // 17.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(read.hbrBackground), 17) << name;
    EXPECT_EQ(read.cbWndExtra, static_cast<int>(sizeof(LONG_PTR))) << name;
  }
}

TEST_F(GridWindows, AMessageBeforeTheObjectExistsGoesToTheDefaultProcedure) {
  // A window with the grid classes' bytes, still empty, as before WM_CREATE made its object.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  // The extra bytes start out as zero, and the default procedure of this class never fills them.
  // GridWindowProc, called directly below, therefore finds no object.
  wc.cbWndExtra = kRootWinBytes;
  wc.hInstance = ProgramInstance;
  wc.lpszClassName = "GridWindowBareTest";
  RegisterClass(&wc);
  HWND plain = CreateWindow("GridWindowBareTest", "", WS_CHILD, 0, 0, 10, 10, pane_, nullptr, ProgramInstance,
                            nullptr);
  ASSERT_NE(plain, nullptr);
  GridWindowProc(plain, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Hello"));
  char text[16] = {};
  GetWindowText(plain, text, sizeof text);
  EXPECT_STREQ(text, "Hello");
  EXPECT_EQ(GridWindowProc(plain, kProbe, 0, 0), 0) << "nothing but the default procedure answered";
  DestroyWindow(plain);
}

TEST_F(GridWindows, AWindowWhoseObjectCannotBeMadeIsRefused) {
  ASSERT_TRUE(RegisterGridWindowClass(kTestGridClass));
  // CreateWindow returns null when the window procedure refuses the creation message, so a missing
  // root object shows as a missing window.
  SetGridWindowRootMaker(&MakeNothing);
  EXPECT_EQ(
      CreateWindow(kTestGridClass, "", WS_CHILD, 0, 0, 50, 50, pane_, nullptr, ProgramInstance, nullptr),
      nullptr);
  // The embedded grid's construction without memory refuses its window the same way.
  {
    const MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    GridSpec* none = nullptr;
    EXPECT_EQ(CreateEmbeddedGridWindow(pane_, none), nullptr);
  }
  // Shown messages are counted for the whole program; one shown by the failures above must not
  // count in a later test.
  ResetShownMessages();
}

TEST_F(GridWindows, TheGridWindowIsTheDrawingWindowAt100PercentForTheMessageOnlyUnlessAPrintRuns) {
  ASSERT_TRUE(RegisterGridWindowClass(kTestGridClass));
  SetGridWindowRootMaker(&MakeProbeRoot);
  HWND window =
      CreateWindow(kTestGridClass, "", WS_CHILD, 0, 0, 50, 50, pane_, nullptr, ProgramInstance, nullptr);
  ASSERT_NE(window, nullptr);
  ViewState* state = State();
  // A scale other than 100 %, so that both the switch and the return can be told from doing
  // nothing.
  state->scaleWord = 21;
  SetCurrentView(child_);
  HWND drawing = CurrentViewWindow;
  HDC dc = CurrentViewDC;

  struct Case {
    const char* name;
    bool printing;
    HWND during;
    WORD scaleDuring;
  };
  // On the screen the probe finds the grid window and 100 %. During a print it must find the
  // view's window and 21, as if no switch had been made.
  const Case cases[] = {{"on the screen", false, window, kViewScaleFull},
                        {"while printing", true, drawing, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HDC printer = c.printing ? CreateCompatibleDC(nullptr) : nullptr;
    const HDC keptDrawing = DrawingDC;
    // A set PrintingDC is what marks a running print; DrawingDC is the same DC then, and the
    // message must not replace it.
    if (c.printing) PrintingDC = DrawingDC = printer;
    g_seen = Seen{};
    EXPECT_EQ(SendMessage(window, kProbe, 0, 0), 1);
    EXPECT_EQ(g_seen.probes, 1);
    EXPECT_EQ(g_seen.drawingWindow, c.during);
    EXPECT_EQ(g_seen.scale, c.scaleDuring);
    EXPECT_EQ(CurrentViewWindow, drawing) << "the drawing window is put back";
    EXPECT_EQ(state->scaleWord, 21) << "the scale is put back";
    if (c.printing) {
      EXPECT_EQ(DrawingDC, printer) << "a print goes on drawing on its DC";
      // Both globals let go of the memory DC before it is deleted, so the next message does not
      // meet a dead handle.
      PrintingDC = nullptr;
      DrawingDC = keptDrawing;
      DeleteDC(printer);
    }
    EXPECT_EQ(CurrentViewDC, dc);
  }
  DestroyWindow(window);
}

TEST_F(GridWindows, TheEmbeddedGridPutsTheViewsDcsAndDrawingWindowBack) {
  ASSERT_NE(MakeGrid(3, 4, 0), nullptr);
  SetCurrentView(child_);
  const HWND window = CurrentViewWindow;
  const HDC current = CurrentViewDC;
  const HDC drawing = DrawingDC;
  const HDC reference = TextReferenceDC;
  InvalidateRect(grid_->window, nullptr, TRUE);
  // UpdateWindow paints at once and not from the queue, so the checks below come after a finished
  // paint and a finished size message.
  UpdateWindow(grid_->window);
  SendMessage(grid_->window, WM_SIZE, 0, MAKELPARAM(kWidth, kHeight));
  EXPECT_EQ(CurrentViewWindow, window);
  EXPECT_EQ(CurrentViewDC, current);
  EXPECT_EQ(DrawingDC, drawing);
  EXPECT_EQ(TextReferenceDC, reference);
  // With no view current the grid's view is current for the message only.
  ReleaseCurrentView();
  // The same message as before, but now there is nothing to put back: the view window and state
  // must end up empty again, not left on the grid's view.
  SendMessage(grid_->window, WM_SIZE, 0, MAKELPARAM(kWidth, kHeight));
  EXPECT_EQ(CurrentViewStateHandle, nullptr);
  EXPECT_EQ(CurrentViewWindow, nullptr);
}

TEST_F(GridWindows, APaintWhileTheViewPaintsNothingWaitsInTheViewsRegion) {
  ASSERT_NE(MakeGrid(3, 4, 0), nullptr);
  // Paints left over from making the grid are done first; otherwise the region collected below
  // would be larger than the one rectangle.
  UserPumpUntilIdle();
  ViewState* state = State();
  // Both flags are set here, but the test later clears only the view's. The grid's own flag is
  // expected to go with the first paint after that.
  grid_->flags |= kGridPaintingSuspended;
  state->displayFlags |= kViewPaintingSuspended;
  const RECT missed{10, 12, 50, 40};
  InvalidateRect(grid_->window, &missed, FALSE);
  UpdateWindow(grid_->window);
  ASSERT_NE(state->pendingUpdate, nullptr);
  RECT box{};
  GetRgnBox(static_cast<HRGN>(state->pendingUpdate), &box);
  // The bounding box is compared without an offset: the kept region uses the same coordinates as
  // the rectangle invalidated in the grid window.
  EXPECT_TRUE(EqualRect(&box, &missed));
  RECT left{};
  // An update area left in place would make Windows send WM_PAINT again and again for as long as
  // painting is suspended.
  EXPECT_FALSE(GetUpdateRect(grid_->window, &left, FALSE)) << "the window counts as painted";
  EXPECT_NE(grid_->flags & kGridPaintingSuspended, 0);
  // Once the view paints again the grid paints too.
  DeleteObject(static_cast<HRGN>(state->pendingUpdate));
  // The region was deleted just above, so the state must not keep its handle; null also lets the
  // check below show that no new region was collected.
  state->pendingUpdate = nullptr;
  state->displayFlags &= static_cast<WORD>(~kViewPaintingSuspended);
  InvalidateRect(grid_->window, &missed, FALSE);
  UpdateWindow(grid_->window);
  EXPECT_EQ(state->pendingUpdate, nullptr);
  EXPECT_EQ(grid_->flags & kGridPaintingSuspended, 0);
}

TEST_F(GridWindows, AGridDeletedWithItsPaintQueuedIsNeverReached) {
  ASSERT_NE(MakeGrid(3, 4, 0), nullptr);
  HWND window = grid_->window;
  InvalidateRect(window, nullptr, TRUE);
  // A posted message waits in the queue, as the paint does, so both are delivered only after the
  // grid object is gone.
  PostMessage(window, kProbe, 0, 0);
  // The grid's owner lets go of it before deleting it; what is queued meets no grid.
  ForgetEmbeddedGrid(window);
  delete grid_;
  grid_ = nullptr;
  UserPumpUntilIdle();
  EXPECT_EQ(GetRootWin(window), nullptr);
  // The window outlived its grid, and TearDown no longer knows of it, so it is destroyed here.
  DestroyWindow(window);
}

struct LayoutCase {
  const char* name;
  WORD bars;
  // Measured from the window's left edge, row headers included, so it can be compared directly
  // with a pane's right edge.
  WORD split;  // across, in pixels; 0 none
  bool secondColumn;
  bool secondBarShown;
};

TEST_F(GridWindows, PanesAndScrollBarsFollowTheSplitAsATable) {
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
  const LayoutCase cases[] = {
      {"no split", 1, 0, false, false},
      {"a split inside the width", 1, 200, true, true},
      {"a split beyond the width", 1, 500, false, false},
      {"a grid in a form, without bars", 0, 0, false, false},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // 8 columns of 60 pixels and 30 rows of 20 make 480 by 600, more than the 400 by 300 window,
    // so the panes end at the window or bar edge and not at the last cell.
    ASSERT_NE(MakeGrid(8, 30, c.bars), nullptr);
    grid_->columnSplit = c.split;
    LayoutGridPanes(grid_);
    const int top = HeaderHeight();
    const int left = HeaderWidth();
    // With a bar 17 pixels wide, 383 pixels are usable: a split at 200 leaves room for a second
    // pane, one at 500 does not.
    const int usable = kWidth - (c.bars != 0 ? barWidth : 0);
    const int bottom = kHeight - (c.bars != 0 ? barHeight : 0);
    const RECT& first = grid_->dataPanes[0]->rect;
    const RECT& second = grid_->dataPanes[1]->rect;
    EXPECT_EQ(first.left, left);
    EXPECT_EQ(first.top, top);
    EXPECT_EQ(first.bottom, bottom);
    EXPECT_EQ(first.right, c.secondColumn ? c.split : usable);
    EXPECT_EQ(second.right > second.left, c.secondColumn);
    if (c.secondColumn) {
      // The split box takes its own width between the panes, so the second pane starts after it
      // and not at the split.
      EXPECT_EQ(second.left, c.split + kGridSplitBoxSize);
      EXPECT_EQ(second.right, usable);
    }
    const RECT columnHeader{first.left, 0, first.right, top};
    const RECT rowHeader{0, top, left, bottom};
    const RECT corner{0, 0, left, top};
    EXPECT_TRUE(EqualRect(&grid_->columnHeaders[0]->rect, &columnHeader));
    EXPECT_TRUE(EqualRect(&grid_->rowHeaders[0]->rect, &rowHeader));
    EXPECT_TRUE(EqualRect(&grid_->corner->rect, &corner));
    // Ids 0 and 1 are the horizontal bars of the first and second column panes, 2 and 3 the
    // vertical ones. All four controls exist in every case, and only their visibility changes; bar
    // 3 stays hidden because no case splits the rows.
    for (int id = 0; id < 4; ++id) {
      const ControlWin* bar = grid_->scrollBars[id];
      ASSERT_NE(bar, nullptr);
      ASSERT_NE(bar->control, nullptr);
      EXPECT_EQ(GetDlgCtrlID(bar->control), id);
      EXPECT_EQ(GetParent(bar->control), grid_->window);
      EXPECT_EQ((GetWindowLong(bar->control, GWL_STYLE) & SBS_VERT) != 0, id >= 2);
      const bool shown = c.bars != 0 && (id == 0 || id == 2 || (id == 1 && c.secondBarShown));
      EXPECT_EQ(IsWindowVisible(bar->control) != FALSE, shown) << "bar " << id;
    }
    if (c.bars != 0) {
      const RECT& bar = grid_->scrollBars[0]->rect;
      EXPECT_EQ(bar.top, kHeight - barHeight);
      // The split box lies at the band's start without a split, at its end with a hidden one.
      EXPECT_EQ(bar.left, c.split != 0 ? 0 : kGridSplitBoxSize);
      // The split at 500 lies past the usable width, so the bar gives up the box's width less one
      // pixel at its right end. In the other cases it ends level with the first data pane.
      EXPECT_EQ(bar.right, c.split > usable ? usable - (kGridSplitBoxSize - 1) : first.right);
    }
    DeleteViewGrid(grid_);
    grid_ = nullptr;
  }
}

TEST_F(GridWindows, TheBarStandsAtTheFirstVisibleItemsShareOfTheItems) {
  ASSERT_NE(MakeGrid(200, 4, 1), nullptr);
  GridPane* columns = grid_->columnHeaders[0];
  ASSERT_NE(columns->firstVisible, nullptr);
  // Moving the position directly does not touch the bars, which is why they are updated by hand
  // below.
  for (int i = 0; i < 50; ++i) columns->firstVisible->StepNext();
  UpdateGridScrollBars(TRUE, FALSE, grid_);
  HWND bar = grid_->scrollBars[0]->control;
  int low = -1;
  int high = -1;
  GetScrollRange(bar, SB_CTL, &low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 100);
  // Item 50 of 200 is a quarter of the way, which is 25 on the bar's range of 0 to 100.
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 25);
}

TEST_F(GridWindows, AScrollFromTheGridsOwnBarMovesTheHeaderPaneItsIdNames) {
  ASSERT_NE(MakeGrid(20, 40, 1), nullptr);
  UserPumpUntilIdle();
  struct Case {
    const char* name;
    int bar;
    WORD code;
    // The cases share one grid, so a line scroll counts from where the pane stands. The thumb case
    // goes to a share of the whole and does not depend on the row scroll before it.
    DWORD first;  // the header pane's first visible item after
    int position;
  };
  const Case cases[] = {
      {"rows a line down", 2, SB_LINEDOWN, 1, 2},
      {"rows to the middle", 2, SB_THUMBPOSITION, 20, 50},
      {"columns a line on", 0, SB_LINEDOWN, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND bar = grid_->scrollBars[c.bar]->control;
    ASSERT_NE(bar, nullptr);
    const UINT message = c.bar >= 2 ? WM_VSCROLL : WM_HSCROLL;
    // The high word is the thumb position and matters only for SB_THUMBPOSITION: 50 of 100 over 40
    // rows is row 20. A line down gives 1 of 40 rows, 2.5 cut to 2, and 1 of 20 columns, 5.
    SendMessage(grid_->window, message, MAKEWPARAM(c.code, 50), reinterpret_cast<LPARAM>(bar));
    const GridPane* header = c.bar >= 2 ? grid_->rowHeaders[0] : grid_->columnHeaders[0];
    EXPECT_EQ(header->firstVisible->Index(), c.first);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.position);
  }
  // A scroll message from elsewhere is not the grid's.
  WinMessage other{0, SB_LINEDOWN, WM_VSCROLL, grid_->window};
  EXPECT_FALSE(grid_->ScrollFromOwnBar(other));
}

TEST_F(GridWindows, AViewModeInForceChangesNothingAndTheWayBackIsBrowseAt100Percent) {
  ASSERT_NE(MakeGrid(3, 4, 1), nullptr);
  ViewState* state = State();
  // Any value but 0 will do: the change of mode is expected to take the view back to the top.
  state->scrollOriginY = 300;
  ASSERT_EQ(SetGridViewMode(kViewModePreview, TRUE, grid_), 1);
  EXPECT_EQ(grid_->viewMode, kViewModePreview);
  EXPECT_NE(state->modeWord & kViewModePreview, 0);
  EXPECT_EQ(state->scaleWord, GetScaleTableEntry(1));
  EXPECT_EQ(state->scrollOriginY, 0);
  for (const ControlWin* bar : grid_->scrollBars) EXPECT_EQ(bar->control, nullptr) << "its window goes";
  // Again in the same mode: nothing moves.
  state->scaleWord = 21;
  state->scrollOriginY = 300;
  EXPECT_EQ(SetGridViewMode(kViewModePreview, TRUE, grid_), 0);
  EXPECT_EQ(state->scaleWord, 21);
  EXPECT_EQ(state->scrollOriginY, 300);

  MSG stale{};
  // Commands already waiting for the main frame are thrown away, so the one found after the exit
  // was posted by the exit.
  while (PeekMessage(&stale, MainFrameWindow, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
  }
  ExitGridViewMode(TRUE, grid_);
  EXPECT_EQ(grid_->viewMode, 0);
  EXPECT_EQ(state->modeWord & (kViewModePreview | kViewModeDesign), 0);
  EXPECT_NE(state->modeWord & kViewModeBrowse, 0);
  EXPECT_EQ(state->scaleWord, kViewScaleFull);
  EXPECT_EQ(state->scrollOriginY, 0);
  EXPECT_NE(grid_->scrollBars[0]->control, nullptr) << "the bars are laid out again";
  MSG posted{};
  // Taken out of the queue and not just looked at, so the command is not carried out by a later
  // message pump.
  ASSERT_TRUE(PeekMessage(&posted, MainFrameWindow, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(posted.wParam), IDM_STYLE_PROPERTIES);
  EXPECT_EQ(posted.lParam, 1);
}

struct ReadCase {
  const char* name;
  SHORT answers[3];
  int queued;  // message answers queued
  // Given out in order, one for each question shown while the refresh runs.
  int answer[2];
  int reads;
  int messages;
  int result;
  // Whether the current row is still set afterwards; a read that fails for good drops it.
  bool keepsCell;
  // The default lets the other cases leave the field out; only the last one sets it.
  bool dataHidden = false;
};

TEST_F(GridWindows, AFailedReadIsAskedAboutWhenBusyAndToldOnceOtherwise) {
  const ReadCase cases[] = {
      {"read at once", {kEngineOk}, 0, {}, 1, 0, 1, true},
      {"busy, then Cancel", {kEngineBusy, kEngineBusy}, 1, {IDCANCEL}, 1, 1, 0, false},
      {"busy, Retry, then read", {kEngineBusy, kEngineOk}, 1, {IDRETRY}, 2, 1, 1, true},
      {"another failure", {kEngineFileError, kEngineFileError}, 1, {IDOK}, 1, 1, 0, false},
      {"no data shown: nothing read", {kEngineFileError}, 0, {}, 0, 0, 1, true, true},
  };
  // A busy record is asked about and read again on Retry: busy, Retry, read makes two reads, one
  // message and the result 1. Cancel, or any other failure, ends after one read with 0. When the
  // view shows no data, the failing reader is not called at all and the refresh still succeeds.
  SetGridRecordReader(&ScriptedRead);
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(MakeGrid(3, 4, 1), nullptr);
    auto* rows = new RowPart(Twips(kRowPixels));
    RecordItem* row = ConstructRecordItem(rows);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->record, nullptr);
    // The current row becomes a record row (a part's row would be assigned into, keeping its kind).
    AssignItemPair(&grid_->dataPart->current, nullptr, nullptr);
    AssignItemPair(&grid_->dataPart->current, grid_->columnHeaders[0]->firstVisible, row);
    delete row;
    // The fourth slot repeats the third answer, because the reader stays on that slot once the
    // script has run out.
    for (int i = 0; i < 4; ++i) g_readAnswers[i] = i < 3 ? c.answers[i] : c.answers[2];
    g_reads = 0;
    ResetShownMessages();
    // Queued before the refresh, because the question is asked from inside it.
    for (int i = 0; i < c.queued; ++i) ShowMessageAnswer(c.answer[i]);
    const WORD flags = State()->displayFlags;
    if (c.dataHidden) State()->displayFlags |= kViewNoDataInDesign;
    EXPECT_EQ(RefreshGrid(0, 0, grid_), c.result);
    // Put back before the checks, so the hidden data flag cannot reach the next case or the
    // deletion of the grid.
    State()->displayFlags = flags;
    EXPECT_EQ(g_reads, c.reads);
    EXPECT_EQ(GetShownMessageCount(), c.messages);
    if (c.messages > 0 && c.answers[0] == kEngineBusy) {
      EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_RECORD_BUSY));
    }
    EXPECT_EQ(grid_->dataPart->current.second != nullptr, c.keepsCell);
    // The current row was built over rows, so the pair is emptied and the grid deleted before rows
    // itself goes.
    AssignItemPair(&grid_->dataPart->current, nullptr, nullptr);
    DeleteViewGrid(grid_);
    grid_ = nullptr;
    delete rows;
  }
  ResetShownMessages();
}

TEST_F(GridWindows, TheViewCountsAsAFixedCopyOnlyWhileARefreshMakesItsRecordSet) {
  struct Case {
    const char* name;
    WORD before;
  };
  const Case cases[] = {{"not a fixed copy before", 0}, {"a fixed copy already", kViewFixedCopy}};
  SetGridRecordSetRefresher(&FlagsWhileRefreshed);
  ASSERT_NE(MakeGrid(3, 4, 1), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WORD flags = State()->displayFlags;
    // The bit is cleared first and then set from the table, so each case starts from a known state
    // whatever the view had before.
    State()->displayFlags = static_cast<WORD>((flags & ~kViewFixedCopy) | c.before);
    g_flagsWhileRefreshed.clear();
    RefreshGrid(1, 0, grid_);
    ASSERT_EQ(g_flagsWhileRefreshed.size(), 1U);
    EXPECT_NE(g_flagsWhileRefreshed[0] & kViewFixedCopy, 0);
    // The earlier state has to come back, which is more than clearing the bit: a view that was a
    // fixed copy before must still be one.
    EXPECT_EQ(State()->displayFlags & kViewFixedCopy, c.before);
    State()->displayFlags = flags;
  }
}

TEST_F(GridWindows, ARefreshMeasuresTheNestedAxisLevelsWithItsLevelFlag) {
  ASSERT_NE(MakeGrid(3, 4, 1), nullptr);
  auto* nested = new CompositeAxisPart;
  // Two levels in use, each given one item below, so each level is expected to be measured exactly
  // once.
  nested->levelCount = 2;
  for (auto& entry : nested->layout.entries) entry.part = new RTablePart;
  nested->layout.entries[0].part->AddTail(new TableColumn(kNoFieldId, "a", Twips(40)));
  nested->layout.entries[1].part->AddTail(new TableColumn(kNoFieldId, "b", Twips(40)));
  DocPartBase* plain = grid_->axisParts[1];
  // The nested part only stands in for the grid's own row axis. The plain one is kept aside and
  // put back before the nested part is deleted, so the grid never holds a deleted part.
  grid_->axisParts[1] = nested;
  LevelLog log;
  SetLevelItemMeasures(&log);
  RefreshGrid(1, 0, grid_);
  grid_->axisParts[1] = plain;
  delete nested;
  // Only the nested row axis is measured, as rows, deepest level first.
  const std::vector<std::array<WORD, 3>> expected = {{2, 1, 0}, {1, 1, 0}};
  EXPECT_EQ(log.calls, expected);
}

}  // namespace

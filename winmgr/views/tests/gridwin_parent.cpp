// A grid in a grid window of its own class under a parent window of the test: a press on a cell
// tells the parent which cell is current, and a parent that refuses it leaves nothing pressed (no
// capture, no cell drag) while one that takes it leaves the drag running until the release; the
// grid's notices reach the parent with their two or three words and bring back its answer; the
// DC the grid prepares (its own or a caller's) is mapped to twips and stands in as the program's
// drawing DCs at 100 % until its last use is given back, and a disabled grid prepares none.
#include <gtest/gtest.h>

#include <vector>

#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/gridheaders.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/tests/viewwindow_testing.h"

namespace {

// Runs a real grid window under a parent whose procedure logs each grid notice in g_heard and
// answers it with g_answer. A test sets g_answer, drives the grid by a mouse message or a direct
// call, then compares the log with the grid's own state. The fixture builds the definition once
// per test and can put a new grid window over it with another option word. The DC tests count uses
// instead: each successful PrepareGridDC needs its ReleaseOwnDC, and the program's DC globals and
// the view's scale show when the last use has ended.
constexpr char kParentClass[] = "GridWinParentTest";
constexpr int kColumnPixels = 60;
constexpr int kRowPixels = 20;

// Table sizes are kept in twips in a WORD: at 15 twips a pixel, 60 pixels become 900. A product
// above 65535 would lose its high bits in the cast.
WORD Twips(int pixels) {
  return static_cast<WORD>(pixels * GetTwipsPerPixel());
}

struct Heard {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Copied while the message is handled, so a test can read the words after the call without
  // following lParam again.
  GridWinWords words;  // what lParam pointed at, for the three-word notices
};
std::vector<Heard> g_heard;
// What the parent answers to every notice; for a cell change 0 is a refusal. SetUp puts it back to
// 1, so a test that needs another answer sets it itself.
LRESULT g_answer = 1;

// The notices must be told apart before lParam is read: in the first two it holds plain words, in
// the other two a pointer. Everything else has to reach DefWindowProc, or the parent window could
// not even be created.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kGridWinCellChanged || message == kGridWinNotice) {
    g_heard.push_back({message, wParam, lParam, {}});
    return g_answer;
  }
  if (message == kGridWinWordsNotice || message == kGridWinFlaggedWordsNotice) {
    g_heard.push_back({message, wParam, lParam, *reinterpret_cast<const GridWinWords*>(lParam)});
    return g_answer;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class GridWinParent : public viewtest::SampleWindow {
 protected:
  void SetUp() override {
    SampleWindow::SetUp();
    SetCurrentView(child_);
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = ProgramInstance;
    wc.lpszClassName = kParentClass;
    WNDCLASS existing{};
    // The class stays registered after a test, and registering the same name again would fail, so
    // only the first test of the run registers it.
    if (!GetClassInfo(ProgramInstance, kParentClass, &existing)) {
      ASSERT_NE(RegisterClass(&wc), 0);
    }
    parent_ = CreateWindow(kParentClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 500, 400, child_, nullptr,
                           ProgramInstance, nullptr);
    ASSERT_NE(parent_, nullptr);
    auto* across = new RTablePart;
    for (int i = 0; i < 6; ++i) across->AddTail(new TableColumn(kNoFieldId, "C", Twips(kColumnPixels)));
    auto* down = new RTablePart;
    for (int i = 0; i < 12; ++i) down->AddTail(new TableColumn(kNoFieldId, "", Twips(kRowPixels)));
    spec_ = new GridSpec(across, down, new GridDataPart, true);
    MakeGridWin(kGridWinCellSelection);
    ASSERT_NE(grid_, nullptr);
    // Belongs to the grid made just above. A test that calls MakeGridWin again must take its panes
    // from grid_ anew, as the heading test does.
    data_ = grid_->dataPanes[0];
    ASSERT_NE(data_, nullptr);
    ASSERT_GT(data_->rect.right, data_->rect.left);
    // Last in the setup, so that notices sent while the grid was being made do not count in a test
    // that expects exactly one.
    g_heard.clear();
    g_answer = 1;
  }
  // A grid window over the definition with the option word, in place of the one before.
  void MakeGridWin(DWORD optionWord) {
    // The old window goes first, while the definition it was made over still exists; the same
    // spec_ then serves the next grid.
    if (grid_ != nullptr) DestroyWindow(grid_->window);
    grid_ = CreateGridWin(parent_, RECT{0, 0, 400, 300}, spec_, optionWord);
    UserPumpUntilIdle();
  }
  void TearDown() override {
    // Destroying the parent takes the grid window, its child, along. The definition goes only
    // after that, so no living grid window is left over it.
    if (parent_ != nullptr) DestroyWindow(parent_);
    DestroyGridSpec(spec_);
    g_heard.clear();
    SampleWindow::TearDown();
  }
  // The middle of the cell (column, row) in the grid window.
  LPARAM CellPoint(int column, int row) const {
    // Cell (1, 3) gives left + 60 + 30 and top + 60 + 10, measured from the data pane and not from
    // the window, whose edges hold the headings. It holds only while the pane is not scrolled.
    return MAKELPARAM(data_->rect.left + column * kColumnPixels + kColumnPixels / 2,
                      data_->rect.top + row * kRowPixels + kRowPixels / 2);
  }
  HWND parent_ = nullptr;
  GridSpec* spec_ = nullptr;
  GridWin* grid_ = nullptr;
  GridPane* data_ = nullptr;
};

TEST_F(GridWinParent, APressTellsTheParentAndARefusalLeavesNoPendingPress) {
  const struct {
    const char* name;
    LRESULT answer;
    bool pending;
  } cases[] = {
      {"the parent takes the cell: the drag runs until the release", 1, true},
      {"the parent refuses it: nothing is left pressed", 0, false},
  };
  // Each case presses another cell, (1, 3) and then (2, 4), so the second press is a change of
  // cell as well.
  int column = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_heard.clear();
    g_answer = c.answer;
    const int row = 2 + column;
    SendMessage(grid_->window, WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(column, row));
    UserPumpUntilIdle();
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].message, kGridWinCellChanged);
    EXPECT_EQ(reinterpret_cast<HWND>(g_heard[0].wParam), grid_->window);
    EXPECT_EQ(LOWORD(g_heard[0].lParam), column);
    EXPECT_EQ(HIWORD(g_heard[0].lParam), row);
    ASSERT_NE(grid_->dataPart->current.first, nullptr);
    // Checked in both cases: a refusal ends the press, but the pressed column stays the current
    // one.
    EXPECT_EQ(grid_->dataPart->current.first->Index(), static_cast<DWORD>(column));
    EXPECT_EQ(data_->dragState != 0, c.pending);
    EXPECT_EQ(GetCapture() == grid_->window, c.pending);
    // Sent after a refusal too, where no drag is running; the release must then leave the drag
    // state at 0 and the capture free.
    SendMessage(grid_->window, WM_LBUTTONUP, 0, CellPoint(column, row));
    UserPumpUntilIdle();
    EXPECT_EQ(data_->dragState, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    ++column;
  }
}

TEST_F(GridWinParent, TheNoticeCarriesItsTwoWordsAndBringsBackTheParentsAnswer) {
  // Neither 0 nor 1, so an answer reduced to yes or no on its way back would show.
  g_answer = 42;
  EXPECT_EQ(grid_->NotifyParent(3, 7), 42);
  ASSERT_EQ(g_heard.size(), 1u);
  EXPECT_EQ(g_heard[0].message, kGridWinNotice);
  EXPECT_EQ(reinterpret_cast<HWND>(g_heard[0].wParam), grid_->window);
  // The first word travels in the low half and the second in the high half: 3 and 7 arrive as
  // 0x00070003.
  EXPECT_EQ(g_heard[0].lParam, MAKELPARAM(3, 7));
  EXPECT_EQ(grid_->OptionWord(), kGridWinCellSelection);
  EXPECT_NE(grid_->ControlFlags(), 0) << "a grid window is no view's grid";
}

TEST_F(GridWinParent, TheThreeWordNoticesCarryTheirWordsAndBringBackTheParentsAnswer) {
  const struct {
    // Chooses which of the two messages is sent; the three words travel the same way in both.
    BOOL flag;
    UINT message;
    GridWinWords words;
    LRESULT answer;
  } cases[] = {
      {FALSE, kGridWinWordsNotice, {1, 2, 3}, 5},
      {TRUE, kGridWinFlaggedWordsNotice, {0xFFFF, 0, 0x8000}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    g_heard.clear();
    g_answer = c.answer;
    // The second case sends 0xFFFF and 0x8000, which would come back changed if a word were cut
    // short, and expects the answer 0 to be passed on like any other.
    EXPECT_EQ(grid_->NotifyGridParent(c.flag, c.words.a, c.words.b, c.words.c), c.answer);
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].message, c.message);
    EXPECT_EQ(reinterpret_cast<HWND>(g_heard[0].wParam), grid_->window);
    EXPECT_EQ(g_heard[0].words.a, c.words.a);
    EXPECT_EQ(g_heard[0].words.b, c.words.b);
    EXPECT_EQ(g_heard[0].words.c, c.words.c);
  }
  EXPECT_EQ(grid_->AnswersOne(), 0) << "a grid window answers the query as no view's grid does";
}

// The DC prepared for the grid is in twips (1440 units an inch at the device's resolution).
void ExpectTwips(HDC dc) {
  // The mapping rests on the ratio of the two extents: at 96 pixels an inch, 1440 units cover 96
  // pixels, which is 15 twips a pixel.
  EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);
  SIZE extent{};
  GetWindowExtEx(dc, &extent);
  EXPECT_EQ(extent.cx, 1440);
  EXPECT_EQ(extent.cy, 1440);
  SIZE viewport{};
  GetViewportExtEx(dc, &viewport);
  EXPECT_EQ(viewport.cx, GetDeviceCaps(dc, LOGPIXELSX));
  EXPECT_EQ(viewport.cy, GetDeviceCaps(dc, LOGPIXELSY));
}

TEST_F(GridWinParent, ThePreparedDcIsInTwipsAndTheDrawingDcUntilItsLastUse) {
  HDC before = DrawingDC;
  HDC referenceBefore = TextReferenceDC;
  ViewState* state = GetCurrentViewState();
  ASSERT_NE(state, nullptr);
  // Starts at twice the full scale, so that both the change to 100 % and the later return can be
  // seen.
  state->scaleWord = static_cast<WORD>(kViewScaleFull * 2);
  HDC own = grid_->PrepareGridDC(nullptr);
  ASSERT_NE(own, nullptr);
  ExpectTwips(own);
  EXPECT_EQ(DrawingDC, own);
  EXPECT_EQ(TextReferenceDC, own);
  EXPECT_EQ(DrawCacheDC, own);
  EXPECT_EQ(state->scaleWord, kViewScaleFull);
  EXPECT_EQ(grid_->PrepareGridDC(nullptr), own) << "the same DC, one use more";
  grid_->ReleaseOwnDC(FALSE);
  EXPECT_EQ(DrawingDC, own) << "one use is left";
  // A caller's DC takes the own DC's place and holds the kept DCs past the own DC's last use.
  HDC print = CreateCompatibleDC(nullptr);
  EXPECT_EQ(grid_->PrepareGridDC(print), print);
  ExpectTwips(print);
  EXPECT_EQ(DrawingDC, print);
  EXPECT_EQ(TextReferenceDC, print);
  HDC print2 = CreateCompatibleDC(nullptr);
  EXPECT_EQ(grid_->PrepareGridDC(print2), own) << "one caller's DC at a time: the own DC serves";
  // The own DC has two uses here: one left from the start and one from the call with print2. Both
  // end with FALSE; TRUE ends the use of the caller's DC.
  grid_->ReleaseOwnDC(FALSE);
  grid_->ReleaseOwnDC(FALSE);
  // The own DC has no use left, but print is still held, so the globals are not yet put back.
  EXPECT_NE(DrawingDC, before);
  grid_->ReleaseOwnDC(TRUE);
  EXPECT_EQ(DrawingDC, before);
  EXPECT_EQ(TextReferenceDC, referenceBefore);
  EXPECT_EQ(state->scaleWord, kViewScaleFull * 2);
  // The test made both memory DCs and deletes them itself, after the globals have stopped naming
  // print.
  DeleteDC(print2);
  DeleteDC(print);
  state->scaleWord = kViewScaleFull;
  // A release without a use changes nothing.
  grid_->ReleaseOwnDC(FALSE);
  EXPECT_EQ(DrawingDC, before);
}

TEST_F(GridWinParent, TheOwnDcGoesBackWithItsLastUseWhileACallersDcIsHeld) {
  HDC before = DrawingDC;
  HDC print = CreateCompatibleDC(nullptr);
  // The caller's DC comes first here, so the own DC is prepared on top of it and given back
  // beneath it.
  ASSERT_EQ(grid_->PrepareGridDC(print), print);
  HDC own = grid_->PrepareGridDC(nullptr);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own, print);
  ExpectTwips(own);
  grid_->ReleaseOwnDC(FALSE);
  EXPECT_EQ(GetMapMode(own), MM_TEXT) << "the own DC went back to the window";
  EXPECT_EQ(DrawingDC, print) << "the caller's DC, still held, draws in place of the one given back";
  EXPECT_EQ(TextReferenceDC, print);
  EXPECT_EQ(DrawCacheDC, print);
  // The mapping was lost when the DC was given back, so a new first use has to set it up again.
  HDC again = grid_->PrepareGridDC(nullptr);
  ASSERT_NE(again, nullptr);
  ExpectTwips(again);
  grid_->ReleaseOwnDC(FALSE);
  EXPECT_EQ(DrawingDC, print);
  grid_->ReleaseOwnDC(TRUE);
  EXPECT_EQ(DrawingDC, before);
  DeleteDC(print);
}

TEST_F(GridWinParent, ADisabledGridLeavesTheDrawingDcsAndTheScaleAlone) {
  HDC before = DrawingDC;
  HDC referenceBefore = TextReferenceDC;
  HDC cacheBefore = DrawCacheDC;
  ViewState* state = GetCurrentViewState();
  ASSERT_NE(state, nullptr);
  state->scaleWord = static_cast<WORD>(kViewScaleFull * 2);
  grid_->disabled = TRUE;
  HDC print = CreateCompatibleDC(nullptr);
  // Both ways of asking are tried. Neither counts as a use, so no ReleaseOwnDC follows.
  for (HDC given : {HDC{nullptr}, print}) {
    EXPECT_EQ(grid_->PrepareGridDC(given), nullptr);
    EXPECT_EQ(DrawingDC, before);
    EXPECT_EQ(TextReferenceDC, referenceBefore);
    EXPECT_EQ(DrawCacheDC, cacheBefore);
    EXPECT_EQ(state->scaleWord, kViewScaleFull * 2);
  }
  EXPECT_EQ(GetMapMode(print), MM_TEXT) << "the caller's DC is left as it came";
  DeleteDC(print);
  grid_->disabled = FALSE;
  state->scaleWord = kViewScaleFull;
}

TEST_F(GridWinParent, TheColumnHeadingsHitWhatTheOptionWordLets) {
  // Other bits of the hit word are masked out of the table's comparisons; the near bit is checked
  // on its own.
  constexpr WORD kHits = kHeaderHitInside | kHeaderHitEdge;
  const struct {
    const char* name;
    DWORD options;
    bool selected;  // the first column is the heading selection
    WORD inside;    // what a press inside the first heading hits (of kHits)
    WORD border;    // and 2 pixels past its border
  } cases[] = {
      {"no heading options: nothing", kGridWinCellSelection, false, 0, 0},
      {"heading selection: the heading, no border", kGridWinHeadingSelection, false, kHeaderHitInside, 0},
      {"heading sizing: the border only", kGridWinHeadingSizing, false, 0, kHeaderHitEdge},
      {"both", kGridWinHeadingSelection | kGridWinHeadingSizing, false, kHeaderHitInside, kHeaderHitEdge},
      {"a selected heading: lost", kGridWinHeadingSelection | kGridWinHeadingSizing, true, 0, kHeaderHitEdge},
      {"a selected heading kept by its option",
       kGridWinHeadingSelection | kGridWinHeadingSizing | kGridWinKeepsSelection, true, kHeaderHitInside,
       kHeaderHitEdge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The option word is given when the window is made, so each case needs a new grid.
    MakeGridWin(c.options);
    ASSERT_NE(grid_, nullptr);
    GridPane* headings = grid_->columnHeaders[0];
    ASSERT_NE(headings, nullptr);
    DocPartBase* axis = headings->axis;
    if (c.selected) {
      // The same position as start and end selects just the first column.
      const PartPosition first(*axis->SeekIndex(0));
      SetAxisSelection(axis, &first, &first);
    }
    const int middle = (headings->rect.bottom - headings->rect.top) / 2;
    const WORD inside = HitTestHeader(POINT{kColumnPixels / 2, middle}, FALSE, FALSE, headings);
    EXPECT_EQ(inside & kHits, c.inside);
    EXPECT_EQ(inside & kHeaderHitNear, 0);
    // With 60-pixel columns this is x = 62, already over the second column, yet it counts as the
    // first heading's border. Without heading sizing it hits neither the border nor the inside of
    // a heading.
    const WORD border = HitTestHeader(POINT{kColumnPixels + 2, middle}, FALSE, FALSE, headings);
    EXPECT_EQ(border & kHits, c.border);
  }
}

}  // namespace

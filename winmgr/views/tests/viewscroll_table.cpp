// Scrolling a view pane: steps of 320 units rounded to the nearest, ranges that follow the bars, the
// bottom of a report reached by building every page, a record brought into sight with its margin, a
// near scroll that moves the pixels and paints only the strip it uncovers, a far jump that paints the
// pane again, a zoom that keeps its point in the middle, and a form's repeating panel with its bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "testing/picturecompare.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/panelscroll.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/tests/browsing_testing.h"
#include "winmgr/views/viewscroll.h"

namespace {

using namespace browsingtest;

struct StepCase {
  LONG units;
  int steps;
};

class ScrollSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(ScrollSteps, RoundToTheNearestStep) {
  EXPECT_EQ(ViewUnitsToSteps(GetParam().units), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(Units, ScrollSteps,
                         ::testing::Values(StepCase{0, 0}, StepCase{159, 0}, StepCase{160, 1},
                                           StepCase{479, 1}, StepCase{480, 2}, StepCase{320 * 7 + 170, 8}));

class Scrolling : public BrowsingWindow {
 protected:
  void SetUp() override {
    KeepMainIconBarHidden();
    BrowsingWindow::SetUp();
  }
  int Maximum(int bar) {
    int low = 0;
    int high = 0;
    GetScrollRange(Pane(), bar, &low, &high);
    return high;
  }
  void VScroll(int code, int position = 0) {
    SendMessage(Pane(), WM_VSCROLL, MAKEWPARAM(code, position), 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
};

TEST_F(Scrolling, ContentNarrowerThanThePaneHasNoRangeAndNoBar) {
  ASSERT_TRUE(OpenPeople(5));
  // A form two inches wide.
  ShowForm(2 * kInch, 2 * kInch);
  SetCurrentView(child_);
  EXPECT_EQ(State()->scrollRanges[0], 0);
  EXPECT_EQ(Maximum(SB_HORZ), 0);
  EXPECT_EQ(Maximum(SB_VERT), 0);
}

TEST_F(Scrolling, ABarThatAppearsTakesItsRoomFromTheVisibleArea) {
  ASSERT_TRUE(OpenPeople(60));
  ShowReport();
  SetCurrentView(child_);
  ASSERT_GT(Maximum(SB_VERT), 0);
  // What the ranges were computed from is the client area with the bars, not without.
  const RECT client = GetViewClientRect();
  const LongRect visible = ScaleDcRectToView(client);
  EXPECT_EQ(State()->scrollRanges[1], visible.right - visible.left);
  EXPECT_EQ(State()->scrollRanges[3], visible.bottom - visible.top);
  const LONG pages = State()->verticalPageCount;
  const LONG expected = View()->pagePitch.cy - (visible.bottom - visible.top) / pages;
  EXPECT_EQ(State()->scrollRanges[2], std::max<LONG>(0, expected));
  EXPECT_EQ(Maximum(SB_VERT), ViewUnitsToSteps(State()->scrollRanges[2]));
}

class ScrollToEnd : public Scrolling, public ::testing::WithParamInterface<int> {};

TEST_P(ScrollToEnd, BuildsEveryPageAndGoesToTheLastRecord) {
  ASSERT_TRUE(OpenPeople(20));
  ShowReport();
  SetCurrentView(child_);
  ASSERT_EQ(State()->pageTable.lastPage, 0) << "only the first page is laid out yet";
  VScroll(GetParam(), GetParam() == SB_THUMBPOSITION ? Maximum(SB_VERT) : 0);
  EXPECT_EQ(State()->pageTable.lastPage, 7);
  EXPECT_EQ(CurrentId(), 20u);
}

INSTANTIATE_TEST_SUITE_P(Codes, ScrollToEnd, ::testing::Values(SB_BOTTOM, SB_THUMBPOSITION));

TEST_F(Scrolling, ScrollViewToLeavesItsMarginOrGoesToThePagesTop) {
  ASSERT_TRUE(OpenPeople(40));
  ShowReport();
  SetCurrentView(child_);
  // Within the margin of its page's top: the top itself.
  EXPECT_EQ(ScrollViewTo(RecordPoint{3, 0, 0, 900}, nullptr, kScrollRepaint, TRUE), 1);
  EXPECT_EQ(State()->scrollPosition.page, 3);
  EXPECT_EQ(State()->scrollPosition.y, 0);
  // Further down: the margin (three points, 960 units) stays above it; 2,400 units are ten pixels.
  EXPECT_EQ(ScrollViewTo(RecordPoint{5, 0, 0, 2400 + kScrollTopMargin}, nullptr, kScrollRepaint, TRUE), 1);
  EXPECT_EQ(State()->scrollPosition.page, 5);
  EXPECT_EQ(State()->scrollPosition.y, 2400);
  // A point in sight already moves nothing.
  EXPECT_EQ(ScrollViewTo(RecordPoint{5, 0, 0, kInch + kScrollTopMargin}, nullptr, 0, FALSE), 0);
  EXPECT_EQ(State()->scrollPosition.y, 2400);
}

TEST_F(Scrolling, ANearScrollMovesThePixelsAndPaintsOnlyTheStripItUncovers) {
  ASSERT_TRUE(OpenPeople(40));
  ShowReport();
  SetCurrentView(child_);
  const fs::path before = Snapshot("before.png");
  painted_.clear();
  const LONG oldY = State()->scrollPosition.y;
  VScroll(SB_LINEDOWN);
  const LONG moved = State()->scrollPosition.y - oldY;
  ASSERT_GT(moved, 0);
  const fs::path after = Snapshot("after.png");
  // Lines of the pane: a pixel is 240 units at 100 %.
  const int pixels = static_cast<int>(moved / 240);
  ASSERT_EQ(pixels * 240, moved) << "the scroll moves whole pixels";
  RECT client{};
  GetClientRect(Pane(), &client);
  const SIZE area{client.right, client.bottom - pixels};
  EXPECT_EQ(CountDiffering(before, after, pixels, area), 0)
      << "what stays in sight is the earlier picture shifted up";
  // Only records meeting the strip at the bottom were painted.
  const std::vector<LaidOutRow> rows = RowsOf(1);
  ASSERT_FALSE(painted_.empty());
  std::string ids;
  for (DWORD id : painted_) ids += std::to_string(id) + " ";
  EXPECT_LT(painted_.size(), rows.size()) << ids;
  const DWORD firstPainted = *std::min_element(painted_.begin(), painted_.end());
  EXPECT_GT(firstPainted, 1u);
  // The pane painted whole again gives the same picture.
  InvalidateRect(Pane(), nullptr, TRUE);
  EXPECT_EQ(CountDiffering(after, Snapshot("again.png")), 0);
}

TEST_F(Scrolling, AJumpOfMoreThanTwoPagesPaintsThePaneAgain) {
  ASSERT_TRUE(OpenPeople(40));
  ShowReport();
  SetCurrentView(child_);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  painted_.clear();
  ScrollViewTo(RecordPoint{5, 0, 0, 0}, nullptr, 0, TRUE);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  // Every record the pane shows on page 5 (records 13 to 15) was painted.
  for (DWORD id : {13u, 14u, 15u})
    EXPECT_NE(std::find(painted_.begin(), painted_.end(), id), painted_.end()) << id;
}

TEST_F(Scrolling, AZoomAroundAPointBringsItToTheMiddle) {
  ASSERT_TRUE(OpenPeople(5));
  // A form of 40 by 40 inches: no limit holds the position back at 50 %.
  ShowForm(40 * kInch, 40 * kInch);
  SetCurrentView(child_);
  const RecordPoint inside{1, 0, 10 * kInch, 10 * kInch};
  SetViewScrollOrigin(&inside, TRUE, TRUE);
  const RECT client = GetViewClientRect();
  const ViewPoint at = ScaleDcPointToView(POINT{client.right / 3, client.bottom / 3});
  ZoomAroundPoint(32, POINT{client.right / 3, client.bottom / 3});
  SetCurrentView(child_);
  EXPECT_EQ(State()->scaleWord, 32);
  const RECT now = GetViewClientRect();
  const ViewPoint middle = ScaleDcPointToView(POINT{(now.left + now.right) / 2, (now.top + now.bottom) / 2});
  // Within a pixel at 50 % (480 units) and the snap to pixels.
  EXPECT_NEAR(middle.x, at.x, 960);
  EXPECT_NEAR(middle.y, at.y, 960);
  // At the top left a limit holds it: the position stays at 0.
  ZoomAroundPoint(16, POINT{0, 0});
  ZoomAroundPoint(32, POINT{0, 0});
  SetCurrentView(child_);
  EXPECT_EQ(State()->scrollPosition.x, 0);
  EXPECT_EQ(State()->scrollPosition.y, 0);
}

TEST_F(Scrolling, ZoomingOutShowsMoreAndTheBarsRangeFollows) {
  ASSERT_TRUE(OpenPeople(5));
  ShowForm(40 * kInch, 40 * kInch);
  SetCurrentView(child_);
  const LONG visible = State()->scrollRanges[3];
  const int steps = Maximum(SB_VERT);
  SendMessage(child_, WM_COMMAND, IDM_ZOOM_OUT, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ASSERT_EQ(State()->scaleWord, 21);
  EXPECT_GT(State()->scrollRanges[3], visible);
  EXPECT_LT(Maximum(SB_VERT), steps);
  EXPECT_EQ(Maximum(SB_VERT), ViewUnitsToSteps(State()->scrollRanges[2]));
}

// A form (or a view of another kind) whose record line holds a repeating panel of some lines over
// the table.
class PanelBars : public Scrolling {
 protected:
  HANDLE ShowPanelForm(BYTE lines, WORD kind = kViewForm) {
    HANDLE view = AddView(kind, 11 * kInch, kThreeInches);
    ViewRecord* v = LockViewRecord(view);
    const LongRect rect{960, kInch / 2, 960 + 4 * kInch, kInch / 2 + kInch / 4};
    BandLayout* panel =
        CreateBandLayout(kPeople, static_cast<WORD>(lines | (kLayoutFixedLines << 8)), v->mainLayout, &rect);
    UnlockViewRecord(view);
    if (!panel) return nullptr;
    RebuildPanelTable(view);
    Show(view);
    return view;
  }
  HWND Bar() {
    SetCurrentView(child_);
    return State()->panelScrollBars[0];
  }
};

TEST_F(PanelBars, APanelWithMoreLinesThanItShowsHasItsBarInsideItsRightEdge) {
  ASSERT_TRUE(OpenPeople(8));
  ASSERT_NE(ShowPanelForm(3), nullptr);
  SetCurrentView(child_);
  RefreshPanelScrollBars();
  HWND bar = Bar();
  if (State()->panelLineCounts[0] <= 3) GTEST_SKIP() << "the panel's table gives the record no related lines";
  ASSERT_NE(bar, nullptr);
  RECT placed{};
  GetWindowRect(bar, &placed);
  EXPECT_EQ(placed.right - placed.left, kPanelScrollBarWidth);
  int low = 0;
  int high = 0;
  GetScrollRange(bar, SB_CTL, &low, &high);
  EXPECT_EQ(high, State()->panelLineCounts[0] - 3);
  // Its end shows the last line at the bottom.
  SendMessage(Pane(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), reinterpret_cast<LPARAM>(bar));
  SetCurrentView(child_);
  EXPECT_EQ(State()->panelFirstLines[0], State()->panelLineCounts[0] - 3);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), high);
  // At 75 % the panel has none.
  State()->scaleWord = 21;
  RefreshPanelScrollBars();
  EXPECT_EQ(Bar(), nullptr);
  EXPECT_EQ(State()->panelFirstLines[0], 0);
}

TEST_F(PanelBars, NoBarWhenThePanelShowsEveryLineOrInThePreview) {
  ASSERT_TRUE(OpenPeople(4));
  ASSERT_NE(ShowPanelForm(20), nullptr);
  SetCurrentView(child_);
  RefreshPanelScrollBars();
  EXPECT_EQ(Bar(), nullptr);
  ASSERT_NE(ShowPanelForm(2), nullptr);
  SetCurrentView(child_);
  State()->modeWord |= kViewModePreview;
  RefreshPanelScrollBars();
  EXPECT_EQ(Bar(), nullptr);
  State()->modeWord &= static_cast<WORD>(~kViewModePreview);
}

// A form letter shows one record at a time as a form does, so its panel scrolls as a form's; a
// report repeats its record line and gives its panels no bars.
TEST_F(PanelBars, AFormLettersPanelHasItsBarAsAFormsAndAReportsNone) {
  ASSERT_TRUE(OpenPeople(8));
  const struct {
    WORD kind;
    bool bar;
  } cases[] = {{kViewForm, true}, {kViewFormLetter, true}, {kViewReport, false}, {kViewChart, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_NE(ShowPanelForm(3, c.kind), nullptr);
    SetCurrentView(child_);
    RefreshPanelScrollBars();
    if (c.bar && State()->panelLineCounts[0] <= 3) GTEST_SKIP() << "the panel's table gives no related lines";
    EXPECT_EQ(Bar() != nullptr, c.bar);
  }
}

}  // namespace

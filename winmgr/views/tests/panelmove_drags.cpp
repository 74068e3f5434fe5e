// Panels moved whole in design with Ctrl and the left button, over a report on CUSTOMER with a
// repeating panel of two fixed lines in its record line: the press takes a repeating panel (its record
// line or the rest of it) and no other panel, the outline follows the mouse inside the area the
// panel may lie in, the release moves the panel there, the timer scrolls the pane under a panel
// being moved and the outline goes along, a summary band dropped on another of its side takes its
// place, and a picture of the hatched outline during a move.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "user/input.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/designmessages.h"
#include "winmgr/views/designmouse.h"
#include "winmgr/views/designpress.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/panelmove.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/designwindow_testing.h"

namespace {

using designtest::DesignWindow;
using designtest::kPixel;
using reporttest::kInch;

constexpr LONG kPageLeft = 960;
// The repeating panel: 200 by 80 pixels, two lines of 40, below the ten objects.
const LongRect kPanel{kPageLeft + 200 * kPixel, 150 * kPixel, kPageLeft + 400 * kPixel, 230 * kPixel};
constexpr WORD kItemsTable = 0xAAAA;

class PanelMove : public DesignWindow {
 protected:
  void SetUp() override {
    DesignWindow::SetUp();
    ASSERT_TRUE(OpenDesign(false, true, kViewReport));
    SetCurrentView(child_);
    // Without the panels' tags, which take a press on them first.
    View()->kindFlags &= static_cast<WORD>(~kViewPanelLabels);
    child_layout_ = CreateBandLayout(kItemsTable, 2 | (kLayoutFixedLines << 8), View()->mainLayout, &kPanel);
    ASSERT_NE(child_layout_, nullptr);
    RebuildPanelTable(nullptr);
    InvalidateRect(Pane(), nullptr, TRUE);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  void TearDown() override {
    EndDesignDrag();
    DesignWindow::TearDown();
  }
  // The kind of the highlighted panel, 0 none.
  WORD HighlightedKind() {
    SetCurrentView(child_);
    const ViewRecord* v = View();
    if (!v->currentPanel) return 0;
    return v->panelTable[v->currentPanel - 1].kind;
  }
  BandLayout* child_layout_ = nullptr;
};

// Pixels from the page's left and top.
struct PixelPoint {
  LONG x;
  LONG y;
};

struct PressCase {
  const char* name;
  PixelPoint press;
  bool control;
  std::vector<PixelPoint> moves;  // the pointer's steps from the press
  WORD stateAfterPress;
  // The panel's move in pixels, or held at the left of the area it may lie in.
  PixelPoint moved;
  bool heldAtLeft;
};

TEST_F(PanelMove, PressesMovesAndReleasesMoveOnlyARepeatingPanelWithinItsArea) {
  const std::vector<PressCase> cases = {
      {"its record line takes the whole panel",
       {250, 160},
       true,
       {{20, 10}, {40, 20}},
       kDesignMovingPanel,
       {40, 20},
       false},
      {"the rest of the panel moves it too",
       {250, 210},
       true,
       {{-30, 10}},
       kDesignMovingPanel,
       {-30, 10},
       false},
      {"a move past the area is held at its edge",
       {250, 160},
       true,
       {{-1000, 0}},
       kDesignMovingPanel,
       {0, 0},
       true},
      {"a click without a move leaves the panel", {250, 160}, true, {}, kDesignMovingPanel, {0, 0}, false},
      {"the main record line does not move", {50, 260}, true, {{40, 0}}, kDesignMouseIdle, {0, 0}, false},
      {"a press without Ctrl starts no panel move",
       {250, 160},
       false,
       {{40, 0}},
       kDesignRubberBand,
       {0, 0},
       false},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    child_layout_->rect = kPanel;
    RebuildPanelTable(nullptr);
    const LONG x = kPageLeft + c.press.x * kPixel;
    const LONG y = c.press.y * kPixel;
    const WPARAM keys = MK_LBUTTON | (c.control ? MK_CONTROL : 0);
    EXPECT_FALSE(Offer(WM_LBUTTONDOWN, keys, At(x, y)));
    EXPECT_EQ(DesignMouseState, c.stateAfterPress);
    LPARAM last = At(x, y);
    for (const PixelPoint& m : c.moves) {
      last = At(x + m.x * kPixel, y + m.y * kPixel);
      EXPECT_FALSE(Offer(WM_MOUSEMOVE, keys, last));
    }
    if (c.stateAfterPress == kDesignMovingPanel && !c.moves.empty()) {
      EXPECT_EQ(HighlightedKind(), kPlacementRepeatingPanel);
    }
    EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, last));
    EXPECT_EQ(DesignMouseState, kDesignMouseIdle);
    EXPECT_EQ(DragPen, nullptr);
    const LongRect& r = child_layout_->rect;
    if (c.heldAtLeft) {
      EXPECT_EQ(r.left, GetLabelContentRect(View(), 0).left);
      EXPECT_EQ(r.top, kPanel.top);
    } else {
      EXPECT_EQ(r.left, kPanel.left + c.moved.x * kPixel);
      EXPECT_EQ(r.top, kPanel.top + c.moved.y * kPixel);
    }
    EXPECT_EQ(r.right - r.left, kPanel.right - kPanel.left);
    EXPECT_EQ(r.bottom - r.top, kPanel.bottom - kPanel.top);
  }
}

TEST_F(PanelMove, APanelInsideAnotherKeepsToItsRecordLineAndMovesWithIt) {
  SetCurrentView(child_);
  // A panel of one fixed line, 60 by 20 pixels, in the first line of the repeating panel.
  const LongRect inner{kPanel.left + 20 * kPixel, kPanel.top + 10 * kPixel, kPanel.left + 80 * kPixel,
                       kPanel.top + 30 * kPixel};
  BandLayout* nested = CreateBandLayout(kItemsTable, 1 | (kLayoutFixedLines << 8), child_layout_, &inner);
  ASSERT_NE(nested, nullptr);
  RebuildPanelTable(nullptr);
  // Dragged far right it stops at the right of its parent's record line.
  const LONG x = inner.left + 30 * kPixel;
  const LONG y = inner.top + 10 * kPixel;
  ASSERT_FALSE(Offer(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(x, y)));
  ASSERT_EQ(DesignMouseState, kDesignMovingPanel);
  EXPECT_EQ(DragPanel.layout, nested);
  EXPECT_FALSE(Offer(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(x + 1000 * kPixel, y)));
  EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, At(x + 1000 * kPixel, y)));
  EXPECT_EQ(nested->rect.right, kPanel.right);
  EXPECT_EQ(nested->rect.top, inner.top);
  // The outer panel moved takes the inner one along.
  const LongRect before = nested->rect;
  const LONG ox = kPanel.left + 10 * kPixel;
  const LONG oy = kPanel.top + 60 * kPixel;
  ASSERT_FALSE(Offer(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(ox, oy)));
  ASSERT_EQ(DragPanel.layout, child_layout_);
  EXPECT_FALSE(Offer(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(ox - 40 * kPixel, oy + 20 * kPixel)));
  EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, At(ox - 40 * kPixel, oy + 20 * kPixel)));
  EXPECT_EQ(child_layout_->rect.left, kPanel.left - 40 * kPixel);
  EXPECT_EQ(nested->rect.left, before.left - 40 * kPixel);
  EXPECT_EQ(nested->rect.top, before.top + 20 * kPixel);
}

TEST_F(PanelMove, APanelThatGrowsWithItsRecordsIsHighlightedByItsRecordLineWhileItMoves) {
  SetCurrentView(child_);
  child_layout_->layoutFlags = static_cast<BYTE>(child_layout_->layoutFlags & ~kLayoutFixedLines);
  RebuildPanelTable(nullptr);
  const LONG x = kPageLeft + 250 * kPixel;
  const LONG y = 160 * kPixel;
  ASSERT_FALSE(Offer(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(x, y)));
  ASSERT_EQ(DesignMouseState, kDesignMovingPanel);
  EXPECT_FALSE(Offer(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(x + 20 * kPixel, y + 10 * kPixel)));
  const ViewRecord* v = View();
  ASSERT_NE(v->currentPanel, 0);
  EXPECT_EQ(v->panelTable[v->currentPanel - 1].layout, child_layout_);
  EXPECT_EQ(v->panelTable[v->currentPanel - 1].kind, kPlacementRepeatedBody);
  EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, At(x + 20 * kPixel, y + 10 * kPixel)));
  EXPECT_EQ(child_layout_->rect.left, kPanel.left + 20 * kPixel);
  EXPECT_EQ(child_layout_->rect.top, kPanel.top + 10 * kPixel);
  EXPECT_EQ(child_layout_->rect.bottom - child_layout_->rect.top, kPanel.bottom - kPanel.top);
}

TEST_F(PanelMove, TheTimerScrollsUnderAMovingPanelOnlyWithThePointerOutsideAndTheOutlineFollows) {
  const LONG x = kPageLeft + 250 * kPixel;
  const LONG y = 160 * kPixel;
  ASSERT_FALSE(Offer(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(x, y)));
  ASSERT_EQ(DesignMouseState, kDesignMovingPanel);
  RECT client{};
  GetClientRect(Pane(), &client);
  POINT middle{client.right / 2, client.bottom / 2};
  ClientToScreen(Pane(), &middle);
  UserInjectMouse(middle.x, middle.y, kMouseMove);
  const LongRect start = DragOutline;
  EXPECT_FALSE(Offer(WM_TIMER, kDesignAutoScrollTimer, 0));
  EXPECT_EQ(State()->scrollPosition.y, 0);
  EXPECT_EQ(DragOutline.top, start.top);
  POINT below{client.right / 2, client.bottom + 5};
  ClientToScreen(Pane(), &below);
  UserInjectMouse(below.x, below.y, kMouseMove);
  EXPECT_FALSE(Offer(WM_TIMER, kDesignAutoScrollTimer, 0));
  const LONG scrolled = State()->scrollPosition.y;
  EXPECT_GT(scrolled, 0);
  EXPECT_EQ(DragOutline.top - start.top, scrolled);
  EXPECT_EQ(DragOutline.left, start.left);
  EXPECT_EQ(State()->scrollPosition.x, 0);
  // The release, where the pointer went back to the press in the pane, keeps the scrolled move.
  EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, At(x, y + scrolled)));
  EXPECT_EQ(child_layout_->rect.top, kPanel.top + scrolled);
}

TEST_F(PanelMove, ASummaryBandDroppedOnAnotherOfItsSideTakesItsPlace) {
  SetCurrentView(child_);
  BandLayout* main = View()->mainLayout;
  const LONG lineBottom = main->rect.bottom;
  for (int i = 0; i < 2; ++i) {
    BandEntry band{};
    band.size = 30 * kPixel;
    band.summaryFlags = kBandNewSummary;
    band.namedStyle = -1;
    PanelPlacement placement{kPlacementRepeatedBody, main};
    ASSERT_EQ(InsertLayoutBand(&placement, &band), 1);
  }
  RebuildPanelTable(nullptr);
  InvalidateRect(Pane(), nullptr, TRUE);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  // A press in the lower band, dragged up by one band onto the upper: the two trade places.
  const WORD first = main->bands[0].bandId;
  const WORD second = main->bands[1].bandId;
  ASSERT_NE(first, second);
  const LONG x = kPageLeft + 50 * kPixel;
  const LONG y = lineBottom + 45 * kPixel;
  ASSERT_FALSE(Offer(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(x, y)));
  ASSERT_EQ(DesignMouseState, kDesignMovingPanel);
  EXPECT_TRUE(DragPanel.kind == first || DragPanel.kind == second);
  EXPECT_FALSE(Offer(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(x, y - 30 * kPixel)));
  EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, At(x, y - 30 * kPixel)));
  EXPECT_EQ(main->bands[0].bandId, second);
  EXPECT_EQ(main->bands[1].bandId, first);
}

TEST_F(PanelMove, TheMovingPanelShowsAsAHatchedOutline) {
  const LONG x = kPageLeft + 250 * kPixel;
  const LONG y = 160 * kPixel;
  const auto before = Snapshot("before");
  ASSERT_FALSE(Offer(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(x, y)));
  EXPECT_FALSE(Offer(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(x - 120 * kPixel, y + 40 * kPixel)));
  const auto moving = Snapshot("moving");
  EXPECT_GT(Differing(before, moving), 0);
  EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, At(x - 120 * kPixel, y + 40 * kPixel)));
  Snapshot("after");
}

}  // namespace

// Panels sized in design by dragging an edge of the highlighted panel, over a report on CUSTOMER with
// a repeating panel of two fixed lines: the press on the edge starts the size drag, the outline
// follows the pointer along the edge's direction only, and the release gives the panel its new
// size (a fixed-lines panel grows by each of its lines); a panel dragged past the area that holds it
// stops at its edge, and an edge never crosses the opposite one.
#include <gtest/gtest.h>

#include <vector>

#include "winmgr/views/bands.h"
#include "winmgr/views/designmouse.h"
#include "winmgr/views/designpanels.h"
#include "winmgr/views/designpress.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/paneledge.h"
#include "winmgr/views/panelmove.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/designwindow_testing.h"

namespace {

using designtest::DesignWindow;
using designtest::kPixel;

constexpr LONG kPageLeft = 960;
// Two lines of 40 pixels, 200 pixels wide.
const LongRect kPanel{kPageLeft + 200 * kPixel, 150 * kPixel, kPageLeft + 400 * kPixel, 230 * kPixel};
constexpr WORD kItemsTable = 0xAAAA;

class PanelEdge : public DesignWindow {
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
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  void TearDown() override {
    EndDesignDrag();
    DesignWindow::TearDown();
  }
  // The record line highlighted as a click on it with Ctrl leaves it.
  void HighlightRecordLine() {
    SetCurrentView(child_);
    HighlightDropPanel(FindPanelIndex(PanelPlacement{kPlacementRepeatedBody, child_layout_}), TRUE);
  }
  BandLayout* child_layout_ = nullptr;
};

TEST_F(PanelEdge, AnEdgeOfTheHighlightedPanelDraggedSizesItWithinItsArea) {
  struct Case {
    const char* name;
    LONG pressX, pressY;  // view units
    LONG moveX, moveY;    // pixels
    WORD edge;
    LongRect expected;
  };
  const LONG line = 40 * kPixel;
  const std::vector<Case> cases = {
      {"the bottom edge down 10 pixels: each of the two lines 10 taller",
       kPanel.left + 100 * kPixel,
       kPanel.top + line - kPixel,
       0,
       10,
       kPanelEdgeBottom,
       {kPanel.left, kPanel.top, kPanel.right, kPanel.bottom + 20 * kPixel}},
      {"the right edge right 30 pixels, the pointer's sideways wander ignored",
       kPanel.right - kPixel,
       kPanel.top + 20 * kPixel,
       30,
       7,
       kPanelEdgeRight,
       {kPanel.left, kPanel.top, kPanel.right + 30 * kPixel, kPanel.bottom}},
      {"the top edge dragged below the bottom keeps eight pixels of line",
       kPanel.left + 100 * kPixel,
       kPanel.top + kPixel,
       0,
       100,
       kPanelEdgeTop,
       // Both lines take the eight pixels left of the first.
       {kPanel.left, kPanel.top + (line - 8 * kPixel), kPanel.right, kPanel.top + line + 8 * kPixel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    child_layout_->rect = kPanel;
    RebuildPanelTable(nullptr);
    HighlightRecordLine();
    const LPARAM press = At(c.pressX, c.pressY);
    EXPECT_FALSE(Offer(WM_LBUTTONDOWN, MK_LBUTTON, press));
    ASSERT_EQ(DesignMouseState, kDesignSizingPanel);
    EXPECT_EQ(PanelEdgeHit, c.edge);
    // In steps, as a pointer moves.
    LPARAM last = press;
    for (int step = 1; step <= 4; ++step) {
      last = At(c.pressX + c.moveX * kPixel * step / 4, c.pressY + c.moveY * kPixel * step / 4);
      EXPECT_FALSE(Offer(WM_MOUSEMOVE, MK_LBUTTON, last));
    }
    EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, last));
    EXPECT_EQ(DesignMouseState, kDesignMouseIdle);
    const LongRect& r = child_layout_->rect;
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST_F(PanelEdge, APanelInsideAnotherStopsAtTheRecordLineThatHoldsIt) {
  SetCurrentView(child_);
  // One fixed line of 60 by 20 pixels in the first line of the repeating panel, 20 pixels from its
  // right.
  const LongRect inner{kPanel.left + 120 * kPixel, kPanel.top + 10 * kPixel, kPanel.left + 180 * kPixel,
                       kPanel.top + 30 * kPixel};
  BandLayout* nested = CreateBandLayout(kItemsTable, 1 | (kLayoutFixedLines << 8), child_layout_, &inner);
  ASSERT_NE(nested, nullptr);
  RebuildPanelTable(nullptr);
  HighlightDropPanel(FindPanelIndex(PanelPlacement{kPlacementRepeatedBody, nested}), TRUE);
  const LONG y = inner.top + 10 * kPixel;
  EXPECT_FALSE(Offer(WM_LBUTTONDOWN, MK_LBUTTON, At(inner.right - kPixel, y)));
  ASSERT_EQ(DesignMouseState, kDesignSizingPanel);
  for (int step = 1; step <= 3; ++step)
    EXPECT_FALSE(Offer(WM_MOUSEMOVE, MK_LBUTTON, At(inner.right - kPixel + step * 15 * kPixel, y)));
  EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, At(inner.right - kPixel + 45 * kPixel, y)));
  EXPECT_EQ(nested->rect.right, kPanel.right);
  EXPECT_EQ(nested->rect.left, inner.left);
  EXPECT_EQ(nested->rect.bottom - nested->rect.top, inner.bottom - inner.top);
}

TEST_F(PanelEdge, APressInsideThePanelAwayFromItsEdgesStartsNoSizeDrag) {
  HighlightRecordLine();
  EXPECT_FALSE(Offer(WM_LBUTTONDOWN, MK_LBUTTON, At(kPanel.left + 100 * kPixel, kPanel.top + 20 * kPixel)));
  EXPECT_NE(DesignMouseState, kDesignSizingPanel);
  EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, At(kPanel.left + 100 * kPixel, kPanel.top + 20 * kPixel)));
  EXPECT_EQ(child_layout_->rect.bottom, kPanel.bottom);
}

}  // namespace

namespace {

class FormEdge : public DesignWindow {
 protected:
  void TearDown() override {
    EndDesignDrag();
    DesignWindow::TearDown();
  }
};

// In a form the main record line is the page itself: its edges size the page margins, and the
// page header and footer areas stay on the body's edges.
TEST_F(FormEdge, TheHighlightedPanelsLeftEdgeSizesAFormsPageMargins) {
  ASSERT_TRUE(OpenDesign(false, true, kViewForm));
  SetCurrentView(child_);
  const LongRect body = View()->bodyRect;
  const LONG y = body.top + 40 * kPixel;
  EXPECT_FALSE(Offer(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(body.left + 60 * kPixel, y)));
  EXPECT_FALSE(Offer(WM_LBUTTONUP, MK_CONTROL, At(body.left + 60 * kPixel, y)));
  SetCurrentView(child_);
  ASSERT_NE(View()->currentPanel, 0);
  const PanelEntry& highlighted = View()->panelTable[View()->currentPanel - 1];
  const LONG left =
      highlighted.kind == kPlacementBody
          ? body.left
          : View()->panelTable[FindPanelIndex({kPlacementRepeatedBody, highlighted.layout})].rect.left;
  EXPECT_FALSE(Offer(WM_LBUTTONDOWN, MK_LBUTTON, At(left + kPixel, y)));
  ASSERT_EQ(DesignMouseState, kDesignSizingPanel);
  EXPECT_EQ(DragPanel.kind, kPlacementBody);
  EXPECT_FALSE(Offer(WM_MOUSEMOVE, MK_LBUTTON, At(left + 21 * kPixel, y)));
  EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, At(left + 21 * kPixel, y)));
  SetCurrentView(child_);
  EXPECT_EQ(View()->bodyRect.left, left + 20 * kPixel);
  EXPECT_EQ(View()->bodyRect.right, body.right);
  EXPECT_EQ(View()->pageAreas[kPlacementPageHeader - 1].left, left + 20 * kPixel);
}

}  // namespace

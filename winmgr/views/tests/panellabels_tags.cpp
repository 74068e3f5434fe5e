// The tags of a report's panels in design: their texts (a summary panel's from what it breaks on,
// the others' names), a press on a tag taking its panel before anything under it, and a picture of
// the tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/panellabels.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/designwindow_testing.h"
#include "winmgr/views/tests/panels_testing.h"

namespace {

using designtest::DesignWindow;
using designtest::kPixel;
using paneltest::PutBand;

constexpr LONG kPageLeft = 960;
const LongRect kPanel{kPageLeft + 200 * kPixel, 150 * kPixel, kPageLeft + 400 * kPixel, 230 * kPixel};

class PanelTags : public DesignWindow {
 protected:
  void SetUp() override {
    DesignWindow::SetUp();
    ASSERT_TRUE(OpenDesign(false, true, kViewReport));
    SetCurrentView(child_);
    View()->kindFlags |= kViewPanelLabels;
    child_layout_ = CreateBandLayout(0xAAAA, 2 | (kLayoutFixedLines << 8), View()->mainLayout, &kPanel);
    ASSERT_NE(child_layout_, nullptr);
    RebuildPanelTable(nullptr);
  }
  void TearDown() override {
    EndDesignDrag();
    DesignWindow::TearDown();
  }
  BandLayout* child_layout_ = nullptr;
};

TEST_F(PanelTags, ASummaryPanelsTagSaysWhatItBreaksOnAndOtherPanelsTheirNames) {
  BandLayout* main = View()->mainLayout;
  const DWORD field = MakeFieldId(main->tableId, 1);
  const FieldDescriptor* descriptor = GetFieldDescriptor(View()->document, field);
  ASSERT_NE(descriptor, nullptr);
  PutBand(main, 257, 2880, kBandAbove | kBandEveryN, 5);
  PutBand(main, 258, 2880, kBandBelow | kBandBreaksOnField | kBandTrailing, field);
  PutBand(main, 259, 2880, kBandBelow | kBandAllRecords | kBandTrailing);
  PutBand(main, 260, 2880, kBandAbove | kBandBreaksOnField, field);
  main->lastBandId = 260;
  const struct Case {
    WORD kind;
    const BandLayout* layout;
    std::string text;
  } cases[] = {
      {257, main, "5 record leading summary"},
      {258, main, std::string("Trailing summary by ") + descriptor->name},
      {259, main, "Grand summary"},
      {260, main, std::string("Leading summary by ") + descriptor->name},
      {kPlacementPageHeader, nullptr, "Header"},
      {kPlacementPageFooter, nullptr, "Footer"},
      {kPlacementRepeatedBody, main, "Body"},
      {kPlacementRepeatedBody, child_layout_, "Repeating Panel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PanelLabelText(c.kind, c.layout), c.text);
  }
  RebuildPanelTable(nullptr);
  // A picture of the tags, looked at by hand.
  InvalidateRect(Pane(), nullptr, TRUE);
  EXPECT_FALSE(Snapshot("tags").empty());
}

TEST_F(PanelTags, APressOnATagHighlightsItsPanelAndStartsNoDrag) {
  SetCurrentView(child_);
  const LONG x = kPanel.left + 10 * kPixel;
  const LONG y = kPanel.top + 6 * kPixel;
  POINT dc{};
  {
    const RECT r = ScaleViewRectToDc(LongRect{x, y, x, y});
    dc = POINT{r.left, r.top};
  }
  PanelPlacement found{};
  const WORD tagged = FindPanelTagAtPoint(dc, &found);
  ASSERT_NE(tagged, 0);
  EXPECT_EQ(found.layout, child_layout_);
  EXPECT_FALSE(Offer(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y)));
  EXPECT_EQ(DesignMouseState, kDesignMouseIdle);
  EXPECT_EQ(View()->currentPanel, tagged);
  EXPECT_FALSE(Offer(WM_LBUTTONUP, 0, At(x, y)));
  // Below the tag the press reaches the panel as before.
  EXPECT_EQ(FindPanelTagAtPoint(POINT{dc.x, dc.y + 40 * TwipsPerPixel}, nullptr), 0);
  // Without the labels no tag is found.
  View()->kindFlags &= static_cast<WORD>(~kViewPanelLabels);
  EXPECT_EQ(FindPanelTagAtPoint(dc, nullptr), 0);
}

}  // namespace

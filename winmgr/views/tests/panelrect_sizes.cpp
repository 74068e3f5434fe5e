// Panels given a new size or place: the body taking the page header and footer areas along, the
// page areas refitting the main layout, a whole repeating panel keeping its size, a record line and
// bands sizing their layout; objects left beyond their panel pulled back in; a main layout that
// reached the content's bottom still reaching it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winmgr/views/bands.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/panelrect.h"
#include "winmgr/views/tests/panels_testing.h"

namespace {

using paneltest::kBody;
using paneltest::kFooterHeight;
using paneltest::kHeaderHeight;
using paneltest::kTitleHeight;
using paneltest::PanelView;
using paneltest::PutBand;

std::string Text(const LongRect& r) {
  return paneltest::RectText(r);
}

// The rectangle is taken by value, so the caller's copy stays as it was and the shifted one has
// the same size.
LongRect Shifted(LongRect r, LONG dx, LONG dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}

// Gives the tests a main layout with two bands and a repeating panel, so that a change to one
// placement can be checked against the geometry of its neighbours.
class PanelRect : public PanelView {
 protected:
  // The base set-up runs first because Main() and the rectangle computed from it need the view it
  // builds.
  void SetUp() override {
    PanelView::SetUp();
    // A repeating panel of two fixed lines in the main layout, a band above and a side band.
    const LongRect rect{kBody.left + 1440, Main()->rect.top + 10000, kBody.left + 60000,
                        Main()->rect.top + 30000};
    // The panel is 20000 high and has two fixed lines, so a line is 10000 high and a change in
    // line height counts twice in the panel's height.
    child_ = CreateBandLayout(2, (kLayoutFixedLines << 8) | 2, Main(), &rect);
    ASSERT_NE(child_, nullptr);
    PutBand(Main(), 257, 2880, kBandAbove);
    PutBand(Main(), 258, 5000, kBandRight);
    // The bands were put in with fixed ids, so the layout's last id is brought up to the higher of
    // them by hand.
    Main()->lastBandId = 258;
  }
  // DesignMouseState outlives the fixture, and one case below sets it to a sizing drag. It is put
  // back here so that the next test starts idle even if this one stopped early.
  void TearDown() override {
    DesignMouseState = kDesignMouseIdle;
    PanelView::TearDown();
  }
  BandLayout* child_ = nullptr;
};

TEST_F(PanelRect, EachPanelKindStoresItsNewGeometryWhereTheViewKeepsIt) {
  struct Case {
    const char* name;
    WORD kind;
    bool childLayout;
    LongRect rect;
    // A plain function pointer, so the lambdas stored here must not capture; they get what they
    // read through the two parameters.
    WORD dragState;
    // What must hold afterwards, as text.
    std::string (*result)(const ViewRecord* view, const BandLayout* child);
    std::string expected;
  };
  const LongRect body = kBody;
  const LongRect panel = child_->rect;
  // The record line has its own rectangle, apart from the panel's. It is taken before any case
  // runs, because the cases that size by the line state their new rectangle relative to it.
  LongRect line = panel;
  GetBandRect(child_, kPlacementRepeatedBody, kAllBandsShown, &line);
  // A space follows each area, the last one included, which is why the expected texts below end in
  // a space too.
  const auto areas = [](const ViewRecord* v, const BandLayout*) {
    std::string s;
    for (const LongRect& a : v->pageAreas) s += Text(a) + " ";
    return s;
  };
  const auto childRect = [](const ViewRecord*, const BandLayout* c) { return Text(c->rect); };
  const auto bands = [](const ViewRecord* v, const BandLayout*) {
    return std::to_string(v->mainLayout->bands[0].size) + " " + std::to_string(v->mainLayout->bands[1].size) +
           " " + Text(v->mainLayout->rect);
  };
  const LongRect mainBefore = Main()->rect;
  // With the top 2000 lower, the first and third areas start at the new top with their old
  // heights. The second and fourth stay on the unchanged bottom, the fourth with no height.
  const std::string headerAt2000 =
      Text({body.left, body.top + 2000, body.right, body.top + 2000 + kHeaderHeight}) + " " +
      Text({body.left, body.bottom - kFooterHeight, body.right, body.bottom}) + " " +
      Text({body.left, body.top + 2000, body.right, body.top + 2000 + kTitleHeight}) + " " +
      Text({body.left, body.bottom, body.right, body.bottom}) + " ";
  // The body loses 500 at both sides and 3000 at the bottom: the four areas take the narrower
  // width, the two lower ones move up by 3000 and the two upper ones keep their top.
  const std::string footerUp =
      Text({body.left + 500, body.top, body.right - 500, body.top + kHeaderHeight}) + " " +
      Text({body.left + 500, body.bottom - 3000 - kFooterHeight, body.right - 500, body.bottom - 3000}) +
      " " + Text({body.left + 500, body.top, body.right - 500, body.top + kTitleHeight}) + " " +
      Text({body.left + 500, body.bottom - 3000, body.right - 500, body.bottom - 3000}) + " ";
  // The same panel kind reads its rectangle in two ways. Without a sizing drag just the left and
  // top count: the 600 by 100 rectangle given moves the panel by 300 and 700 and leaves its size.
  // During a sizing drag it is taken as the record line's, so 500 more line height gives 2 * 500 =
  // 1000 more panel height, while the 400 of width counts once. For the side band the height of 10
  // is ignored and 5000 becomes 7000.
  const std::vector<Case> cases = {
      {"the body's new top takes the headers along, keeping their heights",
       kPlacementBody,
       false,
       {body.left, body.top + 2000, body.right, body.bottom},
       0,
       areas,
       headerAt2000},
      {"the footers follow the body's bottom, every area its width",
       kPlacementBody,
       false,
       {body.left + 500, body.top, body.right - 500, body.bottom - 3000},
       0,
       areas,
       footerUp},
      {"a whole repeating panel moved keeps its size",
       kPlacementRepeatingPanel,
       true,
       {panel.left + 300, panel.top + 700, panel.left + 900, panel.top + 800},
       0,
       childRect,
       Text(Shifted(panel, 300, 700))},
      {"a record line of two fixed lines grows the panel by twice its change",
       kPlacementRepeatedBody,
       true,
       {line.left, line.top, line.right, line.bottom + 1000},
       0,
       childRect,
       Text({panel.left, panel.top, panel.right, panel.bottom + 2000})},
      {"a whole panel sized by an edge is sized like its record line",
       kPlacementRepeatingPanel,
       true,
       {line.left, line.top, line.right + 400, line.bottom + 500},
       kDesignSizingPanel,
       childRect,
       Text({panel.left, panel.top, panel.right + 400, panel.bottom + 1000})},
      {"a band above taller by 1000 at the same top lengthens the layout",
       257,
       false,
       {mainBefore.left, mainBefore.top, mainBefore.right, mainBefore.top + 3880},
       0,
       bands,
       "3880 5000 " + Text({mainBefore.left, mainBefore.top, mainBefore.right, mainBefore.bottom + 1000})},
      {"a side band takes the width only",
       258,
       false,
       {mainBefore.right - 7000, mainBefore.top, mainBefore.right, mainBefore.top + 10},
       0,
       bands,
       "2880 7000 " + Text(mainBefore)},
  };
  // The cases change the same view, so the starting geometry is kept here and written back before
  // each one; otherwise a case would build on the result of the one before.
  const ViewRecord saved = *view_;
  const LongRect childSaved = child_->rect;
  const BandEntry band0 = Main()->bands[0];
  const BandEntry band1 = Main()->bands[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::copy(std::begin(saved.pageAreas), std::end(saved.pageAreas), std::begin(view_->pageAreas));
    view_->bodyRect = saved.bodyRect;
    Main()->rect = mainBefore;
    Main()->bands[0] = band0;
    Main()->bands[1] = band1;
    child_->rect = childSaved;
    DesignMouseState = c.dragState;
    // The body belongs to no layout, so its placement carries null; the other kinds name the
    // layout that holds the line or band.
    const PanelPlacement placement{c.kind,
                                   c.kind == kPlacementBody ? nullptr : (c.childLayout ? child_ : Main())};
    // Not in design: the geometry is stored and nothing is laid out again.
    EXPECT_EQ(SetPanelRect(placement, &c.rect), 0);
    EXPECT_EQ(c.result(view_, child_), c.expected);
  }
}

TEST_F(PanelRect, ANullRectangleOrAMissingBandChangesNothing) {
  const LongRect body = view_->bodyRect;
  EXPECT_EQ(SetPanelRect(PanelPlacement{kPlacementBody, nullptr}, nullptr), 0);
  const LongRect r{1, 2, 3, 4};
  // The main layout has bands 257 and 258, so 300 names none of them. The next call asks for a
  // record line without giving a layout.
  EXPECT_EQ(SetPanelRect(PanelPlacement{300, Main()}, &r), 0);
  EXPECT_EQ(SetPanelRect(PanelPlacement{kPlacementRepeatedBody, nullptr}, &r), 0);
  EXPECT_EQ(Text(view_->bodyRect), Text(body));
  EXPECT_EQ(Main()->bands[0].size, 2880u);
}

// The layout's top follows the content's top. Whether its height changes depends on whether its
// bottom was on the content's bottom beforehand.
TEST_F(PanelRect, TheMainLayoutFollowsTheContentAreaAndStillFillsItWhenItDid) {
  struct Case {
    const char* name;
    LONG layoutBottomFromContentBottom;  // 0: the layout reaches the content's bottom
    LONG headerGrowth;
    LONG expectedBottomFromNewContentBottom;
    LONG expectedHeight;  // -1: not checked
  };
  const LongRect content = GetLabelContentRect(view_, 0);
  const LONG fullHeight = content.bottom - content.top;
  // A header taller by 3000 takes 3000 from the content's height. A layout that filled it shrinks
  // by as much. One ending 50000 short keeps its height and slides down, so it ends 47000 short;
  // under a header lower by 2000 it slides up and ends 52000 short.
  const std::vector<Case> cases = {
      {"a layout filling the content still fills it under a taller header", 0, 3000, 0, fullHeight - 3000},
      {"a short layout keeps its height", -50000, 3000, -50000 + 3000, fullHeight - 50000},
      {"a short layout keeps its height under a lower header", -50000, -2000, -50000 - 2000,
       fullHeight - 50000},
  };
  const LongRect headerSaved = view_->pageAreas[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The header is written straight into the view, then the layout is set from the original
    // content area, so both agree again before the call under test.
    view_->pageAreas[0] = headerSaved;
    Main()->rect = content;
    Main()->rect.bottom += c.layoutBottomFromContentBottom;
    const LongRect header{headerSaved.left, headerSaved.top, headerSaved.right,
                          headerSaved.bottom + c.headerGrowth};
    SetPanelRect(PanelPlacement{kPlacementPageHeader, nullptr}, &header);
    const LongRect now = GetLabelContentRect(view_, 0);
    EXPECT_EQ(Main()->rect.top, now.top);
    EXPECT_EQ(Main()->rect.bottom - now.bottom, c.expectedBottomFromNewContentBottom);
    EXPECT_EQ(Main()->rect.bottom - Main()->rect.top, c.expectedHeight);
  }
}

// Only an object whose left or top lies past the panel's far edge is moved; one that merely sticks
// out is left alone.
TEST_F(PanelRect, ObjectsBeyondTheirPanelArePulledBackToItsFarEdgeOrItsStart) {
  struct Case {
    const char* name;
    LongRect rect;  // against the body's origin
    LongRect expected;
    int moved;
  };
  const LONG w = kBody.right - kBody.left;
  const LONG h = kBody.bottom - kBody.top;
  // An object 1000 wide starting at w + 10 goes to w - 1000, so its right edge is at w. One of
  // width w + 5 would land at -5 that way, so it starts at 0 and sticks out by 5. A left edge
  // exactly at w does not count as beyond.
  const std::vector<Case> cases = {
      {"inside stays", {100, 100, 900, 400}, {100, 100, 900, 400}, 0},
      {"wholly right of the panel: its right edge on the panel's",
       {w + 10, 0, w + 1010, 300},
       {w - 1000, 0, w, 300},
       1},
      {"wider than the panel: at its left edge", {w + 10, 0, w + 10 + w + 5, 300}, {0, 0, w + 5, 300}, 1},
      {"below the panel: its bottom on the panel's", {0, h + 1, 500, h + 201}, {0, h - 200, 500, h}, 1},
      {"a left edge on the panel's width stays", {w, 0, w + 100, 100}, {w, 0, w + 100, 100}, 0},
  };
  ViewObjectTable* const savedPages = view_->pages;
  const WORD savedCount = view_->pageCount;
  const WORD savedCurrent = view_->currentPage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A page with a single object is built on the stack. Its place in the drawing order is 1, both
    // head and tail, as these indexes count from 1.
    ViewObjectEntry entry{};
    entry.placement = ObjectPlacement{kPlacementBody, 0, nullptr};
    entry.rect = c.rect;
    ViewObjectTable page{};
    page.entries = &entry;
    page.capacity = 1;
    page.count = 1;
    page.drawHead = 1;
    page.drawTail = 1;
    view_->pages = &page;
    view_->pageCount = 1;
    view_->currentPage = 1;
    EXPECT_EQ(PullObjectsIntoPanels(), c.moved);
    EXPECT_EQ(Text(entry.rect), Text(c.expected));
    // The view must get its own pages back before entry and page go out of scope, or it would be
    // left pointing at dead stack memory. The checks above are EXPECT, not ASSERT, so a failure
    // still reaches these lines.
    view_->pages = savedPages;
    view_->pageCount = savedCount;
    view_->currentPage = savedCurrent;
  }
}

}  // namespace

// Band layouts: where the record line and each band lie, the order bands are inserted in, the ids
// they take, a full layout refusing more, layouts made and refused as memory runs out, fitting a
// layout to its bands, and the summaries' walk over the bands.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "datamgr/records/summaryview.h"
#include "heap.h"
#include "utils/memory.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/summarypanel.h"
#include "winmgr/views/tests/panels_testing.h"

namespace {

using paneltest::BandIds;
using paneltest::NewBand;
using paneltest::PanelView;
using paneltest::PutBand;

// Rectangles are compared as text throughout, so a failed check prints both sets of coordinates
// instead of raw bytes.
std::string Text(const LongRect& r) {
  return paneltest::RectText(r);
}

// The layout as its bytes lie: a layout kept is the same to the byte, padding and all.
std::vector<BYTE> BytesOf(const BandLayout* layout) {
  // The copy takes in the pointer to the children list but not the list behind it, so comparing
  // two copies shows whether that pointer was replaced, not whether an entry in the list changed.
  const auto* bytes = reinterpret_cast<const BYTE*>(layout);
  return {bytes, bytes + sizeof(BandLayout)};
}

// The panel's rectangle with the layout placed at where.
LongRect BandRect(const BandLayout* layout, WORD kind, WORD mask, LONG left = 0, LONG top = 0) {
  // The rectangle goes in empty, carrying only the place of the layout's corner; GetBandRect works
  // out the panel from there. For the page panels that place is ignored.
  LongRect rect{left, top, left, top};
  GetBandRect(layout, kind, mask, &rect);
  return rect;
}

// Main() and view_ come from the base fixture. Layouts made by the helper below hang under Main(),
// so they count towards the number of children it may hold.
class Bands : public PanelView {
 protected:
  // A layout of the given size at the page's corner, holding no bands.
  BandLayout* Layout(LONG width, LONG height, WORD lineCountAndFlags = 0) {
    // The low byte of lineCountAndFlags is the number of lines and the high byte the layout flags,
    // so (kLayoutFixedLines << 8) | 4 asks for four fixed lines.
    const LongRect rect{0, 0, width, height};
    BandLayout* layout = CreateBandLayout(2, lineCountAndFlags, Main(), &rect);
    EXPECT_NE(layout, nullptr);
    return layout;
  }
};

// The cases of the record line and the bands around it, each placed at the layout's corner and at an
// instance place.
TEST_F(Bands, EachPanelOfALayoutLiesWhereItsBandsLeaveIt) {
  // The record line is what the bands leave of the layout: with left 2000, right 1500, above 1000
  // and below 1500 in 20000 by 10000 it runs from 2000 to 18500 and from 1000 to 8500. Fixed lines
  // share the height left over: two lines between bands of 1000 in 8000 get (8000 - 2000) / 2 =
  // 3000 each.
  const struct Case {
    const char* name;
    LONG width;
    LONG height;
    WORD lineCountAndFlags;
    std::vector<std::pair<DWORD, WORD>> bands;  // size and side, in slot order
    // Bit n shows the band in slot n: 0xFE hides slot 0 alone and 0x01 hides all but slot 0. A
    // hidden horizontal band gives its height to nobody: with 1000 hidden above, the line keeps
    // its 7500 and moves up to lie from 0 to 7500.
    WORD mask;
    WORD kind;  // 0: the band of slot `slot`
    WORD slot;
    LongRect expected;
  } cases[] = {
      {"the record line between a band above and one below",
       20000,
       10000,
       0,
       {{1000, kBandAbove}, {1500, kBandBelow}},
       kAllBandsShown,
       kPlacementRepeatedBody,
       0,
       {0, 1000, 20000, 8500}},
      {"the band below at the bottom",
       20000,
       10000,
       0,
       {{1000, kBandAbove}, {1500, kBandBelow}},
       kAllBandsShown,
       0,
       1,
       {0, 8500, 20000, 10000}},
      {"the band above at the top",
       20000,
       10000,
       0,
       {{1000, kBandAbove}, {1500, kBandBelow}},
       kAllBandsShown,
       0,
       0,
       {0, 0, 20000, 1000}},
      {"a band above not shown: the line starts at the top and ends higher",
       20000,
       10000,
       0,
       {{1000, kBandAbove}, {1500, kBandBelow}},
       0xFE,
       kPlacementRepeatedBody,
       0,
       {0, 0, 20000, 7500}},
      {"a left and a right band narrow the line by both",
       20000,
       10000,
       0,
       {{1000, kBandAbove}, {1500, kBandBelow}, {1500, kBandRight}, {2000, kBandLeft}},
       kAllBandsShown,
       kPlacementRepeatedBody,
       0,
       {2000, 1000, 18500, 8500}},
      {"the left band spans the height the horizontal bands leave",
       20000,
       10000,
       0,
       {{1000, kBandAbove}, {1500, kBandBelow}, {1500, kBandRight}, {2000, kBandLeft}},
       kAllBandsShown,
       0,
       3,
       {0, 1000, 2000, 8500}},
      {"the right band at the right of the same height",
       20000,
       10000,
       0,
       {{1000, kBandAbove}, {1500, kBandBelow}, {1500, kBandRight}, {2000, kBandLeft}},
       kAllBandsShown,
       0,
       2,
       {18500, 1000, 20000, 8500}},
      {"a repeating panel of 4 lines in 8000: lines of 2000",
       12000,
       8000,
       (kLayoutFixedLines << 8) | 4,
       {},
       kAllBandsShown,
       kPlacementRepeatedBody,
       0,
       {0, 0, 12000, 2000}},
      {"the whole repeating panel",
       12000,
       8000,
       (kLayoutFixedLines << 8) | 4,
       {},
       kAllBandsShown,
       kPlacementRepeatingPanel,
       0,
       {0, 0, 12000, 8000}},
      {"a repeating panel's line between its bands",
       12000,
       8000,
       (kLayoutFixedLines << 8) | 2,
       {{1000, kBandAbove}, {1000, kBandBelow}},
       kAllBandsShown,
       kPlacementRepeatedBody,
       0,
       {0, 1000, 12000, 4000}},
      {"a line with 640 units of width left takes no height: the band below moves over it",
       3000,
       10000,
       0,
       {{1000, kBandBelow}, {2360, kBandLeft}},
       0x01,
       0,
       0,
       {0, 0, 3000, 1000}},
      {"641 units left: the band below stays at the bottom",
       3000,
       10000,
       0,
       {{1000, kBandBelow}, {2359, kBandLeft}},
       0x01,
       0,
       0,
       {0, 9000, 3000, 10000}},
      {"the left band shown: the line keeps its width and the band below its place",
       3000,
       10000,
       0,
       {{1000, kBandBelow}, {2360, kBandLeft}},
       kAllBandsShown,
       0,
       0,
       {0, 9000, 3000, 10000}},
      {"a band id the layout does not hold: the line less every band",
       20000,
       10000,
       0,
       {{1000, kBandAbove}, {1500, kBandBelow}},
       kAllBandsShown,
       300,
       0,
       {0, 1000, 20000, 8500}},
  };
  // The width threshold counts only while the side band is hidden: 3000 - 2360 = 640 drops the
  // line and the band below moves to 0, 3000 - 2359 = 641 keeps it, and with the left band shown
  // the 640 case keeps its line too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BandLayout* layout = Layout(c.width, c.height, c.lineCountAndFlags);
    // PutBand fills the slots directly and leaves the rectangle alone, unlike InsertLayoutBand,
    // which lengthens the layout; the sizes in the cases therefore already include their bands.
    for (size_t i = 0; i < c.bands.size(); ++i)
      PutBand(layout, static_cast<WORD>(kFirstBandId + i), c.bands[i].first, c.bands[i].second);
    // Kind 0 stands for "the band in c.slot", whose id is read from the layout, as GetBandRect
    // finds a band by id and not by slot.
    const WORD kind = c.kind ? c.kind : layout->bands[c.slot].bandId;
    EXPECT_EQ(Text(BandRect(layout, kind, c.mask)), Text(c.expected));
    // Placed elsewhere, the panel moves with it.
    const LongRect moved{c.expected.left + 500, c.expected.top + 70000, c.expected.right + 500,
                         c.expected.bottom + 70000};
    // 70000 does not fit in 16 bits, so a coordinate cut to a WORD on the way would fail here.
    EXPECT_EQ(Text(BandRect(layout, kind, c.mask, 500, 70000)), Text(moved));
    // Freeing must also take the layout off its parent's list: there are fourteen cases, and
    // Main() refuses an eleventh child.
    FreeBandLayoutTree(layout);
  }
}

// The mask of 0 and the place (1, 2) are there to be ignored: header, footer and title areas are
// stored in the view at index kind - 1, and neither hidden bands nor an instance's place moves
// them.
TEST_F(Bands, ThePagePanelsAreTheViewsWhateverTheLayout) {
  for (WORD kind = kPlacementPageHeader; kind <= kPlacementTitleFooter; ++kind)
    EXPECT_EQ(Text(BandRect(Main(), kind, 0, 1, 2)), Text(view_->pageAreas[kind - 1])) << kind;
  // The body needs no layout at all, so null is a valid argument for it.
  EXPECT_EQ(Text(BandRect(nullptr, kPlacementBody, kAllBandsShown, 1, 2)), Text(view_->bodyRect));
}

// The steps build on one layout, so their order matters. The sides are kept as above, below,
// right, left; since ids count up from 257, each id also tells which step put the band in. Step
// six, for instance, slips 262 in before 257, while step seven puts 263 after it.
TEST_F(Bands, ABandGoesAfterThoseOfItsSideButANewGrandSummaryBelowOrRightGoesFirst) {
  const struct Step {
    const char* name;
    WORD flags;
    std::vector<WORD> order;  // the sides of the bands after the step, as ids in insertion order
  } steps[] = {
      {"below", kBandBelow, {257}},
      {"above goes before below", kBandAbove, {258, 257}},
      {"a right band after above and below", kBandRight, {258, 257, 259}},
      {"left last", kBandLeft, {258, 257, 259, 260}},
      {"a second above after the first", kBandAbove | kBandTrailing, {258, 261, 257, 259, 260}},
      {"a grand summary below before the band below", kBandNewSummary, {258, 261, 262, 257, 259, 260}},
      {"a grouped band below after those below",
       kBandBelow | kBandBreaksOnField,
       {258, 261, 262, 257, 263, 259, 260}},
      {"a grand summary at the right before the right band",
       kBandRight | kBandAllRecords,
       {258, 261, 262, 257, 263, 264, 259, 260}},
  };
  BandLayout* layout = Main();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // A fresh placement for each step, because a successful insertion overwrites its kind with the
    // new band's id.
    PanelPlacement placement{kPlacementRepeatedBody, layout};
    BandEntry band = NewBand(1000, s.flags);
    ASSERT_EQ(InsertLayoutBand(&placement, &band), 1);
    EXPECT_EQ(placement.kind, band.bandId) << "the placement names the new band";
    EXPECT_EQ(BandIds(layout), s.order);
    EXPECT_EQ(FindBandEntry(layout, band.bandId)->summaryFlags, s.flags);
  }
  EXPECT_EQ(layout->lastBandId, 264);
}

TEST_F(Bands, ABandAboveOrBelowLengthensTheLayoutByItsSize) {
  BandLayout* layout = Main();
  // A known height of 20000 to measure the changes against.
  layout->rect.bottom = layout->rect.top + 20000;
  const LongRect before = layout->rect;
  PanelPlacement placement{kPlacementRepeatedBody, layout};
  BandEntry below = NewBand(1500);
  ASSERT_EQ(InsertLayoutBand(&placement, &below), 1);
  // Only the bottom edge moves. A band above also leaves the top where it is, so after 1500 below
  // and 1000 above the bottom is 2500 lower.
  EXPECT_EQ(Text(layout->rect), Text({before.left, before.top, before.right, before.bottom + 1500}));
  BandEntry above = NewBand(1000, kBandAbove);
  ASSERT_EQ(InsertLayoutBand(&placement, &above), 1);
  EXPECT_EQ(layout->rect.bottom, before.bottom + 2500);
  // A vertical band takes width, not height.
  BandEntry left = NewBand(3000, kBandLeft);
  ASSERT_EQ(InsertLayoutBand(&placement, &left), 1);
  EXPECT_EQ(layout->rect.bottom, before.bottom + 2500);
  // Taken out again, the horizontal ones give their height back.
  ASSERT_TRUE(RemoveSummaryEntry(PanelPlacement{above.bandId, layout}));
  ASSERT_TRUE(RemoveSummaryEntry(PanelPlacement{below.bandId, layout}));
  EXPECT_EQ(Text(layout->rect), Text(before));
  // The vertical band is untouched by the removal of its neighbours and keeps its id, although it
  // moves to the first slot.
  EXPECT_EQ(BandIds(layout), std::vector<WORD>{left.bandId});
  EXPECT_FALSE(RemoveSummaryEntry(PanelPlacement{below.bandId, layout})) << "gone already";
}

// The limits are checked at the point of refusal: a caller that gets 0 or null must find the
// layout, the band it passed in and the placement unchanged.
TEST_F(Bands, ANinthBandAndAnEleventhChildAreRefusedWithTheLayoutKept) {
  BandLayout* layout = Main();
  PanelPlacement placement{kPlacementRepeatedBody, layout};
  for (WORD i = 0; i < kMaxBands; ++i) {
    BandEntry band = NewBand(500, i % 2 ? kBandAbove : kBandBelow);
    ASSERT_EQ(InsertLayoutBand(&placement, &band), 1) << i;
  }
  // Taken once all eight slots are full, so that the comparison below covers slots, ids, rectangle
  // and last id together.
  const std::vector<BYTE> kept = BytesOf(layout);
  BandEntry ninth = NewBand(500);
  // The earlier insertions left the last band's id here; it is set back so the check below can
  // tell that a refused insertion does not write to the placement.
  placement.kind = kPlacementRepeatedBody;
  EXPECT_EQ(InsertLayoutBand(&placement, &ninth), 0);
  EXPECT_EQ(BytesOf(layout), kept) << "the layout as it was";
  EXPECT_EQ(ninth.bandId, 0) << "the band is not given an id";
  EXPECT_EQ(placement.kind, kPlacementRepeatedBody);

  const LongRect rect{0, 0, 9000, 3000};
  std::vector<BandLayout*> children;
  for (WORD i = 0; i < kMaxLayoutChildren; ++i) {
    children.push_back(
        CreateBandLayout(static_cast<WORD>(2 + i), (kLayoutFixedLines << 8) | 3, layout, &rect));
    ASSERT_NE(children.back(), nullptr) << i;
  }
  EXPECT_EQ(CreateBandLayout(20, (kLayoutFixedLines << 8) | 3, layout, &rect), nullptr);
  ASSERT_EQ(layout->childCount, kMaxLayoutChildren);
  // The list keeps creation order, and the refused eleventh child has neither displaced an entry
  // nor been counted.
  EXPECT_EQ(std::vector<BandLayout*>(layout->children, layout->children + layout->childCount), children);
  for (const BandLayout* child : children) EXPECT_EQ(child->parent, layout);
}

// A layout given a rectangle starts with "none" markers rather than zeros for colours and named
// styles, in its band slots as well, so an unset value is not mistaken for a real one.
TEST_F(Bands, ANewLayoutTakesTheDefaultsAndGoesAfterItsParentsChildren) {
  const LongRect rect{100, 200, 5100, 8200};
  BandLayout* child = CreateBandLayout(3, (kLayoutFixedLines << 8) | 4, Main(), &rect);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->tableId, 3);
  EXPECT_EQ(child->lineCount, 4);
  EXPECT_EQ(child->layoutFlags, kLayoutFixedLines);
  EXPECT_EQ(Text(child->rect), Text(rect));
  EXPECT_EQ(child->parent, Main());
  EXPECT_EQ(child->attributes.lineColour, kNoColour);
  EXPECT_EQ(child->attributes.fillColour, kNoColour);
  EXPECT_EQ(child->attributes.textColour, kNoColour);
  EXPECT_EQ(child->attributes.shadowColour, kNoColour);
  EXPECT_EQ(child->attributes.lineWidth, kOnePointLine);
  EXPECT_EQ(child->attributes.lineStyle, 0);
  EXPECT_EQ(child->borderSides, 0);
  EXPECT_EQ(child->namedStyle, kNoNamedStyle);
  for (const BandEntry& band : child->bands) EXPECT_EQ(band.namedStyle, kNoNamedStyle);
  EXPECT_EQ(child->bandCount, 0);
  EXPECT_EQ(child->lastBandId, kBandIdsIssuedNone);
  BandLayout* second = CreateBandLayout(4, 0, Main(), &rect);
  ASSERT_EQ(Main()->childCount, 2);
  EXPECT_EQ(Main()->children[0], child);
  EXPECT_EQ(Main()->children[1], second);
  // Without a rectangle: all zero, and no one's child.
  BandLayout* bare = CreateBandLayout(5, 0x0102, Main(), nullptr);
  ASSERT_NE(bare, nullptr);
  // Table id 5 and the 0x0102 passed in are not stored either. Such a layout has a last band id of
  // 0, which is the zero-filled case the id test further down covers.
  EXPECT_EQ(BytesOf(bare), std::vector<BYTE>(sizeof(BandLayout)));
  EXPECT_EQ(Main()->childCount, 2);
  // It belongs to no tree, so nobody else frees it.
  FreeBandLayoutTree(bare);
}

// Each allocation of a new layout refused in turn: the layout is refused, its parent keeps the
// children it had, and nothing is left allocated.
TEST_F(Bands, AtEachAllocationRefusedALayoutIsRefusedWithNothingHalfMade) {
  const LongRect rect{0, 0, 9000, 3000};
  // With one child in place the parent already has a list, so the failing calls below must leave
  // real contents intact.
  BandLayout* first = CreateBandLayout(2, 0, Main(), &rect);
  ASSERT_NE(first, nullptr);
  for (BandLayout* parent : {static_cast<BandLayout*>(nullptr), Main()}) {
    SCOPED_TRACE(parent ? "a child" : "a main layout");
    const WORD children = Main()->childCount;
    BandLayout** const links = Main()->children;
    int refusals = 0;
    // Each round lets n allocations through and refuses the next, until creation succeeds. A main
    // layout is refused at n = 0 and made at n = 1; a child is refused at 0 and 1 and made at 2.
    for (long n = 0;; ++n) {
      SCOPED_TRACE(n);
      const size_t live = MemDebugLiveBlocks();
      BandLayout* made = nullptr;
      {
        // The inner braces end the guard right after the call, before any of the checks run.
        MemDebugFailureGuard guard;
        MemDebugFailAfter(n);
        made = CreateBandLayout(3, 0, parent, &rect);
      }
      if (made) {
        EXPECT_EQ(made->parent, parent);
        if (parent) {
          EXPECT_EQ(parent->children[parent->childCount - 1], made);
        }
        FreeBandLayoutTree(made);
        break;
      }
      ++refusals;
      EXPECT_EQ(MemDebugLiveBlocks(), live) << "nothing left allocated";
      EXPECT_EQ(Main()->childCount, children);
      // The same address, not just the same count: a longer list may replace the old one only once
      // nothing else can fail.
      EXPECT_EQ(Main()->children, links) << "the parent's children as they were";
      EXPECT_EQ(Main()->children[0], first);
      // Ends the test if creation never succeeds, as the loop has no other limit.
      ASSERT_LT(n, 10);
    }
    // The layout, and for a child the parent's longer list of children.
    EXPECT_EQ(refusals, parent ? 2 : 1);
  }
}

// A band inserted and taken out again and again: the ids count up from the layout's last and keep
// bit 0x100 past 511 by taking the lowest free one, never one a band of the layout holds.
TEST_F(Bands, ABandInsertedAndRemoved300TimesKeepsItsIdsInTheBandRange) {
  BandLayout* layout = Main();
  PanelPlacement placement{kPlacementRepeatedBody, layout};
  BandEntry above = NewBand(800, kBandAbove);
  BandEntry left = NewBand(2000, kBandLeft);
  ASSERT_EQ(InsertLayoutBand(&placement, &above), 1);
  ASSERT_EQ(InsertLayoutBand(&placement, &left), 1);
  ASSERT_EQ(above.bandId, 257);
  ASSERT_EQ(left.bandId, 258);
  // Rounds 0 to 252 get 259 to 511. From round 253 the count is used up and every round gets 259
  // again, not 260, 261 and so on: taking a free low id must not set the layout's last id back.
  for (int k = 0; k < 300; ++k) {
    SCOPED_TRACE(k);
    BandEntry band = NewBand(1200);
    ASSERT_EQ(InsertLayoutBand(&placement, &band), 1);
    // Counting up while the ids last; then the lowest the two kept bands leave free.
    EXPECT_EQ(band.bandId, 259 + k <= kLastBandId ? 259 + k : 259);
    const std::vector<WORD> ids = BandIds(layout);
    EXPECT_EQ(std::set<WORD>(ids.begin(), ids.end()).size(), ids.size()) << "no id shared";
    for (WORD id : ids) {
      EXPECT_TRUE(IsBandId(id)) << id;
      EXPECT_LE(id, kLastBandId);
    }
    // Removal frees the id, yet it is not given out again while higher ones remain: round 1 gets
    // 260, although 259 is free by then.
    ASSERT_TRUE(RemoveSummaryEntry(PanelPlacement{band.bandId, layout}));
  }
  EXPECT_EQ(BandIds(layout), (std::vector<WORD>{257, 258}));
}

// The next id is the last plus one if that lies in the range and no band holds it; otherwise the
// search starts from 257. With last 300 and bands 301 and 257 held, 301 is taken and 257 too, so
// 258 is given.
TEST_F(Bands, ALayoutWhoseIdsRanOutOrNeverBeganTakesTheLowestFreeId) {
  const struct Case {
    const char* name;
    WORD lastBandId;
    std::vector<WORD> held;
    WORD expected;
  } cases[] = {
      {"a zero-filled layout", 0, {}, 257},
      {"one stored with ids issued past the range", 0xFFFF, {257, 259}, 258},
      {"its last id the range's last", kLastBandId, {kLastBandId}, 257},
      {"the next id held already, as a damaged file may", 300, {301, 257}, 258},
      {"the next id free", 300, {257, 300}, 301},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LongRect rect{0, 0, 9000, 3000};
    BandLayout* layout = CreateBandLayout(2, 0, Main(), &rect);
    // Written over the value creation set, to stand for layouts that come from elsewhere with a
    // used-up or zero count.
    layout->lastBandId = c.lastBandId;
    for (WORD id : c.held) PutBand(layout, id, 100, kBandAbove);
    PanelPlacement placement{kPlacementRepeatedBody, layout};
    BandEntry band = NewBand(100);
    ASSERT_EQ(InsertLayoutBand(&placement, &band), 1);
    EXPECT_EQ(band.bandId, c.expected);
    FreeBandLayoutTree(layout);
  }
}

TEST_F(Bands, ALayoutFitsItsBandsButNoMoreThanTheDesignsContent) {
  // The height depends on the font's metrics, so it is held between bounds: (240 + 160) * 16 =
  // 6400 less a tenth, and 10240, what a line of two font heights would take.
  const LONG line = BandLineHeight();
  // One line of 12-point text and 160 twips, in view units.
  EXPECT_GT(line, (240 + 160) * 16 * 9 / 10);
  EXPECT_LT(line, (2 * 240 + 160) * 16);
  view_->defaults.font.size = 480;
  EXPECT_GT(BandLineHeight(), line) << "a larger font takes more";
  // Put back because the sizes expected below use the height measured at 240.
  view_->defaults.font.size = 240;

  BandLayout* layout = Main();
  layout->rect = LongRect{1000, 20000, 2000, 21000};
  PutBand(layout, 257, 1000, kBandAbove);
  PutBand(layout, 258, 1500, kBandBelow);
  PutBand(layout, 259, 1500, kBandRight);
  PutBand(layout, 260, 2000, kBandLeft);
  LongSize sizes{};
  // Width is the sum of the side bands, 1500 + 2000. Height is the sum of the horizontal ones,
  // 1000 + 1500, plus one line. Passing a place for the sizes makes the call a question only; null
  // makes it change the rectangle.
  FitLayoutToBands(layout, &sizes);
  EXPECT_EQ(sizes.cx, 3500);
  EXPECT_EQ(sizes.cy, 2500 + line) << "the vertical bands count one line";
  EXPECT_EQ(Text(layout->rect), Text({1000, 20000, 2000, 21000})) << "asked its sizes, it stays";
  // The layout is too small both ways, so it grows right and down from its fixed corner: 1000 +
  // 3500 = 4500 and 20000 + 2500 plus the line.
  FitLayoutToBands(layout, nullptr);
  EXPECT_EQ(Text(layout->rect), Text({1000, 20000, 4500, 22500 + line}));
  // No higher than the content between the page header and footer.
  layout->rect.bottom = layout->rect.top + 900000;
  FitLayoutToBands(layout, nullptr);
  const LongRect content = ContentRect();
  EXPECT_EQ(layout->rect.bottom - layout->rect.top, content.bottom - content.top);
  // The title page's, while the design shows it.
  view_->kindFlags |= kViewDesignShowsTitlePage;
  // Made too high again, since the fit before has already cut it to the normal page's content.
  layout->rect.bottom = layout->rect.top + 900000;
  FitLayoutToBands(layout, nullptr);
  const LongRect& header = view_->pageAreas[kPlacementTitleHeader - 1];
  const LongRect& footer = view_->pageAreas[kPlacementTitleFooter - 1];
  EXPECT_EQ(layout->rect.bottom - layout->rect.top, footer.top - header.bottom);
}

// A band's permission to grow sits in its own flags, the record line's in the layout's, and they
// come back as different bits; hence the line stays at 0 while band 257 may grow.
TEST_F(Bands, WhatMayGrowAndWhichTablesHaveRepeatingPanels) {
  BandLayout* layout = Main();
  PutBand(layout, 257, 1000, kBandBelow | kBandMayGrow);
  PutBand(layout, 258, 1000, kBandBelow);
  EXPECT_EQ(PanelGrowFlags({257, layout}), kBandMayGrow);
  EXPECT_EQ(PanelGrowFlags({258, layout}), 0);
  EXPECT_EQ(PanelGrowFlags({kPlacementRepeatedBody, layout}), 0);
  layout->layoutFlags |= kLayoutLineMayGrow;
  EXPECT_EQ(PanelGrowFlags({kPlacementRepeatedBody, layout}), kPanelLineMayGrow);
  EXPECT_EQ(PanelGrowFlags({kPlacementBody, nullptr}), 0);
  const LongRect rect{0, 0, 9000, 3000};
  CreateBandLayout(4, 0, layout, &rect);
  CreateBandLayout(6, 0, layout, &rect);
  EXPECT_TRUE(LayoutHasChildForTable(view_, 4));
  EXPECT_TRUE(LayoutHasChildForTable(view_, 6));
  EXPECT_FALSE(LayoutHasChildForTable(view_, 1)) << "the main layout's own table";
  EXPECT_FALSE(LayoutHasChildForTable(view_, 5));
}

// What the summaries read of the bands once the view windows installed their walk: every band in
// order, each layout's before its children's, with its flags, break and whether it trails.
TEST_F(Bands, TheSummariesWalkTheBandsOfTheTreeAndFindThemById) {
  // Static so that the lambda below can reach it without a capture; a capturing lambda would not
  // convert to a plain function pointer.
  static int runningSummaries = 0;
  SummaryViewHooks others{};
  others.updateRunningSummaries = [](BYTE*) { ++runningSummaries; };
  const SummaryViewHooks* previous = SetSummaryViewHooks(&others);
  // Must follow the hooks set above, as it adds the band walk to what is installed; the counter at
  // the end shows the earlier hook still being called.
  InstallBandSummaryHooks();

  BandLayout* main = Main();
  PutBand(main, 257, 1000, kBandAbove | kBandBreaksOnField, 0x00030002);
  PutBand(main, 258, 1000, kBandBelow | kBandAllRecords | kBandTrailing);
  const LongRect rect{0, 0, 9000, 3000};
  BandLayout* child = CreateBandLayout(2, 0, main, &rect);
  // It has the same id as a band of the main layout on purpose: ids are unique within one layout
  // only, so a lookup always needs the layout as well.
  PutBand(child, 257, 500, kBandBelow | kBandEveryN | kBandTrailing, 5);
  struct Seen {
    const BandLayout* layout;
    WORD id;
    WORD flags;
    DWORD key;
    bool trailing;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  // Returning 0 ends the walk. The list is never empty when compared, so a stopAt of 0 runs
  // through every band, and 2 stops at the second.
  auto note = [](const BandLayout* layout, const LayoutBand* band, void* data, LPARAM stopAt) {
    auto* list = static_cast<std::vector<Seen>*>(data);
    list->push_back({layout, band->id, band->flags, band->breakKey, IsTrailingBand(band)});
    return static_cast<LPARAM>(list->size()) == stopAt ? 0 : 1;
  };
  EXPECT_EQ(WalkLayoutBands(main, note, &seen, 0), 1);
  const std::vector<Seen> all{
      {main, 257, kBandAbove | kBandBreaksOnField, 0x00030002, false},
      {main, 258, kBandBelow | kBandAllRecords | kBandTrailing, 0, true},
      {child, 257, kBandBelow | kBandEveryN | kBandTrailing, 5, true},
  };
  EXPECT_EQ(seen, all);
  seen.clear();
  EXPECT_EQ(WalkLayoutBands(main, note, &seen, 2), 0) << "stopped by the second band";
  EXPECT_EQ(seen.size(), 2u);

  const LayoutBand* found = FindLayoutBand(child, 257);
  ASSERT_NE(found, nullptr);
  // Key 5 is the child's band; the main layout's 257 has another key, so a search that wandered up
  // the tree would show here.
  EXPECT_EQ(found->breakKey, 5u);
  EXPECT_TRUE(IsTrailingBand(found));
  EXPECT_EQ(FindLayoutBand(main, 257)->flags, kBandAbove | kBandBreaksOnField);
  EXPECT_FALSE(IsTrailingBand(FindLayoutBand(main, 257)));
  EXPECT_EQ(FindLayoutBand(main, 259), nullptr);
  // What another part installed stays.
  UpdateRunningSummaries(nullptr);
  EXPECT_EQ(runningSummaries, 1);
  // The hooks are shared by the whole process and the set installed here is local to this test, so
  // the previous ones go back before it ends.
  SetSummaryViewHooks(previous);
}

}  // namespace

namespace {

// A new band at a side of the record line: as wide as asked while the line keeps 3200 view units,
// else what the line has over that; a line with no more than 3200 first takes half of what the first
// side band is wider than it. Bands above and below take nothing from the line's width.
TEST(SideBands, ANewSideBandLeavesTheRecordLineItsLeastWidth) {
  struct Case {
    const char* name;
    LONG width;
    std::vector<std::pair<DWORD, WORD>> bands;
    LONG fitted;
    // The fit may shrink an existing band in place. A right band of 28000 in 30000 leaves a line
    // of 2000; half the difference of 26000 goes over, making both 15000, and the new band gets
    // 15000 - 3200 = 11800.
    DWORD firstAfter;
  } cases[] = {
      {"room enough", 100000, {}, 23040, 0},
      {"a band below takes no width", 100000, {{5000, kBandBelow}}, 23040, 5000},
      {"a narrow line keeps 3200", 20000, {}, 16800, 0},
      {"a line of 4000 beside a band gives 800", 30000, {{26000, kBandLeft}}, 800, 26000},
      {"a line of 2000 halves the first side band's excess", 30000, {{28000, kBandRight}}, 11800, 15000},
      {"a line no wider than 3200 without a side band gives none", 3000, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LongRect rect{0, 0, c.width, 4000};
    BandLayout* layout = CreateBandLayout(1, 0, nullptr, &rect);
    ASSERT_NE(layout, nullptr);
    WORD id = kBandIdsIssuedNone;
    for (const auto& [size, side] : c.bands) paneltest::PutBand(layout, ++id, size, side);
    // 23040 is the width asked for in every case; the result is never more than that, and 0 when
    // the line has nothing to give.
    EXPECT_EQ(FitSideBand(layout, 23040), c.fitted);
    if (!c.bands.empty()) {
      EXPECT_EQ(layout->bands[0].size, c.firstAfter);
    }
    FreeBandLayoutTree(layout);
  }
}

}  // namespace

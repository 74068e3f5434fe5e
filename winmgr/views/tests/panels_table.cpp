// The panel table of a view: its entries in order with their kinds and sizing edges, the table
// growing past its first room, the current panel found again after a rebuild, the panel under a
// point, the panels' names, and the origins objects are drawn against.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/summaryview.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/panels_testing.h"
#include "winmgr/views/viewunits.h"

namespace {

using paneltest::PanelView;
using paneltest::PutBand;

// Rectangles are compared as text throughout these tests, so a failed expectation prints all four
// edges.
std::string Text(const LongRect& r) {
  return paneltest::RectText(r);
}

// GetBandRect writes through the pointer it is given, here to a copy that starts as the whole
// layout, so the layout's own rectangle stays as it is. The record line is asked for in the same
// way as a band, with kPlacementRepeatedBody as its kind.
LongRect BandRect(const BandLayout* layout, WORD kind) {
  LongRect rect = layout->rect;
  GetBandRect(layout, kind, kAllBandsShown, &rect);
  return rect;
}

// One table entry copied out of the table, so it stays valid when a rebuild moves the table.
// Layouts are compared by address, so two layouts with equal bands still differ.
struct Row {
  WORD kind;
  WORD edges;
  const BandLayout* layout;
  std::string rect;
  bool operator==(const Row&) const = default;
};
// GoogleTest finds this by argument-dependent lookup when it prints a mismatch; it must stay in
// the namespace of Row, or a failure would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << "{" << r.kind << " edges " << r.edges << " " << r.layout << " " << r.rect << "}";
}

class Panels : public PanelView {
 protected:
  // The report of the tests: two bands round its record line and a repeating panel of three lines
  // with a band below.
  BandLayout* MakeReport() {
    // PutBand fills the next slot and raises the band count but leaves lastBandId alone, so that
    // is set by hand to the highest id used, 258.
    BandLayout* main = Main();
    PutBand(main, 257, 2880, kBandAbove);
    PutBand(main, 258, 4320, kBandBelow | kBandAllRecords | kBandTrailing);
    main->lastBandId = 258;
    // The child lies inside the main layout, 58560 wide and 30000 high. The 1440 on its left
    // leaves a strip of the record line that the child doesn't cover, which the point test relies
    // on.
    const LongRect rect{main->rect.left + 1440, main->rect.top + 10000, main->rect.left + 60000,
                        main->rect.top + 40000};
    // The second argument packs two values: the layout flags in the high byte and the number of
    // lines, 3, in the low byte. The child belongs to the main layout's tree, so a test needn't
    // free it.
    BandLayout* child = CreateBandLayout(2, (kLayoutFixedLines << 8) | 3, main, &rect);
    PutBand(child, 257, 3000, kBandBelow);
    return child;
  }
  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    for (const PanelEntry& e : Table()) rows.push_back({e.kind, e.edgeMask, e.layout, Text(e.rect)});
    return rows;
  }
};

// Each case expects three page panels followed by the same six layout rows. Only the page panels
// depend on the title page flags, so the layout rows are worked out once before the loop.
TEST_F(Panels, AReportsTableHoldsItsMarginsHeaderFooterLineBandsAndRepeatingPanelInOrder) {
  BandLayout* child = MakeReport();
  BandLayout* main = Main();
  const LongRect childLine{child->rect.left, child->rect.top, child->rect.right,
                           child->rect.top + (child->rect.bottom - child->rect.top - 3000) / 3};
  // The order is part of what is tested: a layout gives its record line, then its bands in slot
  // order, and a child follows its parent's bands. The child's whole rectangle comes first with no
  // sizing edges, since its line and bands carry them.
  const std::vector<Row> layouts{
      {kPlacementRepeatedBody, kPanelSideBottom, main, Text(BandRect(main, kPlacementRepeatedBody))},
      {257, kPanelSideBottom, main, Text(BandRect(main, 257))},
      {258, kPanelSideTop | kPanelSideBottom, main, Text(BandRect(main, 258))},
      {kPlacementRepeatingPanel, 0, child, Text(child->rect)},
      {kPlacementRepeatedBody, kPanelAllSides, child, Text(childLine)},
      {257, kPanelSideTop | kPanelSideBottom, child, Text(BandRect(child, 257))},
  };
  const struct Case {
    const char* name;
    WORD kindFlags;
    std::vector<Row> pagePanels;
  } cases[] = {
      {"the page's header and footer",
       kViewReport,
       {{kPlacementBody, kPanelAllSides, nullptr, Text(paneltest::kBody)},
        {kPlacementPageHeader, kPanelSideBottom, nullptr, Text(view_->pageAreas[0])},
        {kPlacementPageFooter, kPanelSideTop, nullptr, Text(view_->pageAreas[1])}}},
      {"the title page's while the design shows it",
       kViewReport | kViewHasTitlePage | kViewDesignShowsTitlePage,
       {{kPlacementBody, kPanelAllSides, nullptr, Text(paneltest::kBody)},
        {kPlacementTitleHeader, kPanelSideBottom, nullptr, Text(view_->pageAreas[2])},
        {kPlacementTitleFooter, kPanelSideTop, nullptr, Text(view_->pageAreas[3])}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_->kindFlags = c.kindFlags;
    // The rebuild works on the record that SetUp made current and reads kindFlags afresh, so the
    // flags have to be set before it. A result of 0 means the table was built.
    ASSERT_EQ(RebuildPanelTable(nullptr), 0);
    std::vector<Row> expected = c.pagePanels;
    expected.insert(expected.end(), layouts.begin(), layouts.end());
    EXPECT_EQ(Rows(), expected);
  }
}

// The same layouts as in the report test, but as a form: the header and footer entries drop out,
// so the main record line moves from index 3 to index 1.
TEST_F(Panels, AFormsTableHasNoHeaderOrFooterAndItsRecordLineIsSizedOnEverySide) {
  BandLayout* child = MakeReport();
  view_->kindFlags = kViewForm;
  PutBand(Main(), 259, 2000, kBandLeft);
  PutBand(Main(), 260, 2000, kBandRight);
  ASSERT_EQ(RebuildPanelTable(nullptr), 0);
  std::vector<WORD> kinds;
  std::vector<WORD> edges;
  for (const PanelEntry& e : Table()) {
    kinds.push_back(e.kind);
    edges.push_back(e.edgeMask);
  }
  // The bands of the main layout are sized towards the record line, those of a repeating panel
  // across it too.
  EXPECT_EQ(kinds, (std::vector<WORD>{kPlacementBody, kPlacementRepeatedBody, 257, 258, 259, 260,
                                      kPlacementRepeatingPanel, kPlacementRepeatedBody, 257}));
  // An edge mask names the side that can be dragged, not the side the band lies on: the left band
  // 259 is sized by its right edge and the right band 260 by its left. Band 258 has both edges
  // because it also carries kBandTrailing.
  EXPECT_EQ(edges, (std::vector<WORD>{kPanelAllSides, kPanelAllSides, kPanelSideBottom,
                                      kPanelSideTop | kPanelSideBottom, kPanelSideRight, kPanelSideLeft, 0,
                                      kPanelAllSides, kPanelSideTop | kPanelSideBottom}));
  // In a repeating panel, side bands are sized on both sides across.
  PutBand(child, 258, 1000, kBandLeft);
  PutBand(child, 259, 1000, kBandAbove);
  ASSERT_EQ(RebuildPanelTable(nullptr), 0);
  // The child is the last layout and its new bands take its last slots, so 258 is the entry before
  // the last and 259 the last.
  const std::vector<PanelEntry> table = Table();
  EXPECT_EQ(table[table.size() - 2].edgeMask, kPanelSideLeft | kPanelSideRight);
  EXPECT_EQ(table.back().edgeMask, kPanelSideTop | kPanelSideBottom);
}

// Ten repeating panels of eight bands under a main layout of eight: far past the table's first
// room, every panel has its entry.
TEST_F(Panels, TenRepeatingPanelsOfEightBandsAllFitTheTableGrowing) {
  BandLayout* main = Main();
  const LongRect rect{main->rect.left, main->rect.top, main->rect.left + 90000, main->rect.top + 90000};
  // The ids run from 257 to 264 and fill the layout. PutBand doesn't check for room, so the loop
  // must not go past kMaxBands.
  for (WORD b = 0; b < kMaxBands; ++b) PutBand(main, static_cast<WORD>(257 + b), 1000, kBandBelow);
  for (WORD c = 0; c < kMaxLayoutChildren; ++c) {
    // All ten children share one rectangle. Overlap doesn't matter here, as the test looks at the
    // number and order of entries and not at where they lie.
    BandLayout* child = CreateBandLayout(static_cast<WORD>(2 + c), (kLayoutFixedLines << 8) | 2, main, &rect);
    ASSERT_NE(child, nullptr);
    for (WORD b = 0; b < kMaxBands; ++b) PutBand(child, static_cast<WORD>(257 + b), 500, kBandAbove);
  }
  ASSERT_EQ(RebuildPanelTable(nullptr), 0);
  // Three page panels, the main line with its eight bands, and ten children of a whole rectangle,
  // a line and eight bands each: 3 + 9 + 10 * 10 = 112.
  const WORD expected = 3 + (1 + kMaxBands) + kMaxLayoutChildren * (2 + kMaxBands);
  ASSERT_EQ(view_->panelCount, expected);
  // This guards the test itself: if the first room were ever raised to 112 entries or more, the
  // table would no longer have to grow and the test would prove nothing.
  EXPECT_GT(expected, kPanelTableFirstRoom);
  EXPECT_GE(view_->panelCapacity, expected);
  const std::vector<PanelEntry> table = Table();
  for (WORD c = 0; c < kMaxLayoutChildren; ++c) {
    // The index of a child's first entry: 12 for the first child, then ten more for each, so 102
    // for the last. Its last band is nine further on, at 111, the end of the table.
    const size_t first = 3 + 1 + kMaxBands + size_t{c} * (2 + kMaxBands);
    EXPECT_EQ(table[first].kind, kPlacementRepeatingPanel) << c;
    EXPECT_EQ(table[first].layout, main->children[c]) << c;
    EXPECT_EQ(table[first + 1 + kMaxBands].kind, 257 + kMaxBands - 1) << c;
  }
  // Rebuilt again, it is the same table in the room it has.
  const WORD capacity = view_->panelCapacity;
  // An unchanged capacity shows that a rebuild starts from an empty table instead of adding to the
  // old entries, and that it doesn't ask for more room when what it has is enough.
  ASSERT_EQ(RebuildPanelTable(nullptr), 0);
  EXPECT_EQ(view_->panelCount, expected);
  EXPECT_EQ(view_->panelCapacity, capacity);
}

// A read view's table starts in the view's own block; grown, it moves to a block of its own, which
// goes with the view.
TEST_F(Panels, ATableInTheViewsBlockMovesOutAsItGrows) {
  // The table is placed by hand the way a read view has it. Pointer, capacity and the
  // kViewPanelTableInBlock bit belong together: the bit marks a table that is part of the view's
  // block and not a block to be freed by itself.
  auto* room = static_cast<PanelEntry*>(NewViewPiece(view_, kPanelTableFirstBytes));
  ASSERT_NE(room, nullptr);
  view_->panelTable = room;
  view_->panelCapacity = kPanelTableFirstRoom;
  view_->inViewBlock |= kViewPanelTableInBlock;
  ASSERT_EQ(RebuildPanelTable(handle_), 0);
  // Without bands or children there are four entries: three page panels and the main record line.
  EXPECT_EQ(view_->panelTable, room) << "a few panels fit where it is";
  const LongRect rect{0, 0, 9000, 9000};
  for (WORD c = 0; c < kMaxLayoutChildren; ++c) {
    // Each child gets the same number, 2, which does no harm because the entries refer to their
    // layouts by address.
    BandLayout* child = CreateBandLayout(2, (kLayoutFixedLines << 8) | 2, Main(), &rect);
    for (WORD b = 0; b < 4; ++b) PutBand(child, static_cast<WORD>(257 + b), 500, kBandBelow);
  }
  ASSERT_EQ(RebuildPanelTable(handle_), 0);
  // Once the table has moved out, the bit must be clear, so that the new block is freed with the
  // view. TearDown's count of live blocks would show it if it were left behind.
  EXPECT_NE(view_->panelTable, room);
  EXPECT_EQ(view_->inViewBlock & kViewPanelTableInBlock, 0);
  // Each child adds six entries, its rectangle, its line and four bands, so the count is 3 + 1 +
  // 10 * 6 = 64.
  EXPECT_EQ(view_->panelCount, 3 + 1 + kMaxLayoutChildren * 6);
  EXPECT_EQ(view_->panelTable[view_->panelCount - 1].layout, Main()->children[kMaxLayoutChildren - 1]);
}

TEST_F(Panels, TheCurrentPanelIsFoundAgainWhereTheRebuildPutsIt) {
  BandLayout* child = MakeReport();
  ASSERT_EQ(RebuildPanelTable(nullptr), 0);
  // currentPanel counts from 1 and keeps 0 for none, while FindPanelIndex counts from 0, hence the
  // 1 added. Here the child's band is at index 8, so currentPanel is 9.
  view_->currentPanel = static_cast<WORD>(FindPanelIndex({257, child}) + 1);
  // FindPanelIndex also answers 0 for a placement it can't find, which is the body's index. The
  // check on the layout makes sure the band was really found before the test goes on.
  ASSERT_EQ(view_->panelTable[view_->currentPanel - 1].layout, child);
  // A band more in the main layout moves the child's band on by one.
  PutBand(Main(), 259, 1000, kBandBelow);
  // Adding a band doesn't touch currentPanel. It goes from 9 to 10 only in the rebuild, which
  // looks the placement up again instead of keeping the number.
  const WORD before = view_->currentPanel;
  ASSERT_EQ(RebuildPanelTable(nullptr), 0);
  EXPECT_EQ(view_->currentPanel, before + 1);
  const PanelEntry& current = view_->panelTable[view_->currentPanel - 1];
  EXPECT_EQ(current.kind, 257);
  EXPECT_EQ(current.layout, child);
  // A current panel that went is none: the page margins stand in for a placement no entry has.
  FreeBandLayoutTree(child);
  ASSERT_EQ(RebuildPanelTable(nullptr), 0);
  // The failed lookup gives index 0, and adding 1 makes it the first entry, the body.
  EXPECT_EQ(view_->currentPanel, 1);
  EXPECT_EQ(FindPanelIndex({257, child}), 0);
  // A current panel of 0 must not go through the lookup, or the fallback to index 0 would turn
  // none into the body.
  view_->currentPanel = 0;
  ASSERT_EQ(RebuildPanelTable(nullptr), 0);
  EXPECT_EQ(view_->currentPanel, 0) << "none stays none";
}

// Most of these points lie in several panels at once, and in each case the one expected is the
// latest of them in the table: a band before its line, a child before its parent, the header
// before the body.
TEST_F(Panels, APointOnTheEdgeABandSharesWithTheRecordLineFindsTheBand) {
  BandLayout* child = MakeReport();
  ASSERT_EQ(RebuildPanelTable(nullptr), 0);
  BandLayout* main = Main();
  const LongRect line = BandRect(main, kPlacementRepeatedBody);
  const LongRect below = BandRect(main, 258);
  // The first case only means something if the two rectangles really share this edge, so that is
  // made sure of first.
  ASSERT_EQ(line.bottom, below.top);
  const struct Case {
    const char* name;
    LONG x;
    LONG y;
    WORD kind;
    const BandLayout* layout;
  } cases[] = {
      {"the edge the line and the band below share", line.left + 20, line.bottom, 258, main},
      {"inside the record line, outside the repeating panel", line.right - 20, line.bottom - 20,
       kPlacementRepeatedBody, main},
      {"in the repeating panel's first line", child->rect.left + 10, child->rect.top + 10,
       kPlacementRepeatedBody, child},
      {"in the repeating panel past its first line", child->rect.left + 10, child->rect.bottom - 4000,
       kPlacementRepeatingPanel, child},
      {"on the repeating panel's band", child->rect.left + 10, child->rect.bottom - 10, 257, child},
      {"the body's corner, in the page header", paneltest::kBody.left, paneltest::kBody.top,
       kPlacementPageHeader, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The placement is cleared for each case, so a search that wrote nothing can't pass on the
    // answer of the case before.
    PanelPlacement found{0, nullptr};
    const WORD index = FindPanelForRect(c.x, c.y, &found);
    ASSERT_NE(index, 0);
    EXPECT_EQ(found.kind, c.kind);
    EXPECT_EQ(found.layout, c.layout);
    // The search also leaves the panel's rectangle in the global CurrentPanelRect. The index it
    // returns counts from 1, with 0 for no panel, so the entry is at index - 1.
    EXPECT_EQ(Text(CurrentPanelRect), Text(view_->panelTable[index - 1].rect));
  }
  PanelPlacement found{0, nullptr};
  EXPECT_EQ(FindPanelForRect(paneltest::kBody.left - 1, paneltest::kBody.top, &found), 0)
      << "outside the body";
}

// The kind alone doesn't settle the name: a record line is "Body" in the main layout and
// "Repeating Panel" in a child. A band has no name, which gives an empty string and length 0. The
// length leaves out the terminator.
TEST_F(Panels, EachPanelKindIsNamedFromTheStrings) {
  BandLayout* child = MakeReport();
  const struct Case {
    WORD kind;
    const BandLayout* layout;
    const char* name;
  } cases[] = {
      {kPlacementPageHeader, nullptr, "Header"},
      {kPlacementPageFooter, nullptr, "Footer"},
      {kPlacementTitleHeader, nullptr, "Header"},
      {kPlacementTitleFooter, nullptr, "Footer"},
      {kPlacementBody, nullptr, "Page Margins"},
      {kPlacementRepeatedBody, Main(), "Body"},
      {kPlacementRepeatedBody, child, "Repeating Panel"},
      {kPlacementRepeatingPanel, child, "Repeating Panel"},
      {257, Main(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    char name[40];
    const int length = GetPanelName(c.kind, c.layout, name, sizeof name);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(length, static_cast<int>(std::string(c.name).size()));
  }
  // Several kinds share the same words, so the text can't show which string was used. The numbers
  // are therefore checked too.
  EXPECT_EQ(PanelNameStringId(kPlacementTitleHeader, nullptr), 598u);
  EXPECT_EQ(PanelNameStringId(kPlacementRepeatedBody, child), 592u);
}

// The origin an object of each placement is drawn against, and the data side's selection of it once
// the panels are installed, which the bounds of an object then follow.
TEST_F(Panels, AnObjectIsDrawnAgainstTheOriginOfItsPanel) {
  BandLayout* child = MakeReport();
  BandLayout* main = Main();
  auto origin = [](const LongRect& r) { return std::to_string(r.left) + "," + std::to_string(r.top); };
  // SetPlacementPanelOrigin answers through two globals. PanelOriginUnset has to be read first,
  // because PanelOrigin keeps its old value when no origin applies.
  auto originOf = [](PanelPlacement placement) {
    SetPlacementPanelOrigin(placement);
    return PanelOriginUnset ? std::string("unset")
                            : std::to_string(PanelOrigin.x) + "," + std::to_string(PanelOrigin.y);
  };
  // Only kViewDesignShowsTitlePage decides which header and footer have an origin; the title cases
  // here work without kViewHasTitlePage. A record line with no layout falls back to the corner of
  // the body.
  const struct Case {
    const char* name;
    WORD kindFlags;
    PanelPlacement placement;
    std::string expected;
  } cases[] = {
      {"the page header", kViewReport, {kPlacementPageHeader, nullptr}, origin(view_->pageAreas[0])},
      {"the page footer", kViewReport, {kPlacementPageFooter, nullptr}, origin(view_->pageAreas[1])},
      {"a title header not shown", kViewReport, {kPlacementTitleHeader, nullptr}, "unset"},
      {"the page header while the title page shows",
       kViewReport | kViewDesignShowsTitlePage,
       {kPlacementPageHeader, nullptr},
       "unset"},
      {"the title footer while it shows",
       kViewReport | kViewDesignShowsTitlePage,
       {kPlacementTitleFooter, nullptr},
       origin(view_->pageAreas[3])},
      {"the body", kViewReport, {kPlacementBody, nullptr}, origin(paneltest::kBody)},
      {"a line without a layout", kViewReport, {kPlacementRepeatedBody, nullptr}, origin(paneltest::kBody)},
      {"the record line",
       kViewReport,
       {kPlacementRepeatedBody, main},
       origin(BandRect(main, kPlacementRepeatedBody))},
      {"a band below", kViewReport, {258, main}, origin(BandRect(main, 258))},
      {"the repeating panel's band", kViewReport, {257, child}, origin(BandRect(child, 257))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_->kindFlags = c.kindFlags;
    EXPECT_EQ(originOf(c.placement), c.expected);
    // Where an origin exists, it must be the top left corner of the rectangle
    // GetPlacementPanelRect gives for the same placement, so the two lookups can't drift apart.
    if (c.expected != "unset") {
      EXPECT_EQ(origin(GetPlacementPanelRect(c.placement)), c.expected);
    }
  }
  view_->kindFlags = kViewReport;
  // A record instance's origin serves every placement while it is set.
  SetInstanceOrigin(ViewPoint{123, 456});
  // The instance origin comes before the panel lookup: even the title header, which had no origin
  // above, now gets one.
  EXPECT_EQ(originOf({258, main}), "123,456");
  EXPECT_EQ(originOf({kPlacementTitleHeader, nullptr}), "123,456");
  ClearInstanceOrigin();
  EXPECT_EQ(originOf({258, main}), origin(BandRect(main, 258)));
  // Unscrolled, the origin moves by the scroll origin.
  ViewState state{};
  state.scrollOriginX = 1000;
  state.scrollOriginY = -2000;
  // The state is a local variable, so the previous one must be made current again before the test
  // ends.
  ViewState* previousState = SetCurrentViewState(&state);
  SetPlacementPanelOriginUnscrolled({258, main});
  const LongRect band = BandRect(main, 258);
  // The scroll origin is added with its sign: 1000 moves the origin right, and -2000 moves it up.
  EXPECT_EQ(PanelOrigin.x, band.left + 1000);
  EXPECT_EQ(PanelOrigin.y, band.top - 2000);
  SetCurrentViewState(previousState);
  // Without a rectangle the origin is unset and stays where it was.
  SetPanelOrigin(nullptr);
  EXPECT_TRUE(PanelOriginUnset);
  EXPECT_EQ(PanelOrigin.x, band.left + 1000);

  // Installed: the data side's selection reaches the panels, and an object's bounds follow.
  const SummaryViewHooks* hooks = SetSummaryViewHooks(nullptr);
  // Setting the hooks returns the earlier ones, so they are read by setting null and putting them
  // straight back. This must come before InstallPanelServices, so that the end of the test can
  // restore them.
  SetSummaryViewHooks(hooks);
  InstallPanelServices();
  ViewObjectEntry object{};
  object.rect = LongRect{10, 20, 30, 40};
  // The 2 is the number MakeReport gave the child, so number and pointer name the same layout.
  object.placement = ObjectPlacement{257, 2, child};
  SelectObjectPanelOrigin(&object.placement);
  const LongRect childBand = BandRect(child, 257);
  // The origin was left unset above, so finding it set now shows that the data side's call reached
  // the panels.
  EXPECT_FALSE(PanelOriginUnset);
  // An object's rectangle is relative to its panel: the band's left edge is added to 10 and 30,
  // its top to 20 and 40.
  EXPECT_EQ(Text(GetObjectBounds(&object)),
            Text({childBand.left + 10, childBand.top + 20, childBand.left + 30, childBand.top + 40}));
  // These registrations outlive the fixture, so they are undone here to keep them from reaching
  // the tests that follow.
  SetPanelOriginSource(nullptr);
  SetViewObjectCalls(nullptr);
  SetSummaryViewHooks(hooks);
}

}  // namespace

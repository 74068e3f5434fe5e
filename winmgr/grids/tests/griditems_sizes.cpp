// Grid items' sizes: format entries clamped, widths kept by name or by the item, a nested axis's
// levels made to agree (each level summing to an item of the level above), totals wider than a
// signed 16-bit number, levels of empty items, the texts items compose for their cells (a summary
// part's items keeping their style and entry size), and an item's extent measured in its pane.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "datamgr/grids/gridparts.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/grids/griditems.h"
#include "winmgr/grids/windowobjects.h"

namespace {

ValueItem* Item(WORD size, WORD flags = 0) {
  auto* item = new ValueItem;
  item->size = size;
  item->flags = flags;
  return item;
}

// A nested axis whose levels (level 0 the lowest) hold items of the given sizes.
std::unique_ptr<CompositeAxisPart> AxisOf(const std::vector<std::vector<WORD>>& levels) {
  auto axis = std::make_unique<CompositeAxisPart>();
  WORD level = 0;
  for (const std::vector<WORD>& sizes : levels) {
    auto* part = new RTablePart;
    for (WORD size : sizes) part->AddTail(Item(size));
    axis->layout.entries[level++].part = part;
  }
  axis->levelCount = level;
  return axis;
}

std::vector<WORD> Sizes(const CompositeAxisPart& axis, int level) {
  std::vector<WORD> sizes;
  const RTablePart* part = axis.layout.entries[level].part;
  for (POSITION at = part->items.GetHeadPosition(); at != nullptr;)
    sizes.push_back(static_cast<const ValueItem*>(part->items.GetNext(at))->Size());
  return sizes;
}

LONG Sum(const std::vector<WORD>& sizes) {
  LONG sum = 0;
  for (WORD s : sizes) sum += s;
  return sum;
}

TEST(GridItemSizes, AFormatEntryKeepsAtMost15000) {
  struct Case {
    LONG given;
    LONG read;
  };
  const Case cases[] = {{20000, 15000}, {15001, 15000}, {15000, 15000}, {1440, 1440}, {-1, -1}};
  for (const Case& c : cases) {
    GridFormatEntry entry;
    entry.SetSize(c.given);
    EXPECT_EQ(entry.Size(), c.read) << c.given;
  }
}

TEST(GridItemSizes, AWidthGoesToTheNamedEntryOnTheFirstLevelsElseToTheItem) {
  RTablePart part;
  TableColumn column(kNoFieldId, "City", 900);
  column.gridPart = &part;
  SetItemWidth(&column, 20000, nullptr);
  ASSERT_NE(part.formats.Find("City"), nullptr);
  EXPECT_EQ(part.formats.Find("City")->Size(), 15000);
  EXPECT_EQ(column.Size(), 900) << "the item's own size stays";
  EXPECT_EQ(GetItemExtent(column), 15000);

  TableColumn other(kNoFieldId, "City", 300);
  other.gridPart = &part;
  EXPECT_EQ(GetItemExtent(other), 15000) << "an item of the same name shares the entry";

  part.axisLevel = 2;
  TableColumn deep(kNoFieldId, "Year", 300);
  deep.gridPart = &part;
  SetItemWidth(&deep, 700, nullptr);
  EXPECT_EQ(part.formats.Find("Year"), nullptr);
  EXPECT_EQ(deep.Size(), 700);
  EXPECT_EQ(GetItemExtent(deep), 700);

  TableColumn alone(kNoFieldId, "Alone", 300);
  SetItemWidth(&alone, 450, nullptr);
  EXPECT_EQ(alone.Size(), 450) << "without a part the item keeps the width";
}

TEST(GridItemSizes, ACellStyleIsKeptByNameAndTheItemsOwnIsTheFallback) {
  RTablePart part;
  TableColumn column(kNoFieldId, "Amount", 900);
  EXPECT_EQ(GetItemCellStyle(column), nullptr) << "none: the axis's";
  ReplaceItemHeadingStyle(new RTextStyle, &column);
  EXPECT_EQ(GetItemCellStyle(column), nullptr) << "a heading style is not the cells'";
  RTextStyle* own = ReplaceItemCellStyle(new RTextStyle, &column);
  EXPECT_EQ(GetItemCellStyle(column), own);
  EXPECT_EQ(column.OwnTextStyle(), own) << "the cells are drawn and sized in the same style";
  EXPECT_NE(column.HeadingTextStyle(), own);
  EXPECT_FALSE(SetItemCellStyle(&column, nullptr)) << "without a part there is no entry to keep it";
  column.gridPart = &part;
  auto* style = new RGridTextStyle;
  ASSERT_TRUE(SetItemCellStyle(&column, style));
  EXPECT_EQ(GetItemCellStyle(column), style);
  ASSERT_TRUE(SetItemCellStyle(&column, new RTextStyle)) << "the entry deletes the style it held";
  EXPECT_NE(GetItemCellStyle(column), style);
}

TEST(GridItemSizes, EveryLevelSumsToAnItemOfTheLevelAbove) {
  const auto axis = AxisOf({{300, 500, 400}, {100, 100}, {50}});
  DistributeItemSizes(0, TRUE, axis.get());
  const auto level0 = Sizes(*axis, 0);
  const auto level1 = Sizes(*axis, 1);
  const auto level2 = Sizes(*axis, 2);
  for (WORD size : level1) EXPECT_EQ(size, Sum(level0));
  for (WORD size : level2) EXPECT_EQ(size, Sum(level1));
  EXPECT_EQ(Sum(level0), 1200) << "the lowest level is as wide as its items";
}

TEST(GridItemSizes, ATotalsItemOfAnAxisWiderThan32767UnitsIsSizedWhole) {
  auto axis = AxisOf({{10000, 10000, 10000, 10000}, {100}});
  axis->layout.entries[1].part->AddTail(Item(100, kItemTotals));
  axis->showsTotals = TRUE;
  DistributeItemSizes(0, TRUE, axis.get());
  EXPECT_EQ(Sizes(*axis, 1), (std::vector<WORD>{40000, 40000}));

  // An axis that does not show its totals item leaves it as it was.
  auto hidden = AxisOf({{300, 300}, {100}});
  hidden->layout.entries[1].part->AddTail(Item(100, kItemTotals));
  DistributeItemSizes(0, TRUE, hidden.get());
  EXPECT_EQ(Sizes(*hidden, 1), (std::vector<WORD>{600, 100}));
}

TEST(GridItemSizes, ALevelOfEmptyItemsKeepsItsSizesAndEnds) {
  const auto axis = AxisOf({{0, 0, 0}, {0}});
  DistributeItemSizes(0, TRUE, axis.get());
  EXPECT_EQ(Sizes(*axis, 0), (std::vector<WORD>{0, 0, 0}));
  EXPECT_EQ(RescaleLevel(0, 600, axis.get()), 0) << "nothing to scale in a level of zero total";
  EXPECT_EQ(Sizes(*axis, 0), (std::vector<WORD>{0, 0, 0}));
}

TEST(GridItemSizes, RescalingKeepsTheProportions) {
  const auto axis = AxisOf({{100, 300}});
  EXPECT_EQ(RescaleLevel(0, 400, axis.get()), 0);
  EXPECT_EQ(RescaleLevel(0, 800, axis.get()), 1);
  EXPECT_EQ(Sizes(*axis, 0), (std::vector<WORD>{200, 600}));
  const auto wide = AxisOf({{30000, 30000}});
  EXPECT_EQ(RescaleLevel(0, 65000, wide.get()), 1) << "the product does not overflow";
  EXPECT_EQ(Sizes(*wide, 0), (std::vector<WORD>{32500, 32500}));
}

TEST(GridItemSizes, WithoutTheWholeAxisOnlyTheLevelsFromTheStartAreSet) {
  const auto axis = AxisOf({{100, 200}, {900}, {50}});
  DistributeItemSizes(2, FALSE, axis.get());
  // From level 1: level 2 takes level 1's sum, then level 0 is scaled to level 1's item.
  EXPECT_EQ(Sizes(*axis, 2), (std::vector<WORD>{900}));
  EXPECT_EQ(Sizes(*axis, 0), (std::vector<WORD>{300, 600}));
}

// An item standing for three cells counts three times its size along its level, once while the grid
// shows field names in design (one cell naming the field).
TEST(GridItemSizes, AnItemOfThreeCellsCountsOnceWhileTheGridShowsFieldNames) {
  for (const bool names : {false, true}) {
    ViewState state{};
    if (names) {
      state.modeWord = kViewModeGrid;
      state.displayFlags = kViewNoDataInDesign;
    }
    ViewState* previous = SetCurrentViewState(&state);
    auto axis = std::make_unique<CompositeAxisPart>();
    auto* low = new RTablePart;
    auto* spanning = new RSummaryPart;
    spanning->size = 100;
    spanning->span = 3;
    low->AddTail(spanning);
    auto* high = new RTablePart;
    high->AddTail(Item(10));
    axis->layout.entries[0].part = low;
    axis->layout.entries[1].part = high;
    axis->levelCount = 2;
    DistributeItemSizes(0, TRUE, axis.get());
    EXPECT_EQ(Sizes(*axis, 1), (std::vector<WORD>{static_cast<WORD>(names ? 100 : 300)})) << names;
    SetCurrentViewState(previous);
  }
}

TEST(GridItemSizes, ComposedTextsByKind) {
  ValueItem plain;
  EXPECT_EQ(ComposeItemText(&plain, -1), 1);
  EXPECT_EQ(ComposeItemText(&plain, 0), 1);
  EXPECT_EQ(plain.composedText, "") << "no summary of the view groups by the field";
  ValueItem totals;
  totals.flags = kItemTotals;
  totals.composedText = "old";
  EXPECT_EQ(ComposeItemText(&totals, 0), 0);
  EXPECT_EQ(totals.composedText, "");
  plain.cachedExtent = 77;
  ComposeItemText(&plain, 0);
  EXPECT_EQ(plain.cachedExtent, -1) << "composing forgets the cached extent";
}

// An item laid out by a summary part caches its own style, else the part's cell style, and its
// named entry's size (at most 15000); an item of any other part caches neither.
TEST(GridItemSizes, ASummaryPartsItemCachesItsStyleAndEntrySize) {
  struct Case {
    const char* name;
    WORD partFlags;
    bool ownStyle;
    LONG entrySize;  // 0: no entry
    bool cachesPartStyle;
    LONG extent;
  };
  const Case cases[] = {
      {"plain part", 0, true, 900, false, -1},
      {"own style", kPartSummary, true, 0, false, -1},
      {"part's style", kPartSummary, false, 0, true, -1},
      {"entry clamped", kPartSummary, true, 20000, false, 15000},
      {"entry without a size", kPartSummary, true, kNoFormatEntrySize, false, -1},
  };
  for (const Case& c : cases) {
    RTablePart part;
    part.partFlags = c.partFlags;
    TableColumn item(kNoFieldId, "Amount", 900);
    item.gridPart = &part;
    if (c.ownStyle) item.styles[kItemCellStyle] = new RTextStyle;
    // Without a grouping summary the composed text is empty: the entry goes by the title.
    if (c.entrySize != 0) part.formats.Enter("Amount")->SetSize(c.entrySize);
    item.cachedExtent = 5;
    EXPECT_EQ(ComposeItemText(&item, 0), 1) << c.name;
    const RTextStyle* expected =
        c.partFlags == 0 ? nullptr : (c.cachesPartStyle ? &part.styles[1] : item.styles[0]);
    EXPECT_EQ(item.cachedStyle, expected) << c.name;
    EXPECT_EQ(item.cachedExtent, c.extent) << c.name;
    EXPECT_EQ(item.composedText, "") << c.name;
  }
}

// A part that tells the share it takes from either end of a pane.
class SharingPart : public RTablePart {
 public:
  LONG ExtentShareFromEnd(LONG paneExtent, BOOL fromLast) const override {
    return share < 0 ? share : (fromLast ? paneExtent - share : share);
  }
  LONG share = -1;
};

// In a pane, an item whose part holds the pane's first and last items takes the pane's whole extent;
// holding one end it takes the share the part works out from that end, and its own size when the
// part cannot tell or holds neither end. The answer never exceeds the measured extent.
TEST(GridItemSizes, AnItemsExtentInAPaneIsMeasuredFromTheEndsItsPartHolds) {
  const LONG twips = GetTwipsPerPixel();
  constexpr LONG kPanePixels = 200;
  struct Case {
    const char* name;
    bool first;
    bool last;
    LONG share;
    WORD own;
    LONG cached;
    LONG extent;
  };
  const LONG measured = kPanePixels * twips;
  const Case cases[] = {
      {"both ends", true, true, -1, 900, -1, measured},
      {"first end", true, false, 700, 900, -1, 700},
      {"last end", false, true, 700, 900, -1, measured - 700},
      {"the part cannot tell", true, false, -1, 900, -1, 900},
      {"neither end", false, false, 700, 900, -1, 900},
      {"own size beyond the pane", true, false, -1, 0xFFFF, -1, std::min<LONG>(measured, 15000)},
      {"cached", true, true, -1, 900, 450, 450},
  };
  SharingPart other;
  for (const Case& c : cases) {
    SharingPart part;
    part.share = c.share;
    ValueItem item;
    item.size = c.own;
    item.gridPart = &part;
    item.cachedExtent = c.cached;
    GridPane pane(nullptr, RECT{0, 0, kPanePixels, 22});
    pane.across = TRUE;
    pane.firstVisible = new PartPosition(c.first ? &part : &other);
    pane.lastVisible = new PartPosition(c.last ? &part : &other);
    EXPECT_EQ(GetItemExtent(item, &pane), c.extent) << c.name;
    EXPECT_EQ(GetItemExtent(item), c.cached != -1 ? c.cached : std::min<LONG>(c.own, 15000))
        << c.name << ": without a pane";
  }
}

}  // namespace

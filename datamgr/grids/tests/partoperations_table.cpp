// The axis parts' shared operations: seeking, inserting and finding items, sizes given to items
// (negative ones taken from the items before), heading sizes, the selection, the fields selected,
// sizing items to their titles and the check of a crosstab's grouping fields.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "datamgr/grids/gridparts.h"
#include "datamgr/grids/gridparts_ids.h"
#include "datamgr/records/tests/records_testing.h"
#include "utils/message.h"

namespace {

// The base of the family as it answers for itself.
class PlainPart : public DocPartBase {
 public:
  // The stream tag is the one thing supplied here, so the other answers come from DocPartBase
  // itself.
  WORD StreamTag() const override { return 0; }
};

// Three (or n) items of the sizes given, each with its value = its place from 1.
std::unique_ptr<RTablePart> PartOf(const std::vector<WORD>& sizes) {
  // Values run from 1 in list order, whatever the sizes, so a test can name an item by its value
  // after others have been inserted or removed.
  auto part = std::make_unique<RTablePart>();
  DWORD n = 0;
  for (WORD size : sizes) {
    auto* item = new ValueItem(++n);
    item->size = size;
    part->AddTail(item);
  }
  return part;
}

std::vector<WORD> Sizes(const RTablePart& part) {
  std::vector<WORD> sizes;
  // The walk uses a copy of the part's position, set to the list head, so reading the sizes does
  // not move the position that the part hands out. NextItem returns the item and steps on, and
  // null ends the loop.
  PartPosition at(part.position);
  at.node = part.items.GetHeadPosition();
  while (const ValueItem* item = part.NextItem(at)) sizes.push_back(item->Size());
  return sizes;
}

// The walk is the same as in Sizes but reads the mark of an explicitly given size, 1 or 0 for each
// item.
std::vector<WORD> Marks(const RTablePart& part) {
  std::vector<WORD> marks;
  PartPosition at(part.position);
  at.node = part.items.GetHeadPosition();
  while (const ValueItem* item = part.NextItem(at)) marks.push_back(HasExplicitSizeMark(*item));
  return marks;
}

TEST(PartWalks, AnEmptyPartsFirstPositionIsAtTheFirstItemAndAtTheEnd) {
  // Only the table part gives a position to walk with; the composite part answers null. On an
  // empty table part the one position is both first and past the end, and seeking index 5 returns
  // that same position at index 0.
  for (const std::unique_ptr<DocPartBase>& part :
       {std::unique_ptr<DocPartBase>(new RTablePart), std::unique_ptr<DocPartBase>(new CompositeAxisPart)}) {
    PartPosition* at = part->WalkFromFirst();
    if (part->Kind() != kTagTablePart) {
      EXPECT_EQ(at, nullptr);
      continue;
    }
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(at->AtFirst());
    EXPECT_NE(at->flags & PartPosition::kPastEnd, 0);
    EXPECT_EQ(part->NextItem(*at), nullptr);
    EXPECT_EQ(part->SeekIndex(5), at);
    EXPECT_EQ(at->Index(), 0u);
  }
}

// An index beyond the last item is no error. With three items, seeking 5 stops at 3, the place
// past the end, where there is no item.
TEST(PartWalks, SeekingStopsAtTheIndexOrAtTheEnd) {
  const auto part = PartOf({100, 100, 100});
  const struct {
    DWORD index;
    DWORD reached;
    DWORD value;  // the item it stands on, 0 past the end
  } cases[] = {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 0}, {5, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const PartPosition* at = part->SeekIndex(c.index);
    // SeekIndex returns the part's own position, not a new one. A later seek moves it, which is
    // why the tests copy a position they want to keep.
    ASSERT_EQ(at, &part->position);
    EXPECT_EQ(at->Index(), c.reached);
    const ValueItem* item = part->ItemAt(*at);
    EXPECT_EQ(item != nullptr ? item->value : 0, c.value);
  }
}

TEST(PartWalks, ItemsGoInBeforeAndAfterAPositionAndAreFoundAfterAStart) {
  auto part = PartOf({10, 20});
  auto* a = new ValueItem(7);
  auto* b = new ValueItem(8);
  auto* c = new ValueItem(9);
  PartPosition first(*part->SeekIndex(0));
  EXPECT_EQ(part->ItemAt(*part->InsertItemAfter(first, a)), a);  // 1 7 2
  // A position made from the part alone stands on no item. Inserting after it puts the item at the
  // head, and inserting before it puts the item at the tail.
  PartPosition nowhere(part.get());
  EXPECT_EQ(part->ItemAt(*part->InsertItemAfter(nowhere, b)), b);   // 8 1 7 2
  EXPECT_EQ(part->ItemAt(*part->InsertItemBefore(nowhere, c)), c);  // 8 1 7 2 9
  std::vector<DWORD> values;
  for (PartPosition* at = part->WalkFromFirst(); const ValueItem* item = part->NextItem(*at);)
    values.push_back(item->value);
  EXPECT_EQ(values, (std::vector<DWORD>{8, 1, 7, 2, 9}));

  const PartPosition* found = part->FindItem(a, nullptr);
  ASSERT_NE(found->node, nullptr);
  // The place is copied so that it stays a fixed starting point for the two searches below.
  const PartPosition after(*found);
  // The search begins behind the start, so the item at the start is not found again. Item b stands
  // at the head, before the start, and is not found either: the search does not wrap round.
  EXPECT_EQ(part->FindItem(a, &after)->node, nullptr);  // searched from after it
  EXPECT_EQ(part->FindItem(b, &after)->node, nullptr);

  PartPosition at(*part->FindItem(a, nullptr));
  // Removing takes the item out of the list without deleting it, so the caller deletes it. The
  // four left are 8, 1, 2 and 9.
  part->RemoveItemAt(at);  // the item is the caller's again
  delete a;
  EXPECT_EQ(part->ItemCount(), 4u);
  auto* d = new ValueItem(4);
  PartPosition head(*part->SeekIndex(0));
  // The new item takes the head's place, and the old one, b, is not deleted by the part. The test
  // must do that, or b would leak.
  part->SetItemAt(head, d);
  delete b;
  EXPECT_EQ(part->FirstItem(), d);
  part->DeleteAllItems();
  EXPECT_TRUE(part->IsEmpty());
}

// A negative size makes the item itself 0 and takes the amount from the items before it, nearest
// first. For -150 on the fourth of four items of 100, the third gives 100 and becomes 0, and the
// second gives the remaining 50 and becomes 50. The first item gives nothing: -300 on the third
// leaves it at 100. Each item resized is marked as explicit.
TEST(PartSizes, AGivenSizeIsMarkedAndANegativeOneIsTakenFromTheItemsBefore) {
  const struct {
    const char* what;
    std::vector<WORD> sizes;
    DWORD index;
    LONG size;
    std::vector<WORD> after;
    std::vector<WORD> marks;
  } cases[] = {
      {"a plain size", {100, 100, 100}, 1, 250, {100, 250, 100}, {0, 1, 0}},
      {"-300 on the third", {100, 100, 100}, 2, -300, {100, 0, 0}, {0, 1, 1}},
      {"-50 on the third", {100, 100, 100}, 2, -50, {100, 50, 0}, {0, 1, 1}},
      {"-150 on the fourth", {100, 100, 100, 100}, 3, -150, {100, 50, 0, 0}, {0, 1, 1, 1}},
      {"negative on the first", {100, 100, 100}, 0, -40, {0, 100, 100}, {1, 0, 0}},
      {"negative on the second", {100, 100, 100}, 1, -40, {100, 0, 100}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto part = PartOf(c.sizes);
    PartPosition at(*part->SeekIndex(c.index));
    part->SetItemSize(at, c.size);
    EXPECT_EQ(Sizes(*part), c.after);
    EXPECT_EQ(Marks(*part), c.marks);
  }
}

// The size is given at item 0, outside the selection of items 1 and 2. All three take 60 and are
// marked, while the fourth keeps its 100.
TEST(PartSizes, ASelectionTakesTheSizeFromItsFirstToItsLast) {
  auto part = PartOf({100, 100, 100, 100});
  const PartPosition second(*part->SeekIndex(1));
  const PartPosition third(*part->SeekIndex(2));
  SetAxisSelection(part.get(), &second, &third);
  PartPosition at(*part->SeekIndex(0));
  part->SetItemSize(at, 60);
  EXPECT_EQ(Sizes(*part), (std::vector<WORD>{60, 60, 60, 100}));
  EXPECT_EQ(Marks(*part), (std::vector<WORD>{1, 1, 1, 0}));
}

// A row part has one size for its rows, kept in rowItem. A size of 3 is raised to one pixel's
// worth of twips, while 300 is taken as it is, marked as explicit and carried into a clone.
TEST(PartSizes, RowsTakeOneSizeOfAtLeastAPixel) {
  RowPart rows(210);
  EXPECT_EQ(rows.PartValue(), 210);
  PartPosition at(&rows);
  rows.SetItemSize(at, 3);
  EXPECT_EQ(rows.PartValue(), GetPartMeasures().PixelTwips());
  rows.SetItemSize(at, 300);
  EXPECT_EQ(rows.PartValue(), 300);
  EXPECT_EQ(HasExplicitSizeMark(rows.rowItem), 1);
  EXPECT_EQ(std::unique_ptr<DocPartBase>(rows.ClonePart())->PartValue(), 300);
}

// Fixed measures make the expected sizes plain sums: a pixel is 20 twips and a character 100 wide,
// so "Name" measures 400 whatever its style.
class Measures : public PartMeasures {
 public:
  int PixelTwips() override { return 20; }
  DWORD TextWidth(const RTextStyle&, LPCSTR text) override {
    return 100 * static_cast<DWORD>(std::strlen(text));
  }
};

// The height of a style is its font size unchanged, so a size of 240 in a test can be expected as
// a height of 240.
DWORD FontHeight(const RTextStyle& style) {
  return style.attributes.font.size;
}

// Measures and height procedure are set for the whole program, so the teardown has to undo both.
// Otherwise later tests would measure with a destroyed object.
class PartMeasuring : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPartMeasures(&measures_);
    oldHeight_ = SetTextStyleHeightProc(&FontHeight);
  }
  void TearDown() override {
    SetPartMeasures(nullptr);
    SetTextStyleHeightProc(oldHeight_);
  }
  Measures measures_;
  TextStyleHeightProc oldHeight_ = nullptr;
};

// A part without sized items of its own answers 22 pixels, here 22 * 20 = 440. A table part
// answers its tallest font: 240 from its own style, then 360 once an item with a taller style is
// added.
TEST_F(PartMeasuring, HeadingsAre22PixelsOrTheTallestFontWithoutItemSizes) {
  EXPECT_EQ(PlainPart().HeaderSize(), 22u * 20);
  EXPECT_EQ(RowPart().HeaderSize(), 22u * 20);
  auto part = PartOf({0, 0});
  part->styles[0].attributes.font.size = 240;
  EXPECT_EQ(part->HeaderSize(), 240u);
  auto* tall = new ValueItem;
  tall->styles[0] = new RTextStyle;
  tall->styles[0]->attributes.font.size = 360;
  part->AddTail(tall);
  EXPECT_EQ(part->HeaderSize(), 360u);
}

TEST_F(PartMeasuring, ItemsSizedToTheirTitlesLoseTheirMarks) {
  RTablePart part;
  part.styles[0].attributes.font.size = 240;
  for (const char* title : {"Name", "Cost"}) {
    auto* column = new TableColumn(kNoFieldId, title, 999);
    // Both size flags are set beforehand so that the test can see them cleared, and the size of
    // 999 must give way to the measured one.
    column->flags |= kItemExplicitSize | kItemSized;
    part.AddTail(column);
  }
  part.AutoSizeItems(TRUE);
  for (PartPosition* at = part.WalkFromFirst(); const ValueItem* item = part.NextItem(*at);) {
    // The title's width is 4 * 100 = 400, and six pixels of 20 twips are added, which makes 520.
    // The item's word takes the font height of 240.
    EXPECT_EQ(item->Size(), 400 + 6 * 20);
    EXPECT_EQ(item->word, 240);
    EXPECT_EQ(item->flags & (kItemExplicitSize | kItemSized), 0);
  }
  // With FALSE the two measures change places: the size is the height, 240, and the word holds the
  // width, 520.
  part.AutoSizeItems(FALSE);
  EXPECT_EQ(part.FirstItem()->Size(), 240);
  EXPECT_EQ(part.FirstItem()->word, 400 + 6 * 20);
}

// A cell table over two parts: the style of each cell (by the two items' values), a default cell
// where none is listed.
class CellsByValue : public PartCellTable {
 public:
  CellsByValue(const DocPartBase* lookup, const DocPartBase* mine, const DocPartBase* other)
      : lookup_(lookup), mine_(mine), other_(other) {}
  const DocPartBase* LookupAxis() const override { return lookup_; }
  const DocPartBase* OtherAxis(const DocPartBase& part) const override {
    // A part other than mine_ is answered with mine_, so the table can be asked from either side.
    return &part == mine_ ? other_ : mine_;
  }
  // There are three answers: a listed cell with a style, a listed cell with null, and an unlisted
  // cell, which sets isDefault. The flag is not written for listed cells, so the caller must set
  // it to FALSE before the call.
  const RTextStyle* CellStyle(const VPos& mine, const VPos& other, BOOL* isDefault) const override {
    const ValueItem* a = mine_->ItemAt(mine);
    const ValueItem* b = other_->ItemAt(other);
    for (const auto& cell : cells) {
      // Cells are matched by the values of the two items, not by their places, and the first match
      // wins. A position without an item matches none and counts as a default cell.
      if (a != nullptr && b != nullptr && cell.mine == a->value && cell.other == b->value) return cell.style;
    }
    *isDefault = TRUE;
    return nullptr;
  }
  struct Cell {
    DWORD mine;
    DWORD other;
    const RTextStyle* style;
  };
  std::vector<Cell> cells;

 private:
  const DocPartBase* lookup_;
  const DocPartBase* mine_;
  const DocPartBase* other_;
};

// The position is copied before the item is looked up. An index past the end gives null, so
// callers must stay within the part.
ValueItem* ItemOf(const RTablePart& part, size_t index) {
  PartPosition at(*part.SeekIndex(static_cast<DWORD>(index)));
  return part.ItemAt(at);
}

// Each call makes a new style on the heap, and the tests hang it on an item's styles[0] without
// deleting it themselves.
RTextStyle* StyleOfSize(WORD size) {
  auto* style = new RTextStyle;
  style->attributes.font.size = size;
  return style;
}

// An item takes the height of the tallest cell it meets on the other axis. A default cell uses the
// other item's own style, then this item's own, then the part's body style of 200. In the first
// case both items meet a cell of 300 and one of 200, so both become 300.
TEST_F(PartMeasuring, ItemsFitTheTallestTextOfTheCellsTheyMeet) {
  RTextStyle big(false);
  big.attributes.font.size = 500;
  RTextStyle empty(false);
  empty.attributes.font.size = 90;
  const struct {
    const char* name;
    std::vector<WORD> otherOwn;  // the other axis's items' own style sizes (0 none)
    std::vector<WORD> mineOwn;   // this part's items' own style sizes (0 none)
    std::vector<CellsByValue::Cell> cells;
    std::vector<WORD> sizes;
  } cases[] = {
      {"default cells take the other item's own style", {300, 0}, {0, 0}, {}, {300, 300}},
      {"or, without one, this item's own", {0, 0}, {0, 280}, {}, {200, 280}},
      {"the tallest of the other items' styles", {150, 330}, {0, 0}, {}, {330, 330}},
      {"a cell's own style wins over the items'", {150, 0}, {400, 0}, {{1, 1, &big}}, {500, 200}},
      {"a cell without a style counts as the body style", {0, 0}, {0, 0}, {{2, 2, nullptr}}, {200, 200}},
      {"a cell smaller than the others", {0, 0}, {0, 0}, {{1, 1, &empty}, {1, 2, &empty}}, {90, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting sizes of 7 and 1 differ from every expected height, so a size that was not
    // fitted shows up at once.
    auto mine = PartOf({7, 7});
    auto other = PartOf({1, 1});
    // styles[1] is the body style, the last resort for a cell when neither item has a style of its
    // own.
    mine->styles[1].attributes.font.size = 200;
    for (size_t i = 0; i < c.otherOwn.size(); ++i)
      if (c.otherOwn[i] != 0) ItemOf(*other, i)->styles[0] = StyleOfSize(c.otherOwn[i]);
    for (size_t i = 0; i < c.mineOwn.size(); ++i)
      if (c.mineOwn[i] != 0) ItemOf(*mine, i)->styles[0] = StyleOfSize(c.mineOwn[i]);
    CellsByValue table(other.get(), mine.get(), other.get());
    table.cells = c.cells;
    mine->FitItemsToFonts(table);
    EXPECT_EQ(Sizes(*mine), c.sizes);
    EXPECT_EQ(Marks(*mine), (std::vector<WORD>{0, 0})) << "fitting gives no explicit size";
    // The table looks its cells up along the other part, and fitting that axis must leave its
    // sizes as they were, at 1.
    other->FitItemsToFonts(table);
    EXPECT_EQ(Sizes(*other), (std::vector<WORD>{1, 1})) << "the axis the cells are looked up along";
    mine->DeleteAllItems();
    other->DeleteAllItems();
  }
}

TEST_F(PartMeasuring, FittingSkipsExplicitSizesAndSizesTheRowItem) {
  auto columns = PartOf({1, 1});
  static_cast<ValueItem*>(columns->items.GetHead())->styles[0] = StyleOfSize(310);
  auto mine = PartOf({7, 7});
  PartPosition* first = mine->WalkFromFirst();
  // A size given by hand is marked as explicit, and fitting passes over marked items. The first
  // stays at 55, while its unmarked neighbour grows to the 310 of the first column's style.
  mine->SetItemSize(*first, 55);
  CellsByValue table(columns.get(), mine.get(), columns.get());
  mine->FitItemsToFonts(table);
  EXPECT_EQ(Sizes(*mine), (std::vector<WORD>{55, 310}));

  RowPart rows(100);
  rows.styles[1].attributes.font.size = 260;
  CellsByValue rowTable(columns.get(), &rows, columns.get());
  rows.FitItemsToFonts(rowTable);
  // The row meets 310 in the first column and, in the second, which has no style of its own, its
  // body style of 260. The taller one becomes the row height.
  EXPECT_EQ(rows.PartValue(), 310) << "the tallest of the default cells across the columns";
  CompositeAxisPart levels;
  levels.FitItemsToFonts(rowTable);  // a crosstab's headings are left alone
  columns->DeleteAllItems();
  mine->DeleteAllItems();
}

// A null position asks whether the whole axis is selected. The answer is no without a selection
// and no for items 1 to 2 of four, but yes when the selection runs from the first item to the
// last.
TEST(PartSelections, ThePlacesInTheSelectionAndTheWholeAxis) {
  auto part = PartOf({1, 1, 1, 1});
  EXPECT_FALSE(part->IsInSelection(nullptr));
  std::vector<std::unique_ptr<PartPosition>> at;
  // Each place needs a position of its own. SeekIndex hands out the same one each time, so without
  // the copies all four pointers would stand at index 3.
  for (DWORD i = 0; i < 4; ++i) at.push_back(std::make_unique<PartPosition>(*part->SeekIndex(i)));
  SetAxisSelection(part.get(), at[1].get(), at[2].get());
  const BOOL inside[] = {FALSE, TRUE, TRUE, FALSE};
  for (DWORD i = 0; i < 4; ++i) EXPECT_EQ(part->IsInSelection(at[i].get()), inside[i]) << i;
  EXPECT_FALSE(part->IsInSelection(nullptr));
  const PartPosition last(*part->WalkFromLast());
  SetAxisSelection(part.get(), at[0].get(), &last);
  EXPECT_TRUE(part->IsInSelection(nullptr));
}

// Without a selection and without an array the answer is null. With a selection a new array is
// made, which the caller has to delete.
TEST(PartSelections, TheSelectedItemsFieldIdsAreAppended) {
  RTablePart part;
  for (DWORD field : {0x10001u, 0x10002u, 0x20001u}) part.AddTail(new TableColumn(field, "x", 100));
  EXPECT_EQ(part.CollectSelectedFieldIds(nullptr), nullptr);
  const PartPosition second(*part.SeekIndex(1));
  const PartPosition third(*part.SeekIndex(2));
  SetAxisSelection(&part, &second, &third);
  std::unique_ptr<RFieldIDArray> made(part.CollectSelectedFieldIds(nullptr));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->GetSize(), 2);
  EXPECT_EQ(made->GetAt(0), 0x10002u);
  EXPECT_EQ(made->GetAt(1), 0x20001u);
  RFieldIDArray given;
  given.Add(5);
  // A given array is added to, not replaced, and is returned itself: the 5 already in it and the
  // two selected ids make three.
  EXPECT_EQ(part.CollectSelectedFieldIds(&given), &given);
  EXPECT_EQ(given.GetSize(), 3);
}

// A plain part is its own single level, and a level number beyond the count gives null. Row parts
// and the base make no empty copy, so a caller of CreateEmptyPart must expect null.
TEST(PartKinds, EachKindAnswersItsLevelsAndItsEmptyCopy) {
  CompositeAxisPart nested;
  nested.levelCount = 2;
  nested.layout.entries[0].part = new RTablePart;
  nested.layout.entries[1].part = new RTablePart;
  RTablePart table;
  RowPart rows;
  PlainPart base;
  EXPECT_EQ(base.LevelCount(), 1);
  EXPECT_EQ(base.LevelPart(0), &base);
  EXPECT_EQ(base.LevelPart(1), nullptr);
  EXPECT_EQ(nested.LevelCount(), 2);
  EXPECT_EQ(nested.LevelPart(1), nested.layout.entries[1].part);
  EXPECT_EQ(nested.LevelPart(2), nullptr);
  EXPECT_EQ(std::unique_ptr<DocPartBase>(table.CreateEmptyPart())->Kind(), kTagTablePart);
  EXPECT_EQ(std::unique_ptr<DocPartBase>(nested.CreateEmptyPart())->Kind(), kTagPartLayout);
  EXPECT_EQ(rows.CreateEmptyPart(), nullptr);
  EXPECT_EQ(base.CreateEmptyPart(), nullptr);
  // A row part counts as filled even though no item was added to it, whereas the base part counts
  // as empty.
  EXPECT_FALSE(rows.IsEmpty());
  EXPECT_TRUE(base.IsEmpty());
}

// The constructor's value and the word are separate: PartValue answers the word, which stays 0
// until it is set, whatever the value is. In kind and in walking the part behaves like a plain
// table part, so seeking 5 among three items stops at 3.
TEST(PartKinds, AValuedColumnPartAnswersItsWordAndWalksAsAColumnPart) {
  ValuedTablePart part(0x12345678);
  EXPECT_EQ(part.Kind(), kTagTablePart);
  EXPECT_EQ(part.value, 0x12345678u);
  EXPECT_EQ(part.PartValue(), 0) << "its word is 0 when made";
  part.word = 7;
  EXPECT_EQ(part.PartValue(), 7);
  EXPECT_EQ(RTablePart().PartValue(), 0);
  EXPECT_EQ(RowPart(195).PartValue(), 195) << "a row part answers its row height";
  for (const char* title : {"A", "B", "C"}) part.AddTail(new TableColumn(kNoFieldId, title, 100));
  EXPECT_EQ(part.SeekIndex(5)->Index(), 3u);
  std::unique_ptr<DocPartBase> copy(part.ClonePart());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ItemCount(), 3u);
  copy->DeleteAllItems();
  part.DeleteAllItems();
}

using CrosstabGrouping = records_testing::RecordsDocument;

TEST_F(CrosstabGrouping, AGroupingItemWithoutAFieldOrOnAMemoOrPictureIsRefused) {
  // Ids count from 1 while these arrays count from 0, so this is field (2, 2), and the picture on
  // the next line is field (3, 1).
  doc_->tables[1].fields[1].type = 4;  // a memo
  doc_->tables[2].fields[0].type = 6;  // a picture
  const struct {
    DWORD field;
    BOOL valid;
  } cases[] = {
      {MakeFieldId(1, 1), TRUE},  {MakeFieldId(1, 2), TRUE}, {MakeFieldId(2, 2), FALSE},
      {MakeFieldId(3, 1), FALSE}, {kNoFieldId, FALSE},       {0, FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // The first level holds a valid field in each case and the second holds the one under test, so
    // a refusal shows that the check goes beyond the first level.
    CompositeAxisPart nested;
    nested.levelCount = 2;
    nested.layout.entries[0].part = new RTablePart;
    nested.layout.entries[0].part->AddTail(new TableColumn(MakeFieldId(1, 1), "Region", 100));
    nested.layout.entries[1].part = new RTablePart;
    nested.layout.entries[1].part->AddTail(new TableColumn(c.field, "Group", 100));
    // The count of shown messages runs on between cases, so it is reset to make the expected 0 or
    // 1 hold for this case alone.
    ResetShownMessages();
    EXPECT_EQ(nested.ValidatePart(FALSE), c.valid);
    EXPECT_EQ(GetShownMessageCount(), 0);
    // The argument decides whether a message is shown and not what is answered: FALSE refuses
    // silently, and TRUE gives the same answer with one message.
    EXPECT_EQ(nested.ValidatePart(TRUE), c.valid);
    if (c.valid) {
      EXPECT_EQ(GetShownMessageCount(), 0);
    } else {
      ASSERT_EQ(GetShownMessageCount(), 1);
      EXPECT_EQ(GetShownMessageId(0), UINT{IDS_INVALID_CROSSTAB_GROUPING});
    }
  }
  // A plain table part has no grouping levels to check, so even an empty one passes.
  EXPECT_TRUE(RTablePart().ValidatePart(TRUE));
}

}  // namespace

// The record rows of a grid pane over a table of 10,000 people: a record item stepping on and back
// with its ends, an item brought into sight (left alone when visible, brought to the middle when
// not, as near as the first row allows), the rows prefetched around the pane near the start, in the
// middle and at the end, refreshed only when the pane leaves its window and never while the layout is
// deferred, and the grid put on a record (its number counted from the first record).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "datamgr/records/tests/navigation_fixture.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/recordrows.h"
#include "winmgr/grids/windowobjects.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/viewstatus.h"

namespace {

constexpr int kPeople = 10000;
constexpr int kRowPixels = 20;
constexpr int kPaneHeight = 200;  // ten rows in sight

class RecordRows : public navtest::NavigationTable {
 protected:
  // The order matters: the base class sets up root_ before the path is built from it, the table is
  // opened before any record item is placed, and the grid exists before ItemAt, which takes its
  // axis from grid_->axisParts[1].
  void SetUp() override {
    NavigationTable::SetUp();
    std::vector<std::string> rows;
    rows.reserve(kPeople);
    for (int i = 1; i <= kPeople; ++i) {
      char row[32];
      // A dBASE record opens with a blank that marks it as not deleted, then NAME takes eight
      // characters from the left and ID eight from the right. That makes 17 characters, well
      // inside the buffer.
      std::snprintf(row, sizeof row, " %-8s%8d", ("P" + std::to_string(i)).c_str(), i);
      rows.emplace_back(row);
    }
    const std::string path = (root_ / "PEOPLE.DBF").string();
    dbftest::MakeTable(path, {{kValueText, 8, 0, "NAME"}, {kValueNumber, 8, 0, "ID"}}, kTableDbase3, rows);
    OpenOn(path, 0);
    auto* columns = new RTablePart;
    columns->AddTail(new TableColumn(kNoFieldId, "Name", 1500));
    GridSpec spec(columns, new RowPart(static_cast<WORD>(kRowPixels * GetTwipsPerPixel())), new GridDataPart,
                  true);
    grid_ = ConstructGrid(nullptr, &spec, false);
    ASSERT_NE(grid_, nullptr);
    pane_ = new GridPane(grid_, RECT{0, 22, 40, 22 + kPaneHeight});
    pane_->axis = grid_->axisParts[1];
    grid_->rowHeaders[0] = pane_;
    pane_->firstVisible = ItemAt(0);
  }
  // The grid goes before the base class takes the table down, because the pane still holds an item
  // placed on one of its records.
  void TearDown() override {
    delete grid_;
    NavigationTable::TearDown();
  }
  // A record item on the record at the index (0 the first), numbered as the grid numbers it.
  RecordItem* ItemAt(DWORD index) {
    RecordItem* item = ConstructRecordItem(grid_->axisParts[1]);
    EXPECT_NE(item, nullptr);
    EXPECT_EQ(StepMainRecord(item->record, 1, kStepFirst), 1);
    if (index > 0) {
      // The move is relative to the first record just read, and its answer is the number of
      // records really moved. An index past the end therefore fails here and not later in a test.
      EXPECT_EQ(MoveByRecords(item->record, 1, static_cast<LONG>(index)), static_cast<LONG>(index));
    }
    // Moving the record does not number the item, so both counts are set by hand. Only index 0
    // carries the flag for the first row. The caller owns the item, unless it gives it to the pane
    // as ShowFrom does.
    item->value = index;
    item->mainIndex = index;
    item->flags = index == 0 ? VPos::kWalkStarted : WORD{0};
    return item;
  }
  // Reads the number from bytes 1 to 4 of the record slice, lowest byte first: 4322 is stored as
  // E2 10 00 00, and 226 + 16 * 256 gives it back. The last byte is widened to DWORD before the
  // shift, so a high bit does not run into the sign of an int.
  static long RecordNumber(RecordItem* item) {
    const BYTE* s = GetCurrentRecordSlice(item->record, 1);
    return static_cast<long>(s[1] | s[2] << 8 | s[3] << 16 | static_cast<DWORD>(s[4]) << 24);
  }
  // The cast holds because SetUp and ShowFrom put a RecordItem there.
  RecordItem* Top() { return static_cast<RecordItem*>(pane_->firstVisible); }
  // Deletes the old top item, so a pointer taken from Top() before this call must not be used
  // after it.
  void ShowFrom(DWORD index) {
    delete pane_->firstVisible;
    pane_->firstVisible = ItemAt(index);
  }
  // Asks the row cache for the record at the index by its slice. The buffer has the length of one
  // record and only gives the read somewhere to put the row; the answer alone counts.
  bool Cached(DWORD index) {
    RecordItem* item = ItemAt(index);
    std::vector<BYTE> values(doc_->tables[0].recordLength, 0);
    const bool cached =
        AccessRowCache(GetCurrentRecordSlice(item->record, 1), 1, values.data(), kRowCacheRead) != 0;
    delete item;
    return cached;
  }
  Grid* grid_ = nullptr;
  GridPane* pane_ = nullptr;
};

TEST_F(RecordRows, AnItemStepsOnAndBackAndKnowsItsEnds) {
  RecordItem* item = ItemAt(0);
  item->StepPrev();
  EXPECT_TRUE(item->AtFirst()) << "nothing before the first row";
  EXPECT_EQ(item->Index(), 0u);
  EXPECT_EQ(RecordNumber(item), 1);
  item->StepNext();
  item->StepNext();
  EXPECT_FALSE(item->AtFirst());
  EXPECT_EQ(item->Index(), 2u);
  EXPECT_EQ(item->mainIndex, 2u);
  EXPECT_EQ(RecordNumber(item), 3);
  item->StepPrev();
  EXPECT_FALSE(item->AtFirst());
  // The first step back went from row 2 to row 1. This one lands on row 0, where AtFirst is
  // already true without a further step that fails.
  item->StepPrev();
  EXPECT_TRUE(item->AtFirst()) << "the first row: the second step back would fail";
  EXPECT_EQ(RecordNumber(item), 1);
  delete item;

  RecordItem* last = ItemAt(kPeople - 1);
  EXPECT_TRUE(last->IsAtLast());
  // On the last row IsAtLast holds; IsAtEnd needs this step past it. Neither the index, 9999, nor
  // the record, 10000, changes with the step.
  last->StepNext();
  EXPECT_TRUE(last->IsAtEnd());
  EXPECT_EQ(RecordNumber(last), kPeople) << "past the last row the record stays";
  EXPECT_EQ(last->Index(), static_cast<DWORD>(kPeople - 1));
  delete last;
}

TEST_F(RecordRows, ItemsOnTwoRecordsAreTwoPlacesAndACloneIsTheSamePlace) {
  std::unique_ptr<RecordItem> first(ItemAt(0));
  std::unique_ptr<RecordItem> second(ItemAt(1));
  std::unique_ptr<RecordItem> far(ItemAt(4321));
  EXPECT_FALSE(first->SameItem(*second));
  EXPECT_FALSE(second->SameItem(*far));
  EXPECT_EQ(RecordItemRecordId(*second), 2);
  // Record ids count from 1 and indexes from 0, so index 4321 is record 4322.
  EXPECT_EQ(RecordItemRecordId(*far), 4322);
  std::unique_ptr<VPos> copy(first->Clone());
  EXPECT_TRUE(copy->SameItem(*first)) << "a clone holds the same record";
  EXPECT_TRUE(copy->SamePlace(*first));
  EXPECT_FALSE(copy->SamePlace(*second));
}

TEST_F(RecordRows, AnItemComesIntoSightInTheMiddleOrAsNearAsTheStartAllows) {
  // Ten rows are in sight, so from row 100 the last one is 109 and row 110 already scrolls. An
  // item out of sight gets five rows above it: 5000 gives 4995, 110 gives 105 and 12 gives 7. Row
  // 2 would give -3, which stops at 0.
  const struct {
    const char* name;
    DWORD firstShown;
    DWORD item;
    DWORD firstAfter;
  } cases[] = {
      {"already in sight", 0, 5, 0}, {"the last row in sight", 100, 109, 100},
      {"far below", 0, 5000, 4995},  {"just below", 100, 110, 105},
      {"above", 100, 12, 7},         {"above, near the first row", 100, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFrom(c.firstShown);
    RecordItem* item = ItemAt(c.item);
    // The answer is 1 even when the item was in sight and the pane stayed where it was.
    EXPECT_EQ(ScrollPaneToItem(*item, 3, pane_), 1);
    EXPECT_EQ(Top()->Index(), c.firstAfter);
    EXPECT_EQ(RecordNumber(Top()), static_cast<long>(c.firstAfter) + 1) << "the top row's record";
    EXPECT_EQ(Top()->AtFirst(), c.firstAfter == 0 ? TRUE : FALSE);
    ASSERT_NE(grid_->dataPart->current.second, nullptr);
    // The current cell moves to the item's row in every case, also when nothing had to scroll.
    EXPECT_EQ(grid_->dataPart->current.second->Index(), c.item) << "the current cell is on the item's row";
    delete item;
  }
  RowPart flat;
  pane_->axis = &flat;
  // ItemAt takes the grid's axis and not the pane's, so this is still a real record item; only the
  // pane's rows have lost their height.
  RecordItem* item = ItemAt(3);
  EXPECT_EQ(ScrollPaneToItem(*item, 3, pane_), 0) << "rows of no height cannot be shown";
  delete item;
}

TEST_F(RecordRows, RowsAroundThePaneArePrefetchedOnlyWhenThePaneLeavesItsWindow) {
  // Eleven rows counted in sight: a window of 22, a third of the 11 spare ones before them.
  const struct {
    const char* name;
    DWORD first;
    DWORD cachedFrom;
  } cases[] = {
      {"at the start", 0, 0}, {"in the middle", 5000, 4997}, {"at the end", kPeople - 5, kPeople - 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFrom(c.first);
    PrefetchPaneRows(TRUE, pane_);
    // The window starts three rows before the first one shown: 5000 gives 4997 and 9995 gives
    // 9992. At row 0 there is nothing before, so it starts at 0.
    EXPECT_EQ(pane_->firstCached, c.cachedFrom);
    EXPECT_EQ(pane_->cachedRows, 22);
    EXPECT_TRUE(Cached(c.cachedFrom));
    // From 9992 the 22 rows would end at 10013, past the table, so the last record is looked up
    // instead. The pane still reports 22 cached rows there.
    const DWORD end = c.cachedFrom + 21 < kPeople ? c.cachedFrom + 21 : kPeople - 1;
    EXPECT_TRUE(Cached(end));
  }
  ShowFrom(100);
  // TRUE renews the window wherever the pane stands; the FALSE calls below renew it only when
  // needed.
  PrefetchPaneRows(TRUE, pane_);
  EXPECT_EQ(pane_->firstCached, 97u);
  ShowFrom(105);
  // The window holds rows 97 to 118 and the pane needs 105 to 115, so nothing is read again.
  PrefetchPaneRows(FALSE, pane_);
  EXPECT_EQ(pane_->firstCached, 97u) << "still inside the window";
  ShowFrom(110);
  // The pane now needs rows up to 120, two past the window's end at 118, so a new window starts at
  // 110 - 3.
  PrefetchPaneRows(FALSE, pane_);
  EXPECT_EQ(pane_->firstCached, 107u) << "its rows left the window";
  doc_->displayWord |= kDocLayoutDeferred;
  ShowFrom(3000);
  // Row 3000 is far outside the window and the call asks for a renewal with TRUE, yet the deferred
  // layout wins over both.
  PrefetchPaneRows(TRUE, pane_);
  EXPECT_EQ(pane_->firstCached, 107u) << "nothing while the layout is deferred";
  doc_->displayWord &= static_cast<WORD>(~kDocLayoutDeferred);
}

TEST_F(RecordRows, TheGridIsPutOnARecordByItsNumberInTheSet) {
  RecordItem* wanted = ItemAt(3000);
  // Any value unlike the numbers in play would do: if the call left its own number behind, the
  // check below would show it.
  state_.shownRecordNumber = 7;
  EXPECT_EQ(PositionGridOnRecord(wanted->record, grid_), 1);
  EXPECT_EQ(state_.shownRecordNumber, 7u) << "the view's own number stays";
  ASSERT_NE(grid_->dataPart->current.second, nullptr);
  EXPECT_EQ(grid_->dataPart->current.second->Index(), 3000u);
  // The record was out of sight, so it is brought to the middle with five rows above it.
  EXPECT_EQ(Top()->Index(), 2995u);
  EXPECT_EQ(PositionGridOnRecord(nullptr, grid_), 0);

  // A record the set does not hold stands where its middle record would.
  BYTE* slice = GetCurrentRecordSlice(wanted->record, 1);
  const DWORD stranger = 20000;
  // Overwrites the record number in the item's slice in place, lowest byte first: 20000 is 4E20 in
  // hex, so the bytes become 20 4E 00 00. The table ends at 10000, so no record has this number.
  for (int i = 0; i < 4; ++i) slice[1 + i] = static_cast<BYTE>(stranger >> (8 * i));
  LONG count = 0;
  GetViewRecordCount(&count, FALSE);
  // Half the count, but at least 1, so that the index one below it cannot wrap round. For 10000
  // records this is record 5000 at index 4999.
  const DWORD middle = count / 2 > 0 ? static_cast<DWORD>(count / 2) : 1;
  EXPECT_EQ(PositionGridOnRecord(wanted->record, grid_), 1);
  EXPECT_EQ(grid_->dataPart->current.second->Index(), middle - 1);
  EXPECT_EQ(state_.shownRecordNumber, 7u);
  delete wanted;
}

TEST_F(RecordRows, TheSelectedRowsComeFromTheAxisOrTheCellSelection) {
  ItemPair range{};
  RecordItem* top = ItemAt(4);
  RecordItem* bottom = ItemAt(8);
  // Cells of rows 2 to 5 selected in the one column.
  const PartPosition column(*grid_->axisParts[0]->SeekIndex(0));
  RecordItem* from = ItemAt(2);
  RecordItem* to = ItemAt(5);
  AssignItemRange(&grid_->dataPart->selection, &column, from, &column, to);
  EXPECT_FALSE(GetGridRecordRange(&range, FALSE, grid_)) << "without the cell selection: none";
  // The range began as zeros, and a call that finds nothing leaves its first item null.
  EXPECT_EQ(range.first, nullptr);
  // With TRUE the rows of the selected cells stand in, as the axis has no selection of its own
  // yet.
  EXPECT_TRUE(GetGridRecordRange(&range, TRUE, grid_));
  EXPECT_EQ(range.first->Index(), 2u);
  EXPECT_EQ(range.second->Index(), 5u);
  delete from;
  delete to;
  SetAxisSelection(grid_->axisParts[1], top, bottom);
  // The axis now has a selection of its own and answers even with FALSE, with rows 4 to 8 and not
  // the cells' 2 to 5.
  EXPECT_TRUE(GetGridRecordRange(&range, FALSE, grid_));
  EXPECT_EQ(range.first->Index(), 4u);
  EXPECT_EQ(range.second->Index(), 8u);
  EXPECT_NE(range.first, GetAxisSelection(*grid_->axisParts[1]).first) << "copies";
  // The range holds its own items, so it is freed here apart from top and bottom, which the test
  // made and deletes itself.
  FreeItemPair(&range);
  delete top;
  delete bottom;
}

TEST_F(RecordRows, ARecordAxisStartsOverOnItsFirstRowWithItsRecordsCounted) {
  auto* axis = static_cast<RowPart*>(grid_->axisParts[1]);
  EXPECT_EQ(axis->recordCount, -1) << "not counted yet";
  RecordItem* held = GetAxisRecordItem(axis);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(GetAxisRecordItem(axis), held) << "made once";
  RecordItem* far = ItemAt(700);
  // Takes the axis's own item away from the first row, so that the reset has a position, a record
  // and a selection to undo.
  held->Assign(*far);
  SetAxisSelection(axis, far, far);
  LONG count = 0;
  GetViewRecordCount(&count, FALSE);
  // The call counts the records, stores the count in the axis and returns it, so both are held
  // against the view's own count.
  EXPECT_EQ(ResetRecordAxis(axis), count);
  EXPECT_EQ(axis->recordCount, count);
  EXPECT_EQ(held->Index(), 0u);
  EXPECT_TRUE(held->AtFirst());
  EXPECT_EQ(RecordNumber(held), 1) << "the first row read again";
  EXPECT_EQ(GetAxisSelection(*axis).first, nullptr);
  EXPECT_EQ(axis->recordItems[1], nullptr) << "a second item is not made";
  delete far;
}

}  // namespace

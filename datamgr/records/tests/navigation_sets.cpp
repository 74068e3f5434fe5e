// Stepping through a view's record set over a real table: the items of a closed list in their own
// order with their item numbers as positions, and an open list that grows by reading on and is closed
// at the table's end.
#include <gtest/gtest.h>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tests/navigation_fixture.h"

namespace {

// Each test opens a table, then builds its list with MakeSet, in that order because the item
// length comes from the opened table's layout. Steps are checked by three things: the step's
// result, the record number in the slice, and the item number. The lists mostly hold records out
// of number order, so a walk that followed the table instead of the list would show at once.
class NavigationSet : public navtest::NavigationTable {
 protected:
  // Counts from 1 within the list. A row marked as added has no item there and reads as -1 cast to
  // DWORD.
  DWORD Position() { return ReadRecordPosition(record_.data(), 1); }
};

// One step and what must hold after it. With result 0, record and item are those the view already
// stood on.
struct SetStep {
  WORD direction;
  int result;
  long record;
  DWORD item;
};

TEST_F(NavigationSet, ClosedListStepsInItsOwnOrder) {
  Open(10);
  MakeSet({3, 7, 2, 9}, false);
  // Two failing steps at the end are followed by a step back to item 3: had a failed step still
  // moved the position, it would land elsewhere.
  const std::vector<SetStep> steps = {
      {kStepFirst, 1, 3, 1}, {kStepNext, 1, 7, 2},     {kStepNext, 1, 2, 3},     {kStepNext, 1, 9, 4},
      {kStepNext, 0, 9, 4},  {kStepNext, 0, 9, 4},     {kStepPrevious, 1, 2, 3}, {kStepLast, 1, 9, 4},
      {kStepFirst, 1, 3, 1}, {kStepPrevious, 0, 3, 1},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Step(steps[i].direction), steps[i].result);
    EXPECT_EQ(Current(), steps[i].record);
    EXPECT_EQ(Position(), steps[i].item);
    // The values must follow the record, not the item: item 2 is record 7, so 70 and not 20.
    EXPECT_EQ(CachedQty(), 10.0 * steps[i].record);
  }
}

TEST_F(NavigationSet, LastOnAClosedListGoesStraightToItsLastItem) {
  Open(10);
  MakeSet({3, 7, 2, 9, 5}, false);
  ASSERT_EQ(Step(kStepLast), 1);
  EXPECT_EQ(Current(), 5);
  EXPECT_EQ(Position(), 5u);
  EXPECT_EQ(Step(kStepPrevious), 1);
  EXPECT_EQ(Current(), 9);
  // The move returns the distance really covered: from item 4 back to item 1 is -3, then from item
  // 1 to item 5 is 4.
  EXPECT_EQ(MoveByRecords(record_.data(), 1, -1000), -3);
  EXPECT_EQ(Current(), 3);
  EXPECT_EQ(MoveByRecords(record_.data(), 1, 1000), 4);
  EXPECT_EQ(Current(), 5);
}

TEST_F(NavigationSet, OpenListGrowsAsTheViewMovesAndClosesAtTheEnd) {
  Open(120, 7);
  MakeSet({}, true);
  RecordSetEntry* e = GetRecordSetEntry(set_, 1);
  ASSERT_EQ(Step(kStepFirst), 1);
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(e->flags & kSetEntryOpenList, kSetEntryOpenList);
  // 120 / 7 = 17 deleted records leave 103, so fewer items than that means the first step did not
  // read to the end.
  EXPECT_LT(e->items, 120u - 120u / 7u);  // only as far as one batch
  long expected = 1;
  while (Step(kStepNext) == 1) {
    // Deleted records never enter the list: after record 6 comes 8.
    expected += expected % 7 == 6 ? 2 : 1;
    ASSERT_EQ(Current(), expected);
    // Record 8 has one deleted record before it, so it is item 8 - 1 = 7.
    ASSERT_EQ(Position(), static_cast<DWORD>(expected - expected / 7));  // its item number
  }
  EXPECT_EQ(Current(), 120);
  // The step that failed found the table's end, which closes the list and turns the row count from
  // -1 into 103.
  EXPECT_EQ(e->flags & kSetEntryOpenList, 0);
  EXPECT_EQ(set_->rowCount, static_cast<LONG>(120 - 120 / 7));
  EXPECT_EQ(Step(kStepLast), 1);
  EXPECT_EQ(Position(), static_cast<DWORD>(120 - 120 / 7));
}

TEST_F(NavigationSet, LastOnAnOpenListCompletesItFirst) {
  Open(75);
  MakeSet({}, true);
  ASSERT_EQ(Step(kStepLast), 1);
  EXPECT_EQ(Current(), 75);
  EXPECT_EQ(Position(), 75u);
  EXPECT_EQ(set_->rowCount, 75);
  EXPECT_EQ(GetRecordSetEntry(set_, 1)->flags & kSetEntryOpenList, 0);
  EXPECT_EQ(Step(kStepPrevious), 1);
  EXPECT_EQ(Current(), 74);
  EXPECT_EQ(Step(kStepFirst), 1);
  EXPECT_EQ(Current(), 1);
}

}  // namespace

namespace {

TEST_F(NavigationSet, AppendedRecordBecomesTheListsLastItem) {
  Open(10);
  MakeSet({3, 7}, false);
  ASSERT_EQ(Step(kStepFirst), 1);
  ASSERT_EQ(MoveByRecords(record_.data(), 1, 1), 1);
  // A record read on its own, appended as the next item.
  Slice()[1] = 6;
  // Only the low byte of the record number was changed, from 7 to 6, so the slice now names record
  // 6.
  EXPECT_EQ(AppendRecordToMainList(record_.data(), set_), 0);
  RecordSetEntry* e = GetRecordSetEntry(set_, 1);
  EXPECT_EQ(e->items, 3u);
  EXPECT_EQ(Position(), 3u);
  // Filled with 0xFF so that the bytes checked below can only come from the list.
  std::vector<BYTE> item(doc_->tables[0].sliceLength + 4u * doc_->tableCount, 0xFF);
  ASSERT_EQ(ReadRecordListItem(e->recordList, 3, item.data()), 0);
  EXPECT_EQ(item[0], kSlicePresent);
  EXPECT_EQ(item[1], 6);
  SetRowPositionAt(item.data(), 1, 1, 0x01020304u);
  EXPECT_EQ(GetChildItemPosition(item.data(), 1, 1), 0x01020304u);
  // The position lies right behind the slice, low byte first.
  EXPECT_EQ(item[doc_->tables[0].sliceLength], 0x04);
}

TEST_F(NavigationSet, LastRecordCommandMovesTheViewsRecord) {
  Open(10);
  MakeSet({3, 7, 2}, false);
  state_.currentRecord = record_.data();
  EXPECT_EQ(GoToLastRecord(), 1);
  EXPECT_EQ(Current(), 2);
  // The views' own part answers for them.
  LastRecordViewProc old = SetLastRecordView([]() { return 0; });
  EXPECT_EQ(GoToLastRecord(), 0);
  // Put back so the next call does not get the replacement's answer.
  SetLastRecordView(old);
  state_.currentRecord = nullptr;
  EXPECT_EQ(GoToLastRecord(), 0);  // a paged display needs the views' part
}

}  // namespace

namespace {

// Marks a row of the fixture's table.
void Mark(DWORD recordNumber, BYTE mark) {
  // A record of its own, so marking leaves the fixture's record where it stands.
  std::vector<BYTE> r(GetCompositeRecordSize(0), 0);
  InitCompositeRecord(r.data(), 0);
  BYTE* s = GetCurrentRecordSlice(r.data(), 1);
  s[0] = kSlicePresent;
  for (int i = 0; i < 4; ++i) s[1 + i] = static_cast<BYTE>(recordNumber >> (8 * i));
  ASSERT_EQ(AddRowMark(r.data(), 1, mark), 1);
}

TEST_F(NavigationSet, HiddenRowsAreSkippedAndAddedRowsComeAfterTheSet) {
  Open(10);
  MakeSet({3, 7, 2, 9}, false);
  Mark(7, kRowMarkHidden);
  Mark(5, kRowMarkAdded);
  // Hidden record 7 keeps its item number, so positions go from 1 to 3.
  const std::vector<SetStep> steps = {
      {kStepFirst, 1, 3, 1},
      {kStepNext, 1, 2, 3},
      {kStepNext, 1, 9, 4},
      {kStepNext, 1, 5, static_cast<DWORD>(-1)},
      {kStepNext, 0, 5, static_cast<DWORD>(-1)},
      {kStepPrevious, 1, 9, 4},
      {kStepPrevious, 1, 2, 3},
      {kStepPrevious, 1, 3, 1},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Step(steps[i].direction), steps[i].result);
    EXPECT_EQ(Current(), steps[i].record);
    EXPECT_EQ(Position(), steps[i].item);
  }
  // A move by a count never counts a hidden row.
  EXPECT_EQ(MoveByRecords(record_.data(), 1, 2), 2);
  // From record 3, the count of 2 is spent on records 2 and 9.
  EXPECT_EQ(Current(), 9);
}

TEST_F(NavigationSet, RowsAddedAfterTheWalkMetTheSetsEndFollowIt) {
  Open(10);
  MakeSet({3, 7, 2}, false);
  ASSERT_EQ(Step(kStepFirst), 1);
  // Runs until a step fails, so the end has been met before any row is marked.
  while (Step(kStepNext) == 1) {
  }
  ASSERT_EQ(Current(), 2) << "the walk met the set's end";
  Mark(5, kRowMarkAdded);
  Mark(8, kRowMarkAdded);
  const std::vector<SetStep> steps = {
      {kStepNext, 1, 5, static_cast<DWORD>(-1)},
      {kStepNext, 1, 8, static_cast<DWORD>(-1)},
      {kStepNext, 0, 8, static_cast<DWORD>(-1)},
      {kStepPrevious, 1, 5, static_cast<DWORD>(-1)},
      {kStepPrevious, 1, 2, 3},
      {kStepPrevious, 1, 7, 2},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Step(steps[i].direction), steps[i].result);
    EXPECT_EQ(Current(), steps[i].record);
    EXPECT_EQ(Position(), steps[i].item);
  }
}

}  // namespace

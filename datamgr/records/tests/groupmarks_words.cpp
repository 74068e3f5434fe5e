// The summaries' group words: the group array grown in 1,024-byte steps, words worked out from the
// rows before them, counting summaries, and the table-use words of a view.
#include <gtest/gtest.h>

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/groupmarks.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tests/navigation_fixture.h"

namespace {

// Checks the group words held in a record set entry: how their array grows, how missing words are
// worked out, and how reading on stops at marked rows. MakeSet builds a set and makes it current
// in state_, so it must come before SetWord and Word. Rows count from 1, and each owns
// groupEntrySize bytes, four per summary. In a word, bit 30 is the leading mark, bit 31 the
// trailing mark, and the lower bits hold the group. GroupSteps adds hooks and a filled record list
// to step through.
class GroupWords : public navtest::NavigationTable {
 protected:
  RecordSetEntry* MakeSet(WORD entrySize) {
    set_ = CreateRecordSet(0);
    EXPECT_NE(set_, nullptr);
    state_.recordSet = set_;
    RecordSetEntry* e = GetRecordSetEntry(set_, 1);
    e->groupEntrySize = entrySize;
    return e;
  }

  // Writes the row into bytes 1 to 4 of the shared record_ and returns that buffer, not a copy, so
  // a later call changes what an earlier pointer sees. Byte 0 is left alone.
  BYTE* AtRow(DWORD row) {
    WriteLE32(record_.data() + 1, row);
    return record_.data();
  }

  // Row 5 with 8-byte entries and offset 4 is read at byte 4 * 8 + 4 = 36. The array must already
  // reach that far, as nothing grows here.
  DWORD Word(DWORD row, WORD offset = 0) {
    const RecordSetEntry* e = GetRecordSetEntry(set_, 1);
    return ReadLE32(e->groupArray + static_cast<std::size_t>(row - 1) * e->groupEntrySize + offset);
  }
  void SetWord(DWORD row, DWORD value, WORD offset = 0) {
    RecordSetEntry* e = GetRecordSetEntry(set_, 1);
    // Growth comes before groupArray is read, since the array may not exist yet or may move. The
    // size asked for is in bytes up to the end of this row's entry.
    ASSERT_EQ(GrowGroupArray(row * e->groupEntrySize), 1);
    WriteLE32(e->groupArray + static_cast<std::size_t>(row - 1) * e->groupEntrySize + offset, value);
  }
};

struct Growth {
  WORD entrySize;
  DWORD row;
  DWORD allocated;
};

TEST_F(GroupWords, TheFirstAccessGrowsTheArrayInWholeSteps) {
  Open(0);
  // Sizes round up to 1,024: 4 * 256 is exactly 1,024 and stays at one step, while 4 * 257 = 1,028
  // takes two.
  const std::vector<Growth> cases = {
      {4, 300, 2048}, {4, 256, 1024}, {4, 257, 2048}, {4, 1, 1024}, {8, 300, 3072}, {12, 86, 2048},
  };
  for (const Growth& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entrySize << " x " << c.row);
    RecordSetEntry* e = MakeSet(c.entrySize);
    const GroupSummary summary{1, 0, FALSE, TRUE, FALSE, 0, 0, FALSE, 0};
    EXPECT_EQ(GetGroupMark(AtRow(c.row), &summary), 0u);
    ASSERT_NE(e->groupArray, nullptr);
    EXPECT_EQ(e->groupArraySize, c.allocated);
    // The set is detached from state_ before it is freed, so neither the next round nor the
    // teardown meets a dangling pointer.
    state_.recordSet = nullptr;
    FreeRecordSetCursors(set_);
    set_ = nullptr;
  }
}

TEST_F(GroupWords, GrowingKeepsTheWordsAndZeroFillsTheRest) {
  Open(0);
  RecordSetEntry* e = MakeSet(4);
  SetWord(3, 0x80000007);
  ASSERT_EQ(GrowGroupArray(5000), 1);
  EXPECT_EQ(e->groupArraySize, 5120u);
  EXPECT_EQ(Word(3), 0x80000007u);
  // 5,120 bytes hold 1,280 four-byte words, so this covers the array to its end. Zero matters
  // because it stands for a word not worked out yet.
  for (DWORD row = 4; row <= 1280; ++row) ASSERT_EQ(Word(row), 0u) << row;
  EXPECT_EQ(GrowGroupArray(100), 1) << "never shrinks";
  EXPECT_EQ(e->groupArraySize, 5120u);
}

TEST_F(GroupWords, NoWordWithoutASetSummariesOrAPosition) {
  Open(0);
  const GroupSummary summary{1, 0, FALSE, TRUE, FALSE, 0, 0, FALSE, 0};
  EXPECT_EQ(GetGroupMark(AtRow(2), &summary), 0u) << "no record set";
  EXPECT_EQ(GetGroupRowValue(AtRow(2), nullptr, 0, 0), 0);
  RecordSetEntry* e = MakeSet(0);
  EXPECT_EQ(GetGroupMark(AtRow(2), &summary), 0u) << "no summaries";
  EXPECT_EQ(e->groupArray, nullptr);
  e->groupEntrySize = 4;
  EXPECT_EQ(GetGroupMark(AtRow(0), &summary), 0u) << "no position";
  EXPECT_EQ(GetGroupMark(AtRow(0xFFFFFFFF), &summary), 0u) << "an added row";
  // Refused rows must not cause growth either: the array is still unallocated after these calls.
  EXPECT_EQ(e->groupArray, nullptr);
  // With 4-byte entries, offset 4 would land on the first word of the next row.
  const GroupSummary outside{1, 4, FALSE, TRUE, FALSE, 0, 0, FALSE, 0};
  EXPECT_EQ(GetGroupMark(AtRow(1), &outside), 0u) << "a word beyond the entry";
}

TEST_F(GroupWords, AWordNotWorkedOutTakesTheGroupOfTheRowsBefore) {
  Open(0);
  MakeSet(8);  // two summaries
  const GroupSummary second{1, 4, FALSE, TRUE, FALSE, 0, 0, FALSE, 0};
  // Row 2 is the only earlier row with a group for the second summary. Row 5 looks back past rows
  // 4 and 3, takes the 5 without row 2's bit 30, and keeps its own bit 31.
  SetWord(2, 0x40000005, 4);
  SetWord(3, 0x00000009, 0);  // the other summary's word
  SetWord(5, kGroupTrailingDue, 4);
  SetWord(6, kGroupLeadingDue, 4);
  EXPECT_EQ(GetGroupMark(AtRow(5), &second), 0x80000005u) << "its own bit 31 kept";
  EXPECT_EQ(Word(5, 4), 0x80000005u) << "and stored";
  EXPECT_EQ(GetGroupMark(AtRow(4), &second), 0x00000005u);
  EXPECT_EQ(GetGroupMark(AtRow(6), &second), 0x00000005u) << "bit 30 not kept";
  EXPECT_EQ(GetGroupMark(AtRow(2), &second), 0x40000005u) << "a worked-out word as it is";
  EXPECT_EQ(GetGroupMark(AtRow(1), &second), 0u) << "nothing before it";
  EXPECT_EQ(Word(3, 0), 0x00000009u);
}

TEST_F(GroupWords, ACountingSummaryOfAPanelRecordIsOneStepLess) {
  Open(0);
  MakeSet(4);
  const GroupSummary counting{1, 0, TRUE, FALSE, TRUE, 2, 0, FALSE, 0};
  SetWord(1, 0x40000006);
  EXPECT_EQ(GetGroupMark(AtRow(1), &counting), 0x40000006u);
  // A nonzero first byte marks the panel record here. The step of 2 is then taken off the group, 6
  // - 2 = 4, and bit 30 stays.
  record_[0] = 1;
  EXPECT_EQ(GetGroupMark(AtRow(1), &counting), 0x40000004u);
  record_[0] = 0;
}

struct RowValue {
  DWORD row;
  DWORD value;
  DWORD bits;
  DWORD stored;
  DWORD counter;
};

TEST_F(GroupWords, RowValuesCountGroupsOrTakeTheSummarysValue) {
  Open(0);
  MakeSet(4);
  // Step 3, counter 10 and current value 77, which is 0x4D in the stored words below.
  GroupSummary counting{1, 0, TRUE, FALSE, TRUE, 3, 10, FALSE, 77};
  // The order counts, as the counter carries over from case to case. Row 1 moves it from 10 to 13
  // (0x0D), and asking again leaves it there; only row 5, again with bit 30 alone and no value
  // given, moves it on to 16 (0x10).
  const std::vector<RowValue> cases = {
      {1, 0, kGroupLeadingDue, 0x4000000D, 13},                      // counts a group
      {1, 0, kGroupLeadingDue, 0x4000000D, 13},                      // worked out already
      {2, 0, kGroupLeadingDue | kGroupTrailingDue, 0xC000004D, 13},  // not exactly bit 30
      {3, 0, kGroupTrailingDue, 0x8000004D, 13},                     // no saved records: its value
      {4, 0x100, kGroupLeadingDue, 0x4000014D, 13},                  // a value given
      {5, 0, kGroupLeadingDue, 0x40000010, 16},
  };
  for (const RowValue& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(GetGroupRowValue(AtRow(c.row), &counting, c.value, c.bits), 1);
    EXPECT_EQ(Word(c.row), c.stored);
    EXPECT_EQ(counting.counter, c.counter);
  }
}

TEST_F(GroupWords, ATrailingRowOfSavedGroupsTakesTheGroupBeforeIt) {
  Open(0);
  MakeSet(4);
  GroupSummary saved{1, 0, FALSE, TRUE, FALSE, 0, 0, TRUE, 0x21};
  // Row 3 stays zero, so row 4 has to look back to row 2 for group 9. Row 5 then stores 0x21
  // although row 4 before it holds a group.
  SetWord(2, 0x40000009);
  SetWord(4, kGroupLeadingDue);
  EXPECT_EQ(GetGroupRowValue(AtRow(4), &saved, 0, kGroupTrailingDue), 1);
  EXPECT_EQ(Word(4), 0xC0000009u) << "the row's own bit joins the given one";
  EXPECT_EQ(GetGroupRowValue(AtRow(5), &saved, 0, kGroupLeadingDue), 1);
  EXPECT_EQ(Word(5), 0x40000021u) << "asked otherwise: the current value";
}

// The hooks a view's running summaries install, as the tests set them.
struct StepState {
  // Kept at namespace scope because the hooks are lambdas without captures and can't reach a
  // fixture's members.
  const BYTE* saved = nullptr;
  DWORD savedBits = 0;
  DWORD reached = 0;
  BOOL mayReadOn = TRUE;
  int updates = 0;
  int idles = 0;
} g_step;

const GroupStepHooks kHooks = {
    [](DWORD bits) -> const BYTE* { return bits == g_step.savedBits ? g_step.saved : nullptr; },
    []() { return g_step.reached; },
    []() { return g_step.mayReadOn; },
    [](BYTE*) { ++g_step.updates; },
    []() { ++g_step.idles; },
};

class GroupSteps : public GroupWords {
 protected:
  void SetUp() override {
    GroupWords::SetUp();
    g_step = StepState{};
    // The hooks are installed for the whole program, so the previous ones are kept and put back in
    // TearDown.
    previousHooks_ = SetGroupStepHooks(&kHooks);
  }
  void TearDown() override {
    SetGroupStepHooks(previousHooks_);
    GroupWords::TearDown();
  }

  // A closed set of the records 1 to n in order, one summary, the record on the first.
  void MakeOrderedSet(DWORD n) {
    RecordSetEntry* e = MakeSet(4);
    // An item is the table's slice followed by four bytes for each table of the document.
    const WORD itemLength = static_cast<WORD>(doc_->tables[0].sliceLength + 4u * doc_->tableCount);
    e->recordList = CreateEmptyRecordList(itemLength);
    ASSERT_NE(e->recordList, nullptr);
    for (DWORD r = 1; r <= n; ++r) {
      std::vector<BYTE> item(itemLength, 0);
      // A slice starts with its flag byte, and the record number follows in bytes 1 to 4.
      item[0] = kSlicePresent;
      WriteLE32(item.data() + 1, r);
      DWORD number = 0;
      ASSERT_EQ(AppendRecordListItem(e->recordList, &number, item.data()), 0);
      e->items = number;
    }
    // The entry is marked as complete only after the last append, when items holds the final
    // count; the step to the first record relies on it.
    e->itemsOfSet = e->items;
    e->flags = kSetEntryInSet;
    set_->rowCount = static_cast<LONG>(n);
    ASSERT_EQ(Step(kStepFirst), 1);
  }

  const GroupStepHooks* previousHooks_ = nullptr;
};

TEST_F(GroupSteps, ReadingOnStopsAtTheNextRowCarryingTheWantedBit) {
  Open(10);
  MakeOrderedSet(10);
  SetWord(4, kGroupTrailingDue | 1);
  SetWord(6, kGroupLeadingDue | 2);
  SetWord(8, kGroupTrailingDue | 3);
  GroupSummary trailing{1, 0, FALSE, TRUE, FALSE, 0, 0, FALSE, 0};
  ASSERT_EQ(StepToNextGroup(record_.data(), &trailing), 1);
  EXPECT_EQ(Current(), 4);
  EXPECT_EQ(ReadRecordPosition(record_.data(), 1), 4u);
  ASSERT_EQ(StepToNextGroup(record_.data(), &trailing), 1);
  EXPECT_EQ(Current(), 8) << "a leading mark is not what a trailing summary waits for";
  // One update and one idle call for each row read: three from row 1 to 4, then four from 4 to 8.
  EXPECT_EQ(g_step.updates, 7);
  EXPECT_EQ(g_step.idles, 7);
  EXPECT_EQ(StepToNextGroup(record_.data(), &trailing), 0) << "the end";
  // A failed search leaves the record where it was, although rows 9 and 10 had to be read to find
  // the end.
  EXPECT_EQ(Current(), 8);

  GroupSummary both{1, 0, TRUE, TRUE, FALSE, 0, 0, FALSE, 0};
  ASSERT_EQ(Step(kStepFirst), 1);
  ASSERT_EQ(Step(kStepNext), 1);
  ASSERT_EQ(Step(kStepNext), 1);
  ASSERT_EQ(Step(kStepNext), 1);
  ASSERT_EQ(Current(), 4);
  ASSERT_EQ(StepToNextGroup(record_.data(), &both), 1);
  EXPECT_EQ(Current(), 6) << "on a trailing row a summary that also leads waits for bit 30";
}

TEST_F(GroupSteps, TheSavedRecordServesOnceTheRunningSummariesReachedIt) {
  Open(10);
  MakeOrderedSet(10);
  SetWord(1, 5);
  SetWord(7, kGroupTrailingDue | 6);
  std::vector<BYTE> saved(record_);
  // The copy is moved to record 3 in both places that hold a position: the table's slice and the
  // record's own bytes 1 to 4.
  GetCurrentRecordSlice(saved.data(), 1)[1] = 3;
  WriteLE32(saved.data() + 1, 3);
  g_step.saved = saved.data();
  // Matches the word of row 1, where the step starts; for other bits the hook hands out no saved
  // record.
  g_step.savedBits = 5;
  g_step.reached = 3;
  GroupSummary trailing{1, 0, FALSE, TRUE, FALSE, 0, 0, TRUE, 0};
  ASSERT_EQ(StepToNextGroup(record_.data(), &trailing), 1);
  EXPECT_EQ(Current(), 3) << "the saved record";
  EXPECT_EQ(g_step.idles, 0);

  ASSERT_EQ(Step(kStepFirst), 1);
  // One short of the saved record's row 3, so it can't be used yet and reading goes on to the
  // trailing mark on row 7.
  g_step.reached = 2;
  ASSERT_EQ(StepToNextGroup(record_.data(), &trailing), 1);
  EXPECT_EQ(Current(), 7) << "not reached yet: read on";

  ASSERT_EQ(Step(kStepFirst), 1);
  g_step.mayReadOn = FALSE;
  EXPECT_EQ(StepToNextGroup(record_.data(), &trailing), 0);
  EXPECT_EQ(Current(), 1);
}

TEST_F(GroupWords, TableUseWordsMarkTheTablesOfTheViewsLayout) {
  Open(3, 0, 3);
  // A filler that shows each word is overwritten, not merely added to.
  std::vector<WORD> words(3, 0x1234);
  InitTableUseWords(words.data());
  EXPECT_EQ(words, (std::vector<WORD>{0x8000, 0x8000, 0x8000})) << "no view record";

  BandLayout child{};
  child.tableId = 3;
  BandLayout* children[] = {&child};
  BandLayout main{};
  main.tableId = 1;
  main.childCount = 1;
  main.children = children;
  ViewRecord view{};
  view.mainLayout = &main;
  state_.viewRecord = &view;
  InitTableUseWords(words.data());
  // Table n has word n - 1. Tables 1 and 3 gain 0x4000 from the main layout and its child; table 2
  // is in neither and keeps 0x8000.
  EXPECT_EQ(words, (std::vector<WORD>{0xC000, 0x8000, 0xC000}));
  // The view lives on this test's stack, so state_ must let go of it before the test returns.
  state_.viewRecord = nullptr;
}

}  // namespace

// Hidden and added rows of a view's set over a ten-row main table: hiding, adding, hiding an added row,
// stepping the added rows, merging and discarding, moving a mark to a new record id, counting marked
// rows between two records, the row count of a Find Special set, and running out of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datamgr/records/recordlists.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/tests/records_testing.h"
#include "utils/markedrows.h"

namespace {

using namespace records_testing;

DWORD IdOf(const BYTE* slice) {
  return ReadLE32(slice + 1);
}

class RowMarks : public RecordsDocument {
 protected:
  void SetUp() override {
    RecordsDocument::SetUp();
    for (DWORD id = 1; id <= 10; ++id) ASSERT_NE(AddRow(1, id), nullptr);
    set_ = CreateRecordSet(0);
    ASSERT_NE(set_, nullptr);
    set_->rowCount = 10;
    RecordSetEntry* entry = GetRecordSetEntry(set_, 1);
    entry->itemsOfSet = 10;
    entry->items = 12;  // two records appended by commits since the set was made
    state_.recordSet = set_;
  }

  void TearDown() override {
    ClearMarkedRows();
    state_.recordSet = nullptr;
    set_->storedFind = 0;
    FreeRecordSetCursors(set_);
    doc_->finds = savedFinds_;
    doc_->findCount = savedFindCount_;
    RecordsDocument::TearDown();
  }

  std::vector<BYTE> Rec(DWORD id, BYTE status = kSlicePresent) { return Record(1, Slice(id, status)); }
  BYTE MarkOf(DWORD id) { return GetRowMark(Rec(id).data(), 1); }
  bool Cached(DWORD id) { return FindCachedRow(Cursor(1), 1, Slice(id).data()) != nullptr; }
  const MarkedRowSet* Marks() const { return static_cast<const MarkedRowSet*>(state_.markedRows); }

  // The added rows stepping from one end to the other (first then next, or last then previous).
  std::vector<DWORD> Walk(bool forward) {
    std::vector<DWORD> ids;
    std::vector<BYTE> record = Rec(0, kSliceNoRecord);
    BYTE* slice = GetCurrentRecordSlice(record.data(), 1);
    if (!StepAddedRow(record.data(), 1, forward ? kAddedFirst : kAddedLast)) return ids;
    do {
      ids.push_back(IdOf(slice));
      if (ids.size() > 20) break;
    } while (StepAddedRow(record.data(), 1, forward ? kAddedNext : kAddedPrevious));
    return ids;
  }

  // Makes the set one from a stored find; with keys, one of Find Special.
  void FromStoredFind(bool specialKeys) {
    savedFinds_ = doc_->finds;
    savedFindCount_ = doc_->findCount;
    find_ = StoredFind{};
    find_.useCount = 1;
    find_.specialKind = 1;
    find_.specialKeys = specialKeys ? reinterpret_cast<HGLOBAL>(&find_) : nullptr;
    doc_->finds = &find_;
    doc_->findCount = 1;
    set_->storedFind = 1;
  }

  RecordSet* set_ = nullptr;
  StoredFind find_{};
  StoredFind* savedFinds_ = nullptr;
  WORD savedFindCount_ = 0;
};

// Actions: h hide the id's record, n hide it with a slice holding no record, a add the id's row,
// k move the id's mark to id + 100, m merge the added rows, d discard the marks.
struct MarksCase {
  const char* name;
  std::vector<std::pair<char, DWORD>> actions;
  std::vector<DWORD> hidden;
  std::vector<DWORD> added;  // in list order
  DWORD itemsOfSet;
};

const MarksCase kCases[] = {
    {"HideARow", {{'h', 3}}, {3}, {}, 10},
    {"HideTwiceCountsOnce", {{'h', 3}, {'h', 3}}, {3}, {}, 10},
    {"NoRecordIsNotHidden", {{'n', 3}}, {}, {}, 10},
    {"AddedRowsKeepTheirOrder", {{'a', 13}, {'a', 11}, {'a', 12}}, {}, {13, 11, 12}, 10},
    {"HiddenAddedRowLeavesTheList", {{'a', 11}, {'a', 12}, {'a', 13}, {'h', 12}}, {12}, {11, 13}, 10},
    {"HideTheLastAddedRow", {{'a', 11}, {'a', 12}, {'h', 12}}, {12}, {11}, 10},
    {"MergeKeepsHiddenRows", {{'h', 3}, {'a', 11}, {'a', 12}, {'m', 0}}, {3}, {}, 12},
    {"AddAfterMerge", {{'a', 11}, {'m', 0}, {'a', 12}}, {}, {12}, 12},
    {"DiscardDropsEverything", {{'h', 3}, {'a', 11}, {'d', 0}}, {}, {}, 12},
    {"RekeyAHiddenRow", {{'h', 3}, {'k', 3}}, {103}, {}, 10},
    {"RekeyAnAddedRowKeepsItsPlace", {{'a', 11}, {'a', 12}, {'k', 11}}, {}, {111, 12}, 10},
    {"RekeyAnUnmarkedRowMarksNothing", {{'k', 4}}, {}, {}, 10},
};

class RowMarkCases : public RowMarks, public ::testing::WithParamInterface<MarksCase> {};

TEST_P(RowMarkCases, MarksAreAsExpected) {
  const MarksCase& c = GetParam();
  for (auto [op, id] : c.actions) {
    switch (op) {
      case 'h':
        EXPECT_EQ(HideRecord(Rec(id).data(), 1), 1);
        break;
      case 'n':
        EXPECT_EQ(HideRecord(Rec(id, kSliceNoRecord).data(), 1), 1);
        break;
      case 'a':
        EXPECT_EQ(AddRowMark(Rec(id).data(), 1, kRowMarkAdded), 1);
        break;
      case 'k':
        RekeyRowMark(Slice(id).data(), Slice(id + 100).data(), 1);
        break;
      case 'm':
        ResetRowMarks(kRowMarksMerge);
        break;
      case 'd':
        ResetRowMarks(kRowMarksDiscard);
        break;
    }
  }
  std::vector<DWORD> ids;
  for (DWORD id = 1; id <= 15; ++id) ids.push_back(id);
  for (DWORD id = 101; id <= 115; ++id) ids.push_back(id);
  for (DWORD id : ids) {
    const bool hidden = std::count(c.hidden.begin(), c.hidden.end(), id) > 0;
    const bool added = std::count(c.added.begin(), c.added.end(), id) > 0;
    EXPECT_EQ(MarkOf(id), hidden ? kRowMarkHidden : added ? kRowMarkAdded : 0) << id;
    // A hidden row of the set is gone from the cursor; the others are still there.
    if (id <= 10) {
      EXPECT_EQ(Cached(id), std::count(c.actions.begin(), c.actions.end(), std::pair{'h', id}) == 0) << id;
    }
  }
  EXPECT_EQ(Marks() ? Marks()->count : 0, c.hidden.size());
  EXPECT_EQ(Walk(true), c.added);
  std::vector<DWORD> backwards(c.added.rbegin(), c.added.rend());
  EXPECT_EQ(Walk(false), backwards);
  EXPECT_EQ(GetRecordSetEntry(set_, 1)->itemsOfSet, c.itemsOfSet);
  EXPECT_EQ(GetRecordSetEntry(set_, 1)->items, 12u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowMarkCases, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RowMarks, SteppingPastTheEndsOrFromRowsOffTheListFindsNothing) {
  std::vector<BYTE> record = Rec(5);
  EXPECT_EQ(StepAddedRow(record.data(), 1, kAddedFirst), 0);  // no marks at all
  EXPECT_EQ(StepAddedRow(record.data(), 1, kAddedLast), 0);
  ASSERT_EQ(HideRecord(Rec(5).data(), 1), 1);
  EXPECT_EQ(StepAddedRow(record.data(), 1, kAddedFirst), 0);  // hidden rows only
  ASSERT_EQ(AddRowMark(Rec(11).data(), 1, kRowMarkAdded), 1);
  ASSERT_EQ(AddRowMark(Rec(12).data(), 1, kRowMarkAdded), 1);
  struct Step {
    DWORD from;
    WORD which;
    int result;
    DWORD to;  // the slice's record id afterwards
  };
  const Step steps[] = {
      {11, kAddedPrevious, 0, 11}, {12, kAddedNext, 0, 12}, {5, kAddedNext, 0, 5},
      {5, kAddedPrevious, 0, 5},   {7, kAddedNext, 0, 7},   {11, kAddedNext, 1, 12},
      {12, kAddedPrevious, 1, 11}, {7, kAddedLast, 1, 12},  {7, 9, 0, 7},
  };
  for (const Step& s : steps) {
    std::vector<BYTE> r = Rec(s.from);
    EXPECT_EQ(StepAddedRow(r.data(), 1, s.which), s.result) << s.from << " " << s.which;
    EXPECT_EQ(IdOf(GetCurrentRecordSlice(r.data(), 1)), s.to) << s.from << " " << s.which;
    EXPECT_EQ(GetCurrentRecordSlice(r.data(), 1)[0], kSlicePresent);
  }
}

TEST_F(RowMarks, CountsMarkedRowsStrictlyBetweenSignedRecordNumbers) {
  for (LONG id : {-5, 3, 7}) ASSERT_EQ(AddRowMark(Rec(static_cast<DWORD>(id)).data(), 1, kRowMarkHidden), 1);
  ASSERT_EQ(AddRowMark(Rec(12).data(), 1, kRowMarkAdded), 1);
  struct Between {
    LONG from, to, count;
  };
  const Between cases[] = {{0, 10, 2}, {3, 7, 0},    {2, 8, 2},   {8, 2, 2},  {-10, 0, 1},
                           {-5, 3, 0}, {-6, 100, 4}, {12, 12, 0}, {11, 13, 1}};
  for (const Between& b : cases)
    EXPECT_EQ(CountMarkedRowsBetween(Slice(static_cast<DWORD>(b.from)).data(),
                                     Slice(static_cast<DWORD>(b.to)).data(), 1),
              b.count)
        << b.from << ".." << b.to;
  ClearMarkedRows();
  EXPECT_EQ(state_.markedRows, nullptr);
  EXPECT_EQ(CountMarkedRowsBetween(Slice(0).data(), Slice(100).data(), 1), 0);
}

TEST_F(RowMarks, AFindSpecialSetLosesARowForEachNewMark) {
  FromStoredFind(true);
  struct Mark {
    DWORD id;
    BYTE mark;
    LONG rowCount;
  };
  const Mark marks[] = {{3, kRowMarkHidden, 9},
                        {3, kRowMarkHidden, 9},
                        {11, kRowMarkAdded, 8},
                        {11, kRowMarkAdded, 8},
                        {11, kRowMarkHidden, 7}};
  for (const Mark& m : marks) {
    ASSERT_EQ(AddRowMark(Rec(m.id).data(), 1, m.mark), 1);
    EXPECT_EQ(set_->rowCount, m.rowCount) << m.id;
  }
}

TEST_F(RowMarks, OtherSetsKeepTheirRowCount) {
  FromStoredFind(false);  // a Find Special kind but no key list
  ASSERT_EQ(HideRecord(Rec(3).data(), 1), 1);
  EXPECT_EQ(set_->rowCount, 10);
  FromStoredFind(true);
  set_->rowCount = -1;  // not known yet
  ASSERT_EQ(HideRecord(Rec(4).data(), 1), 1);
  EXPECT_EQ(set_->rowCount, -1);
}

TEST_F(RowMarks, WithoutMemoryTheRowStaysUnmarkedAndShown) {
  {
    MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    EXPECT_EQ(AddRowMark(Rec(3).data(), 1, kRowMarkHidden), 0);  // no block can be made
    EXPECT_EQ(HideRecord(Rec(4).data(), 1), 1);
  }
  EXPECT_EQ(MarkOf(3), 0);
  EXPECT_EQ(MarkOf(4), 0);
  EXPECT_TRUE(Cached(4));
  ASSERT_EQ(AddRowMark(Rec(5).data(), 1, kRowMarkHidden), 1);
  {
    MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    EXPECT_EQ(AddRowMark(Rec(11).data(), 1, kRowMarkAdded), 0);  // the pool has no room for a node
  }
  EXPECT_EQ(MarkOf(11), 0);
  EXPECT_EQ(Walk(true), std::vector<DWORD>{});
  EXPECT_EQ(Marks()->count, 1);
  EXPECT_EQ(MarkOf(5), kRowMarkHidden);
}

TEST_F(RowMarks, AMarksBlockWithoutPoolHoldsNoMarks) {
  auto* empty = static_cast<MarkedRowSet*>(AllocZeroMemory(sizeof(MarkedRowSet)));
  ASSERT_NE(empty, nullptr);
  state_.markedRows = empty;
  std::vector<BYTE> record = Rec(3);
  EXPECT_EQ(GetRowMark(record.data(), 1), 0);
  EXPECT_EQ(StepAddedRow(record.data(), 1, kAddedFirst), 0);
  EXPECT_EQ(CountMarkedRowsBetween(Slice(0).data(), Slice(100).data(), 1), 0);
  ResetRowMarks(kRowMarksDiscard);
  EXPECT_EQ(state_.markedRows, nullptr);
}

}  // namespace

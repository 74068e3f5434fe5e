// The rows of a view's cursors: values of a long walk kept in the temporary file and given back byte
// for byte (or read again from the table when the file fails), the temporary files removed with the
// cursors, use counts, finding a joined record in its parent's list, pruning and reclaiming unused rows,
// entering batches and releasing rows.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "kernel/filefault.h"
#include "records_testing.h"

using records_testing::Image;
using records_testing::kNameOffset;
using records_testing::kRecordLength;
using records_testing::kSliceLength;
using records_testing::ReaderScope;
using records_testing::ReadFromTable;
using records_testing::RecordsDocument;
using records_testing::Slice;

namespace {

inline constexpr SHORT kGap = 99;  // in a table of counts: a gap row stands there

class CursorRows : public RecordsDocument {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velq-cursors-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const char* old = getenv("TMPDIR");
    hadTmp_ = old != nullptr;
    if (old) oldTmp_ = old;
    setenv("TMPDIR", dir_.c_str(), 1);
    RecordsDocument::SetUp();
  }
  void TearDown() override {
    RecordsDocument::TearDown();
    SetFileFault(0, false);
    for (const std::string& name : TempFiles()) unlink(name.c_str());
    rmdir(dir_.c_str());
    if (hadTmp_) {
      setenv("TMPDIR", oldTmp_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  std::set<std::string> TempFiles() const {
    std::set<std::string> names;
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string leaf = e->d_name;
        if (leaf != "." && leaf != "..") names.insert(dir_ + "/" + leaf);
      }
      closedir(d);
    }
    return names;
  }

  // A composite record holding the given slices of tables 1, 2, 3 (empty: left as made).
  std::vector<BYTE> RecordOf(const std::vector<std::vector<BYTE>>& slices) {
    std::vector<BYTE> record = Record(1, slices[0]);
    for (std::size_t t = 2; t <= slices.size(); ++t) {
      if (!slices[t - 1].empty())
        std::memcpy(GetCurrentRecordSlice(record.data(), static_cast<WORD>(t)), slices[t - 1].data(),
                    kSliceLength);
    }
    return record;
  }

  CursorRow* Row(WORD t, DWORD id) { return FindCachedRow(Cursor(t), t, Slice(id).data()); }

  CursorRow* GapRow(WORD t) {
    CursorRow* gap = NewCursorRow(state_.cursors, t, nullptr);
    if (gap) gap->useCount = 0;
    return gap;
  }

  // Links the rows into a list with RowLinkEnd at both ends.
  static void LinkList(const std::vector<CursorRow*>& rows, CursorRow** first, CursorRow** last) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      rows[i]->previous = i ? rows[i - 1] : RowLinkEnd();
      rows[i]->next = i + 1 < rows.size() ? rows[i + 1] : RowLinkEnd();
    }
    *first = rows.empty() ? RowLinkEnd() : rows.front();
    *last = rows.empty() ? RowLinkEnd() : rows.back();
  }

  // The top-level list of table 1 with one row a count (ids from 1; kGap: a gap row), counts set.
  std::vector<CursorRow*> TopList(const std::vector<SHORT>& counts) {
    std::vector<CursorRow*> rows;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      CursorRow* row = counts[i] == kGap ? GapRow(1) : AddRow(1, static_cast<DWORD>(i + 1), false);
      EXPECT_NE(row, nullptr);
      if (counts[i] != kGap) row->useCount = counts[i];
      rows.push_back(row);
    }
    LinkList(rows, &Cursor(1)->topFirst, &Cursor(1)->topLast);
    return rows;
  }

  // The list as text: the first row's previous link, each row (its id, g for a gap), the last row's next
  // link; "U" and "E" the markers. A list with no first row: its first and last links.
  static std::string Describe(CursorRow* first, CursorRow* last) {
    auto marker = [](const CursorRow* link) {
      return link == RowLinkEnd() ? std::string("E") : link == RowLinkUnknown() ? std::string("U") : "?";
    };
    if (!IsRealRow(first)) return marker(first) + marker(last);
    std::string text = marker(first->previous);
    CursorRow* row = first;
    for (; IsRealRow(row); row = row->next) {
      if (IsGapRow(row)) {
        text += " g";
      } else {
        DWORD id = 0;
        for (int i = 0; i < 4; ++i) id |= DWORD{GetRowRecordId(row)[i]} << (8 * i);
        text += " " + std::to_string(id);
      }
      if (!IsRealRow(row->next) && row != last) text += " (last link wrong)";
    }
    return text + " " + marker(row);
  }

  std::vector<SHORT> Counts(const std::vector<CursorRow*>& rows) {
    std::vector<SHORT> counts;
    counts.reserve(rows.size());
    for (const CursorRow* row : rows) counts.push_back(IsGapRow(row) ? kGap : row->useCount);
    return counts;
  }

  int FreeRowCount(WORD t) {
    int n = 0;
    for (CursorRow* row = Cursor(t)->freeRows; row; row = row->left) ++n;
    return n;
  }

  std::string dir_;
  std::string oldTmp_;
  bool hadTmp_ = false;
};

TEST_F(CursorRows, AThousandRowWalkComesBackFromTheTemporaryFileByteForByte) {
  // A file of the same kind that another cursor made stays where it is.
  const std::string foreign = dir_ + "/~FSC0001.TMP";
  {
    FILE* f = fopen(foreign.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
  }
  const std::set<std::string> before = TempFiles();
  for (DWORD id = 1; id <= 1000; ++id) ASSERT_NE(AddRow(1, id), nullptr) << id;
  for (DWORD id = 1; id <= 150; ++id) ASSERT_NE(AddRow(2, id, false), nullptr) << id;
  for (DWORD id = 1; id <= 1000; ++id) {
    const CursorRow* row = Row(1, id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->values == nullptr, id <= 900) << id;
    if (id <= 900) {
      EXPECT_EQ(row->valueState, kRowValuesSpilled) << id;
    }
  }
  std::set<std::string> made = TempFiles();
  for (const std::string& name : before) made.erase(name);
  EXPECT_EQ(made, (std::set<std::string>{Cursor(1)->tempFileName, Cursor(2)->tempFileName}));
  EXPECT_EQ(Cursor(3)->tempFile, HFILE_ERROR) << "a cursor that evicted nothing has no file";
  // No row reader: every value comes from the blocks or the file.
  for (DWORD id = 1; id <= 1000; ++id) {
    std::vector<BYTE> out(kRecordLength, 0xEE);
    ASSERT_EQ(AccessRowCache(Slice(id).data(), 1, out.data(), kRowCacheRead), 1) << id;
    ASSERT_EQ(out, Image(id)) << id;
  }
  for (DWORD id = 150; id >= 1; --id) {
    std::vector<BYTE> out(kRecordLength, 0xEE);
    ASSERT_EQ(AccessRowCache(Slice(id).data(), 2, out.data(), kRowCacheRead), 1) << id;
    ASSERT_EQ(out, Image(id)) << id;
  }
  FreeViewCursors();
  EXPECT_EQ(TempFiles(), before);
}

// The temporary file cannot be made, extended or written from some write on: no row loses its values
// (they come again from the table) and no file is left behind.
TEST_F(CursorRows, AFailingTemporaryFileNeverLosesARowsValues) {
  struct Case {
    long failingWrite;
    bool sticky;
  } cases[] = {{1, true}, {1, false}, {2, true}, {2, false}, {40, true}};
  const std::set<std::string> before = TempFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failingWrite);
    SCOPED_TRACE(c.sticky);
    ASSERT_EQ(BuildCursors(), 1);
    // Each row written as it leaves, so that the failing write meets one.
    Cursor(1)->spillRun.capacity = 1;
    SetFileFault(c.failingWrite, c.sticky);
    for (DWORD id = 1; id <= 300; ++id) ASSERT_NE(AddRow(1, id), nullptr) << id;
    int lost = 0;
    for (DWORD id = 1; id <= 300; ++id) lost += Row(1, id)->valueState == kRowValuesNone;
    EXPECT_GT(lost, 0);
    if (c.sticky) {
      // A direct eviction under the fault reports it and leaves the row without values.
      RowValueBlock* oldest = Cursor(1)->oldestValueBlock;
      CursorRow* owner = oldest->owner;
      ASSERT_NE(owner, nullptr);
      EXPECT_EQ(EvictRowValues(Cursor(1), oldest), 0);
      EXPECT_EQ(owner->values, nullptr);
      EXPECT_EQ(owner->valueState, kRowValuesNone);
    }
    SetFileFault(0, false);
    {
      ReaderScope reader(ReadFromTable);
      for (DWORD id = 1; id <= 300; ++id) {
        std::vector<BYTE> out(kRecordLength, 0xEE);
        ASSERT_EQ(AccessRowCache(Slice(id).data(), 1, out.data(), kRowCacheRead), 1) << id;
        ASSERT_EQ(out, Image(id)) << id;
      }
    }
    FreeViewCursors();
    EXPECT_EQ(TempFiles(), before);
  }
}

int gStepBackId = 0;  // 0: the step back fails
int StepBackTo(BYTE* record, WORD tableId) {
  if (!gStepBackId) return 0;
  std::memcpy(GetCurrentRecordSlice(record, tableId), Slice(static_cast<DWORD>(gStepBackId)).data(),
              kSliceLength);
  return 1;
}

TEST_F(CursorRows, MarkingRowsTakesSettlesAndReleasesAsTheFlagsSay) {
  struct Case {
    const char* name;
    WORD flags;
    WORD modeWord;
    WORD flagWord;
    std::vector<SHORT> counts;  // ids 1 to 5 (kGap: a gap row in the list)
    DWORD from;
    BYTE fromStatus;
    DWORD to;  // 0 none
    BYTE toStatus;
    int stepBackTo;  // -1 no hook installed; 0 a hook that fails
    bool toIsFrom;
    int result;
    std::vector<SHORT> expected;
    DWORD errors;
  } cases[] = {
      {"take into use", 0, kViewModeBrowse, 0, {0, 0, 0, 0, 0}, 2, 1, 4, 1, -1, false, 1, {0, 1, 1, 1, 0}, 0},
      {"settle fresh rows",
       2,
       kViewModeBrowse,
       0,
       {-1, -1, -1, -1, -1},
       2,
       1,
       4,
       1,
       -1,
       false,
       1,
       {-1, 0, 0, 0, -1},
       0},
      {"taking passes fresh and used rows",
       0,
       kViewModeBrowse,
       0,
       {0, -1, 1, 0, 0},
       2,
       1,
       4,
       1,
       -1,
       false,
       1,
       {0, -1, 1, 1, 0},
       0},
      {"settling passes settled rows",
       2,
       kViewModeBrowse,
       0,
       {0, 0, -1, 1, 0},
       1,
       1,
       5,
       1,
       -1,
       false,
       1,
       {0, 0, 0, 1, 0},
       0},
      {"release outside",
       1,
       kViewModeBrowse,
       0,
       {1, 1, 0, 0, 1},
       3,
       1,
       4,
       1,
       -1,
       false,
       1,
       {0, 0, 1, 1, 0},
       0},
      {"backward", 0x8000, kViewModeBrowse, 0, {0, 0, 0, 0, 0}, 4, 1, 2, 1, -1, false, 1, {0, 1, 1, 1, 0}, 0},
      {"backward release",
       0x8001,
       kViewModeBrowse,
       0,
       {1, 0, 0, 0, 1},
       4,
       1,
       2,
       1,
       -1,
       false,
       1,
       {0, 1, 1, 1, 0},
       0},
      {"no to-record: to the end",
       0,
       kViewModeBrowse,
       0,
       {0, 0, 0, 0, 0},
       3,
       1,
       0,
       1,
       -1,
       false,
       1,
       {0, 0, 1, 1, 1},
       0},
      {"a gap ends the walk",
       0,
       kViewModeBrowse,
       0,
       {0, 0, 0, kGap, 0, 0},
       2,
       1,
       0,
       1,
       -1,
       false,
       1,
       {0, 1, 1, kGap, 0, 0},
       0},
      {"releasing crosses gaps",
       1,
       kViewModeBrowse,
       0,
       {1, 0, 0, kGap, 0, 1},
       2,
       1,
       3,
       1,
       -1,
       false,
       1,
       {0, 1, 1, kGap, 0, 0},
       0},
      {"a count of 2 outside is a fault",
       1,
       kViewModeBrowse,
       0,
       {2, 0, 0, 0, 0},
       3,
       1,
       4,
       1,
       -1,
       false,
       1,
       {2, 0, 1, 1, 0},
       1},
      {"find mode",
       2,
       kViewModeFind,
       0,
       {-1, -1, -1, -1, -1},
       1,
       1,
       5,
       1,
       -1,
       false,
       1,
       {-1, -1, -1, -1, -1},
       0},
      {"a find running: no use",
       0,
       kViewModeBrowse,
       kViewFindRunning,
       {0, 0, 0, 0, 0},
       1,
       1,
       5,
       1,
       -1,
       false,
       1,
       {0, 0, 0, 0, 0},
       0},
      {"a find running: settling goes on",
       2,
       kViewModeBrowse,
       kViewFindRunning,
       {-1, -1, -1, -1, -1},
       2,
       1,
       3,
       1,
       -1,
       false,
       1,
       {-1, 0, 0, -1, -1},
       0},
      {"from not cached",
       0,
       kViewModeBrowse,
       0,
       {0, 0, 0, 0, 0},
       9,
       1,
       4,
       1,
       -1,
       false,
       0,
       {0, 0, 0, 0, 0},
       1},
      {"from no record",
       0,
       kViewModeBrowse,
       0,
       {0, 0, 0, 0, 0},
       0,
       2,
       4,
       1,
       -1,
       false,
       1,
       {0, 0, 0, 0, 0},
       0},
      {"a pending to-record, no hook: no stop",
       0,
       kViewModeBrowse,
       0,
       {0, 0, 0, 0, 0},
       3,
       1,
       0,
       3,
       -1,
       false,
       1,
       {0, 0, 1, 1, 1},
       0},
      {"a pending to-record stepped back",
       0,
       kViewModeBrowse,
       0,
       {0, 0, 0, 0, 0},
       2,
       1,
       0,
       3,
       4,
       false,
       1,
       {0, 1, 1, 1, 0},
       0},
      {"a pending to-record that cannot step back",
       0,
       kViewModeBrowse,
       0,
       {0, 0, 0, 0, 0},
       2,
       1,
       0,
       3,
       0,
       false,
       1,
       {0, 1, 1, 1, 1},
       0},
      {"the pending to-record is the from-record",
       1,
       kViewModeBrowse,
       0,
       {1, 1, 1, 1, 1},
       0,
       3,
       0,
       3,
       -1,
       true,
       1,
       {1, 1, 1, 1, 1},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(BuildCursors(), 1);
    state_.modeWord = c.modeWord;
    state_.flagWord = c.flagWord;
    const std::vector<CursorRow*> rows = TopList(c.counts);
    // Ids follow the rows' places; a gap takes a place of its own.
    std::vector<BYTE> from = Record(1, Slice(c.from, c.fromStatus));
    std::vector<BYTE> to = Record(1, Slice(c.to, c.toStatus));
    StepBackOneRecordProc old = c.stepBackTo >= 0 ? SetStepBackOneRecord(StepBackTo) : nullptr;
    gStepBackId = c.stepBackTo;
    const bool noTo = c.to == 0 && c.toStatus == kSlicePresent;
    const BYTE* toRecord = c.toIsFrom ? from.data() : noTo ? nullptr : to.data();
    EXPECT_EQ(MarkCursorRows(from.data(), toRecord, 1, c.flags), c.result);
    if (c.stepBackTo >= 0) SetStepBackOneRecord(old);
    EXPECT_EQ(Counts(rows), c.expected);
    expectedCallerErrors_ += c.errors;
  }
}

TEST_F(CursorRows, AdjustingAUseCount) {
  struct Case {
    SHORT count;
    SHORT delta;
    SHORT expected;
  } cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 2}, {-1, 0, -1}, {0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {2, -1, 1}};
  CursorRow* row = TopList({0})[0];
  const std::vector<BYTE> record = Record(1, Slice(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " + " + std::to_string(c.delta));
    row->useCount = c.count;
    EXPECT_EQ(AdjustRowUseCount(record.data(), 1, c.delta), 1);
    EXPECT_EQ(row->useCount, c.expected);
  }
  EXPECT_EQ(AdjustRowUseCount(Record(1, Slice(2)).data(), 1, 1), 0) << "not cached";
  // A release below 0 is a fault; the count stays at 0.
  row->useCount = 0;
  AddRowUse(row, 1, -1);
  EXPECT_EQ(row->useCount, 0);
  expectedCallerErrors_ = 1;
}

TEST_F(CursorRows, AJoinedRecordIsFoundOnlyUnderItsParentsCurrentRow) {
  CursorRow* a = AddRow(1, 1);
  CursorRow* b = AddRow(1, 2);
  CursorRow* child = AddRow(2, 20, false);
  CursorRow* gap = GapRow(2);
  LinkList({gap, child}, &a->childLinks[0].first, &a->childLinks[0].last);
  CursorRow* grandchild = AddRow(3, 30, false);
  LinkList({grandchild}, &child->childLinks[0].first, &child->childLinks[0].last);

  // Cached under a, asked for under b.
  EXPECT_EQ(LocateCursorRow(RecordOf({Slice(2), Slice(20)}).data(), 2, FALSE), 0);
  EXPECT_EQ(Cursor(1)->currentRow, b);
  EXPECT_EQ(Cursor(2)->currentRow, RowLinkUnknown());
  EXPECT_EQ(AdjustRowUseCount(RecordOf({Slice(2), Slice(20)}).data(), 2, 1), 0);
  EXPECT_EQ(LocateCursorRow(RecordOf({Slice(2), Slice(20), Slice(30)}).data(), 3, FALSE), 0);
  EXPECT_EQ(Cursor(3)->currentRow, RowLinkUnknown());

  // Under a (behind a gap of its list), and one level further down.
  EXPECT_EQ(LocateCursorRow(RecordOf({Slice(1), Slice(20)}).data(), 2, FALSE), 1);
  EXPECT_EQ(Cursor(2)->currentRow, child);
  EXPECT_EQ(LocateCursorRow(RecordOf({Slice(1), Slice(20), Slice(30)}).data(), 3, FALSE), 1);
  EXPECT_EQ(Cursor(3)->currentRow, grandchild);
  EXPECT_EQ(LocateCursorRow(RecordOf({Slice(1), Slice(21)}).data(), 2, FALSE), 0) << "not cached";

  // The parent's edit row answers for the pending new record of the main table.
  LoadEditRow(1, Slice(0, kSlicePendingNew).data());
  LinkList({child}, &Cursor(1)->editRow->childLinks[0].first, &Cursor(1)->editRow->childLinks[0].last);
  EXPECT_EQ(LocateCursorRow(RecordOf({Slice(0, kSlicePendingNew), Slice(20)}).data(), 2, FALSE), 1);
  EXPECT_EQ(Cursor(1)->currentRow, Cursor(1)->editRow);
  // The try of the edit row for the table itself.
  LoadEditRow(2, Slice(20).data());
  EXPECT_EQ(LocateCursorRow(RecordOf({Slice(0, kSlicePendingNew), Slice(20)}).data(), 2, TRUE), 1);
  EXPECT_EQ(Cursor(2)->currentRow, Cursor(2)->editRow);
}

TEST_F(CursorRows, RunsEndAtGapsUnlessAskedToCrossThem) {
  const std::vector<CursorRow*> rows = TopList({1, 1, kGap, 1, 1});
  EXPECT_EQ(FirstRowOfRun(rows[4], FALSE), rows[3]);
  EXPECT_EQ(FirstRowOfRun(rows[4], TRUE), rows[0]);
  EXPECT_EQ(LastRowOfRun(rows[0], FALSE), rows[1]);
  EXPECT_EQ(LastRowOfRun(rows[0], TRUE), rows[4]);
  EXPECT_EQ(FirstRowOfRun(RowLinkUnknown(), TRUE), RowLinkUnknown());
  EXPECT_EQ(LastRowOfRun(RowLinkEnd(), FALSE), RowLinkEnd());
  CursorRow* end = RowLinkEnd();
  EXPECT_EQ(ForEachCachedRow(&end, ReleaseCachedRow, nullptr), 1) << "no visitor ran";
}

TEST_F(CursorRows, PruningKeepsTheRowsInUseWithOneGapBetweenThem) {
  struct Case {
    std::vector<SHORT> counts;
    const char* expected;
    int freed;  // rows back on the free list
  } cases[] = {
      {{0, 1, 0, 0, 1, 0}, "U 2 g 5 U", 3}, {{1, 1, 1}, "E 1 2 3 E", 0},   {{0, 0}, "UU", 2},
      {{1, 0, 1, 1}, "E 1 g 3 4 E", 0},     {{-1, 0, 0}, "E 1 U", 2},      {{1, kGap, 1}, "E 1 g 3 E", 0},
      {{1, kGap, kGap, 1}, "E 1 g 4 E", 1}, {{kGap, 1, kGap}, "U 2 U", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ASSERT_EQ(BuildCursors(), 1);
    const std::vector<CursorRow*> rows = TopList(c.counts);
    const int freeBefore = FreeRowCount(1);
    // A calculated value survives unless a record's row went.
    const std::vector<BYTE> record = Record(1, Slice(100));
    BYTE value[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(StoreCalcValue(&state_.calcTree, state_.calcPool, record.data(), 1, 1, kCalcTableId, value), 1);
    PruneChildRowList(state_.cursors, &Cursor(1)->topFirst, &Cursor(1)->topLast, 1);
    EXPECT_EQ(Describe(Cursor(1)->topFirst, Cursor(1)->topLast), c.expected);
    EXPECT_EQ(FreeRowCount(1) - freeBefore, c.freed);
    const bool recordRowWent = std::find(c.counts.begin(), c.counts.end(), SHORT{0}) != c.counts.end();
    EXPECT_EQ(LookupCalcValue(state_.calcTree, record.data(), 1, 1, kCalcTableId, value) == 0, recordRowWent);
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
      if (c.counts[i] == 0) {
        EXPECT_EQ(Row(1, static_cast<DWORD>(i + 1)), nullptr) << i + 1;
      }
    }
  }
}

TEST_F(CursorRows, CompactingLeavesNoGapAtEitherEndAndOneBetweenEachDroppedRun) {
  struct Case {
    std::vector<SHORT> counts;
    const char* expected;
  } cases[] = {
      {{0, 0, 0}, "UU"},
      {{1, 0, 0}, "E 1 U"},
      {{1, 0, 1, 0, 0, 1}, "E 1 g 3 g 6 E"},
      {{kGap, 0, 1, kGap, kGap, 1, kGap}, "U 3 g 6 U"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ASSERT_EQ(BuildCursors(), 1);
    const std::vector<CursorRow*> rows = TopList(c.counts);
    // The list's first link may name any row of it: the walk starts at its head.
    Cursor(1)->topFirst = rows[rows.size() / 2];
    CompactCursorRows(state_.recordSet, Cursor(1), 1);
    EXPECT_EQ(Describe(Cursor(1)->topFirst, Cursor(1)->topLast), c.expected);
  }
}

TEST_F(CursorRows, TakingARowWithNoneFreeReclaimsUnusedRowsBeforeGrowing) {
  for (DWORD id = 1; id <= 100; ++id) ASSERT_NE(AddRow(1, id), nullptr);
  ASSERT_EQ(Cursor(1)->freeRows, nullptr);
  for (DWORD id = 1; id <= 50; ++id) Row(1, id)->useCount = 0;
  const DWORD slots = Cursor(1)->nextFileSlot;
  ASSERT_NE(AddRow(1, 101), nullptr);
  EXPECT_EQ(Cursor(1)->nextFileSlot, slots) << "a reclaimed row, not a new one";
  EXPECT_EQ(Row(1, 1), nullptr);
  EXPECT_EQ(Cursor(1)->topFirst, Row(1, 51));
  EXPECT_EQ(Row(1, 51)->previous, RowLinkUnknown());
  // With every row in use the pool grows by a quarter of its rows, each with its slot.
  for (DWORD id = 200; Cursor(1)->freeRows; ++id) ASSERT_NE(AddRow(1, id), nullptr);
  const DWORD full = Cursor(1)->nextFileSlot;
  ASSERT_NE(AddRow(1, 999), nullptr);
  EXPECT_EQ(Cursor(1)->nextFileSlot, full + full / kRecordLength / 4 * kRecordLength);
  EXPECT_EQ(FreeRowCount(1), static_cast<int>(full / kRecordLength / 4) - 1);
}

// A walk's rows freed by the reclaim are taken again for the next records: each serves its new
// record's values and no calculated value of a record that went, whether the cache held values
// before (they go) or held none (it stays usable, and a later reclaim still empties it).
TEST_F(CursorRows, RowreuseRowsTakenAgainServeOnlyTheirNewRecords) {
  for (const bool cacheHeldValues : {false, true}) {
    SCOPED_TRACE(cacheHeldValues ? "the cache held values" : "the cache was empty");
    ASSERT_EQ(BuildCursors(), 1);
    ASSERT_EQ(ResetCalcValueCache(), 1);
    for (DWORD id = 1; id <= 100; ++id) ASSERT_NE(AddRow(1, id), nullptr);
    ASSERT_EQ(Cursor(1)->freeRows, nullptr);
    BYTE value[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    BYTE out[9] = {};
    if (cacheHeldValues) {
      for (DWORD id : {1u, 60u}) {
        ASSERT_EQ(StoreCalcValue(&state_.calcTree, state_.calcPool, Record(1, Slice(id)).data(), 1, 1,
                                 kCalcTableId, value),
                  1);
      }
    }
    for (DWORD id = 1; id <= 50; ++id) Row(1, id)->useCount = 0;
    const DWORD slots = Cursor(1)->nextFileSlot;
    for (DWORD id = 101; id <= 150; ++id) ASSERT_NE(AddRow(1, id), nullptr) << id;
    ASSERT_EQ(Cursor(1)->nextFileSlot, slots) << "the rows were taken again, not made";
    for (DWORD id = 1; id <= 150; ++id) {
      std::vector<BYTE> image(kRecordLength, 0xEE);
      const int found = AccessRowCache(Slice(id).data(), 1, image.data(), kRowCacheRead);
      if (id <= 50) {
        EXPECT_EQ(found, 0) << id;
        EXPECT_EQ(Row(1, id), nullptr) << id;
      } else {
        ASSERT_EQ(found, 1) << id;
        EXPECT_EQ(image, Image(id)) << id;
      }
    }
    for (DWORD id : {1u, 60u, 101u}) {
      EXPECT_EQ(LookupCalcValue(state_.calcTree, Record(1, Slice(id)).data(), 1, 1, kCalcTableId, out), 0)
          << id;
    }
    // The cache works on, and a value stored now goes with the next reclaim that takes a record's row.
    ASSERT_EQ(StoreCalcValue(&state_.calcTree, state_.calcPool, Record(1, Slice(120)).data(), 1, 1,
                             kCalcTableId, value),
              1);
    EXPECT_EQ(LookupCalcValue(state_.calcTree, Record(1, Slice(120)).data(), 1, 1, kCalcTableId, out), 1);
    for (DWORD id = 51; id <= 60; ++id) Row(1, id)->useCount = 0;
    for (DWORD id = 151; id <= 160; ++id) ASSERT_NE(AddRow(1, id), nullptr) << id;
    EXPECT_EQ(LookupCalcValue(state_.calcTree, Record(1, Slice(120)).data(), 1, 1, kCalcTableId, out), 0);
    FreeViewCursors();
  }
}

TEST_F(CursorRows, AJoinedTablesReclaimPrunesItsListsAndDropsUnusedRowsOutsideThem) {
  CursorRow* a = AddRow(1, 1);
  CursorRow* kept = AddRow(2, 21, false);
  CursorRow* unused = AddRow(2, 22, false);
  unused->useCount = 0;
  LinkList({kept, unused}, &a->childLinks[0].first, &a->childLinks[0].last);
  AddRow(2, 23, false)->useCount = 0;  // in no list
  CursorRow* held = AddRow(2, 24, false);
  CursorRow* strayGap = GapRow(2);  // links unknown
  ReclaimUnusedRows(state_.cursors, 2);
  EXPECT_EQ(Describe(a->childLinks[0].first, a->childLinks[0].last), "E 21 U");
  EXPECT_EQ(Row(2, 22), nullptr);
  EXPECT_EQ(Row(2, 23), nullptr);
  EXPECT_EQ(Row(2, 24), held);
  bool gapStayed = false;
  for (CursorRow* row = Cursor(2)->newestRow; IsRealRow(row); row = row->older) gapStayed |= row == strayGap;
  EXPECT_FALSE(gapStayed);
  EXPECT_NE(Cursor(2)->editRow, nullptr);
  EXPECT_EQ(Cursor(2)->editRow->useCount, 1);
}

// The edit row takes the pairs of the cached row of its record: a row pruned from that list leaves
// neither list naming it.
TEST_F(CursorRows, AnEditRowSharingAListNeverNamesARowThatWent) {
  CursorRow* a = AddRow(1, 1);
  CursorRow* unused = AddRow(2, 21, false);
  CursorRow* kept = AddRow(2, 22, false);
  unused->useCount = 0;
  LinkList({unused, kept}, &a->childLinks[0].first, &a->childLinks[0].last);
  LoadEditRow(1, Slice(1).data());
  CursorRow* edit = Cursor(1)->editRow;
  ASSERT_EQ(edit->childLinks[0].first, unused);
  const int freeBefore = FreeRowCount(2);
  ReclaimUnusedRows(state_.cursors, 2);
  EXPECT_EQ(Describe(a->childLinks[0].first, a->childLinks[0].last), "U 22 E");
  EXPECT_EQ(Describe(edit->childLinks[0].first, edit->childLinks[0].last), "UU");
  EXPECT_EQ(FreeRowCount(2) - freeBefore, 1) << "the row went once";
  EXPECT_EQ(Row(2, 22), kept);
}

TEST_F(CursorRows, EnteringABatchKeepsCachedRowsAndTakesNewOnes) {
  CursorRow* cached = AddRow(1, 2);
  cached->useCount = 0;
  std::vector<BYTE> images;
  for (DWORD id : {1u, 2u, 3u}) {
    const std::vector<BYTE> image = Image(id);
    images.insert(images.end(), image.begin() + 1, image.end());
  }
  const std::vector<BYTE> record = Record(1, Slice(1));
  EXPECT_EQ(EnterBatchRows(images.data(), record.data(), 1, 3), 3);
  EXPECT_EQ(Row(1, 2), cached);
  for (DWORD id : {1u, 2u, 3u}) {
    CursorRow* row = Row(1, id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->useCount, -1) << id;
    ASSERT_NE(row->values, nullptr);
    const BYTE* values = GetValueImage(row->values);
    EXPECT_EQ(std::vector<BYTE>(values, values + kRecordLength), Image(id)) << id;
  }
  // A used row stays used.
  Row(1, 3)->useCount = 2;
  EXPECT_EQ(EnterBatchRows(images.data(), record.data(), 1, 3), 3);
  EXPECT_EQ(Row(1, 3)->useCount, 2);
}

TEST_F(CursorRows, ReleasingRows) {
  // Outside a record's row, on either side.
  struct Case {
    WORD side;
    std::vector<SHORT> expected;
  } cases[] = {{kRowsBefore, {0, 0, 1, 1, 1}}, {kRowsAfter, {1, 1, 1, 0, 0}}};
  for (const Case& c : cases) {
    ASSERT_EQ(BuildCursors(), 1);
    const std::vector<CursorRow*> rows = TopList({1, 1, 1, 1, 1});
    ReleaseRowsOutside(Record(1, Slice(3)).data(), 1, c.side);
    EXPECT_EQ(Counts(rows), c.expected) << c.side;
  }

  // One use of a record's row; an unused row leaves its list.
  ASSERT_EQ(BuildCursors(), 1);
  std::vector<CursorRow*> rows = TopList({1, 2, 1});
  ReleaseRowOfRecord(1, Slice(2).data());
  EXPECT_EQ(rows[1]->useCount, 1);
  EXPECT_EQ(Describe(Cursor(1)->topFirst, Cursor(1)->topLast), "E 1 2 3 E");
  ReleaseRowOfRecord(1, Slice(3).data());
  EXPECT_EQ(Describe(Cursor(1)->topFirst, Cursor(1)->topLast), "E 1 2 U");
  EXPECT_EQ(Row(1, 3), rows[2]) << "still cached, to be reclaimed";

  // The child rows under a parent's row: every use released, or the list pruned.
  CursorRow* parent = AddRow(1, 10);
  CursorRow* x = AddRow(2, 21, false);
  CursorRow* y = AddRow(2, 22, false);
  x->useCount = 2;
  LinkList({x, y}, &parent->childLinks[0].first, &parent->childLinks[0].last);
  const std::vector<BYTE> record = RecordOf({Slice(10)});
  ReleaseChildRows(record.data(), 2, 1);
  EXPECT_EQ(x->useCount, 0);
  EXPECT_EQ(y->useCount, 0);
  EXPECT_EQ(Describe(parent->childLinks[0].first, parent->childLinks[0].last), "UU");
  EXPECT_EQ(Row(2, 21), x);

  y->useCount = 1;
  x->useCount = 0;
  LinkList({x, y}, &parent->childLinks[0].first, &parent->childLinks[0].last);
  ReleaseChildRows(record.data(), 2, 0);
  EXPECT_EQ(Describe(parent->childLinks[0].first, parent->childLinks[0].last), "U 22 E");
  EXPECT_EQ(Row(2, 21), nullptr);
}

}  // namespace

// Rows freed by a reclaim keep their value blocks and their place in the hash for the next records,
// which take them over in place: whatever a new record brings (its whole image, its id alone, some of
// its fields, no record at all), its row serves that record's values and never the bytes its last
// record left in the block, and the records that went are found nowhere.
TEST_F(CursorRows, Rowreuse2RowsTakenInPlaceNeverServeTheirLastRecord) {
  enum class Brings { Whole, IdAlone, SomeFields, Gap };
  const ReaderScope reader(ReadFromTable);
  for (const Brings brings : {Brings::Whole, Brings::IdAlone, Brings::SomeFields, Brings::Gap}) {
    SCOPED_TRACE(static_cast<int>(brings));
    ASSERT_EQ(BuildCursors(), 1);
    TableCursor* c = Cursor(1);
    for (DWORD id = 1; id <= 100; ++id) ASSERT_NE(AddRow(1, id), nullptr);
    for (DWORD id = 1; id <= 50; ++id) Row(1, id)->useCount = 0;
    ReclaimUnusedRows(state_.cursors, 1);
    ASSERT_EQ(FreeRowCount(1), 50);
    for (CursorRow* row = c->freeRows; row; row = row->left) EXPECT_EQ(row->valueState, kRowValuesRetired);
    const DWORD slots = c->nextFileSlot;
    // 40 new records for the 50 rows freed: ten stay free under the ids of records that went.
    constexpr DWORD kLastNew = 140;
    std::vector<CursorRow*> taken;
    for (DWORD id = 101; id <= kLastNew; ++id) {
      std::vector<BYTE> image = Image(id);
      if (brings == Brings::SomeFields) image[kNameOffset] = kSlotNotDecoded;
      CursorRow* row = nullptr;
      if (brings == Brings::Gap) {
        row = GapRow(1);
      } else {
        const BOOL values = brings == Brings::Whole     ? TRUE
                            : brings == Brings::IdAlone ? FALSE
                                                        : kValuesSomeFields;
        ASSERT_EQ(EnterCursorRow(state_.cursors, c, image.data() + 1, values), 1) << id;
        row = c->newestRow;
        AddRowUse(row, 1, 2);
      }
      ASSERT_NE(row, nullptr) << id;
      taken.push_back(row);
    }
    EXPECT_EQ(c->nextFileSlot, slots) << "the rows were taken again, not made";
    EXPECT_EQ(c->tempFile, HFILE_ERROR) << "no values in use were evicted for them";
    for (DWORD id = 1; id <= 50; ++id) EXPECT_EQ(Row(1, id), nullptr) << id;
    for (DWORD id = 101; id <= kLastNew; ++id) {
      CursorRow* row = taken[id - 101];
      if (brings == Brings::Gap) {
        ASSERT_TRUE(IsGapRow(row)) << id;
        ASSERT_NE(row->values, nullptr) << id;
        std::vector<BYTE> none(kRecordLength, 0);
        none[0] = kSliceNoRecord;
        EXPECT_EQ(std::vector<BYTE>(GetValueImage(row->values), GetValueImage(row->values) + kRecordLength),
                  none)
            << id;
        continue;
      }
      EXPECT_EQ(Row(1, id), row) << id;
      std::vector<BYTE> image(kRecordLength, 0xEE);
      if (brings == Brings::SomeFields) {
        // A reader of single fields gets the image as it came, the undecoded slot marked.
        ASSERT_EQ(AccessRowCache(Slice(id).data(), 1, image.data(), kRowCacheReadSome), 1) << id;
        std::vector<BYTE> partial = Image(id);
        partial[0] = kSliceSomeFields;
        partial[kNameOffset] = kSlotNotDecoded;
        EXPECT_EQ(image, partial) << id;
      }
      ASSERT_EQ(AccessRowCache(Slice(id).data(), 1, image.data(), kRowCacheRead), 1) << id;
      EXPECT_EQ(image, Image(id)) << id;
    }
    for (DWORD id = 51; id <= 100; ++id) {
      std::vector<BYTE> image(kRecordLength, 0xEE);
      ASSERT_EQ(AccessRowCache(Slice(id).data(), 1, image.data(), kRowCacheRead), 1) << id;
      EXPECT_EQ(image, Image(id)) << id;
    }
    FreeViewCursors();
  }
}

// A free row's kept block is the first taken when another row needs one: nothing of it is written
// to the temporary file and no values in use are evicted while such a block is left; the free row
// then takes a block like any other, and every row, spilled or not, gives back its own record.
TEST_F(CursorRows, Rowreuse2AFreeRowsBlockGoesBeforeValuesInUse) {
  const ReaderScope reader(ReadFromTable);
  ASSERT_EQ(BuildCursors(), 1);
  TableCursor* c = Cursor(1);
  // 150 rows for 100 blocks: rows 1 to 50 are spilled.
  for (DWORD id = 1; id <= 150; ++id) ASSERT_NE(AddRow(1, id), nullptr);
  for (DWORD id = 1; id <= 50; ++id) ASSERT_EQ(Row(1, id)->valueState, kRowValuesSpilled) << id;
  for (DWORD id = 51; id <= 100; ++id) Row(1, id)->useCount = 0;
  ReclaimUnusedRows(state_.cursors, 1);
  // The rows that went, beside the spare rows the growth made; row 51 stays as the gap between 50 and
  // 101, its block back among the free ones.
  std::vector<CursorRow*> freed;
  std::vector<DWORD> digests;
  for (CursorRow* row = c->freeRows; row; row = row->left) {
    if (row->valueState != kRowValuesRetired) continue;
    freed.push_back(row);
    digests.push_back(row->slotDigest);
  }
  ASSERT_EQ(freed.size(), 49u);
  // The spilled rows read back take the free rows' blocks, not those of 101 to 150.
  for (DWORD id = 1; id <= 50; ++id) {
    std::vector<BYTE> image(kRecordLength, 0xEE);
    ASSERT_EQ(AccessRowCache(Slice(id).data(), 1, image.data(), kRowCacheRead), 1) << id;
    EXPECT_EQ(image, Image(id)) << id;
  }
  for (DWORD id = 101; id <= 150; ++id) EXPECT_EQ(Row(1, id)->valueState, kRowValuesInBlock) << id;
  for (std::size_t i = 0; i < freed.size(); ++i) {
    EXPECT_EQ(freed[i]->values, nullptr);
    EXPECT_EQ(freed[i]->valueState, kRowValuesNone);
    EXPECT_EQ(freed[i]->slotDigest, digests[i]) << "a free row's image was written out";
  }
  // The free rows, now without blocks, take blocks for new records (evicting values in use).
  for (DWORD id = 151; id <= 200; ++id) ASSERT_NE(AddRow(1, id, true, 3), nullptr) << id;
  for (DWORD id = 51; id <= 100; ++id) EXPECT_EQ(Row(1, id), nullptr) << id;
  for (const DWORD id : {1u, 25u, 50u, 101u, 150u, 151u, 200u}) {
    std::vector<BYTE> image(kRecordLength, 0xEE);
    ASSERT_EQ(AccessRowCache(Slice(id).data(), 1, image.data(), kRowCacheRead), 1) << id;
    EXPECT_EQ(image, Image(id, id > 150 ? 3 : 0)) << id;
  }
  FreeViewCursors();
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/records/memohandles.h"
#include "heap.h"
#include "kernel/filefault.h"
#include "kernel/memory.h"
#include "records_testing.h"
#include "utils/submem.h"

using records_testing::Image;
using records_testing::kRecordLength;
using records_testing::ReaderScope;
using records_testing::ReadFromTable;
using records_testing::RecordsDocument;
using records_testing::Slice;

namespace {

bool FileExists(const std::string& name) {
  struct stat st {};
  return !name.empty() && stat(name.c_str(), &st) == 0;
}

// Watches a spill file through a descriptor of its own: once the cursors delete it, its link count
// is 0, whatever another test running beside this one makes under the same temporary name.
class SpillFileWatch {
 public:
  explicit SpillFileWatch(const std::string& name)
      : fd_(name.empty() ? -1 : open(name.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~SpillFileWatch() {
    if (fd_ >= 0) close(fd_);
  }
  SpillFileWatch(const SpillFileWatch&) = delete;
  SpillFileWatch& operator=(const SpillFileWatch&) = delete;
  bool watching() const { return fd_ >= 0; }
  void ExpectGone(const std::string& name) const {
    struct stat st {};
    ASSERT_EQ(fstat(fd_, &st), 0);
    EXPECT_EQ(st.st_nlink, 0u) << name << " is still the spill file";
  }

 private:
  int fd_;
};

int CountList(const RowValueBlock* block) {
  int n = 0;
  for (; IsValueBlock(block); block = block->older) ++n;
  return n;
}

class RecordCache : public RecordsDocument {
 protected:
  // Two cached rows of table 3 as the child list of a row of table 2.
  void TwoChildren(CursorRow* parent, CursorRow** a, CursorRow** b) {
    *a = AddRow(3, 1, false);
    *b = AddRow(3, 2, false);
    (*a)->previous = RowLinkEnd();
    (*a)->next = *b;
    (*b)->previous = *a;
    (*b)->next = RowLinkEnd();
    parent->childLinks[0] = {*a, *b};
  }
  // Reads every row back: each answer is the row's own values or no answer at all.
  void ExpectOwnValuesOrNone(DWORD rows, bool mustAnswer) {
    for (DWORD id = 1; id <= rows; ++id) {
      std::vector<BYTE> out(kRecordLength, 0xEE);
      const int found = AccessRowCache(Slice(id).data(), 1, out.data(), kRowCacheRead);
      if (found || mustAnswer) {
        ASSERT_EQ(found, 1) << id;
        ASSERT_EQ(out, Image(id)) << id;
      }
    }
  }
};

TEST_F(RecordCache, EachCursorHoldsExactlyOneHundredBlocks) {
  for (WORD t = 1; t <= 3; ++t) {
    EXPECT_EQ(CountList(Cursor(t)->freeValueBlocks), 100) << t;
    EXPECT_EQ(Cursor(t)->newestValueBlock, ValueBlockEnd());
    ASSERT_NE(Cursor(t)->editRow, nullptr);
  }
  for (DWORD id = 1; id <= 150; ++id) ASSERT_NE(AddRow(1, id), nullptr);
  EXPECT_EQ(Cursor(1)->freeValueBlocks, ValueBlockEnd());
  EXPECT_EQ(CountList(Cursor(1)->newestValueBlock), 100);
}

// A memory failure at any point of the build leaves either no cursor block or cursors each of which
// has no pool or can take a row; freeing them gives every block back.
TEST_F(RecordCache, AMemoryFailureWhileBuildingLeavesUsableCursorsOrNone) {
  FreeViewCursors();
  MemDebugFailureGuard guard;
  const std::size_t live = MemDebugLiveBlocks();
  bool sawPartial = false;
  for (long n = 0; n < 400; ++n) {
    SCOPED_TRACE(n);
    MemDebugFailAfter(n);
    const int built = BuildCursors();
    MemDebugFailAfter(-1);
    if (!built) {
      EXPECT_EQ(state_.cursors, nullptr);
    } else {
      ASSERT_EQ(state_.cursorCount, 3);
      for (WORD t = 1; t <= 3; ++t) {
        TableCursor* c = Cursor(t);
        if (!c->pool) {
          sawPartial = true;
          EXPECT_EQ(c->editRow, nullptr);
          EXPECT_EQ(NewCursorRow(state_.cursors, t, Image(1).data() + 1), nullptr);
          continue;
        }
        sawPartial = sawPartial || CountList(c->freeValueBlocks) < 100;
        ASSERT_NE(c->editRow, nullptr);
        CursorRow* row = NewCursorRow(state_.cursors, t, Image(1).data() + 1);
        ASSERT_NE(row, nullptr) << t;
        std::vector<BYTE> out(kRecordLength, 0);
        AddRowUse(row, t, 2);
        ASSERT_EQ(AccessRowCache(Slice(1).data(), t, out.data(), kRowCacheRead), 1);
        EXPECT_EQ(out, Image(1));
      }
    }
    FreeViewCursors();
    EXPECT_EQ(MemDebugLiveBlocks(), live);
  }
  EXPECT_TRUE(sawPartial);
  ASSERT_EQ(BuildCursors(), 1);
  EXPECT_EQ(CountList(Cursor(3)->freeValueBlocks), 100);
}

TEST_F(RecordCache, LongRecordsStillGetTheirHundredBlocks) {
  Release();
  MakeDocument(1, 60000);
  EXPECT_EQ(CountList(Cursor(1)->freeValueBlocks), 100);
  for (DWORD id = 1; id <= 101; ++id) ASSERT_NE(AddRow(1, id), nullptr);
  std::vector<BYTE> out(60000, 0);
  ASSERT_EQ(AccessRowCache(Slice(1).data(), 1, out.data(), kRowCacheRead), 1);
  EXPECT_EQ(out, Image(1, 0, 60000));
}

TEST_F(RecordCache, TheHundredAndFirstRowSpillsAndComesBackUnchanged) {
  for (DWORD id = 1; id <= 100; ++id) ASSERT_NE(AddRow(1, id), nullptr);
  EXPECT_EQ(Cursor(1)->tempFile, HFILE_ERROR) << "no spill file before the first spill";
  CursorRow* first = FindCachedRow(Cursor(1), 1, Slice(1).data());
  ASSERT_NE(AddRow(1, 101), nullptr);
  EXPECT_NE(Cursor(1)->tempFile, HFILE_ERROR);
  EXPECT_EQ(first->values, nullptr) << "the least recently used row gave its block";
  EXPECT_EQ(first->valueState, kRowValuesSpilled);
  ExpectOwnValuesOrNone(101, true);
  // A compare answers equality of the cached values.
  std::vector<BYTE> other = Image(7, 1);
  EXPECT_EQ(AccessRowCache(Slice(7).data(), 1, Image(7).data(), kRowCacheCompare), 1);
  EXPECT_EQ(AccessRowCache(Slice(7).data(), 1, other.data(), kRowCacheCompare), 0);
  EXPECT_EQ(AccessRowCache(Slice(999).data(), 1, other.data(), kRowCacheRead), 0);
  const std::string name = Cursor(1)->tempFileName;
  EXPECT_TRUE(FileExists(name));
  const SpillFileWatch spilled(name);
  ASSERT_TRUE(spilled.watching());
  FreeViewCursors();
  spilled.ExpectGone(name);
}

TEST_F(RecordCache, AKeyEditLeavesTheRowUnderItsNewIdOnly) {
  for (DWORD id = 1; id <= 20; ++id) ASSERT_NE(AddRow(1, id), nullptr);
  CursorRow* row = FindCachedRow(Cursor(1), 1, Slice(5).data());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(NewCursorRow(state_.cursors, 1, Image(5).data() + 1), nullptr) << "one row a key";
  EXPECT_EQ(FindCachedRow(Cursor(1), 1, Slice(5).data()), row);
  std::vector<BYTE> edited = Image(500, 3);
  ASSERT_EQ(AccessRowCache(Slice(5).data(), 1, edited.data(), kRowCacheWrite), 1);
  EXPECT_EQ(FindCachedRow(Cursor(1), 1, Slice(5).data()), nullptr);
  EXPECT_EQ(FindCachedRow(Cursor(1), 1, Slice(500).data()), row);
  std::vector<BYTE> out(kRecordLength, 0);
  ASSERT_EQ(AccessRowCache(Slice(500).data(), 1, out.data(), kRowCacheRead), 1);
  EXPECT_EQ(out, edited);
  for (DWORD id = 1; id <= 20; ++id) {
    if (id != 5) {
      EXPECT_NE(FindCachedRow(Cursor(1), 1, Slice(id).data()), nullptr) << id;
    }
  }
}

TEST_F(RecordCache, AServerTableKeepsTheOldAndNewSliceOfItsReKeyedLastRow) {
  doc_->tables[0].typeId = 8;
  for (DWORD id = 1; id <= 3; ++id) ASSERT_NE(AddRow(1, id), nullptr);
  std::vector<BYTE> edited = Image(30);
  ASSERT_EQ(AccessRowCache(Slice(3).data(), 1, edited.data(), kRowCacheWrite), 1);
  ASSERT_NE(Cursor(1)->rekeyedSlices, nullptr);
  EXPECT_EQ(std::vector<BYTE>(Cursor(1)->rekeyedSlices, Cursor(1)->rekeyedSlices + 5), Slice(30));
  EXPECT_EQ(std::vector<BYTE>(Cursor(1)->rekeyedSlices + 5, Cursor(1)->rekeyedSlices + 10), Slice(3));
}

TEST_F(RecordCache, CountRowsBetween) {
  for (DWORD id = 1; id <= 5; ++id) ASSERT_NE(AddRow(1, id), nullptr);
  ASSERT_NE(AddRow(1, 77, false), nullptr);  // cached, not in the chain
  struct Case {
    DWORD from;
    BYTE fromStatus;
    DWORD to;
    BYTE toStatus;
    LONG expected;
  } cases[] = {
      {3, 1, 3, 1, 0},  {1, 1, 4, 1, 3}, {4, 1, 2, 1, -1}, {2, 1, 9, 1, -1},  {2, 1, 77, 1, -1},
      {9, 1, 2, 1, -1}, {2, 1, 0, 3, 4}, {0, 3, 0, 3, 1},  {77, 1, 3, 1, -1},
  };
  for (const Case& c : cases) {
    const std::vector<BYTE> p = Record(1, Slice(c.from, c.fromStatus));
    const std::vector<BYTE> q = Record(1, Slice(c.to, c.toStatus));
    EXPECT_EQ(CountRowsBetween(p.data(), q.data(), 1), c.expected) << c.from << " to " << c.to;
  }
  std::vector<BYTE> p = Record(1, Slice(2));
  ASSERT_EQ(CountRowsBetween(p.data(), Record(1, Slice(5)).data(), 1), 3);
  EXPECT_EQ(Cursor(1)->currentRow, FindCachedRow(Cursor(1), 1, Slice(2).data()))
      << "the start row is current";
  // In find mode: the difference of the records' positions.
  state_.modeWord = kViewModeFind;
  std::vector<BYTE> q = Record(1, Slice(0, 0));
  records_testing::PutLong(p.data() + 1, 7);
  records_testing::PutLong(q.data() + 1, 3);
  EXPECT_EQ(CountRowsBetween(p.data(), q.data(), 1), -4);
  EXPECT_EQ(CountRowsBetween(q.data(), p.data(), 1), 4);
}

// Every write of a run of spills fails in turn: no row is ever answered with another row's values,
// and with the table to read from, every row is answered with its own.
TEST_F(RecordCache, AFailedSpillWriteNeverServesAnotherRowsValues) {
  const DWORD rows = 130;
  SetFileFault(0, false);
  // Each row written as it leaves, so that every write can fail.
  Cursor(1)->spillRun.capacity = 1;
  for (DWORD id = 1; id <= rows; ++id) ASSERT_NE(AddRow(1, id), nullptr);
  const long writes = FileFaultCount();
  ASSERT_GT(writes, 30);
  for (long n = 1; n <= writes; ++n) {
    SCOPED_TRACE(n);
    Release();
    MakeDocument(3, kRecordLength);
    Cursor(1)->spillRun.capacity = 1;
    SetFileFault(n, false);
    for (DWORD id = 1; id <= rows; ++id) ASSERT_NE(AddRow(1, id), nullptr);
    SetFileFault(0, false);
    ExpectOwnValuesOrNone(rows, false);
    {
      ReaderScope reader(ReadFromTable);
      ExpectOwnValuesOrNone(rows, true);
    }
    const std::string name = Cursor(1)->tempFileName;
    const SpillFileWatch spilled(name);
    FreeViewCursors();
    if (spilled.watching()) spilled.ExpectGone(name);
  }
}

// Rows leave in runs: a run that cannot be written takes the spill file with it, and the rows
// spilled before it, as those of the run, are read from their table again, never from a file that
// lost some of them.
TEST_F(RecordCache, ARunOfSpilledRowsThatCannotBeWrittenLeavesItsRowsToBeReadAgain) {
  const DWORD rows = 6000;  // runs of 36-byte rows go out about every 900 rows
  for (long n : {2L, 3L, 5L}) {
    SCOPED_TRACE(n);
    Release();
    MakeDocument(3, kRecordLength);
    SetFileFault(n, false);
    for (DWORD id = 1; id <= rows; ++id) ASSERT_NE(AddRow(1, id), nullptr);
    SetFileFault(0, false);
    DWORD lost = 0;
    for (DWORD id = 1; id <= rows; ++id) {
      lost += FindCachedRow(Cursor(1), 1, Slice(id).data())->valueState == kRowValuesNone;
    }
    EXPECT_GT(lost, 0u);
    ExpectOwnValuesOrNone(rows, false);
    {
      ReaderScope reader(ReadFromTable);
      ExpectOwnValuesOrNone(rows, true);
    }
  }
  SetFileFault(0, false);
  for (DWORD id = 1; id <= rows; ++id) ASSERT_NE(AddRow(1, id + rows), nullptr);
  EXPECT_LT(FileFaultCount(), 20);  // a few runs, not a write a row
}

// The spill file loses its contents at each point of a read-back run in turn.
TEST_F(RecordCache, AFailedReadBackNeverServesAnotherRowsValues) {
  const DWORD rows = 160;
  for (int cut = 1; cut <= 60; cut += 7) {
    SCOPED_TRACE(cut);
    Release();
    MakeDocument(3, kRecordLength);
    for (DWORD id = 1; id <= rows; ++id) ASSERT_NE(AddRow(1, id), nullptr);
    for (DWORD id = 1; id <= rows; ++id) {
      if (static_cast<int>(id) == cut) {
        ASSERT_EQ(truncate(Cursor(1)->tempFileName, 0), 0);
      }
      std::vector<BYTE> out(kRecordLength, 0xEE);
      if (AccessRowCache(Slice(id).data(), 1, out.data(), kRowCacheRead)) {
        ASSERT_EQ(out, Image(id)) << id;
      } else {
        EXPECT_EQ(FindCachedRow(Cursor(1), 1, Slice(id).data())->valueState, kRowValuesNone) << id;
      }
    }
    ReaderScope reader(ReadFromTable);
    ExpectOwnValuesOrNone(rows, true);
  }
}

TEST_F(RecordCache, ValueBlocksAreReusedLeastRecentlyUsedFirst) {
  for (DWORD id = 1; id <= 100; ++id) ASSERT_NE(AddRow(1, id), nullptr);
  std::vector<BYTE> out(kRecordLength, 0);
  ASSERT_EQ(AccessRowCache(Slice(1).data(), 1, out.data(), kRowCacheRead), 1);  // row 1 used again
  ASSERT_NE(AddRow(1, 101), nullptr);
  EXPECT_NE(FindCachedRow(Cursor(1), 1, Slice(1).data())->values, nullptr);
  EXPECT_EQ(FindCachedRow(Cursor(1), 1, Slice(2).data())->values, nullptr);
}

TEST_F(RecordCache, RemovingACachedRowTakesItOutEverywhere) {
  for (DWORD id = 1; id <= 4; ++id) ASSERT_NE(AddRow(1, id), nullptr);
  CursorRow* row2 = FindCachedRow(Cursor(1), 1, Slice(2).data());
  CursorRow* row1 = FindCachedRow(Cursor(1), 1, Slice(1).data());
  CursorRow* row3 = FindCachedRow(Cursor(1), 1, Slice(3).data());
  Cursor(1)->currentRow = row2;
  const int freeBefore = CountList(Cursor(1)->freeValueBlocks);
  RemoveCachedRow(row2, 1, FALSE);
  EXPECT_EQ(FindCachedRow(Cursor(1), 1, Slice(2).data()), nullptr);
  EXPECT_EQ(row1->next, row3);
  EXPECT_EQ(row3->previous, row1);
  EXPECT_EQ(row2->position, kRowPositionUnknown);
  EXPECT_EQ(Cursor(1)->currentRow, RowLinkUnknown());
  // The free row keeps its block for its next record, at the oldest end, where it is taken first.
  EXPECT_EQ(CountList(Cursor(1)->freeValueBlocks), freeBefore);
  EXPECT_EQ(row2->valueState, kRowValuesRetired);
  EXPECT_EQ(Cursor(1)->oldestValueBlock, row2->values);
  EXPECT_EQ(Cursor(1)->freeRows, row2);
  // The first row's successor becomes the chain's first.
  DropCachedRow(Record(1, Slice(1)).data(), 1);
  EXPECT_EQ(Cursor(1)->topFirst, row3);
  RemoveCachedRow(FindCachedRow(Cursor(1), 1, Slice(4).data()), 1, TRUE);
  EXPECT_EQ(Cursor(1)->topLast, row3);
  EXPECT_EQ(row3->next, RowLinkUnknown()) << "with the flag an end marker 1 becomes 2";
}

TEST_F(RecordCache, ChildLinksFollowUnlinkedChildRows) {
  CursorRow* parent = AddRow(2, 10);
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(parent->childLinks, nullptr);
  CursorRow* a = nullptr;
  CursorRow* b = nullptr;
  TwoChildren(parent, &a, &b);
  RemoveCachedRow(a, 3, FALSE);
  EXPECT_EQ(parent->childLinks[0].first, b);
  EXPECT_EQ(parent->childLinks[0].last, b);
  RemoveCachedRow(b, 3, FALSE);
  EXPECT_EQ(parent->childLinks[0].first, RowLinkUnknown());
  EXPECT_EQ(parent->childLinks[0].last, RowLinkUnknown());
  // Writing a parent's values resets its child links.
  CursorRow* c = AddRow(3, 3, false);
  parent->childLinks[0] = {c, c};
  ASSERT_EQ(AccessRowCache(Slice(10).data(), 2, Image(10, 1).data(), kRowCacheWrite), 1);
  EXPECT_EQ(parent->childLinks[0].first, RowLinkUnknown());
}

int gCompared = 0;
int MatchEveryKey(WORD, const BYTE*, WORD, const BYTE*) {
  ++gCompared;
  return 1;
}

TEST_F(RecordCache, ChildRowsOfAMatchingKeyAreDropped) {
  CursorRow* parent = AddRow(2, 10);
  CursorRow* a = nullptr;
  CursorRow* b = nullptr;
  TwoChildren(parent, &a, &b);
  std::vector<BYTE> image = Image(10);
  ResetChildListsForKey(2, image.data(), 3);  // without a key comparison nothing matches
  EXPECT_NE(FindCachedRow(Cursor(3), 3, Slice(1).data()), nullptr);
  JoinKeyCompareProc old = SetJoinKeyCompare(MatchEveryKey);
  ResetChildListsForKey(2, image.data(), 3);
  SetJoinKeyCompare(old);
  EXPECT_GT(gCompared, 0);
  EXPECT_EQ(FindCachedRow(Cursor(3), 3, Slice(1).data()), nullptr);
  EXPECT_EQ(FindCachedRow(Cursor(3), 3, Slice(2).data()), nullptr);
  EXPECT_EQ(parent->childLinks[0].first, RowLinkUnknown());
}

TEST_F(RecordCache, TheEditRowTakesACachedRowsChildLinks) {
  CursorRow* parent = AddRow(2, 10);
  CursorRow* child = AddRow(3, 1, false);
  parent->childLinks[0] = {child, child};
  parent->position = 42;
  LoadEditRow(2, Slice(10).data());
  TableCursor* c = Cursor(2);
  ASSERT_EQ(c->editRowHoldsSlice, 1);
  EXPECT_EQ(GetRowSlice(c->editRow)[0], kSlicePresent);
  EXPECT_EQ(c->editRow->position, 42u);
  EXPECT_EQ(c->editRow->childLinks[0].first, child);
  EXPECT_EQ(FindCachedRow(c, 2, Slice(10).data()), parent) << "the edit row is never the found row";
  ReleaseEditRow(2);
  EXPECT_EQ(c->editRowHoldsSlice, 0);
  EXPECT_EQ(c->editRow->childLinks[0].first, RowLinkUnknown());
  LoadEditRow(2, Slice(0, kSlicePendingNew).data());
  EXPECT_EQ(GetRowSlice(c->editRow)[0], kSlicePendingNew);
  EXPECT_EQ(c->editRow->childLinks[0].last, RowLinkUnknown());
}

// --- The calculated-value cache --------------------------------------------------------------------

class CalcValues : public RecordCache {
 protected:
  std::vector<BYTE> Value(BYTE seed) {
    std::vector<BYTE> v(9, seed);
    v[0] = 0;
    return v;
  }
  int Store(const std::vector<BYTE>& record, WORD field, BYTE seed) {
    return StoreCalcValue(&state_.calcTree, state_.calcPool, record.data(), 1, field, kCalcTableId,
                          Value(seed).data());
  }
  bool Has(const std::vector<BYTE>& record, WORD field, BYTE seed) {
    std::vector<BYTE> out(9, 0xEE);
    return LookupCalcValue(state_.calcTree, record.data(), 1, field, kCalcTableId, out.data()) &&
           out == Value(seed);
  }
};

TEST_F(CalcValues, StoredValuesAreFoundByTableFieldAndRecord) {
  const std::vector<BYTE> a = Record(1, Slice(1));
  const std::vector<BYTE> b = Record(1, Slice(2));
  ASSERT_EQ(Store(a, 2, 5), 1);
  ASSERT_EQ(Store(b, 2, 6), 1);
  EXPECT_TRUE(Has(a, 2, 5));
  EXPECT_TRUE(Has(b, 2, 6));
  std::vector<BYTE> out(9, 0);
  EXPECT_EQ(LookupCalcValue(state_.calcTree, a.data(), 1, 1, kCalcTableId, out.data()), 0);
  // A status 2 and a status 3 record are one key.
  ASSERT_EQ(Store(Record(1, Slice(0, kSliceNoRecord)), 2, 9), 1);
  EXPECT_TRUE(Has(Record(1, Slice(0, kSlicePendingNew)), 2, 9));
  ASSERT_EQ(Store(a, 2, 7), 1);
  EXPECT_TRUE(Has(a, 2, 7)) << "a second store updates the node";
}

TEST_F(CalcValues, RemovingACachedRowInvalidatesEveryCachedValue) {
  for (DWORD id = 1; id <= 3; ++id) ASSERT_NE(AddRow(1, id), nullptr);
  for (DWORD id = 1; id <= 3; ++id) ASSERT_EQ(Store(Record(1, Slice(id)), 1, static_cast<BYTE>(id)), 1);
  ASSERT_TRUE(Has(Record(1, Slice(1)), 1, 1));
  RemoveCachedRow(FindCachedRow(Cursor(1), 1, Slice(3).data()), 1, FALSE);
  for (DWORD id = 1; id <= 3; ++id) EXPECT_FALSE(Has(Record(1, Slice(id)), 1, static_cast<BYTE>(id))) << id;
  EXPECT_NE(state_.calcPool, 0);
  EXPECT_EQ(Store(Record(1, Slice(1)), 1, 4), 1) << "the cache works on with its new pool";
}

TEST_F(CalcValues, InvalidatingARecordTouchesOnlyChangedFieldsOfThatRecord) {
  const std::vector<BYTE> a = Record(1, Slice(1));
  const std::vector<BYTE> b = Record(1, Slice(2));
  ASSERT_EQ(Store(a, 1, 1), 1);
  ASSERT_EQ(Store(a, 2, 2), 1);
  ASSERT_EQ(Store(b, 1, 3), 1);
  doc_->calcTable->fields[0].marks |= kMarkValueChanged;
  InvalidateCalcValues(a.data(), 1);
  EXPECT_FALSE(Has(a, 1, 1));
  EXPECT_TRUE(Has(a, 2, 2)) << "its field did not change";
  EXPECT_TRUE(Has(b, 1, 3)) << "another record";
}

// A store right after a lookup of the same key takes the lookup's answer only while nothing between
// the two changed it: each case changes something in between, and the value must end up under the
// key of the record the store is given, the earlier values untouched or let go as the change says.
TEST_F(CalcValues, CalcStoreAfterALookupKeysTheValueByItsOwnRecord) {
  enum Change { kRecordChanged, kOtherStored, kTrimmed, kInvalidated, kCacheReset };
  for (const Change change : {kRecordChanged, kOtherStored, kTrimmed, kInvalidated, kCacheReset}) {
    SCOPED_TRACE(static_cast<int>(change));
    ASSERT_EQ(ResetCalcValueCache(), 1);
    const std::vector<BYTE> a = Record(1, Slice(1));
    const std::vector<BYTE> b = Record(1, Slice(2));
    ASSERT_EQ(Store(a, 1, 1), 1);
    if (change == kInvalidated) {
      ASSERT_EQ(Store(a, 2, 9), 1);
      doc_->calcTable->fields[1].marks |= kMarkValueChanged;
      InvalidateCalcValues(a.data(), 1);
      doc_->calcTable->fields[1].marks &= static_cast<WORD>(~kMarkValueChanged);
    }
    std::vector<BYTE> out(9, 0);
    ASSERT_EQ(LookupCalcValue(state_.calcTree, a.data(), 1, 2, kCalcTableId, out.data()), 0);
    const std::vector<BYTE>* stored = &a;
    switch (change) {
      case kRecordChanged:
        stored = &b;
        break;
      case kOtherStored:
        ASSERT_EQ(Store(b, 2, 3), 1);
        break;
      case kTrimmed:
        TrimCalcValueCache(&state_.calcTree, b.data());
        break;
      case kCacheReset:
        ASSERT_EQ(ResetCalcValueCache(), 1);
        break;
      case kInvalidated:
        break;
    }
    ASSERT_EQ(Store(*stored, 2, 4), 1);
    EXPECT_TRUE(Has(*stored, 2, 4));
    if (change == kRecordChanged) {
      EXPECT_EQ(LookupCalcValue(state_.calcTree, a.data(), 1, 2, kCalcTableId, out.data()), 0)
          << "the record looked up got no value";
    }
    if (change == kOtherStored) {
      EXPECT_TRUE(Has(b, 2, 3));
    }
    const bool firstKept = change != kTrimmed && change != kCacheReset;
    EXPECT_EQ(Has(a, 1, 1), firstKept);
    // The one node of the key holds the new value: a second lookup and store change nothing else.
    ASSERT_EQ(Store(*stored, 2, 5), 1);
    EXPECT_TRUE(Has(*stored, 2, 5));
  }
}

// A lookup keeps its key's bytes so that the store after it need not hash again: the record the two
// are given is one buffer, rewritten in between (as reading a joined slice rewrites it), and the value
// must land under the bytes the store sees, never in the node the lookup found for the old bytes.
TEST_F(CalcValues, CalcStoreAfterALookupOfARewrittenRecordKeysItsNewBytes) {
  struct Case {
    const char* name;
    std::vector<BYTE> slice;
    bool nodeAtLookup;  // an invalidated node of the old bytes is found by the lookup
  };
  const std::vector<Case> cases = {
      {"another id", Slice(2), false},
      {"another id, a node found", Slice(2), true},
      {"the id's last byte", Slice(0x01000001), true},
      {"no record", Slice(1, kSliceNoRecord), false},
      {"no record, a node found", Slice(1, kSliceNoRecord), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ResetCalcValueCache(), 1);
    const std::vector<BYTE> a = Record(1, Slice(1));
    const std::vector<BYTE> b = Record(1, c.slice);
    ASSERT_EQ(Store(a, 1, 1), 1);
    if (c.nodeAtLookup) {
      ASSERT_EQ(Store(a, 2, 9), 1);
      doc_->calcTable->fields[1].marks |= kMarkValueChanged;
      InvalidateCalcValues(a.data(), 1);
      doc_->calcTable->fields[1].marks &= static_cast<WORD>(~kMarkValueChanged);
    }
    std::vector<BYTE> record = a;
    std::vector<BYTE> out(9, 0);
    ASSERT_EQ(LookupCalcValue(state_.calcTree, record.data(), 1, 2, kCalcTableId, out.data()), 0);
    std::memcpy(record.data(), b.data(), b.size());
    ASSERT_EQ(Store(record, 2, 4), 1);
    EXPECT_TRUE(Has(b, 2, 4));
    EXPECT_EQ(LookupCalcValue(state_.calcTree, a.data(), 1, 2, kCalcTableId, out.data()), 0)
        << "the old bytes got the new value";
    EXPECT_TRUE(Has(a, 1, 1));
    // Rewritten back, the old bytes' node takes a value of its own.
    std::memcpy(record.data(), a.data(), a.size());
    ASSERT_EQ(LookupCalcValue(state_.calcTree, record.data(), 1, 2, kCalcTableId, out.data()), 0);
    ASSERT_EQ(Store(record, 2, 6), 1);
    EXPECT_TRUE(Has(a, 2, 6));
    EXPECT_TRUE(Has(b, 2, 4));
  }
}

// Stepping through many records keeps the cache's blocks bounded: a full cache lets the values of
// other main records go and reuses their nodes, and a value found is always the one stored for its key.
TEST_F(CalcValues, ManyRecordsReuseABoundedNumberOfBlocks) {
  constexpr DWORD kRecords = 20000;
  for (DWORD id = 1; id <= kRecords; ++id) {
    const WORD field = static_cast<WORD>(1 + id % 2);
    ASSERT_EQ(Store(Record(1, Slice(id)), field, static_cast<BYTE>(id)), 1) << id;
    ASSERT_TRUE(Has(Record(1, Slice(id)), field, static_cast<BYTE>(id))) << id;
  }
  const SubmemPoolEntry* entry = GetSubmemPoolEntry(state_.calcPool);
  ASSERT_NE(entry, nullptr);
  EXPECT_LT(MemPoolCount(entry->pool), kRecords / 4);
  for (DWORD id = 1; id <= kRecords; id += 7) {
    const WORD field = static_cast<WORD>(1 + id % 2);
    std::vector<BYTE> out(9, 0xEE);
    if (LookupCalcValue(state_.calcTree, Record(1, Slice(id)).data(), 1, field, kCalcTableId, out.data())) {
      EXPECT_EQ(out, Value(static_cast<BYTE>(id))) << id;
    }
    EXPECT_EQ(
        LookupCalcValue(state_.calcTree, Record(1, Slice(id)).data(), 1, 3 - field, kCalcTableId, out.data()),
        0)
        << id;
  }
}

// Nodes of two sizes taking turns: a recycled node too small for a value goes back to the heap, so
// the blocks stay bounded however the sizes mix.
TEST_F(CalcValues, ValuesOfTwoSizesStillReuseABoundedNumberOfBlocks) {
  FieldDescriptor& wide = doc_->calcTable->fields[1];
  const WORD oldSize = wide.valueSize;
  wide.valueSize = 100;
  constexpr DWORD kRecords = 20000;
  for (DWORD id = 1; id <= kRecords; ++id) {
    const bool big = id % 3 == 0;
    std::vector<BYTE> value(big ? 101 : 9, static_cast<BYTE>(id));
    value[0] = 0;
    ASSERT_EQ(StoreCalcValue(&state_.calcTree, state_.calcPool, Record(1, Slice(id)).data(), 1,
                             big ? WORD{2} : WORD{1}, kCalcTableId, value.data()),
              1)
        << id;
    std::vector<BYTE> out(value.size(), 0xEE);
    ASSERT_EQ(LookupCalcValue(state_.calcTree, Record(1, Slice(id)).data(), 1, big ? WORD{2} : WORD{1},
                              kCalcTableId, out.data()),
              1);
    ASSERT_EQ(out, value) << id;
  }
  const SubmemPoolEntry* entry = GetSubmemPoolEntry(state_.calcPool);
  ASSERT_NE(entry, nullptr);
  EXPECT_LT(MemPoolCount(entry->pool), kRecords / 4);
  wide.valueSize = oldSize;
}

TEST_F(CalcValues, ANodeReusedForAnotherRecordReleasesItsMemo) {
  doc_->calcTable->fields[0].type = kMemoFieldType;
  const WORD memo = RegisterMemoHandle(GlobalAlloc(GMEM_MOVEABLE, 16));
  ASSERT_NE(memo, 0);
  std::vector<BYTE> value(9, 0);
  value[1] = static_cast<BYTE>(memo);
  value[2] = static_cast<BYTE>(memo >> 8);
  ASSERT_EQ(StoreCalcValue(&state_.calcTree, state_.calcPool, Record(1, Slice(1)).data(), 1, 1, kCalcTableId,
                           value.data()),
            1);
  // Blank memo values name no block.
  std::vector<BYTE> blank(9, 0);
  blank[0] = 0x80;
  for (DWORD id = 2; id <= 5000; ++id) {
    ASSERT_EQ(StoreCalcValue(&state_.calcTree, state_.calcPool, Record(1, Slice(id)).data(), 1, 1,
                             kCalcTableId, blank.data()),
              1);
  }
  EXPECT_EQ(MemoHandleOf(memo), nullptr);
  doc_->calcTable->fields[0].type = 0;
}

// Rows of a table with long record ids (a server table's key) are found by their whole id, also after
// the hash grew, and a removed row is no longer found while the others are.
TEST(RowKeyTable, LongRecordIdsAreFoundByTheirWholeIdAfterTheHashGrows) {
  constexpr WORD kIdLength = 8;
  constexpr DWORD kRows = 3000;
  TableDescriptor table{};
  table.sliceLength = kIdLength + 1;
  TableCursor c{};
  c.table = &table;
  c.pool = CreateSubmemPool(1, 4096);
  ASSERT_NE(c.pool, 0);
  ASSERT_EQ(CreateRowKeyTable(&c), 1);
  // The ids differ only in their last bytes.
  auto id = [](DWORD n) {
    std::vector<BYTE> bytes(kIdLength, 0x5A);
    for (int i = 0; i < 4; ++i) bytes[kIdLength - 1 - i] = static_cast<BYTE>(n >> (8 * i));
    return bytes;
  };
  std::vector<CursorRow*> rows;
  for (DWORD n = 0; n < kRows; ++n) {
    auto* row =
        static_cast<CursorRow*>(AllocSubmem(GMEM_ZEROINIT, sizeof(CursorRow) + kIdLength + 1, c.pool));
    ASSERT_NE(row, nullptr);
    GetRowSlice(row)[0] = kSlicePresent;
    const std::vector<BYTE> bytes = id(n);
    std::memcpy(GetRowRecordId(row), bytes.data(), kIdLength);
    ASSERT_EQ(InsertKeyedRow(&c, row, nullptr), 1) << n;
    rows.push_back(row);
  }
  CursorRow* existing = nullptr;
  CursorRow* twin =
      static_cast<CursorRow*>(AllocSubmem(GMEM_ZEROINIT, sizeof(CursorRow) + kIdLength + 1, c.pool));
  ASSERT_NE(twin, nullptr);
  std::memcpy(GetRowRecordId(twin), id(17).data(), kIdLength);
  EXPECT_EQ(InsertKeyedRow(&c, twin, &existing), 0);
  EXPECT_EQ(existing, rows[17]);
  for (DWORD n = 0; n < kRows; n += 2) RemoveKeyedRow(&c, rows[n]);
  // Removing a row that is not in the hash changes nothing.
  RemoveKeyedRow(&c, twin);
  for (DWORD n = 0; n < kRows; ++n) {
    EXPECT_EQ(FindKeyedRow(&c, id(n).data()), n % 2 ? rows[n] : nullptr) << n;
  }
  EXPECT_EQ(FindKeyedRow(&c, id(kRows).data()), nullptr);
  DestroySubmemPool(c.pool);
}

}  // namespace

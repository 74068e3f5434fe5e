// Position sets: bitmaps and B-tree sets over a temporary index intersected and united with each
// other, checked against std::set over random positions; the walk, the counts, taking positions out,
// and the empty cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/driverapi.h"
#include "datamgr/engine/driver.h"
#include "datamgr/enginestatus.h"
#include "datamgr/finds/positionsets.h"
#include "datamgr/finds/tablescan.h"
#include "utils/memory.h"

using namespace dbftest;

namespace {

enum class Kind { kBitmap, kTree };

class PositionSetTest : public tablework::Fixture {
 protected:
  void SetUp() override {
    tablework::Fixture::SetUp();
    MakeTable(Path("sets.dbf"), {{kValueText, 2, 0, "Code"}}, kTableDbase3, {" AB"});
    table_ = Open(Path("sets.dbf"));
    ASSERT_NE(table_, nullptr);
    table_->driverSlot = kBuiltinDriverSlot;
    work_.handles[0] = work_.handles[1] = HFILE_ERROR;
    ASSERT_EQ(CreateTempIndexFile(&work_, &entry_, &unique_, 0), 0);
  }
  void TearDown() override {
    for (void* s : sets_) FreeTableScan(s);
    DeleteTempIndexFile(&work_, MAKELONG(entry_, unique_), 0);
    CloseTable(table_);
    tablework::Fixture::TearDown();
  }
  void* Make(Kind kind, DWORD records) {
    void* set = nullptr;
    if (kind == Kind::kBitmap) {
      EXPECT_EQ(NewBitmapPositionSet(&set, 1, table_, records), 0);
    } else {
      EXPECT_EQ(CreateTableScan(&work_.stores[0], 1, table_, 5, nullptr, &set), 0);
    }
    sets_.push_back(set);
    return set;
  }
  void* Fill(Kind kind, DWORD records, const std::set<DWORD>& positions) {
    void* set = Make(kind, records);
    for (DWORD p : positions) EXPECT_EQ(AddPosition(set, p, FALSE), 0) << p;
    return set;
  }
  static std::set<DWORD> Walk(void* set) {
    std::set<DWORD> out;
    EXPECT_EQ(RewindPositionSet(set), 0);
    DWORD p = 0;
    DWORD previous = 0;
    SHORT status = 0;
    while ((status = NextPosition(set, &p)) == 0) {
      EXPECT_GT(p, previous) << "positions come in order, each once";
      previous = p;
      out.insert(p);
    }
    EXPECT_EQ(status, kNoMorePositions);
    return out;
  }
  static DWORD Count(void* set) {
    DWORD n = 0;
    EXPECT_EQ(GetPositionCount(set, &n), 0);
    return n;
  }

  OpenTableRecord* table_ = nullptr;
  TempIndexFiles work_{};
  SHORT entry_ = -1;
  WORD unique_ = 0;
  std::vector<void*> sets_;
};

std::set<DWORD> RandomPositions(std::mt19937& rng, DWORD records, double density) {
  std::set<DWORD> out;
  std::bernoulli_distribution take(density);
  for (DWORD p = 1; p <= records; ++p) {
    if (take(rng)) out.insert(p);
  }
  return out;
}

TEST_F(PositionSetTest, IntersectAndUniteAgreeWithStdSetOverEveryPairOfKinds) {
  struct Case {
    DWORD records;
    DWORD recordsB;  // a bitmap made when the table had fewer records is shorter
    double densityA;
    double densityB;
  } cases[] = {{1, 1, 1.0, 0.0},    {7, 7, 0.5, 0.5},      {8, 8, 1.0, 0.5},        {9, 9, 0.3, 0.9},
               {64, 64, 0.1, 0.1},  {300, 300, 0.5, 0.02}, {1000, 1000, 0.05, 0.7}, {1000, 1000, 0.0, 0.5},
               {500, 90, 0.6, 0.6}, {90, 500, 0.6, 0.6}};
  const Kind kinds[] = {Kind::kBitmap, Kind::kTree};
  std::mt19937 rng(47);
  for (const Case& c : cases) {
    for (Kind ka : kinds) {
      for (Kind kb : kinds) {
        SCOPED_TRACE(testing::Message() << c.records << " records, kinds " << int(ka) << int(kb));
        const std::set<DWORD> a = RandomPositions(rng, c.records, c.densityA);
        const std::set<DWORD> b = RandomPositions(rng, std::min(c.records, c.recordsB), c.densityB);
        std::set<DWORD> both;
        std::set<DWORD> either = a;
        for (DWORD p : b) {
          if (a.count(p)) both.insert(p);
          either.insert(p);
        }
        void* x = Fill(ka, c.records, a);
        void* y = Fill(kb, c.recordsB, b);
        ASSERT_EQ(Count(x), a.size());
        ASSERT_EQ(IntersectPositionSets(x, y), 0);
        EXPECT_EQ(Walk(x), both);
        EXPECT_EQ(Count(x), both.size());
        EXPECT_EQ(Walk(y), b) << "the second set is left as it was";

        void* u = Fill(ka, c.records, a);
        ASSERT_EQ(UnitePositionSets(u, y), 0);
        EXPECT_EQ(Walk(u), either);
        EXPECT_EQ(Count(u), either.size());
      }
    }
  }
}

TEST_F(PositionSetTest, ABitmapForNoPositionsHasOneByteAndYieldsNothing) {
  void* set = Make(Kind::kBitmap, 0);
  auto* bitmap = static_cast<PositionSetScan*>(set);
  EXPECT_EQ(bitmap->bitBytes, 1u);
  EXPECT_EQ(bitmap->recordCount, 0u);
  DWORD p = 0;
  EXPECT_EQ(RewindPositionSet(set), 0);
  EXPECT_EQ(NextPosition(set, &p), kNoMorePositions);
  EXPECT_EQ(NextPosition(set, &p), kNoMorePositions) << "the end stays the end";
  // Position 0 names no record and one past the bits is outside.
  EXPECT_EQ(TestPositionBit(set, 0), 0);
  EXPECT_EQ(TestPositionBit(set, 8), 0);
}

TEST_F(PositionSetTest, EmptySetsClearAnIntersectionAndLeaveAUnionAsItWas) {
  const std::set<DWORD> some = {1, 2, 9, 17, 40};
  for (Kind ka : {Kind::kBitmap, Kind::kTree}) {
    for (Kind kb : {Kind::kBitmap, Kind::kTree}) {
      SCOPED_TRACE(testing::Message() << int(ka) << int(kb));
      void* empty = Make(kb, 40);
      void* united = Fill(ka, 40, some);
      ASSERT_EQ(UnitePositionSets(united, empty), 0);
      EXPECT_EQ(Walk(united), some);
      void* cleared = Fill(ka, 40, some);
      ASSERT_EQ(IntersectPositionSets(cleared, empty), 0);
      EXPECT_TRUE(Walk(cleared).empty());
      EXPECT_EQ(Count(cleared), 0u);
    }
  }
}

TEST_F(PositionSetTest, APositionIsHeldOnceAndTakenOutWhereTheWalkStands) {
  for (Kind kind : {Kind::kBitmap, Kind::kTree}) {
    SCOPED_TRACE(int(kind));
    void* set = Fill(kind, 100, {3, 50, 99});
    ASSERT_EQ(AddPosition(set, 50, FALSE), 0);
    EXPECT_EQ(Count(set), 3u) << "a position added twice counts once";
    ASSERT_EQ(RewindPositionSet(set), 0);
    DWORD p = 0;
    ASSERT_EQ(NextPosition(set, &p), 0);
    ASSERT_EQ(NextPosition(set, &p), 0);
    EXPECT_EQ(p, 50u);
    ASSERT_EQ(RemoveCurrentPosition(set), 0);
    ASSERT_EQ(NextPosition(set, &p), 0);
    EXPECT_EQ(p, 99u) << "the walk goes on behind the position taken out";
    EXPECT_EQ(Walk(set), (std::set<DWORD>{3, 99}));
    EXPECT_EQ(Count(set), 2u);
    // Cleared, a set is empty and takes new positions.
    ASSERT_EQ(ClearPositionSet(set), 0);
    EXPECT_TRUE(Walk(set).empty());
    EXPECT_EQ(Count(set), 0u);
    ASSERT_EQ(AddPosition(set, 7, FALSE), 0);
    EXPECT_EQ(Walk(set), (std::set<DWORD>{7}));
  }
}

TEST_F(PositionSetTest, OnlyABitmapAnswersForItsBits) {
  void* bitmap = Fill(Kind::kBitmap, 20, {4, 20});
  void* tree = Fill(Kind::kTree, 20, {4, 20});
  struct Case {
    DWORD position;
    bool set;
  } cases[] = {{0, false}, {3, false}, {4, true}, {5, false}, {20, true}, {21, false}, {1000, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(TestPositionBit(bitmap, c.position) != 0, c.set) << c.position;
    EXPECT_EQ(TestPositionBit(tree, c.position), 0) << c.position;
  }
}

TEST_F(PositionSetTest, AnIndexReadingWalksItsBatchesAndEndsWhenTheDriverHasNoMore) {
  // The first batch as the driver delivered it: 32-bit positions of entries of six bytes.
  struct Case {
    std::vector<DWORD> batch;
    WORD capacity;
  } cases[] = {{{9, 2, 40}, 4}, {{5, 6, 7, 8}, 4}, {{}, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.batch.size());
    void* set = nullptr;
    ASSERT_EQ(CreateTableScan(nullptr, 1, table_, kScanDriverIndexNumber, nullptr, &set), 0);
    sets_.push_back(set);
    auto* reading = static_cast<DriverIndexScan*>(set);
    reading->entrySize = 6;
    reading->capacity = c.capacity;
    reading->entries = static_cast<BYTE*>(AllocGlobalBlock(DWORD{c.capacity} * reading->entrySize));
    ASSERT_NE(reading->entries, nullptr);
    for (size_t i = 0; i < c.batch.size(); ++i) std::memcpy(reading->entries + i * 6, &c.batch[i], 4);
    reading->filled = static_cast<WORD>(c.batch.size());
    std::vector<DWORD> walked;
    DWORD p = 0;
    SHORT status = 0;
    // A used batch asks the driver for the next one, which the built-in engine has none of.
    while ((status = NextPosition(set, &p)) == 0 && walked.size() <= c.batch.size()) walked.push_back(p);
    EXPECT_EQ(status, kNoMorePositions);
    EXPECT_EQ(walked, c.batch) << "the driver's order, not sorted";
    EXPECT_EQ(reading->entries, nullptr) << "the end frees the batch";
    EXPECT_EQ(NextPosition(set, &p), kNoMorePositions);
    EXPECT_EQ(AddPosition(set, 3, FALSE), kEngineCannotServe) << "a driver's index takes no positions";
  }
}

// A stand-in driver whose query delivers its rows in batches of the sizes given in turn, however many
// were asked, and says the end with an empty batch or with its end-of-index answer.
struct ShortBatchDriver {
  std::vector<DWORD> rows;
  std::vector<WORD> sizes;
  bool endOfIndex = false;
  size_t calls = 0;
};
ShortBatchDriver g_short;

SHORT ShortBatch(size_t from, WORD* count, BYTE* buffer) {
  const WORD most = g_short.sizes[g_short.calls++ % g_short.sizes.size()];
  WORD n = 0;
  for (size_t i = from; i < g_short.rows.size() && n < std::min(*count, most); ++i, ++n)
    std::memcpy(buffer + std::size_t{n} * sizeof(DWORD), &g_short.rows[i], sizeof(DWORD));
  *count = n;
  return n == 0 && g_short.endOfIndex ? kEndOfIndex : SHORT{0};
}
SHORT ShortSearchIdx(OpenTableHead*, WORD, const BYTE*, WORD, WORD* count, BYTE* buffer) {
  return ShortBatch(0, count, buffer);
}
SHORT ShortSearchNextIdx(OpenTableHead*, WORD, const BYTE*, const BYTE*, const DWORD* position, WORD,
                         WORD* count, BYTE* buffer) {
  const auto at = std::find(g_short.rows.begin(), g_short.rows.end(), *position);
  return ShortBatch(
      at == g_short.rows.end() ? g_short.rows.size() : static_cast<size_t>(at - g_short.rows.begin()) + 1,
      count, buffer);
}
SHORT ShortRecIdSz(OpenTableHead*, WORD* size) {
  *size = sizeof(DWORD);
  return 0;
}

TEST_F(PositionSetTest, AQueryReadingTakesEveryRowOfADriverThatDeliversShortBatches) {
  SHORT slot = -1;
  ASSERT_EQ(AllocDriverSlot(&slot), 0);
  DriverEntryTable* entries = GetDriverEntryTable(slot);
  entries->entries[kEntrySearchIdx] = reinterpret_cast<DriverProc>(&ShortSearchIdx);
  entries->entries[kEntrySearchNextIdx] = reinterpret_cast<DriverProc>(&ShortSearchNextIdx);
  entries->entries[kEntryRecIdSz] = reinterpret_cast<DriverProc>(&ShortRecIdSz);
  std::vector<DWORD> rows(5000);
  std::iota(rows.begin(), rows.end(), DWORD{1});
  // The driver's order, not sorted.
  std::reverse(rows.begin() + 100, rows.begin() + 900);
  const struct Case {
    const char* name;
    std::vector<DWORD> rows;
    std::vector<WORD> sizes;
    bool endOfIndex;
  } cases[] = {
      {"odd sizes", rows, {7, 333, 1, 4095}, false},
      {"one row a batch", std::vector<DWORD>(rows.begin(), rows.begin() + 700), {1}, false},
      {"short batches, then the end answer", rows, {999, 2}, true},
      {"no rows, the end answer first", {}, {5}, true},
      {"no rows, an empty first batch", {}, {5}, false},
  };
  table_->driverSlot = slot;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_short = ShortBatchDriver{c.rows, c.sizes, c.endOfIndex, 0};
    void* set = nullptr;
    ASSERT_EQ(CreateTableScan(nullptr, 1, table_, kScanDriverIndexNumber, nullptr, &set), 0);
    sets_.push_back(set);
    static_cast<DriverIndexScan*>(set)->indexNumber = 7;
    ASSERT_EQ(RewindPositionSet(set), 0);
    std::vector<DWORD> walked;
    DWORD p = 0;
    SHORT status = 0;
    while ((status = NextPosition(set, &p)) == 0 && walked.size() <= c.rows.size()) walked.push_back(p);
    EXPECT_EQ(status, kNoMorePositions);
    EXPECT_EQ(walked, c.rows);
    EXPECT_EQ(NextPosition(set, &p), kNoMorePositions);
  }
  table_->driverSlot = kBuiltinDriverSlot;
  *entries = DriverEntryTable{};
}

}  // namespace

// Stepping a view's main record through a real table: first, next, previous and last over empty,
// one-record and ten-record tables, the ends decided from the cursor, the pending new record, moving by
// a count, and the order checked against an outside reader of the table.
#include <gtest/gtest.h>

#include <sstream>

#include "datamgr/records/tests/navigation_fixture.h"
#include "testing/outsidetools.h"

namespace {

using navtest::NavigationTable;

struct StepCase {
  const char* name;
  int records;
  int deletedEvery;
  std::vector<WORD> steps;
  std::vector<int> results;     // StepMainRecord's answer of each step
  std::vector<long> positions;  // the record number after each step (0: no record)
};

class NavigationSteps : public NavigationTable, public ::testing::WithParamInterface<StepCase> {};

TEST_P(NavigationSteps, ReachTheRecordsInOrder) {
  const StepCase& c = GetParam();
  Open(c.records, c.deletedEvery);
  ASSERT_EQ(c.steps.size(), c.results.size());
  ASSERT_EQ(c.steps.size(), c.positions.size());
  for (size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Step(c.steps[i]), c.results[i]);
    EXPECT_EQ(Current(), c.positions[i]);
    if (Current() > 0) {
      EXPECT_EQ(CachedQty(), 10.0 * Current());
      EXPECT_EQ(GetTableCursor(1)->currentRow, FindCachedRow(GetTableCursor(1), 1, Slice()));
    }
  }
}

constexpr WORD F = kStepFirst, N = kStepNext, P = kStepPrevious, L = kStepLast;

INSTANTIATE_TEST_SUITE_P(
    Tables, NavigationSteps,
    ::testing::Values(
        StepCase{"Empty", 0, 0, {F, N, L, P, F}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        StepCase{"OneRecord", 1, 0, {F, N, N, P, L, F}, {1, 0, 0, 0, 1, 1}, {1, 1, 1, 1, 1, 1}},
        StepCase{"TenForward",
                 10,
                 4,
                 {F, N, N, N, N, L, N, N},
                 {1, 1, 1, 1, 1, 1, 0, 0},
                 {1, 2, 3, 5, 6, 10, 10, 10}},
        StepCase{
            "TenFromTheLast", 10, 4, {L, P, P, P, N, F, P}, {1, 1, 1, 1, 1, 1, 0}, {10, 9, 7, 6, 7, 1, 1}},
        // Batches of 50: the reads after the first batch continue where it ended.
        StepCase{"PastOneBatch", 120, 0, {F, L, P, F, N}, {1, 1, 1, 1, 1}, {1, 120, 119, 1, 2}}),
    [](const ::testing::TestParamInfo<StepCase>& p) { return p.param.name; });

TEST_F(NavigationTable, SecondNextAtTheEndIsDecidedByTheCursor) {
  Open(3);
  ASSERT_EQ(Step(kStepLast), 1);
  // After Last nothing is known beyond; the first Next reads and finds the end.
  BOOL delivered = TRUE;
  EXPECT_EQ(Step(kStepNext), 0);
  EXPECT_EQ(Current(), 3);
  EXPECT_EQ(StepCachedRow(record_.data(), 1, kStepNext, FALSE, &delivered), 1);
  EXPECT_FALSE(delivered);
  // Also the other end, and First and Last once both ends are known.
  ASSERT_EQ(Step(kStepFirst), 1);
  EXPECT_EQ(StepCachedRow(record_.data(), 1, kStepPrevious, FALSE, &delivered), 1);
  EXPECT_FALSE(delivered);
  EXPECT_EQ(StepCachedRow(record_.data(), 1, kStepLast, TRUE, &delivered), 1);
  EXPECT_TRUE(delivered);
  EXPECT_EQ(Current(), 3);
}

TEST_F(NavigationTable, EmptyTableIsKnownEmptyAfterOneRead) {
  Open(0);
  EXPECT_EQ(Step(kStepFirst), 0);
  EXPECT_EQ(Slice()[0], kSliceNoRecord);
  BOOL delivered = FALSE;
  EXPECT_EQ(StepCachedRow(record_.data(), 1, kStepLast, TRUE, &delivered), 1);
  EXPECT_TRUE(delivered);
  EXPECT_EQ(Slice()[0], kSliceNoRecord);
}

TEST_F(NavigationTable, PendingNewRecordComesAfterTheLastAndBeforeIsTheLast) {
  Open(10);
  BYTE* pending = nullptr;
  BYTE* area = nullptr;
  BYTE* flag = nullptr;
  ASSERT_EQ(GetEditBufferSlice(1, &pending, &area, &flag), 1);
  pending[0] = kSlicePendingNew;
  ASSERT_EQ(Step(kStepLast), 1);
  EXPECT_EQ(Current(), -1);  // Last goes straight to the record being entered
  EXPECT_EQ(Step(kStepNext), 0);
  EXPECT_EQ(Current(), -1);
  EXPECT_EQ(Step(kStepPrevious), 1);
  EXPECT_EQ(Current(), 10);
  EXPECT_EQ(Step(kStepNext), 1);
  EXPECT_EQ(Current(), -1);
}

struct MoveCase {
  const char* name;
  int records;
  WORD start;  // first or last
  LONG count;
  LONG moved;
  long landing;
};

class MoveByCount : public NavigationTable, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveByCount, MovesAsFarAsThereAreRecords) {
  const MoveCase& c = GetParam();
  Open(c.records);
  ASSERT_EQ(Step(c.start), 1);
  EXPECT_EQ(MoveByRecords(record_.data(), 1, c.count), c.moved);
  EXPECT_EQ(Current(), c.landing);
  EXPECT_EQ(CachedQty(), 10.0 * c.landing);
  // The cursor still steps both ways from where the move ended.
  if (c.landing > 1) {
    EXPECT_EQ(Step(kStepPrevious), 1);
    EXPECT_EQ(Current(), c.landing - 1);
    EXPECT_EQ(Step(kStepNext), 1);
    EXPECT_EQ(Current(), c.landing);
  }
  if (c.landing < c.records) {
    EXPECT_EQ(Step(kStepNext), 1);
    EXPECT_EQ(Current(), c.landing + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, MoveByCount,
                         ::testing::Values(MoveCase{"PastTheEndOfTen", 10, kStepFirst, 1000, 9, 10},
                                           MoveCase{"BackFromTheLast", 10, kStepLast, -3, -3, 7},
                                           MoveCase{"BeforeTheStart", 10, kStepLast, -50, -9, 1},
                                           // Beyond the first batch the driver skips without reading.
                                           MoveCase{"SkipsBeyondTheBatch", 300, kStepFirst, 200, 200, 201},
                                           MoveCase{"SkipsToTheEnd", 300, kStepFirst, 5000, 299, 300}),
                         [](const ::testing::TestParamInfo<MoveCase>& p) { return p.param.name; });

TEST_F(NavigationTable, SkippedRecordsAreReadWhenSteppedBackInto) {
  Open(300);
  ASSERT_EQ(Step(kStepFirst), 1);
  ASSERT_EQ(MoveByRecords(record_.data(), 1, 200), 200);
  // Back across the gap the skip left, down to the batch read first.
  for (long expected = 200; expected >= 1; --expected) {
    ASSERT_EQ(Step(kStepPrevious), 1) << expected;
    ASSERT_EQ(Current(), expected);
  }
  EXPECT_EQ(Step(kStepPrevious), 0);
}

// Stepping through several batches each way: every live record is reached once in order, and the
// table's row list (what of it the cursor keeps) stays one list in record order whose links agree
// both ways and whose last row is the list's last.
TEST_F(NavigationTable, RowsOfManyBatchesStayOneListInRecordOrder) {
  Open(260, 7);
  std::vector<long> live;
  for (long i = 1; i <= 260; ++i)
    if (i % 7 != 0) live.push_back(i);
  const auto checkList = [&](const char* after) {
    SCOPED_TRACE(after);
    const TableCursor* c = GetTableCursor(1);
    ASSERT_TRUE(IsRealRow(c->topFirst));
    long last = 0;
    const CursorRow* end = nullptr;
    for (const CursorRow* row = c->topFirst; IsRealRow(row); row = row->next) {
      if (IsRealRow(row->next)) {
        ASSERT_EQ(row->next->previous, row);
      }
      end = row;
      if (IsGapRow(row)) continue;
      const BYTE* s = GetRowSlice(row);
      const long number = static_cast<long>(s[1] | s[2] << 8 | s[3] << 16 | static_cast<DWORD>(s[4]) << 24);
      ASSERT_GT(number, last);
      last = number;
    }
    EXPECT_EQ(end, c->topLast);
  };
  std::vector<long> forward;
  for (int r = Step(kStepFirst); r == 1; r = Step(kStepNext)) forward.push_back(Current());
  EXPECT_EQ(forward, live);
  checkList("forward");
  std::vector<long> backward;
  for (int r = Step(kStepLast); r == 1; r = Step(kStepPrevious)) backward.push_back(Current());
  EXPECT_EQ(std::vector<long>(backward.rbegin(), backward.rend()), live);
  checkList("backward");
  EXPECT_EQ(GetTableCursor(1)->topFirst->previous, RowLinkEnd());
}

// A cached row placed beside another row of its own run moves without linking the run to itself:
// where the run already has the new row before the record it is placed after (or after the record it
// is placed before), only the new row moves.
struct PlaceCase {
  const char* name;
  DWORD row;
  DWORD before;
  WORD mode;
  std::vector<long> order;  // the list's record numbers from its first row on
};

class PlacingRows : public NavigationTable, public ::testing::WithParamInterface<PlaceCase> {
 protected:
  std::vector<BYTE> RecordOn(DWORD number) {
    std::vector<BYTE> copy = record_;
    BYTE* slice = GetCurrentRecordSlice(copy.data(), 1);
    slice[0] = kSlicePresent;
    for (int i = 0; i < 4; ++i) slice[1 + i] = static_cast<BYTE>(number >> (8 * i));
    return copy;
  }
};

TEST_P(PlacingRows, KeepTheListOneChain) {
  const PlaceCase& c = GetParam();
  Open(5);
  ASSERT_EQ(Step(kStepFirst), 1);
  const std::vector<BYTE> row = RecordOn(c.row);
  const std::vector<BYTE> before = RecordOn(c.before);
  EXPECT_EQ(PlaceCachedRow(row.data(), before.data(), 1, c.mode, TRUE), 1);
  const TableCursor* cursor = GetTableCursor(1);
  std::vector<long> order;
  const CursorRow* end = nullptr;
  // Bounded: a list linked to itself would never end.
  for (const CursorRow* r = cursor->topFirst; IsRealRow(r) && order.size() <= c.order.size(); r = r->next) {
    if (IsRealRow(r->next)) {
      ASSERT_EQ(r->next->previous, r);
    }
    end = r;
    const BYTE* s = GetRowSlice(r);
    order.push_back(static_cast<long>(s[1] | s[2] << 8 | s[3] << 16 | static_cast<DWORD>(s[4]) << 24));
  }
  EXPECT_EQ(order, c.order);
  EXPECT_EQ(end, cursor->topLast);
}

INSTANTIATE_TEST_SUITE_P(
    OwnRun, PlacingRows,
    ::testing::Values(PlaceCase{"NextOfALaterRow", 1, 3, kStepNext, {2, 3, 1, 4, 5}},
                      PlaceCase{"PreviousOfAnEarlierRow", 5, 3, kStepPrevious, {1, 2, 5, 3, 4}},
                      PlaceCase{"NextOfTheLastRow", 2, 5, kStepNext, {1, 3, 4, 5, 2}},
                      PlaceCase{"PreviousOfTheFirstRow", 4, 1, kStepPrevious, {4, 1, 2, 3, 5}},
                      // The new row stands past the record before: it moves there with the rows after it.
                      PlaceCase{"NextOfAnEarlierRow", 4, 2, kStepNext, {1, 2, 4, 5, 3}},
                      PlaceCase{"AlreadyInPlace", 3, 2, kStepNext, {1, 2, 3, 4, 5}}),
    [](const ::testing::TestParamInfo<PlaceCase>& p) { return p.param.name; });

// The records stepped first to last, and back, are the table's live records as python3-dbfread reads
// them, in the same order.
TEST_F(NavigationTable, OrderMatchesAnOutsideReader) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  Open(137, 5);
  const std::string out = dbftest::RunCommand(
      "/usr/bin/python3 -c 'import dbfread,sys\nfor r in dbfread.DBF(sys.argv[1], load=True): "
      "print(int(r[\"QTY\"]))' " +
      path_);
  std::vector<double> outside;
  std::istringstream lines(out);
  for (double v; lines >> v;) outside.push_back(v);
  ASSERT_EQ(outside.size(), 137u - 137u / 5u);
  std::vector<double> forward;
  for (int r = Step(kStepFirst); r == 1; r = Step(kStepNext)) forward.push_back(CachedQty());
  EXPECT_EQ(forward, outside);
  std::vector<double> backward;
  for (int r = Step(kStepLast); r == 1; r = Step(kStepPrevious)) backward.push_back(CachedQty());
  EXPECT_EQ(std::vector<double>(backward.rbegin(), backward.rend()), outside);
}

}  // namespace

// A grid's row part: which axis part it is, the refresh that brings the row items over to the pending
// record of an edit, and the repaint with the row flag set only while it paints.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datamgr/grids/gridrows.h"
#include "datamgr/records/tests/records_testing.h"
#include "user.h"

namespace {

using records_testing::RecordsDocument;

// The flags are copied at the moment of painting, so a test can tell a flag held just for the
// paint from one left behind: flagsSeen keeps it while grid.flags has lost it again.
class PaintedGrid : public GridBase {
 public:
  void Paint(const RECT& area) override {
    flagsSeen.push_back(flags);
    painted.push_back(area);
  }
  std::vector<WORD> flagsSeen;
  std::vector<RECT> painted;
};

// The grid windows' answers: record item updates remembered, the area shifted into view units.
class RecordingGrids : public GridServices {
 public:
  void UpdateGridRecordItems(GridBase* grid, const BYTE* newRecord, const BYTE* oldRecord) override {
    // The first 16 bytes of the new record are copied, so the buffer must hold at least that many.
    // The old record stays a bare pointer because the test compares its identity, and its bytes
    // are overwritten by the refresh.
    updates.push_back({grid, std::vector<BYTE>(newRecord, newRecord + 16), oldRecord});
  }
  RECT GridAreaInView(const GridBase* grid) override {
    RECT r = grid->rect;
    // The shift leaves a trace of the conversion: a grid whose left edge is 1 must be painted at
    // 101.
    OffsetRect(&r, 100, 0);
    return r;
  }
  struct Update {
    GridBase* grid;
    std::vector<BYTE> newStart;
    const BYTE* old;
  };
  std::vector<Update> updates;
};

TEST(GridRowParts, TheSecondAxisPartWinsWhenBothAreRowParts) {
  RowPart first;
  RowPart second;
  RTablePart other;
  struct Case {
    DocPartBase* a;
    DocPartBase* b;
    DocPartBase* row;
  };
  // Slot 1 is preferred. Slot 0 gives the row part when slot 1 holds another kind of part, and an
  // empty slot 0 does not hide a row part in slot 1.
  const Case cases[] = {{&first, &second, &second}, {&first, &other, &first},    {&other, &second, &second},
                        {&other, &other, nullptr},  {nullptr, nullptr, nullptr}, {nullptr, &first, &first}};
  for (const Case& c : cases) {
    GridBase grid;
    grid.axisParts[0] = c.a;
    grid.axisParts[1] = c.b;
    EXPECT_EQ(GetRowPart(&grid), c.row);
  }
  EXPECT_EQ(GetRowPart(nullptr), nullptr);
}

class GridRowsTest : public RecordsDocument {
 protected:
  void SetUp() override {
    RecordsDocument::SetUp();
    previousGrids = SetGridServices(&grids);
    grid.rect = RECT{1, 2, 30, 40};
    current = AllocRecord(0);
    state_.currentRecord = current;
  }
  void TearDown() override {
    SetGridServices(previousGrids);
    // The state lets go of the record before it is freed, so the base teardown finds no pointer to
    // freed memory.
    state_.currentRecord = nullptr;
    FreeRecord(current);
    RecordsDocument::TearDown();
  }
  RecordingGrids grids;
  GridServices* previousGrids = nullptr;
  PaintedGrid grid;
  RowPart rows;
  BYTE* current = nullptr;
};

TEST_F(GridRowsTest, WithoutARowPartNothingIsUpdatedOrPainted) {
  RTablePart other;
  grid.axisParts[0] = &other;
  ASSERT_EQ(EditBuffer(), 1);
  // An edit is pending and marked here, so the missing row part alone is what stops the update and
  // the repaint.
  SetEditBufferMark(1);
  RefreshGridRowPart(&grid);
  EXPECT_TRUE(grids.updates.empty());
  EXPECT_TRUE(grid.painted.empty());
}

TEST_F(GridRowsTest, WithoutAChangedRecordTheRowPartIsOnlyRepainted) {
  grid.axisParts[1] = &rows;
  const std::vector<BYTE> before(current, current + GetCompositeRecordSize(0));
  RefreshGridRowPart(&grid);
  EXPECT_TRUE(grids.updates.empty());
  ASSERT_EQ(grid.painted.size(), 1u);
  EXPECT_EQ(grid.painted[0].left, 101);
  EXPECT_EQ(grid.flagsSeen[0] & kGridPaintingRows, kGridPaintingRows);
  EXPECT_EQ(grid.flags & kGridPaintingRows, 0);
  EXPECT_EQ(std::vector<BYTE>(current, current + GetCompositeRecordSize(0)), before);
}

TEST_F(GridRowsTest, AChangedRecordMovesTheRowItemsAndBecomesTheCurrentRecord) {
  grid.axisParts[0] = &rows;
  ASSERT_EQ(EditBuffer(), 1);
  BYTE* pending = GetPendingEditRecord();
  const WORD size = GetCompositeRecordSize(0);
  // Byte 0 is left as the edit buffer made it. The others get a pattern by place, so byte 1
  // becomes 0x41, the value looked for in the update.
  for (WORD i = 1; i < size; ++i) pending[i] = static_cast<BYTE>(0x40 + i);
  SetEditBufferMark(1);
  RefreshGridRowPart(&grid);
  ASSERT_EQ(grids.updates.size(), 1u);
  EXPECT_EQ(grids.updates[0].grid, &grid);
  EXPECT_EQ(grids.updates[0].old, current);
  EXPECT_EQ(grids.updates[0].newStart[1], 0x41);
  // The record is changed in place: current keeps its address, and from byte 1 on it holds the
  // pending bytes.
  EXPECT_EQ(std::memcmp(current + 1, pending + 1, size - 1u), 0);
  EXPECT_EQ(grid.painted.size(), 1u);
  EXPECT_EQ(grid.flags, 0);
}

}  // namespace

// Selecting cells by dragging the mouse over a data pane: each move onto another cell makes the block
// from the current cell to it the selection, the grid told first and only once a cell; a move inside
// the same cell, or without a press, changes nothing.
#include "winmgr/views/tests/gridselection_testing.h"

namespace {

using gridtest::GridSelection;

LONG Move(DataPane* pane, POINT point, WPARAM keys = MK_LBUTTON) {
  WinMessage move{MAKELPARAM(point.x, point.y), keys, WM_MOUSEMOVE, nullptr};
  return pane->OnMouseMove(&move);
}

TEST_F(GridSelection, DraggingOverTheCellsSelectsTheBlockFromTheCurrentCell) {
  SetCurrent(1, 1);
  SelectBlock(1, 1, 1, 1);
  data_->dragState = kDataDragCells;
  const struct {
    const char* name;
    POINT point;
    std::vector<int> selection;  // left, top, right, bottom
    size_t told;                 // how often the grid was told so far
  } cases[] = {
      {"onto the cell right and below", {250, 70}, {1, 1, 2, 3}, 1},
      {"inside the same cell", {260, 75}, {1, 1, 2, 3}, 1},
      {"back over the current cell to the left and above", {10, 5}, {0, 0, 1, 1}, 2},
      {"past the pane's far edges: the last cells in sight", {400, 300}, {1, 1, 2, 3}, 3},
      {"onto the current cell: the block is that cell", {150, 30}, {1, 1, 1, 1}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Move(data_, c.point), 1);
    EXPECT_EQ(Selection(), c.selection);
    ASSERT_EQ(listener_->told.size(), c.told);
    EXPECT_EQ(listener_->told.back(), c.selection) << "the grid hears of the block before it is taken";
  }
  EXPECT_EQ(IndexOf(grid_->dataPart->current.first), 1) << "the current cell stays";
  EXPECT_EQ(IndexOf(grid_->dataPart->current.second), 1);
}

TEST_F(GridSelection, AMoveWithoutAPressOrWithoutACurrentCellSelectsNothing) {
  SelectBlock(0, 0, 0, 0);
  EXPECT_EQ(Move(data_, {250, 70}, 0), 0);
  EXPECT_EQ(Selection(), (std::vector<int>{0, 0, 0, 0}));
  data_->dragState = kDataDragCells;
  AssignItemPair(&grid_->dataPart->current, nullptr, nullptr);
  EXPECT_EQ(Move(data_, {250, 70}), 1) << "no current cell";
  EXPECT_EQ(Selection(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_TRUE(listener_->told.empty());
}

}  // namespace

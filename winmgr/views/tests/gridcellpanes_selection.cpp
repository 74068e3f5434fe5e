// Selecting cells by dragging the mouse over a data pane: each move onto another cell makes the block
// from the current cell to it the selection, the grid told first and only once a cell; a move inside
// the same cell, or without a press, changes nothing. Tab and Enter step the current cell: one cell
// selected, across the grid; a block, inside it; hidden columns never current.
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

// Tab (sideways) and Enter (down) from a current cell, with the selection the one cell or a block.
TEST_F(GridSelection, TabAndEnterStepTheCurrentCellAsTheSelectionAllows) {
  const struct {
    const char* name;
    std::vector<int> block;  // left, top, right, bottom; empty: the current cell alone
    int column, row;         // the current cell before
    BOOL sideways, forward;
    bool editing;            // editing started before the step
    std::vector<int> after;  // the current cell after (column, row)
    int pastLast;            // steps past the last row
    bool editorOpened;
  } cases[] = {
      {"Tab moves one column on", {}, 0, 0, TRUE, TRUE, false, {1, 0}, 0, false},
      {"Shift+Tab one column back", {}, 1, 0, TRUE, FALSE, false, {0, 0}, 0, false},
      {"Enter with one cell selected stays", {}, 1, 1, FALSE, TRUE, false, {1, 1}, 0, false},
      {"Tab on the last column goes to the next row", {}, 2, 1, TRUE, TRUE, false, {0, 2}, 0, false},
      {"Tab on the last cell runs the step past the last row", {}, 2, 3, TRUE, TRUE, false, {2, 3}, 1, false},
      {"Shift+Tab on the first cell stays", {}, 0, 0, TRUE, FALSE, false, {0, 0}, 0, false},
      {"the first Tab in a block opens the editor where the cell is",
       {0, 0, 1, 1},
       0,
       0,
       TRUE,
       TRUE,
       false,
       {0, 0},
       0,
       true},
      {"later Tabs walk the block", {0, 0, 1, 1}, 0, 0, TRUE, TRUE, true, {1, 0}, 0, false},
      {"row by row", {0, 0, 1, 1}, 1, 0, TRUE, TRUE, true, {0, 1}, 0, false},
      {"Tab on the block's last cell stays", {0, 0, 1, 1}, 1, 1, TRUE, TRUE, true, {1, 1}, 0, false},
      {"Enter walks a block down", {0, 0, 1, 1}, 0, 0, FALSE, TRUE, true, {0, 1}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrent(c.column, c.row);
    if (c.block.empty())
      SelectBlock(c.column, c.row, c.column, c.row);
    else
      SelectBlock(c.block[0], c.block[1], c.block[2], c.block[3]);
    grid_->options = static_cast<WORD>(c.editing ? grid_->options | kGridOptionEditStarted
                                                 : grid_->options & ~kGridOptionEditStarted);
    grid_->stepsPastLastRow = 0;
    EXPECT_EQ(data_->StepCurrentCell(c.sideways, c.forward, TRUE), 1);
    const ItemPair& now = grid_->dataPart->current;
    EXPECT_EQ((std::vector<int>{IndexOf(now.first), IndexOf(now.second)}), c.after);
    EXPECT_EQ(grid_->stepsPastLastRow, c.pastLast);
    EXPECT_EQ((grid_->options & kGridOptionEditStarted) != 0, c.editing || c.editorOpened);
  }
}

TEST_F(GridSelection, AZeroWidthColumnIsNeverStepOnto) {
  auto* columns = static_cast<RTablePart*>(grid_->axisParts[0]);
  columns->ItemAt(At(0, 1))->SetSize(0);
  SetCurrent(0, 0);
  SelectBlock(0, 0, 0, 0);
  ASSERT_EQ(data_->StepCurrentCell(TRUE, TRUE, TRUE), 1);
  EXPECT_EQ(IndexOf(grid_->dataPart->current.first), 2) << "the hidden column is stepped over";
  ASSERT_EQ(data_->StepCurrentCell(TRUE, FALSE, TRUE), 1);
  EXPECT_EQ(IndexOf(grid_->dataPart->current.first), 0);
  // In a block too: from the first column of the first row on to the next row's first.
  SelectBlock(0, 0, 2, 1);
  grid_->options = static_cast<WORD>(grid_->options | kGridOptionEditStarted);
  ASSERT_EQ(data_->StepCurrentCell(TRUE, TRUE, TRUE), 1);
  EXPECT_EQ(IndexOf(grid_->dataPart->current.first), 2);
  ASSERT_EQ(data_->StepCurrentCell(TRUE, TRUE, TRUE), 1);
  EXPECT_EQ(
      (std::vector<int>{IndexOf(grid_->dataPart->current.first), IndexOf(grid_->dataPart->current.second)}),
      (std::vector<int>{0, 1}));
}

}  // namespace

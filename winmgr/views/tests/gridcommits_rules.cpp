// A grid's record commit and field edit end: a cell edit that refuses to end stops them, without a
// current record there is nothing to commit, and without a grid or cell editor nothing to end.
#include <gtest/gtest.h>

#include "datamgr/records/viewstate.h"
#include "winmgr/grids/grid.h"
#include "winmgr/views/gridcommits.h"

namespace {

class RefusingPane : public GridPane {
 public:
  using GridPane::GridPane;
  BOOL EndCellEdit() override {
    ++asked;
    return ends;
  }
  BOOL ends = FALSE;
  int asked = 0;
};

TEST(GridCommits, AnEditThatWillNotEndRefusesTheCommitAndNoRecordIsNothingToCommit) {
  Grid* grid = ConstructGrid(nullptr, nullptr, false);
  ASSERT_NE(grid, nullptr);
  auto* pane = new RefusingPane(grid, RECT{0, 0, 10, 10});
  grid->activePane = pane;
  grid->cellEditor = new ChildWin(grid, RECT{0, 0, 5, 5}, 0);
  ViewState* previous = SetCurrentViewState(nullptr);
  EXPECT_EQ(CommitGridRecord(0, 0, grid), 0);
  EXPECT_EQ(pane->asked, 1);
  pane->ends = TRUE;
  EXPECT_EQ(CommitGridRecord(0, 0, grid), 1) << "no view state: nothing to commit";
  // Without a cell editor the pane is not asked.
  DeleteChildObject(grid->cellEditor, grid);
  grid->cellEditor = nullptr;
  pane->ends = FALSE;
  EXPECT_EQ(CommitGridRecord(0, 0, grid), 1);
  EXPECT_EQ(pane->asked, 2);
  SetCurrentViewState(previous);
  delete grid;
}

TEST(GridCommits, AFieldEditEndsWithoutAGridAndAsTheActivePaneAnswersWithOne) {
  WORD state = 7;
  EXPECT_EQ(EndGridFieldEdit(nullptr, &state, FALSE), 1) << "a worksheet without its grid";
  EXPECT_EQ(state, 0);
  Grid* grid = ConstructGrid(nullptr, nullptr, false);
  ASSERT_NE(grid, nullptr);
  auto* pane = new RefusingPane(grid, RECT{0, 0, 10, 10});
  grid->activePane = pane;
  EXPECT_EQ(EndGridFieldEdit(grid, &state, TRUE), 1) << "no cell editor: nothing to end";
  EXPECT_EQ(pane->asked, 0);
  grid->cellEditor = new ChildWin(grid, RECT{0, 0, 5, 5}, 0);
  EXPECT_EQ(EndGridFieldEdit(grid, &state, TRUE), 0) << "the pane refused";
  pane->ends = TRUE;
  EXPECT_EQ(EndGridFieldEdit(grid, &state, FALSE), 1);
  EXPECT_EQ(pane->asked, 2);
  DeleteChildObject(grid->cellEditor, grid);
  grid->cellEditor = nullptr;
  delete grid;
}

}  // namespace

// A grid's record commit: a cell edit that refuses to end stops it, and without a current record
// there is nothing to commit.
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

}  // namespace

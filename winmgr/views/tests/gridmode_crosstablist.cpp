// A crosstab shown as a record list: every level's headings become columns, row axis first, the
// first level of one axis left out (or, holding a totals item, put last); the rows one text height
// rounded up to whole pixels plus one pixel; the panes follow the new axes. A grid without a
// crosstab axis is left alone. The grid's Edit Undo puts a kept grid definition back.
#include "winmgr/views/gridmode.h"
#include "winmgr/views/tests/gridselection_testing.h"

namespace {

using gridtest::ColumnTitles;
using gridtest::GridSelection;

RTablePart* LevelOf(const std::vector<const char*>& titles, bool totals = false) {
  auto* level = new RTablePart;
  for (const char* title : titles) {
    auto* item = new TableColumn(kNoFieldId, title, 1500);
    if (totals && std::string(title) == "Total") item->flags |= kItemTotals;
    level->AddTail(item);
  }
  return level;
}

CompositeAxisPart* AxisOf(const std::vector<RTablePart*>& levels) {
  auto* axis = new CompositeAxisPart;
  for (RTablePart* level : levels) axis->layout.entries[axis->levelCount++].part = level;
  return axis;
}

class CrosstabList : public GridSelection {
 protected:
  // The grid's axes replaced by a crosstab's.
  void MakeCrosstab(CompositeAxisPart* columns, CompositeAxisPart* rows) {
    delete grid_->axisParts[0];
    delete grid_->axisParts[1];
    grid_->axisParts[0] = columns;
    grid_->axisParts[1] = rows;
    for (GridPane* pane : {static_cast<GridPane*>(columnHeader_), static_cast<GridPane*>(rowHeader_)}) {
      delete pane->firstVisible;
      pane->firstVisible = nullptr;
    }
    columnHeader_->axis = columns;
    rowHeader_->axis = rows;
    data_->axis = rows;
  }
};

TEST_F(CrosstabList, EveryLevelsHeadingsBecomeColumnsOneAxisFirstLevelLeftOut) {
  const struct {
    const char* name;
    WORD optionBits;
    bool rowTotals;
    std::vector<std::string> titles;
  } cases[] = {
      {"the rows' first level left out", 2, false, {"CITY", "ZIP", "YEAR", "Q1", "Q2"}},
      {"the columns' first level left out", 3, false, {"Sum of PAID", "CITY", "ZIP", "Q1", "Q2"}},
      {"the rows' first level holding a totals item goes last",
       2,
       true,
       {"CITY", "ZIP", "YEAR", "Q1", "Q2", "Sum of PAID", "Total"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> first{"Sum of PAID"};
    if (c.rowTotals) first.push_back("Total");
    MakeCrosstab(AxisOf({LevelOf({"YEAR"}), LevelOf({"Q1", "Q2"})}),
                 AxisOf({LevelOf(first, c.rowTotals), LevelOf({"CITY", "ZIP"})}));
    grid_->optionBits = c.optionBits;
    ASSERT_EQ(RebuildCrosstabAsList(grid_), 1);
    EXPECT_EQ(ColumnTitles(*grid_), c.titles);
    ASSERT_NE(grid_->axisParts[1], nullptr);
    EXPECT_EQ(grid_->axisParts[1]->Kind(), RowPart::kTag) << "the rows are records";
    const LONG u = GetTwipsPerPixel();
    const auto text = static_cast<LONG>(TextStyleHeight(RTextStyle(false)));
    EXPECT_EQ(grid_->axisParts[1]->PartValue(), ((text - 1) / u + 2) * u);
    EXPECT_EQ(columnHeader_->axis, grid_->axisParts[0]) << "the panes show the new axes";
    EXPECT_EQ(rowHeader_->axis, grid_->axisParts[1]);
    ASSERT_NE(columnHeader_->firstVisible, nullptr);
    EXPECT_EQ(columnHeader_->firstVisible->Index(), 0u);
    EXPECT_NE(grid_->dataPart, nullptr);
  }
}

TEST_F(CrosstabList, AListIsNotRebuiltAndUndoPutsTheKeptDefinitionBack) {
  EXPECT_EQ(RebuildCrosstabAsList(grid_), 0);
  EXPECT_EQ(ColumnTitles(*grid_), (std::vector<std::string>{"Name", "City", "Phone"}));

  GridSpec* kept = CreateGridSpec(grid_);
  ASSERT_NE(kept, nullptr);
  MakeCrosstab(AxisOf({LevelOf({"YEAR"})}), AxisOf({LevelOf({"CITY"})}));
  ASSERT_TRUE(HasCompositeAxis(grid_));
  ApplyGridUndo(GridUndoRecord{grid_, kept, {3, 4}});
  EXPECT_FALSE(HasCompositeAxis(grid_));
  EXPECT_EQ(ColumnTitles(*grid_), (std::vector<std::string>{"Name", "City", "Phone"}));
  EXPECT_EQ(columnHeader_->axis, grid_->axisParts[0]);
  EXPECT_EQ(rowHeader_->axis, grid_->axisParts[1]);
  EXPECT_EQ(grid_->layoutWords[0], 3);
  EXPECT_EQ(grid_->layoutWords[1], 4);
  DestroyGridSpec(kept);
}

}  // namespace

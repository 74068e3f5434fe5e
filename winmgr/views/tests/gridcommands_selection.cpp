// A CUSTOMER worksheet's selection commands through the grid's command table, as the menus send them:
// Select All then Copy gives every record python3-dbfread reads, a second Select All takes the
// selection off; Header Only keeps a column's heading without its cells; Clear deletes the selected
// rows (after the question) and removes the selected columns; Refresh shows what python3-dbf wrote to
// the table meanwhile, the record count with it, and keeps the current row's number.
#include <string>
#include <vector>

#include "datamgr/records/viewstate.h"
#include "utils/message.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/gridcommands.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/gridviewmessages.h"
#include "winmgr/views/recordcommits_ids.h"
#include "winmgr/views/tests/gridclipboard_testing.h"

namespace {

using gridcliptest::Cells;
using gridcliptest::IndexOf;
using gridcliptest::kColumns;

class GridSelectionCommands : public gridcliptest::WorksheetGrid {
 protected:
  void SetUp() override {
    WorksheetGrid::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    InstallGridViewHost();
  }
  LONG Command(WORD command) {
    SetCurrentView(child_);
    const LONG answer = RunGridViewCommand(command, 0, grid_);
    SetCurrentView(child_);
    return answer;
  }
  // The NAME of every record python3-dbfread reads (deleted ones left out).
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& row : DbfreadRows()) names.push_back(row.size() > 1 ? row[1] : "?");
    return names;
  }
  // A change another program makes to the table while the worksheet shows it.
  void WriteWithPythonDbf(const std::string& statements) {
    const std::string command =
        "/usr/bin/python3 -c \"import dbf,sys\nt=dbf.Table(sys.argv[1])\n"
        "t.open(dbf.READ_WRITE)\n" +
        statements + "\nt.close()\" " + (folder_ / "CUSTOMER.DBF").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
};

TEST_F(GridSelectionCommands, SelectAllThenCopyGivesEveryRecordAndSelectAllAgainTakesItOff) {
  ASSERT_EQ(Command(IDM_SELECT_ALL), 1);
  for (int axis = 0; axis < 2; ++axis) {
    SCOPED_TRACE(axis);
    EXPECT_EQ(IndexOf(grid_->axisParts[axis]->selection.first), 0);
    EXPECT_EQ(IndexOf(grid_->axisParts[axis]->selection.second), axis == 0 ? kColumns - 1 : kRecords - 1);
  }
  const ItemRange& block = grid_->dataPart->selection;
  EXPECT_EQ(IndexOf(block.left), 0);
  EXPECT_EQ(IndexOf(block.top), 0);
  EXPECT_EQ(IndexOf(block.right), kColumns - 1);
  EXPECT_EQ(IndexOf(block.bottom), kRecords - 1);
  EXPECT_EQ(IndexOf(grid_->dataPart->current.first), 0) << "the first cell is the current one";
  EXPECT_EQ(IndexOf(grid_->dataPart->current.second), 0);

  const auto lines = Cells(RenderText());
  ASSERT_EQ(lines.size(), static_cast<size_t>(kRecords + 1));
  EXPECT_EQ(lines[0], (std::vector<std::string>{"ID", "NAME", "AMOUNT", "GRP"}));
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), static_cast<size_t>(kRecords));
  for (int r = 0; r < kRecords; ++r) {
    ASSERT_EQ(lines[r + 1].size(), static_cast<size_t>(kColumns)) << r;
    EXPECT_EQ(lines[r + 1][1], names[r]) << r;
  }

  ASSERT_EQ(Command(IDM_SELECT_ALL), 1);
  EXPECT_EQ(grid_->dataPart->selection.left, nullptr) << "a wholly selected grid lets its selection go";
  EXPECT_EQ(grid_->axisParts[0]->selection.first, nullptr);
  EXPECT_EQ(grid_->axisParts[1]->selection.first, nullptr);
}

TEST_F(GridSelectionCommands, SelectAllOnAWorksheetWithoutColumnsSelectsNothing) {
  // Nothing may stand on the columns that go.
  ClearCellSelection();
  AssignItemPair(&grid_->dataPart->current, nullptr, nullptr);
  for (GridPane* pane : {grid_->columnHeaders[0], grid_->dataPanes[0]}) {
    delete pane->firstVisible;
    pane->firstVisible = nullptr;
    AssignItemPair(&pane->position, nullptr, nullptr);
  }
  auto* columns = static_cast<RTablePart*>(grid_->axisParts[0]);
  for (POSITION at = columns->items.GetHeadPosition(); at != nullptr;)
    delete static_cast<ValueItem*>(columns->items.GetNext(at));
  columns->items.RemoveAll();
  EXPECT_NE(SelectWholeGrid(grid_), 0);
  EXPECT_EQ(grid_->dataPart->selection.left, nullptr);
  EXPECT_EQ(grid_->axisParts[1]->selection.first, nullptr);
}

TEST_F(GridSelectionCommands, HeaderOnlyKeepsTheColumnsHeadingAndLetsItsCellsGo) {
  EXPECT_EQ(SelectGridHeader(grid_), 0) << "nothing selected";
  VPos* name = Column(1);
  SetAxisSelection(grid_->axisParts[0], name, name);
  SelectBlock(1, 0, 1, kRecords - 1);
  delete name;
  ASSERT_EQ(Command(IDM_SELECT_HEADER), 1);
  EXPECT_EQ(IndexOf(grid_->axisParts[0]->selection.first), 1) << "the heading stays selected";
  EXPECT_EQ(grid_->dataPart->selection.left, nullptr) << "its cells no longer";
  EXPECT_EQ(IndexOf(grid_->axisParts[0]->markedItem), 1);
  // Rows selected on the record axis do not count: the column's heading alone is kept again.
  VPos* rows[2] = {Row(2), Row(3)};
  SetAxisSelection(grid_->axisParts[1], rows[0], rows[1]);
  for (VPos* row : rows) delete row;
  SelectBlock(1, 0, 1, kRecords - 1);
  EXPECT_EQ(SelectGridHeader(grid_), 1);
  EXPECT_EQ(grid_->dataPart->selection.left, nullptr);
}

TEST_F(GridSelectionCommands, ClearDeletesTheSelectedRowsAfterTheQuestionAndRemovesSelectedColumns) {
  const std::vector<std::string> before = Names();
  VPos* rows[2] = {Row(2), Row(3)};
  SetAxisSelection(grid_->axisParts[1], rows[0], rows[1]);
  ResetShownMessages();
  ShowMessageAnswer(kAnswerNo);
  EXPECT_EQ(ClearGridSelection(grid_), 0) << "No ends the command";
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_DELETE_RECORDS_QUESTION});
  EXPECT_EQ(Names(), before);
  SetAxisSelection(grid_->axisParts[1], rows[0], rows[1]);
  for (VPos* row : rows) delete row;
  ShowMessageAnswer(kAnswerYes);
  ASSERT_EQ(Command(IDM_CLEAR), 1);
  std::vector<std::string> left = before;
  left.erase(left.begin() + 2, left.begin() + 4);
  EXPECT_EQ(Names(), left) << "python3-dbfread skips the deleted records";
  EXPECT_EQ(grid_->axisParts[0]->ItemCount(), static_cast<DWORD>(kColumns)) << "no column was selected";

  VPos* amount = Column(2);
  SetAxisSelection(grid_->axisParts[0], amount, amount);
  delete amount;
  ResetShownMessages();
  ASSERT_EQ(Command(IDM_CLEAR), 1);
  EXPECT_TRUE(GetShownMessageIds().empty()) << "removing a column asks nothing";
  ASSERT_EQ(grid_->axisParts[0]->ItemCount(), static_cast<DWORD>(kColumns - 1));
  EXPECT_EQ(Names(), left) << "the records stay";
  const auto lines = Cells(RenderText());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], (std::vector<std::string>{"ID", "NAME", "GRP"}));
}

TEST_F(GridSelectionCommands, RefreshShowsWhatAnotherProgramWroteAndKeepsTheRowsNumber) {
  VPos* row = Row(4);
  VPos* column = Column(1);
  ASSERT_EQ(grid_->MoveGridCell(grid_->dataPanes[0], ItemPair{column, row}, FALSE), 1);
  delete row;
  delete column;
  WriteWithPythonDbf(
      "for r in t:\n  if r.id == 3: dbf.write(r, name='CHANGED')\nt.append((99, 'ADDED', 1.5, 2))");
  ASSERT_EQ(Command(IDM_REFRESH), 1);
  auto* axis = static_cast<RowPart*>(grid_->axisParts[1]);
  EXPECT_EQ(axis->recordCount, kRecords + 1);
  const auto lines = Cells(RenderText());
  ASSERT_EQ(lines.size(), static_cast<size_t>(kRecords + 2));
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), static_cast<size_t>(kRecords + 1));
  for (size_t r = 0; r < names.size(); ++r) {
    ASSERT_GT(lines[r + 1].size(), 1u) << r;
    EXPECT_EQ(lines[r + 1][1], names[r]) << r;
  }
  EXPECT_EQ(names[2], "CHANGED");
  EXPECT_EQ(names.back(), "ADDED");
  EXPECT_EQ(GetCurrentViewState()->shownRecordNumber, 5u) << "the current row's number kept";
}

// A large table keeps only the rows near those in use in its row cache: Duplicate of rows read long
// ago walks them all the same, each copy saved, python3-dbfread reading the copies at the end.
class LargeWorksheet : public GridSelectionCommands {
 protected:
  int Records() const override { return kLarge; }
  static constexpr int kLarge = 3000;
};

TEST_F(LargeWorksheet, DuplicateWalksRowsThatLeftTheRowCache) {
  VPos* rows[2] = {Row(0), Row(2)};
  SetAxisSelection(grid_->axisParts[1], rows[0], rows[1]);
  for (VPos* row : rows) delete row;
  // The rows far down are read, as a scroll to the end reads them.
  delete Row(kLarge - 1);
  ASSERT_EQ(AddGridRecords(1, grid_), 1);
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), static_cast<size_t>(kLarge + 3));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(names[kLarge + i], names[i]) << i;
}

// More rows than the pane shows, from the top and from far down: python3-dbfread reads each copy in
// its source's order after the records there were, and the rows shown start at the last of those,
// the copies below it.
TEST_F(LargeWorksheet, DuplicateOfManyRowsSavesEachAndShowsTheLastRecordBeforeThem) {
  struct Case {
    int first, count;
  };
  int total = kLarge;
  for (const Case c : {Case{0, 400}, Case{2500, 300}}) {
    SCOPED_TRACE(c.first);
    VPos* rows[2] = {Row(c.first), Row(c.first + c.count - 1)};
    SetAxisSelection(grid_->axisParts[1], rows[0], rows[1]);
    for (VPos* row : rows) delete row;
    ASSERT_EQ(AddGridRecords(1, grid_), 1);
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), static_cast<size_t>(total + c.count));
    for (int i = 0; i < c.count; ++i) ASSERT_EQ(names[total + i], names[c.first + i]) << i;
    const auto* top = dynamic_cast<const RecordItem*>(grid_->rowHeaders[0]->firstVisible);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Index(), static_cast<DWORD>(total - 1));
    EXPECT_EQ(RecordItemRecordId(*top), total) << "the record on file before the copies";
    total += c.count;
  }
}

}  // namespace

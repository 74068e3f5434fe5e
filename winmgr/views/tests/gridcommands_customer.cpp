// The worksheet's record commands on a grid over CUSTOMER (20 records python3-dbf writes), the table
// read back by python3-dbfread after each: New with a typed name then the commit, Duplicate of one and
// of three selected rows, Delete answered No and Yes, Hide, a lone pending new row, deleting the last
// records and every record, Last in panes of 20 rows and of one, Go To, Next without an active pane,
// a crosstab refusing every record command, the positions on a replaced record following its
// replacement, and the find commands on the grid: the mode they leave, the records a performed find
// and Show All leave in the set, and a crosstab searched as a list getting its own definition back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/finds/conditionbuild.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/navigation.h"
#include "resource/macros/macrorun.h"
#include "utils/message.h"
#include "winmgr/grids/grid.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/browsecommands.h"
#include "winmgr/views/gridcommands.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/gridfinds.h"
#include "winmgr/views/gridviewservices.h"
#include "winmgr/views/recordcommits_ids.h"
#include "winmgr/views/tests/browsing_testing.h"
#include "winmgr/views/viewfindrequests.h"
#include "winmgr/views/viewstatus.h"

namespace {

using namespace browsingtest;

// Records in the table: IDs 1 to 20, named Person 0 to Person 19, standing at row indexes 0 to 19.
// The equal row height below is a separate quantity, in pixels.
constexpr int kRows = 20;
constexpr int kRowPixels = 20;

// Builds a grid with no window of its own (ConstructGrid gets a null window), so the tests call
// the command functions directly and compare the rows on file and the positions in the panes. The
// fixture owns the grid; a test may delete it and put another from MakeGrid in its place.
class GridCommands : public BrowsingWindow {
 protected:
  void SetUp() override {
    BrowsingWindow::SetUp();
    // The base set-up may have skipped or failed, and that does not end this method by itself.
    // grid_ then stays null, which the delete in TearDown accepts.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(OpenPeopleAs("CUSTOMER.DBF", kRows));
    ShowForm();
    grid_ = MakeGrid(false);
    ASSERT_NE(grid_, nullptr);
  }
  void TearDown() override {
    SetCurrentView(child_);
    // A test may end with a new row or an edit still pending. It is dropped while the view is
    // current and before the grid and the window go.
    if (GetCurrentViewState() && GetCurrentViewState()->editBuffer) DiscardRecordChanges(nullptr, nullptr);
    delete grid_;
    BrowsingWindow::TearDown();
  }

  // A grid of a NAME column over the records (or, crosstab, a nested axis across), a row header of
  // paneRows rows and a data pane beside it.
  Grid* MakeGrid(bool crosstab, int paneRows = kRows) {
    SetCurrentView(child_);
    auto* columns = new RTablePart;
    columns->AddTail(new TableColumn(kNameField, "Name", 1500));
    // The conditional needs one common pointer type, hence the cast to the base. A crosstab does
    // not pass the column list to the spec, so that list is deleted here; otherwise the spec
    // receives it.
    DocPartBase* across = crosstab ? static_cast<DocPartBase*>(new CompositeAxisPart) : columns;
    if (crosstab) delete columns;
    // The row part takes its height in twips, while the pane rectangles below are in pixels. Both
    // derive from kRowPixels, so a pane of n rows shows exactly n of them.
    GridSpec spec(across, new RowPart(static_cast<WORD>(kRowPixels * GetTwipsPerPixel())), new GridDataPart,
                  true);
    Grid* grid = ConstructGrid(nullptr, &spec, false);
    if (grid == nullptr) return nullptr;
    // The panes start under a 22 pixel heading strip: 20 rows reach down to 422, 3 rows to 82 and
    // a single row to 42.
    const RECT area{0, 22, 40, 22 + paneRows * kRowPixels};
    header_ = new GridPane(grid, area);
    // This pane is constructed from a grid and a rectangle only, so its axis and its first row are
    // set by hand. axisParts[1] is the axis of the rows.
    header_->axis = grid->axisParts[1];
    grid->rowHeaders[0] = header_;
    header_->firstVisible = ItemAt(grid, 0);
    data_ = new GridPane(grid, RECT{40, 22, 400, area.bottom});
    grid->dataPanes[0] = data_;
    return grid;
  }
  // A record item on the record at the index (0 the first).
  static RecordItem* ItemAt(Grid* grid, DWORD index) {
    // Answers a new item that the caller must delete or hand to an owner. ItemAt(grid, 2) stands
    // on the record with ID 3.
    RecordItem* item = ConstructRecordItem(grid->axisParts[1]);
    ResetRecordItem(item);
    if (index > 0) MoveByRecords(item->record, kPeople, static_cast<LONG>(index));
    // MoveByRecords is given the record bytes alone, so the item's own indexes are set to match.
    // Without this the item would hold one record and report another row number.
    item->value = index;
    item->mainIndex = index;
    item->flags = index == 0 ? VPos::kWalkStarted : WORD{0};
    return item;
  }
  // Selects whole rows by index from 0, both ends included: Select(2, 4) covers IDs 3, 4 and 5.
  // The two items remain this method's own and are deleted after the call.
  void Select(DWORD first, DWORD last) {
    RecordItem* a = ItemAt(grid_, first);
    RecordItem* b = ItemAt(grid_, last);
    SetAxisSelection(grid_->axisParts[1], a, b);
    delete a;
    delete b;
  }
  RowPart* Axis() { return static_cast<RowPart*>(grid_->axisParts[1]); }
  // Answers 0 for a null item, an item of another class or one without a record. The table's IDs
  // start at 1, so 0 cannot pass for a record of the original table.
  static DWORD IdOfItem(const VPos* item) {
    const auto* row = dynamic_cast<const RecordItem*>(item);
    return row != nullptr && row->record != nullptr ? IdOf(row->record) : 0;
  }
  // "ID NAME" of every record python3-dbfread reads (deleted ones left out), and the deleted count.
  std::vector<std::string> OnFile() {
    // Reads the file in a separate process, so only what has really been written is seen, not what
    // the program still holds in memory. load=True turns both the records and the deleted ones
    // into lists, which len() needs.
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "t=dbfread.DBF(sys.argv[1], load=True)\n"
        "for r in t.records: print('%s %s' % (r['ID'], r['NAME']))\n"
        "print('deleted %d' % len(t.deleted))\" " +
        (folder_ / "CUSTOMER.DBF").string());
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < out.size()) {
      const std::size_t end = out.find('\n', at);
      // Text after the last line feed still counts as a line; the search then answers npos and the
      // loop ends.
      lines.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    // With blank lines at the end removed, the deleted count is the last entry. The tests rely on
    // this when they insert expected rows at end() - 1.
    return lines;
  }
  // The number in the name is one less than the ID: Row(3) is "3 Person 2".
  static std::string Row(int id) { return std::to_string(id) + " Person " + std::to_string(id - 1); }
  // The expected value in the form OnFile answers: one entry for each ID in the order given, then
  // the deleted count, which is present even when it is 0.
  std::vector<std::string> Rows(const std::vector<int>& ids, int deleted = 0) {
    std::vector<std::string> out;
    out.reserve(ids.size() + 1);
    for (int id : ids) out.push_back(Row(id));
    out.push_back("deleted " + std::to_string(deleted));
    return out;
  }
  // Both ends are included; a from greater than to gives an empty list.
  static std::vector<int> Range(int from, int to) {
    std::vector<int> ids;
    for (int i = from; i <= to; ++i) ids.push_back(i);
    return ids;
  }

  // Deleted in TearDown, so a test that deletes it must assign a new one at once. The two panes
  // below point into the current grid and are set again by each MakeGrid.
  Grid* grid_ = nullptr;
  GridPane* header_ = nullptr;
  GridPane* data_ = nullptr;
};

TEST_F(GridCommands, NewLeavesOnePendingRowWithTheCursorOnItAndTheCommitWritesIt) {
  // The axis gets a known count first, so that the rise to 21 below can be checked.
  Axis()->recordCount = kRows;
  ASSERT_EQ(AddGridRecords(0, grid_), 1);
  EXPECT_NE(GetPendingNewSlice(kPeople), nullptr);
  EXPECT_EQ(Axis()->recordCount, kRows + 1);
  ASSERT_NE(grid_->dataPart->current.second, nullptr);
  // Indexes count from 0: the twenty records take 0 to 19, and the pending row takes 20.
  EXPECT_EQ(grid_->dataPart->current.second->Index(), static_cast<DWORD>(kRows)) << "the row after the last";
  EXPECT_NE(data_->position.first, nullptr) << "the first column";
  EXPECT_EQ(OnFile(), Rows(Range(1, kRows))) << "nothing written yet";
  Type(kNameField, "NEW ONE");
  ASSERT_EQ(CommitGridRecord(0, 0, grid_), 1);
  std::vector<std::string> expected = Rows(Range(1, kRows));
  // Goes in before the closing deleted count. No ID was typed, and Python prints the empty field
  // as None.
  expected.insert(expected.end() - 1, "None NEW ONE");
  EXPECT_EQ(OnFile(), expected);
}

TEST_F(GridCommands, DuplicateCopiesEachSelectedRow) {
  Select(2, 4);
  ASSERT_EQ(AddGridRecords(1, grid_), 1);
  // Several duplicated rows are written within the command itself, while a single one waits for
  // CommitGridRecord, as the second half of this test shows.
  EXPECT_EQ(GetPendingNewSlice(kPeople), nullptr) << "of several rows every one is saved";
  std::vector<std::string> expected = Rows(Range(1, kRows));
  // Indexes 2 to 4 are IDs 3, 4 and 5. The copies keep the ID of their source and are appended
  // after the last record.
  expected.insert(expected.end() - 1, {Row(3), Row(4), Row(5)});
  EXPECT_EQ(OnFile(), expected);
  // One row stays pending until the commit.
  Select(7, 7);
  ASSERT_EQ(AddGridRecords(1, grid_), 1);
  EXPECT_EQ(OnFile(), expected);
  ASSERT_EQ(CommitGridRecord(0, 0, grid_), 1);
  expected.insert(expected.end() - 1, Row(8));
  EXPECT_EQ(OnFile(), expected);
  // Nothing selected: nothing to duplicate.
  SetAxisSelection(grid_->axisParts[1], nullptr, nullptr);
  ResetGridState(1, grid_);
  EXPECT_EQ(AddGridRecords(1, grid_), 0);
}

TEST_F(GridCommands, DeleteAsksAndNoKeepsTheRows) {
  Axis()->recordCount = kRows;
  Select(5, 6);
  ResetShownMessages();
  // The question comes up inside the DeleteGridRecords call, so its answer must be set beforehand.
  ShowMessageAnswer(kAnswerNo);
  EXPECT_EQ(DeleteGridRecords(0, grid_), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_DELETE_RECORDS_QUESTION});
  EXPECT_EQ(OnFile(), Rows(Range(1, kRows)));
  Select(5, 6);
  ShowMessageAnswer(kAnswerYes);
  EXPECT_EQ(DeleteGridRecords(0, grid_), 1);
  // Indexes 5 and 6 are IDs 6 and 7. What remains is 1 to 5 and 8 to 20, eighteen records, with
  // two marked as deleted.
  std::vector<int> left = Range(1, 5);
  for (int id = 8; id <= kRows; ++id) left.push_back(id);
  EXPECT_EQ(OnFile(), Rows(left, 2));
  EXPECT_EQ(Axis()->recordCount, kRows - 2);
}

TEST_F(GridCommands, HideAsksNothingAndKeepsTheRecordsOnFile) {
  Axis()->recordCount = kRows;
  Select(0, 1);
  ResetShownMessages();
  // The first argument tells the two commands apart: 0 deletes, 1 hides. Hiding lowers the row
  // count to 18 while the file keeps all twenty records.
  EXPECT_EQ(DeleteGridRecords(1, grid_), 1);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_EQ(OnFile(), Rows(Range(1, kRows)));
  EXPECT_EQ(Axis()->recordCount, kRows - 2);
  EXPECT_EQ(IdOfItem(header_->firstVisible), 3u) << "the rows shown start after the hidden ones";
}

// The Delete key deletes the selected rows as Clear does; the menu's Hide reaches the grid as a
// command to its window object, which the view's own handling never sees.
TEST_F(GridCommands, TheDeleteKeyAndTheMenuCommandsReachTheRows) {
  EXPECT_EQ(HandleGridKeyDown(VK_DELETE, grid_), 0) << "nothing selected";
  Select(3, 3);
  ShowMessageAnswer(kAnswerYes);
  EXPECT_EQ(HandleGridKeyDown(VK_DELETE, grid_), 1);
  // Index 3 is ID 4, so that one is missing from the expected rows.
  std::vector<int> left = Range(1, 3);
  for (int id = 5; id <= kRows; ++id) left.push_back(id);
  EXPECT_EQ(OnFile(), Rows(left, 1));
  Select(0, 0);
  WinMessage hide{0, IDM_HIDE_RECORD, WM_COMMAND, nullptr};
  EXPECT_EQ(grid_->WindowMessage(&hide), 1);
  EXPECT_EQ(IdOfItem(header_->firstVisible), 2u) << "the hidden row's place taken by the next";
  // The same rows and the same deleted count as before the Hide: only the view has lost ID 1.
  EXPECT_EQ(OnFile(), Rows(left, 1));
}

TEST_F(GridCommands, ALonePendingNewRowIsOnlyGivenUp) {
  ASSERT_EQ(AddGridRecords(0, grid_), 1);
  const VPos* row = grid_->dataPart->current.second;
  ASSERT_NE(row, nullptr);
  // Both ends of the selection are the pending row itself, so no stored record is included. The
  // pointer belongs to the data part and is not used after the delete.
  SetAxisSelection(grid_->axisParts[1], row, row);
  ResetShownMessages();
  EXPECT_EQ(DeleteGridRecords(0, grid_), 1);
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_EQ(GetPendingNewSlice(kPeople), nullptr);
  EXPECT_EQ(OnFile(), Rows(Range(1, kRows)));
}

// In find mode Delete gives up the request: a macro waiting on it hears it was cancelled, and the
// table is left alone.
int g_findResult = -1;
TEST_F(GridCommands, DeleteInFindModeGivesUpTheRequestAndTellsAWaitingMacro) {
  // The lambda captures nothing and so reports through a variable at namespace scope. The call
  // answers the handler it replaces, which is put back at the end of the test.
  const MacroFindResultHandler before = SetMacroFindResultHandler([](int option) { g_findResult = option; });
  g_findResult = -1;
  Select(1, 2);
  ASSERT_NE(StartFindRequest(0), 0);
  ASSERT_TRUE(IsFindMode(GetCurrentViewState()));
  ResetShownMessages();
  EXPECT_EQ(DeleteGridRecords(0, grid_), 1);
  EXPECT_EQ(g_findResult, kMacroFindCancelled);
  EXPECT_FALSE(IsFindMode(GetCurrentViewState())) << "find mode left";
  EXPECT_TRUE(GetShownMessageIds().empty()) << "no question about a request";
  EXPECT_EQ(OnFile(), Rows(Range(1, kRows)));
  SetMacroFindResultHandler(before);
}

TEST_F(GridCommands, DeletingTheLastRecordsShowsTheOneBeforeAndDeletingEveryRecordAnEmptyRow) {
  // The pane holds a plain pointer to its first item, so the old item is deleted before another
  // takes its place.
  delete header_->firstVisible;
  header_->firstVisible = ItemAt(grid_, 18);
  // The last two records, IDs 19 and 20, are also the ones at the top of the pane. Once they are
  // gone the pane has to step back to ID 18, at index 17.
  Select(18, 19);
  ResetShownMessages();
  ShowMessageAnswer(kAnswerYes);
  ASSERT_EQ(DeleteGridRecords(0, grid_), 1);
  EXPECT_EQ(OnFile(), Rows(Range(1, 18), 2));
  EXPECT_EQ(IdOfItem(header_->firstVisible), 18u);
  EXPECT_EQ(header_->firstVisible->Index(), 17u);
  Select(0, 17);
  ShowMessageAnswer(kAnswerYes);
  ASSERT_EQ(DeleteGridRecords(0, grid_), 1);
  // No rows are expected, only the line with the deleted count of 20.
  EXPECT_EQ(OnFile(), Rows({}, kRows));
  ASSERT_NE(header_->firstVisible, nullptr);
  EXPECT_EQ(header_->firstVisible->Index(), 0u);
  EXPECT_TRUE(header_->firstVisible->IsAtEnd()) << "an empty row";
}

TEST_F(GridCommands, LastStandsThreeQuartersDownThePane) {
  const struct {
    int paneRows;
    // Last puts record index 19 at three quarters of the pane's rows, rounded down. With 20 rows
    // that is row 15, so the first shown is 19 - 15 = 4; with one row it is row 0, so the first
    // shown is 19.
    DWORD firstShown;
  } cases[] = {{20, 4}, {1, 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paneRows);
    delete grid_;
    grid_ = MakeGrid(false, c.paneRows);
    // A newly made grid has no active pane, and the step commands do nothing without one.
    grid_->activePane = data_;
    ASSERT_EQ(StepGridRecord(IDM_LAST_RECORD, grid_), 1);
    ASSERT_NE(header_->firstVisible, nullptr);
    EXPECT_EQ(header_->firstVisible->Index(), c.firstShown);
    EXPECT_EQ(IdOfItem(header_->firstVisible), c.firstShown + 1);
    ASSERT_NE(grid_->dataPart->current.second, nullptr);
    EXPECT_EQ(IdOfItem(grid_->dataPart->current.second), static_cast<DWORD>(kRows));
  }
  // Runs on the grid of the last case, whose pane has a single row.
  ASSERT_EQ(StepGridRecord(IDM_FIRST_RECORD, grid_), 1);
  EXPECT_EQ(header_->firstVisible->Index(), 0u);
  EXPECT_EQ(IdOfItem(grid_->dataPart->current.second), 1u);
}

TEST_F(GridCommands, GoToAnswersNothingForTheTopRowAndPastTheCount) {
  // Record numbers here count from 1, unlike the row indexes.
  EXPECT_EQ(GoToGridRecord(1, grid_), 0) << "already the first row shown";
  EXPECT_EQ(GoToGridRecord(kRows + 1, grid_), 0) << "past the count";
  EXPECT_EQ(GoToGridRecordIfGrid(nullptr, 3), 0);
  // The pane holds three rows; the record goes to its middle.
  delete grid_;
  grid_ = MakeGrid(false, 3);
  EXPECT_EQ(GoToGridRecord(15, grid_), 1);
  EXPECT_EQ(GetCurrentViewState()->shownRecordNumber, 15u);
  // With 15 in the middle of three rows, the pane shows records 14, 15 and 16.
  EXPECT_EQ(IdOfItem(header_->firstVisible), 14u);
}

TEST_F(GridCommands, NextWithoutAnActivePaneDoesNothingAndArrowsAreConsumed) {
  EXPECT_EQ(StepGridRecord(IDM_NEXT_RECORD, grid_), 0);
  // The key is answered as handled although no cell moves, unlike the command above, which answers
  // 0.
  EXPECT_EQ(HandleGridKeyDown(VK_DOWN, grid_), 1);
  EXPECT_EQ(grid_->dataPart->current.second, nullptr) << "no cell moved";
  grid_->activePane = data_;
  const PartPosition* column = grid_->axisParts[0]->WalkFromFirst();
  VPos* first = column->ClonePosition();
  RecordItem* at = ItemAt(grid_, 3);
  // The row is passed before the column, but the pair keeps the column first and the row second,
  // which is why the row is read from position.second.
  SetCellItems(at, first, &data_->position);
  delete at;
  delete first;
  EXPECT_EQ(StepGridRecord(IDM_NEXT_RECORD, grid_), 1);
  ASSERT_NE(data_->position.second, nullptr);
  // Index 3 is ID 4, so Next arrives at ID 5 and the Up key returns to 4.
  EXPECT_EQ(IdOfItem(data_->position.second), 5u);
  EXPECT_EQ(HandleGridKeyDown(VK_UP, grid_), 1);
  EXPECT_EQ(IdOfItem(data_->position.second), 4u);
}

// Descending and then Ascending on the selected GRP and NAME columns sort the view as SQLite's ORDER
// BY GRP, NAME (DESC) sorts the rows python3-dbfread reads; the rows shown start again at the sorted
// set's first record.
TEST_F(GridCommands, SortingOnTwoSelectedColumnsSortsAsOrderBy) {
  delete grid_;
  grid_ = MakeGrid(false);
  auto* columns = static_cast<RTablePart*>(grid_->axisParts[0]);
  // Added at the head so that GRP stands before NAME: the order of the selected columns is the
  // order of the sort keys.
  columns->AddHead(new TableColumn(MakeFieldId(kPeople, 4), "Grp", 600));
  // A clone is taken because the position from WalkFromFirst is not the test's to delete; the
  // second clone then steps on to NAME.
  VPos* first = columns->WalkFromFirst()->ClonePosition();
  VPos* second = first->Clone();
  second->StepNext();
  SetAxisSelection(columns, first, second);
  delete first;
  delete second;
  const auto sortedAs = [this](WORD command, const char* order) {
    EXPECT_EQ(SortGridView(command, grid_), 1);
    SetCurrentView(child_);
    std::vector<DWORD> shown;
    // The walk needs a buffer of the view's composite record size, initialised before the first
    // step.
    std::vector<BYTE> record(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(record.data(), 0);
    for (int more = StepMainRecord(record.data(), kPeople, kStepFirst); more == 1;
         more = StepMainRecord(record.data(), kPeople, kStepNext))
      shown.push_back(IdOf(record.data()));
    // The names are all different, so ORDER BY leaves no ties and exactly one order is right.
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sqlite3,sys\n"
        "c=sqlite3.connect(':memory:')\n"
        "c.execute('create table p(ID,NAME,GRP)')\n"
        "c.executemany('insert into p values(?,?,?)', [(r['ID'],r['NAME'],r['GRP']) for r in "
        "dbfread.DBF(sys.argv[1], load=True).records])\n"
        "print(' '.join(str(i) for (i,) in c.execute('select ID from p order by ' + sys.argv[2])))\" " +
        (folder_ / "CUSTOMER.DBF").string() + " \"" + order + "\"");
    std::string ids;
    for (DWORD id : shown) ids += (ids.empty() ? "" : " ") + std::to_string(id);
    // The line end printed by Python is cut off. For empty output the search answers npos, and
    // npos + 1 is 0, so the result is an empty string and the comparison fails cleanly.
    EXPECT_EQ(ids, out.substr(0, out.find_last_not_of("\r\n") + 1)) << order;
    EXPECT_EQ(shown.size(), static_cast<size_t>(kRows));
    EXPECT_EQ(IdOfItem(header_->firstVisible), shown.front());
    return shown.front();
  };
  // Descending runs first: ID 1 already leads the unsorted set, so an ascending sort alone could
  // not be told from no sort at all by its first record.
  EXPECT_NE(sortedAs(IDM_SORT_DESCENDING, "GRP DESC, NAME DESC"), 1u) << "the order changed";
  EXPECT_EQ(sortedAs(IDM_SORT_ASCENDING, "GRP, NAME"), 1u);
  EXPECT_EQ(SortGridView(IDM_SORT_ASCENDING, nullptr), 0);
}

TEST_F(GridCommands, ACrosstabRefusesEveryRecordCommand) {
  delete grid_;
  grid_ = MakeGrid(true);
  ASSERT_TRUE(HasCompositeAxis(grid_));
  // With an active pane, Next and Last cannot answer 0 merely for the lack of one.
  grid_->activePane = data_;
  Select(0, 2);
  // Yes is made ready so that a delete which got as far as asking would be carried out and show up
  // in the file check below.
  ShowMessageAnswer(kAnswerYes);
  for (WORD command : {IDM_NEW_RECORD, IDM_DUPLICATE_RECORD, IDM_DELETE_RECORD, IDM_HIDE_RECORD,
                       IDM_DELETE_FOUND_SET, IDM_NEXT_RECORD, IDM_LAST_RECORD}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(RunGridCommand(command, grid_), 0);
  }
  // -1 means the command is not one for this function, as distinct from 0 for a record command
  // that was refused.
  EXPECT_EQ(RunGridCommand(IDM_SELECT_ALL, grid_), -1) << "not a record command";
  EXPECT_EQ(OnFile(), Rows(Range(1, kRows)));
}

}  // namespace

namespace {

TEST_F(GridCommands, ThePositionsOnAReplacedRecordFollowItsReplacement) {
  // The selection's two ends, the current row and the axis's own position on record 3 (index 2).
  Select(2, 2);
  RecordItem* current = ItemAt(grid_, 2);
  // The current pair owns its items: the old one is deleted and a clone put in, so the test can
  // still delete its own item at the end.
  delete grid_->dataPart->current.second;
  grid_->dataPart->current.second = current->Clone();
  RecordItem* own = GetAxisRecordItem(Axis());
  ASSERT_NE(own, nullptr);
  RecordItem* at = ItemAt(grid_, 2);
  // Only the record bytes are copied, since it is by its record that a position is matched,
  // whatever its index.
  std::memcpy(own->record, at->record, GetCompositeRecordSize(0));
  RecordItem* other = ItemAt(grid_, 3);
  RecordItem* replacement = ItemAt(grid_, 5);
  // The four are the two ends of the selection, the current row and the axis's own item. The
  // header's first row stands on another record and is not counted.
  EXPECT_EQ(RetargetGridRecordItems(at->record, replacement->record, grid_), 4);
  const ItemPair& selected = GetAxisSelection(*Axis());
  const VPos* places[] = {selected.first, selected.second, grid_->dataPart->current.second, own};
  for (const VPos* moved : places) EXPECT_EQ(IdOfItem(moved), IdOfItem(replacement));
  // Nothing stands on the old record any more; a position on another record never moves.
  EXPECT_EQ(RetargetGridRecordItems(at->record, replacement->record, grid_), 0);
  EXPECT_EQ(RetargetGridRecordItems(other->record, replacement->record, grid_), 0);
  EXPECT_EQ(RetargetGridRecordItems(nullptr, replacement->record, grid_), 0);
  // The axis's own item is left out because the axis keeps it.
  for (RecordItem* item : {current, at, other, replacement}) delete item;
}

// The records in the view's set, counted again.
LONG FoundCount() {
  // Starts at -1 so that a call that stores no count cannot be taken for an empty set.
  LONG count = -1;
  GetViewRecordCount(&count, TRUE);
  return count;
}

// The name typed into the pending find's first request.
void TypeRequest(const char* text) {
  std::vector<BYTE> request(GetCompositeRecordSize(0), 0);
  // The request number goes in little-endian order, one byte into the record; 1 is the first
  // request.
  WriteLE32(request.data() + 1, 1);
  ASSERT_EQ(StoreFindRequestText(request.data(), kNameField, text), 1);
}

// A mask for comparing the three mode bits alone. It has the same value as the expected mode
// below, but serves a different purpose.
constexpr WORD kModeBits = kViewModeBrowse | kViewModeFind | kViewModeGrid;
// A request keeps the browse bit beside find's.
constexpr WORD kFinding = kViewModeBrowse | kViewModeFind | kViewModeGrid;

TEST_F(GridCommands, TheFindCommandsLeaveTheGridViewInTheModeTheyAskFor) {
  struct Case {
    const char* name;
    bool startInFind;
    UINT command;
    WORD mode;
  };
  const Case cases[] = {
      {"Enter in browse only commits", false, kEnterCommand, kViewModeBrowse | kViewModeGrid},
      {"Find starts a request", false, IDM_FIND, kFinding},
      {"the second Find starts a request", false, IDM_FIND_ALT, kFinding},
      {"Find Again starts from the last find", false, IDM_FIND_AGAIN, kFinding},
      {"Find in find mode adds a request", true, IDM_FIND, kFinding},
      {"Show All in browse stays in browse", false, IDM_SHOW_ALL, kViewModeBrowse | kViewModeGrid},
      {"Show All gives the request up", true, IDM_SHOW_ALL, kViewModeBrowse | kViewModeGrid},
      {"the second Show All gives it up too", true, kShowAllAlt, kViewModeBrowse | kViewModeGrid},
      {"Enter performs the request", true, kEnterCommand, kViewModeBrowse | kViewModeGrid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentView(child_);
    ViewState* state = GetCurrentViewState();
    state->modeWord = kViewModeBrowse | kViewModeGrid;
    if (c.startInFind) {
      // Find mode is entered through the command and not by setting the bit, so that there is a
      // real request to perform or give up.
      ASSERT_EQ(HandleGridFindCommand(IDM_FIND, grid_), 1);
    }
    ASSERT_EQ(state->modeWord & kModeBits, c.startInFind ? kFinding : kViewModeBrowse | kViewModeGrid);
    ResetShownMessages();
    EXPECT_EQ(HandleGridFindCommand(static_cast<WORD>(c.command), grid_), 1);
    EXPECT_EQ(state->modeWord & kModeBits, c.mode);
    // A case that ends in find mode is brought back by Show All, so the next one does not start
    // with a request left over.
    if (IsFindMode(state)) {
      ASSERT_EQ(HandleGridFindCommand(IDM_SHOW_ALL, grid_), 1);
      EXPECT_FALSE(IsFindMode(state));
    }
    // This also holds for the case that performs a request: nothing was typed into it, so it
    // leaves all twenty records in the set.
    EXPECT_EQ(FoundCount(), kRows) << "every record in the set";
    EXPECT_TRUE(GetShownMessageIds().empty());
  }
}

TEST_F(GridCommands, APerformedFindLeavesTheFoundRecordsAndShowAllGivesEveryOneBack) {
  ViewState* state = GetCurrentViewState();
  state->modeWord = kViewModeBrowse | kViewModeGrid;
  ASSERT_EQ(HandleGridFindCommand(IDM_FIND, grid_), 1);
  ASSERT_TRUE(IsFindMode(state));
  // Person 7 is the name of ID 8, and none of the other names contains this text, so exactly one
  // record is expected.
  TypeRequest("Person 7");
  ResetShownMessages();
  ASSERT_EQ(HandleGridFindCommand(kEnterCommand, grid_), 1);
  EXPECT_EQ(state->modeWord & kModeBits, kViewModeBrowse | kViewModeGrid);
  EXPECT_TRUE(GetShownMessageIds().empty()) << "found, so nothing asked";
  EXPECT_EQ(FoundCount(), 1);
  ASSERT_NE(header_->firstVisible, nullptr);
  EXPECT_EQ(IdOfItem(header_->firstVisible), 8u) << "the found record shows first";
  ASSERT_EQ(HandleGridFindCommand(IDM_SHOW_ALL, grid_), 1);
  EXPECT_EQ(FoundCount(), kRows);
  EXPECT_EQ(IdOfItem(header_->firstVisible), 1u);
}

// A pane whose in-place edit will not end.
class RefusingPane : public GridPane {
 public:
  using GridPane::GridPane;
  // FALSE means the edit could not be ended, and a find command must then stop before it changes
  // the mode.
  BOOL EndCellEdit() override { return FALSE; }
};

TEST_F(GridCommands, ACellEditThatWillNotEndRefusesEveryFindCommand) {
  ViewState* state = GetCurrentViewState();
  state->modeWord = kViewModeBrowse | kViewModeGrid;
  GridPane* active = grid_->activePane;
  grid_->activePane = new RefusingPane(grid_, RECT{0, 0, 10, 10});
  // There has to be an editor open, or there would be no edit to end and the pane would have
  // nothing to refuse.
  grid_->cellEditor = new ChildWin(grid_, RECT{0, 0, 5, 5}, 0);
  for (const UINT command :
       {UINT{IDM_FIND}, UINT{IDM_FIND_AGAIN}, kEnterCommand, UINT{IDM_SHOW_ALL}, UINT{IDM_FIND_SPECIAL}}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(HandleGridFindCommand(static_cast<WORD>(command), grid_), 0);
    EXPECT_EQ(state->modeWord & kModeBits, kViewModeBrowse | kViewModeGrid);
  }
  // The editor is deleted through its grid and the pointer cleared before the fixture deletes the
  // grid, and the former active pane is put back.
  DeleteChildObject(grid_->cellEditor, grid_);
  grid_->cellEditor = nullptr;
  grid_->activePane = active;
}

TEST_F(GridCommands, ACrosstabIsSearchedAsAListAndGetsItsOwnDefinitionBack) {
  delete grid_;
  grid_ = MakeGrid(true);
  ASSERT_NE(grid_, nullptr);
  ViewState* state = GetCurrentViewState();
  state->modeWord = kViewModeBrowse | kViewModeGrid;
  ASSERT_TRUE(HasCompositeAxis(grid_));
  ASSERT_EQ(HandleGridFindCommand(IDM_FIND, grid_), 1);
  ASSERT_TRUE(IsFindMode(state));
  ASSERT_NE(grid_->keptSpec, nullptr) << "the crosstab's own definition kept";
  EXPECT_FALSE(HasCompositeAxis(grid_)) << "shown as a record list";
  // Remembered to compare the pointer after the second Find. By then the grid is shown as a list,
  // and keeping the current definition again would lose the crosstab's.
  GridSpec* kept = grid_->keptSpec;
  ASSERT_EQ(HandleGridFindCommand(IDM_FIND, grid_), 1) << "a second request";
  EXPECT_EQ(grid_->keptSpec, kept) << "the crosstab's definition, not the list's";
  TypeRequest("Person 2");
  ASSERT_EQ(HandleGridFindCommand(kEnterCommand, grid_), 1);
  EXPECT_FALSE(IsFindMode(state));
  EXPECT_EQ(grid_->keptSpec, nullptr);
  EXPECT_TRUE(HasCompositeAxis(grid_)) << "a crosstab again";
  // Changing the definition gives the grid new axis parts, so a pane must not go on pointing at an
  // earlier one. MakeGrid sets no column header, hence the null check.
  for (GridPane* pane : {grid_->rowHeaders[0], grid_->columnHeaders[0]})
    if (pane != nullptr) {
      EXPECT_TRUE(pane->axis == grid_->axisParts[0] || pane->axis == grid_->axisParts[1])
          << "on the new axes";
    }
  EXPECT_EQ(FoundCount(), 1);
}

}  // namespace

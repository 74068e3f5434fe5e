// A form holding an embedded worksheet over a table python3-dbf wrote, used from the keyboard in
// browse: Tab past the form's last field comes into the grid (its first cell current, its editor
// holding the keyboard), and what is typed into the grid's cells is in the table, as
// python3-dbfread reads it, whether the cell is left with the grid's own Tab or the form moves on.
// Shift+Tab comes into the grid at its last cell, and Tab past the grid's last cell (Shift+Tab before
// its first) goes on to the form's field after (before) the grid in the tab order.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/records/recordreads.h"
#include "user/input.h"
#include "winmgr/grids/grid.h"
#include "winmgr/objects/heldrows.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldtabbing.h"
#include "winmgr/views/gridcelledits.h"
#include "winmgr/views/gridcommands.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"

namespace {

constexpr int kRecords = 6;
constexpr LongRect kPlace{reporttest::kInch / 4, reporttest::kInch * 9 / 4, reporttest::kInch * 21 / 4,
                          reporttest::kInch * 17 / 4};

// Where the keyboard stands: the form's field object edited (0 in the grid), the grid's current cell
// while its editor is open (-1 -1 on the form), and the form's record's ID.
struct At {
  WORD object;
  int column;
  int row;
  DWORD record;
  bool operator==(const At&) const = default;
};

std::ostream& operator<<(std::ostream& out, const At& at) {
  return out << "object " << at.object << " cell (" << at.column << ", " << at.row << ") record "
             << at.record;
}

class EmbeddedGridTabbing : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(OpenPeople(kRecords));
    SetCurrentView(child_);
    object_ = PlaceEmbeddedWorksheet(GetViewPane(child_), nullptr, 0, kPlace);
    ASSERT_NE(object_, 0);
    InvalidateRect(GetViewPane(child_), nullptr, TRUE);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    grid_ = View()->gridObject;
    ASSERT_NE(grid_, nullptr);
    ASSERT_NE(grid_->window, nullptr);
  }
  // The field of the record (1 the first) as python3-dbfread reads the table.
  std::string OnFile(int record, const char* field) {
    const std::string path = (folder_ / "PEOPLE.DBF").string();
    return dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\nr=list(dbfread.DBF(sys.argv[1]))[int(sys.argv[2])-1]\n"
        "print(r[sys.argv[3]], end='')\" " +
        path + " " + std::to_string(record) + " " + field);
  }
  // Tab from the form's fields until the grid has the keyboard: how many Tabs that took, -1 never.
  int TabIntoGrid() {
    for (int tabs = 1; tabs <= 8; ++tabs) {
      SetCurrentView(child_);
      EXPECT_NE(MoveToNextField(), 0);
      UserPumpUntilIdle();
      if (Editor() != nullptr) return tabs;
    }
    return -1;
  }
  GridCellEditWin* Editor() const { return dynamic_cast<GridCellEditWin*>(grid_->cellEditor); }
  static int IndexOf(const VPos* at) { return at != nullptr ? static_cast<int>(at->Index()) : -1; }
  int CurrentColumn() const { return IndexOf(grid_->dataPart->current.first); }
  int CurrentRow() const { return IndexOf(grid_->dataPart->current.second); }
  void Type(const char* text) {
    GridCellEditWin* edit = Editor();
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit->control, text);
  }

  // The index of the object showing the PEOPLE field (1 ID .. 4 GRP), 0 none.
  WORD IndexOf(WORD field) {
    const ViewObjectEntry* entry = FieldObject(MakeFieldId(reporttest::kPeople, field));
    return entry != nullptr ? static_cast<WORD>(entry - View()->pages[0].entries + 1) : WORD{0};
  }
  // The tab chain through the objects in the order given.
  void Chain(const std::vector<WORD>& order) {
    ViewObjectTable& page = View()->pages[0];
    page.tabHead = order.front();
    page.tabTail = order.back();
    for (size_t i = 0; i < order.size(); ++i) {
      ViewObjectEntry& entry = page.entries[order[i] - 1];
      entry.previousTab = static_cast<SHORT>(i > 0 ? order[i - 1] : 0);
      entry.nextTab = i + 1 < order.size() ? order[i + 1] : WORD{0};
    }
  }
  // Tab (Shift+Tab) pressed where the keyboard is.
  void Press(bool shift) {
    if (shift) UserInjectKey(VK_SHIFT, true);
    UserInjectKey(VK_TAB, true);
    UserInjectKey(VK_TAB, false);
    UserPumpUntilIdle();
    if (shift) UserInjectKey(VK_SHIFT, false);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  At Where() {
    SetCurrentView(child_);
    const bool inGrid = Editor() != nullptr && GetFocus() == Editor()->control;
    return At{GetFieldEditContext(GetCurrentViewState()).editedObject, inGrid ? CurrentColumn() : -1,
              inGrid ? CurrentRow() : -1, IdOf(GetCurrentViewState()->currentRecord)};
  }

  WORD object_ = 0;
  Grid* grid_ = nullptr;
};

TEST_F(EmbeddedGridTabbing, TabPastTheLastFieldMakesTheGridsFirstCellCurrentWithTheKeyboard) {
  const ViewObjectEntry* grid = CurrentPageEntry(object_);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(GetEmbeddedLiveGrid(grid), grid_);
  // ID, NAME, AMOUNT and GRP are the form's fields, then the grid.
  EXPECT_EQ(TabIntoGrid(), 5);
  EXPECT_EQ(CurrentColumn(), 0);
  EXPECT_EQ(CurrentRow(), 0);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(GetFocus(), Editor()->control);
  EXPECT_EQ(GetFieldEditContext(GetCurrentViewState()).editedObject, 0) << "the form's edit has ended";
  // With a current cell Tab into the grid steps on from it.
  ASSERT_EQ(EnterGridByTab(grid_), 1);
  UserPumpUntilIdle();
  EXPECT_EQ(CurrentColumn(), 1);
  EXPECT_EQ(CurrentRow(), 0);
  EXPECT_EQ(EnterGridByTab(nullptr), 0);
}

TEST_F(EmbeddedGridTabbing, WhatIsTypedIntoTheGridIsInTheTable) {
  ASSERT_EQ(OnFile(1, "ID"), "1");
  ASSERT_EQ(OnFile(1, "NAME"), "Person 0");
  ASSERT_GT(TabIntoGrid(), 0);
  // The grid's own Tab leaves the ID cell for the NAME cell.
  Type("77");
  SendMessage(Editor()->control, WM_CHAR, '\t', 0);
  UserPumpUntilIdle();
  EXPECT_EQ(OnFile(1, "ID"), "77");
  EXPECT_EQ(CurrentColumn(), 1);
  // Each case types into the current cell, then the form moves on; Tab back into the grid steps
  // one cell on and the arrow down one row, for the next case.
  const struct {
    const char* name;
    int (*leave)();  // how the form moves on with the cell being typed into
    int record;      // the record typed into
    const char* field;
    int column;
    const char* typed;
  } leaves[] = {
      {"the form's commit", [] { return CommitRecord(1, 0); }, 1, "NAME", 1, "Typed in"},
      {"Next Record", [] { return RunRecordStepCommand(IDM_NEXT_RECORD); }, 2, "AMOUNT", 2, "12.5"},
  };
  for (const auto& leave : leaves) {
    SCOPED_TRACE(leave.name);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(CurrentColumn(), leave.column);
    EXPECT_EQ(CurrentRow(), leave.record - 1);
    Type(leave.typed);
    SetCurrentView(child_);
    EXPECT_NE(leave.leave(), 0);
    UserPumpUntilIdle();
    EXPECT_EQ(OnFile(leave.record, leave.field), leave.typed);
    EXPECT_EQ(grid_->cellEditor, nullptr) << "the edit ended with the commit";
    ASSERT_EQ(EnterGridByTab(grid_), 1);
    UserPumpUntilIdle();
    ASSERT_NE(Editor(), nullptr);
    SendMessage(Editor()->control, WM_KEYDOWN, VK_DOWN, 0);
    UserPumpUntilIdle();
  }
  EXPECT_EQ(OnFile(3, "NAME"), "Person 2") << "a record nobody typed into is left alone";
}

// Each walk chains the tab order its own way and takes its steps from the first record, with no
// field being edited: a key, or the grid's last cell made current as Shift+Tab into it makes it.
TEST_F(EmbeddedGridTabbing, ShiftTabComesIntoTheGridAtItsLastCellAndTabLeavesItForTheFormsNextField) {
  const WORD id = IndexOf(1);
  const WORD name = IndexOf(2);
  const WORD amount = IndexOf(3);
  const WORD grp = IndexOf(4);
  ASSERT_TRUE(id && name && amount && grp);
  constexpr int kLastColumn = 3;
  constexpr int kLastRow = kRecords - 1;
  enum Step { kTab, kShiftTab, kToLastCell };
  struct Move {
    Step step;
    At at;
  };
  const struct {
    const char* name;
    std::vector<WORD> chain;
    std::vector<Move> moves;
  } walks[] = {
      {"the grid after the fields",
       {id, name, amount, grp, object_},
       {
           {kShiftTab, {0, -1, -1, 1}},  // nothing is being edited: nothing moves
           {kTab, {id, -1, -1, 1}},
           {kShiftTab, {0, -1, -1, 1}},  // before the first record's first field there is nothing
           {kTab, {id, -1, -1, 1}},
           {kTab, {name, -1, -1, 1}},
           {kTab, {amount, -1, -1, 1}},
           {kTab, {grp, -1, -1, 1}},
           {kTab, {0, 0, 0, 1}},
           {kShiftTab, {grp, -1, -1, 1}},  // before the grid's first cell: the field before the grid
           {kTab, {0, 1, 0, 1}},           // back into the grid, one cell on from where it was
           {kToLastCell, {0, kLastColumn, kLastRow, 1}},
           {kShiftTab, {0, kLastColumn - 1, kLastRow, 1}},
           {kTab, {0, kLastColumn, kLastRow, 1}},
           {kTab, {id, -1, -1, 2}},  // past the grid's last cell: the next record's first field
           {kShiftTab, {0, kLastColumn, kLastRow, 1}},  // and back: the grid's last cell of the record before
       }},
      {"the grid between the fields",
       {id, object_, name, amount, grp},
       {
           {kTab, {id, -1, -1, 1}},
           {kTab, {0, 0, 0, 1}},
           {kShiftTab, {id, -1, -1, 1}},
           {kTab, {0, 1, 0, 1}},
           {kToLastCell, {0, kLastColumn, kLastRow, 1}},
           {kTab, {name, -1, -1, 1}},  // the record stays: the field after the grid
           {kShiftTab, {0, kLastColumn, kLastRow, 1}},
           {kTab, {name, -1, -1, 1}},
           {kTab, {amount, -1, -1, 1}},
       }},
  };
  for (const auto& walk : walks) {
    SCOPED_TRACE(walk.name);
    SetCurrentView(child_);
    if (Editor() != nullptr) {
      ASSERT_NE(CommitGridRecord(0, 0, grid_), 0);
    }
    ASSERT_NE(EndFieldEdit(GetCurrentViewState(), FALSE), 0);
    ASSERT_NE(RunRecordStepCommand(IDM_FIRST_RECORD), 0);
    // The grid comes to the walk with no current cell.
    ResetGridState(1, grid_);
    SetFocus(GetViewPane(child_));
    UserPumpUntilIdle();
    Chain(walk.chain);
    int n = 0;
    for (const Move& move : walk.moves) {
      SCOPED_TRACE(++n);
      if (move.step == kToLastCell) {
        ASSERT_EQ(EnterGridByShiftTab(grid_), 1);
        UserPumpUntilIdle();
      } else {
        Press(move.step == kShiftTab);
      }
      ASSERT_EQ(Where(), move.at);
      if (move.at.column < 0) {
        EXPECT_EQ(grid_->cellEditor, nullptr) << "the grid's edit ended";
      }
    }
  }
}

TEST_F(EmbeddedGridTabbing, WhatIsTypedIntoTheLastCellIsStoredWhenTabLeavesTheGrid) {
  ASSERT_GT(TabIntoGrid(), 0);
  ASSERT_EQ(EnterGridByShiftTab(grid_), 1);
  UserPumpUntilIdle();
  ASSERT_EQ(CurrentRow(), kRecords - 1);
  Type("9");
  Press(false);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(OnFile(kRecords, "GRP"), "9");
  EXPECT_EQ(GetFieldEditContext(GetCurrentViewState()).editedObject, IndexOf(1)) << "the next record's ID";
  EXPECT_EQ(OnFile(kRecords - 1, "GRP"), "2") << "the row before is left alone";
}

// The grid's row of the form's own record saved: the form's field shows the saved value, and its
// pane is to be drawn again at once; a row of another record leaves the form's fields as they were.
TEST_F(EmbeddedGridTabbing, TheFormsFieldsShowWhatTheGridSavedOfTheFormsOwnRecord) {
  const auto shown = [this](WORD field) {
    SetCurrentView(child_);
    FieldObjectData data{0, MakeFieldId(reporttest::kPeople, field), 0};
    BYTE* record = GetCurrentViewState()->currentRecord;
    char text[kObjectTextRoom] = "";
    const HeldRecordRows held(record, 0);
    GetObjectFieldText(&data, &record, text, 0);
    return std::string(text);
  };
  ASSERT_EQ(shown(1), "1");
  ASSERT_GT(TabIntoGrid(), 0);
  ASSERT_EQ(CurrentRow(), 0) << "the form's record's row";
  Type("77");
  UpdateWindow(GetViewPane(child_));
  SendMessage(Editor()->control, WM_CHAR, '\t', 0);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(GetViewPane(child_), &update, FALSE)) << "the form's fields are drawn again";
  UserPumpUntilIdle();
  EXPECT_EQ(OnFile(1, "ID"), "77");
  EXPECT_EQ(shown(1), "77");
  // The NAME cell of the second record's row.
  ASSERT_NE(Editor(), nullptr);
  SendMessage(Editor()->control, WM_KEYDOWN, VK_DOWN, 0);
  UserPumpUntilIdle();
  ASSERT_EQ(CurrentRow(), 1);
  ASSERT_EQ(CurrentColumn(), 1);
  Type("Other");
  SendMessage(Editor()->control, WM_CHAR, '\t', 0);
  UserPumpUntilIdle();
  EXPECT_EQ(OnFile(2, "NAME"), "Other");
  EXPECT_EQ(shown(2), "Person 0");
  EXPECT_EQ(shown(1), "77");
  EXPECT_EQ(IdOf(GetCurrentViewState()->currentRecord), 1U) << "the form stays on its record";
}

}  // namespace

// A form holding an embedded worksheet over a table python3-dbf wrote, used from the keyboard in
// browse: Tab past the form's last field comes into the grid (its first cell current, its editor
// holding the keyboard), and what is typed into the grid's cells is in the table, as
// python3-dbfread reads it, whether the cell is left with the grid's own Tab or the form moves on.
#include <gtest/gtest.h>

#include <string>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "winmgr/grids/grid.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldtabbing.h"
#include "winmgr/views/gridcelledits.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"

namespace {

constexpr int kRecords = 6;
constexpr LongRect kPlace{reporttest::kInch / 4, reporttest::kInch * 9 / 4, reporttest::kInch * 21 / 4,
                          reporttest::kInch * 17 / 4};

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

}  // namespace

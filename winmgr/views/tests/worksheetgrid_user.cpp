// The worksheet's grid over a python3-dbf table of 60 people, used as a user would through its own
// window: a line down from the grid's own scroll bar shows the second record at the top, the last
// row stops at the horizontal bar, the grid takes the keyboard when the worksheet shows and when it
// is pressed, a press on a row makes it current and the arrow keys step on from there (bringing it
// into sight), Page Down pages the rows, Tab steps along the row; a text typed
// into a cell's editor is in the table, as python3-dbfread reads it, once the cell is left. The
// vertical bar's thumb follows the rows; on a table of 20 people Select All then Duplicate shows the
// copies below the records, painted, and the rows scroll back over them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/views/gridcelledits.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"

namespace {

constexpr int kPeople = 60;

class WorksheetGrid : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(OpenPeople(People()));
    grid_ = ShowWorksheetGrid();
    ASSERT_NE(grid_, nullptr);
    rows_ = grid_->rowHeaders[0];
    data_ = grid_->dataPanes[0];
    ASSERT_NE(rows_, nullptr);
    ASSERT_NE(data_, nullptr);
  }
  virtual int People() const { return kPeople; }
  int RowPixels() const { return PaneItemExtent(*rows_, *rows_->firstVisible); }
  int InSight() const { return (data_->rect.bottom - data_->rect.top) / RowPixels(); }
  // A scroll message from the grid's own vertical bar.
  void Scroll(WORD code, WORD thumb = 0) {
    SendMessage(grid_->window, WM_VSCROLL, MAKEWPARAM(code, thumb),
                reinterpret_cast<LPARAM>(grid_->scrollBars[2]->control));
    UserPumpUntilIdle();
  }
  // The vertical thumb as the bar itself answers it.
  int Thumb() const { return GetScrollPos(grid_->scrollBars[2]->control, SB_CTL); }
  // The row at the place from the top holds more than one colour: its cells' text is drawn.
  bool Painted(int row) {
    const std::vector<COLORREF> band = RowBand(row);
    for (const COLORREF pixel : band)
      if (pixel != band.front()) return true;
    return false;
  }
  LONG TopRecordId() const {
    return RecordItemRecordId(*dynamic_cast<const RecordItem*>(rows_->firstVisible));
  }
  // The pixels inside the data pane's row at the row's place from the top (0 the first in sight), as
  // the screen holds them: the lines between the rows, where the current cell's outline may reach,
  // are left out.
  std::vector<COLORREF> RowBand(int row) {
    std::vector<COLORREF> band;
    HDC dc = GetDC(grid_->window);
    const int top = data_->rect.top + row * RowPixels();
    for (int y = top + 2; y < top + RowPixels() - 2; ++y)
      for (int x = data_->rect.left + 2; x < data_->rect.left + 120; ++x) band.push_back(GetPixel(dc, x, y));
    ReleaseDC(grid_->window, dc);
    return band;
  }
  void Press(int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    SendMessage(grid_->window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(grid_->window, WM_LBUTTONUP, 0, at);
    UserPumpUntilIdle();
  }
  // The NAME of the record (1 the first) as python3-dbfread reads the table.
  std::string NameOnFile(int record) {
    const std::string path = (folder_ / "PEOPLE.DBF").string();
    return dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\nr=list(dbfread.DBF(sys.argv[1]))[int(sys.argv[2])-1]\n"
        "print(r['NAME'], end='')\" " +
        path + " " + std::to_string(record));
  }
  int RowTop(int row) const { return data_->rect.top + row * PaneItemExtent(*rows_, *rows_->firstVisible); }
  DWORD CurrentRow() const {
    const VPos* row = grid_->dataPart->current.second;
    return row != nullptr ? row->Index() : static_cast<DWORD>(-1);
  }
  Grid* grid_ = nullptr;
  GridPane* rows_ = nullptr;
  GridPane* data_ = nullptr;
};

TEST_F(WorksheetGrid, ALineDownFromItsOwnBarShowsTheSecondRecordAtTheTop) {
  const std::vector<COLORREF> second = RowBand(1);
  const std::vector<COLORREF> first = RowBand(0);
  ASSERT_NE(first, second) << "the first row carries the current cell's mark";
  HWND bar = grid_->scrollBars[2]->control;
  ASSERT_NE(bar, nullptr);
  SendMessage(grid_->window, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar));
  UserPumpUntilIdle();
  EXPECT_EQ(rows_->firstVisible->Index(), 1u);
  EXPECT_EQ(RowBand(0), second) << "the second record is drawn where the first stood";
  // The window's own DC is left clipped to nothing of the scroll.
  HDC dc = GetDC(grid_->window);
  RECT box{};
  GetClipBox(dc, &box);
  ReleaseDC(grid_->window, dc);
  RECT client{};
  GetClientRect(grid_->window, &client);
  EXPECT_EQ(box.left, client.left);
  EXPECT_EQ(box.top, client.top);
  EXPECT_EQ(box.right, client.right);
  EXPECT_EQ(box.bottom, client.bottom);
}

TEST_F(WorksheetGrid, TheLastRowStopsAtTheHorizontalBar) {
  ASSERT_GT((data_->rect.bottom - data_->rect.top) % RowPixels(), 0) << "the last row shows in part";
  HWND bar = grid_->scrollBars[0]->control;
  ASSERT_NE(bar, nullptr);
  RECT place{};
  GetWindowRect(bar, &place);
  POINT corner{place.left, place.top};
  ScreenToClient(grid_->window, &corner);
  ASSERT_GE(corner.y, data_->rect.bottom);
  InvalidateRect(grid_->window, nullptr, FALSE);
  UserPumpUntilIdle();
  HDC dc = GetDC(grid_->window);
  // Down the bar under the first column the bar's own colours, as beyond the columns: no cell white.
  const int y = corner.y + (place.bottom - place.top) / 2;
  const int underCells = data_->rect.left + 40;
  const int beyond = data_->rect.left + 400;
  EXPECT_EQ(GetPixel(dc, underCells, y), GetPixel(dc, beyond, y));
  EXPECT_NE(GetPixel(dc, underCells, y), RGB(255, 255, 255));
  ReleaseDC(grid_->window, dc);
}

TEST_F(WorksheetGrid, TwoColumnsDraggedInTheHeadingsShowTheirCellsSelectedDownEveryRowInSight) {
  GridPane* columns = grid_->columnHeaders[0];
  ASSERT_NE(columns, nullptr);
  ASSERT_NE(columns->firstVisible, nullptr);
  const int firstWidth = PaneItemExtent(*columns, *columns->firstVisible);
  VPos* second = columns->firstVisible->ClonePosition();
  ASSERT_NE(second, nullptr);
  second->StepNext();
  const int secondWidth = PaneItemExtent(*columns, *second);
  delete second;
  const int y = (columns->rect.top + columns->rect.bottom) / 2;
  const LPARAM from = MAKELPARAM(columns->rect.left + firstWidth / 2, y);
  const LPARAM to = MAKELPARAM(columns->rect.left + firstWidth + secondWidth / 2, y);
  SendMessage(grid_->window, WM_LBUTTONDOWN, MK_LBUTTON, from);
  SendMessage(grid_->window, WM_MOUSEMOVE, MK_LBUTTON, to);
  SendMessage(grid_->window, WM_LBUTTONUP, 0, to);
  UserPumpUntilIdle();
  const ItemRange& block = grid_->dataPart->selection;
  ASSERT_NE(block.top, nullptr) << "the block reaches along the rows";
  ASSERT_NE(block.bottom, nullptr);
  EXPECT_EQ(block.left->Index(), 0U);
  EXPECT_EQ(block.right->Index(), 1U);
  EXPECT_EQ(block.top->Index(), 0U) << "from the first record";
  EXPECT_EQ(block.bottom->Index(), static_cast<DWORD>(People() - 1)) << "to the last";
  InvalidateRect(grid_->window, nullptr, FALSE);
  UserPumpUntilIdle();
  HDC dc = GetDC(grid_->window);
  const int left = data_->rect.left;
  for (int row : {1, InSight() - 1}) {
    SCOPED_TRACE(row);
    const int top = data_->rect.top + row * RowPixels() + 2;
    EXPECT_EQ(GetPixel(dc, left + 2, top), RGB(0, 0, 0)) << "the first column's cell, inverted";
    EXPECT_EQ(GetPixel(dc, left + firstWidth + 2, top), RGB(0, 0, 0)) << "the second's";
    EXPECT_EQ(GetPixel(dc, left + firstWidth + secondWidth + 2, top), RGB(255, 255, 255)) << "the third's";
  }
  ReleaseDC(grid_->window, dc);
}

TEST_F(WorksheetGrid, TheGridTakesTheKeyboardWhenShownAndWhenPressed) {
  EXPECT_EQ(GetFocus(), grid_->window) << "shown in the view that had the keyboard";
  SetFocus(nullptr);
  const int middle = data_->rect.left + 25;
  Press(middle, data_->rect.top + 9 * RowPixels() + RowPixels() / 2);
  EXPECT_EQ(CurrentRow(), 9u) << "the tenth row is current";
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == grid_->window || IsChild(grid_->window, focus));
  const struct {
    WORD key;
    DWORD row;
  } steps[] = {{VK_DOWN, 10}, {VK_DOWN, 11}, {VK_UP, 10}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.row);
    SendMessage(GetFocus(), WM_KEYDOWN, step.key, 0);
    UserPumpUntilIdle();
    EXPECT_EQ(CurrentRow(), step.row);
  }
  // Page Down pages the rows as the bar's page area does; the current cell stays on its record.
  const int inSight = (data_->rect.bottom - data_->rect.top) / RowPixels();
  SendMessage(GetFocus(), WM_KEYDOWN, VK_NEXT, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(rows_->firstVisible->Index(), static_cast<DWORD>(inSight));
  EXPECT_EQ(CurrentRow(), 10u);
  // An arrow brings the current cell back into sight, a line at a time: it shows at the top.
  SendMessage(GetFocus(), WM_KEYDOWN, VK_UP, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(CurrentRow(), 9u);
  EXPECT_EQ(rows_->firstVisible->Index(), 9u);
  // Down from the last whole row in sight: the rows move a line and the new row shows whole.
  const DWORD last = 9 + static_cast<DWORD>(inSight) - 1;
  Press(middle, data_->rect.top + (inSight - 1) * RowPixels() + RowPixels() / 2);
  ASSERT_EQ(CurrentRow(), last);
  SendMessage(GetFocus(), WM_KEYDOWN, VK_DOWN, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(CurrentRow(), last + 1);
  EXPECT_EQ(rows_->firstVisible->Index(), 10u);
}

TEST_F(WorksheetGrid, ATextTypedIntoACellIsInTheTableOnceTheCellIsLeft) {
  // The NAME column is the second: ID's width in.
  const ValueItem* id = grid_->axisParts[0]->ItemAt(*grid_->columnHeaders[0]->firstVisible);
  ASSERT_NE(id, nullptr);
  const int name = data_->rect.left + ItemPixels(*id) + 10;
  ASSERT_EQ(NameOnFile(5), "Person 4");
  const struct {
    const char* name;
    WORD key;  // how the cell is left: a key down, or a character
    UINT message;
    DWORD row;  // the row current afterwards
  } leaves[] = {
      {"the arrow down", VK_DOWN, WM_KEYDOWN, 5},
      {"Enter", '\r', WM_CHAR, 5},
      {"the arrow up", VK_UP, WM_KEYDOWN, 3},
  };
  for (const auto& leave : leaves) {
    SCOPED_TRACE(leave.name);
    Press(name, RowTop(4) + 5);
    ASSERT_EQ(CurrentRow(), 4u);
    auto* edit = dynamic_cast<GridCellEditWin*>(grid_->cellEditor);
    ASSERT_NE(edit, nullptr) << "the current cell has its editor";
    EXPECT_EQ(GetFocus(), edit->control);
    char shown[64] = {};
    GetWindowText(edit->control, shown, sizeof shown);
    const std::string typed = std::string("Typed ") + leave.name;
    SetWindowText(edit->control, typed.c_str());
    SendMessage(edit->control, leave.message, leave.key, 0);
    UserPumpUntilIdle();
    EXPECT_EQ(NameOnFile(5), typed) << "was " << shown;
    if (leave.message == WM_KEYDOWN) {
      EXPECT_EQ(CurrentRow(), leave.row);
    }
  }
  // Esc puts the text back: leaving the cell then stores nothing.
  Press(name, RowTop(4) + 5);
  auto* edit = dynamic_cast<GridCellEditWin*>(grid_->cellEditor);
  ASSERT_NE(edit, nullptr);
  SetWindowText(edit->control, "Never stored");
  SendMessage(edit->control, WM_CHAR, 27, 0);
  SendMessage(edit->control, WM_KEYDOWN, VK_DOWN, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(NameOnFile(5), "Typed the arrow up");
  EXPECT_EQ(NameOnFile(6), "Person 5") << "the next record is left alone";
  // A cell being typed into when the form is shown again keeps what was typed.
  Press(name, RowTop(4) + 5);
  edit = dynamic_cast<GridCellEditWin*>(grid_->cellEditor);
  ASSERT_NE(edit, nullptr);
  SetWindowText(edit->control, "Before the form");
  ASSERT_EQ(SwitchView(0, NthView(Document(), 1), FALSE), 1);
  UserPumpUntilIdle();
  EXPECT_EQ(NameOnFile(5), "Before the form");
  EXPECT_EQ(grid_->cellEditor, nullptr);
}

TEST_F(WorksheetGrid, TabStepsAlongTheRowFromACellPressed) {
  Press(data_->rect.left + 10, RowTop(4) + 5);
  ASSERT_EQ(CurrentRow(), 4u);
  const VPos* column = grid_->dataPart->current.first;
  ASSERT_NE(column, nullptr);
  ASSERT_EQ(column->Index(), 0u);
  for (const DWORD expected : {1u, 2u}) {
    SendMessage(grid_->window, WM_CHAR, '\t', 0);
    UserPumpUntilIdle();
    ASSERT_NE(grid_->dataPart->current.first, nullptr);
    EXPECT_EQ(grid_->dataPart->current.first->Index(), expected);
    EXPECT_EQ(CurrentRow(), 4u) << "on the same record";
  }
}

TEST_F(WorksheetGrid, ACellPressedInDesignOrPreviewGetsNoEditor) {
  const int name = data_->rect.left + 30;
  for (const WORD mode : {kViewModeDesign, kViewModePreview}) {
    SCOPED_TRACE(mode);
    SetCurrentView(child_);
    const WORD kept = State()->modeWord;
    State()->modeWord |= mode;
    Press(name, RowTop(2) + 5);
    SetCurrentView(child_);
    EXPECT_EQ(grid_->cellEditor, nullptr);
    State()->modeWord = kept;
  }
  Press(name, RowTop(2) + 5);
  EXPECT_NE(dynamic_cast<GridCellEditWin*>(grid_->cellEditor), nullptr) << "in browse it has one";
}

TEST_F(WorksheetGrid, ATextTheFieldRefusesKeepsTheCellAndItsEditor) {
  const ValueItem* id = grid_->axisParts[0]->ItemAt(*grid_->columnHeaders[0]->firstVisible);
  ASSERT_NE(id, nullptr);
  Press(data_->rect.left + ItemPixels(*id) + 10, RowTop(4) + 5);
  auto* edit = dynamic_cast<GridCellEditWin*>(grid_->cellEditor);
  ASSERT_NE(edit, nullptr);
  ResetShownMessages();
  SetWindowText(edit->control, "A name far longer than its field");
  SendMessage(edit->control, WM_KEYDOWN, VK_DOWN, 0);
  UserPumpUntilIdle();
  EXPECT_GE(GetShownMessageCount(), 1) << "the user is told";
  EXPECT_EQ(CurrentRow(), 4u) << "the cell is not left";
  EXPECT_EQ(grid_->cellEditor, edit);
  EXPECT_EQ(NameOnFile(5), "Person 4");
  ResetShownMessages();
}

TEST_F(WorksheetGrid, AGridMadeTallerOnItsLastPageShowsTheLastPageWhole) {
  const int inSight = (data_->rect.bottom - data_->rect.top) / RowPixels();
  SetFocus(grid_->window);
  SendMessage(grid_->window, WM_KEYDOWN, VK_NEXT, 0);
  SendMessage(grid_->window, WM_KEYDOWN, VK_NEXT, 0);
  UserPumpUntilIdle();
  const DWORD lastPage = rows_->firstVisible->Index();
  ASSERT_GT(lastPage, 0u);
  RECT client{};
  GetClientRect(grid_->window, &client);
  SetWindowPos(grid_->window, nullptr, 0, 0, client.right, client.bottom + 5 * RowPixels(),
               SWP_NOZORDER | SWP_NOMOVE);
  UserPumpUntilIdle();
  const int nowInSight = (data_->rect.bottom - data_->rect.top) / RowPixels();
  EXPECT_GT(nowInSight, inSight);
  EXPECT_EQ(rows_->firstVisible->Index(), lastPage - static_cast<DWORD>(nowInSight - inSight))
      << "the rows move down by what the pane grew";
  // A grid on its first page keeps it.
  SendMessage(grid_->window, WM_VSCROLL, SB_THUMBPOSITION,
              reinterpret_cast<LPARAM>(grid_->scrollBars[2]->control));
  UserPumpUntilIdle();
  ASSERT_EQ(rows_->firstVisible->Index(), 0u);
  SetWindowPos(grid_->window, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOMOVE);
  UserPumpUntilIdle();
  EXPECT_EQ(rows_->firstVisible->Index(), 0u);
}

TEST_F(WorksheetGrid, TheCellsEditorFollowsAScrollAndHidesWhenItsCellLeaves) {
  Press(data_->rect.left + 30, RowTop(2) + 5);
  auto* edit = dynamic_cast<GridCellEditWin*>(grid_->cellEditor);
  ASSERT_NE(edit, nullptr);
  auto top = [&] {
    RECT place{};
    GetWindowRect(edit->control, &place);
    POINT corner{place.left, place.top};
    ScreenToClient(grid_->window, &corner);
    return static_cast<int>(corner.y);
  };
  const int before = top();
  HWND bar = grid_->scrollBars[2]->control;
  SendMessage(grid_->window, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar));
  UserPumpUntilIdle();
  EXPECT_EQ(top(), before - RowPixels()) << "a line up with its cell";
  EXPECT_TRUE(edit->editor->active);
  for (int i = 0; i < 3; ++i)
    SendMessage(grid_->window, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar));
  UserPumpUntilIdle();
  EXPECT_FALSE(edit->editor->active) << "its cell left the pane";
  EXPECT_LT(top(), 0) << "moved out of the window";
  SendMessage(grid_->window, WM_VSCROLL, SB_THUMBPOSITION, reinterpret_cast<LPARAM>(bar));
  UserPumpUntilIdle();
  EXPECT_TRUE(edit->editor->active) << "back in sight";
  EXPECT_EQ(top(), before);
}

TEST_F(WorksheetGrid, TheVerticalThumbFollowsTheRows) {
  int low = -1;
  int high = -1;
  GetScrollRange(grid_->scrollBars[2]->control, SB_CTL, &low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, kPaneScrollRange);
  EXPECT_EQ(Thumb(), 0);
  const struct {
    const char* step;
    WORD code;
    WORD thumb;
  } steps[] = {
      {"three lines down", SB_LINEDOWN, 0},
      {"a page down", SB_PAGEDOWN, 0},
      {"the thumb to the middle", SB_THUMBPOSITION, 50},
      {"a line up", SB_LINEUP, 0},
      {"the thumb to the top", SB_THUMBPOSITION, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    for (int i = 0; i < (step.code == SB_LINEDOWN ? 3 : 1); ++i) Scroll(step.code, step.thumb);
    const DWORD first = rows_->firstVisible->Index();
    EXPECT_EQ(Thumb(), static_cast<int>(first * kPaneScrollRange / kPeople))
        << "row " << first << " at the top";
  }
  Scroll(SB_THUMBPOSITION, 50);
  EXPECT_EQ(rows_->firstVisible->Index(), static_cast<DWORD>(kPeople / 2)) << "the thumb half way";
  EXPECT_EQ(Thumb(), 50);
  // The keyboard's Page Down moves the thumb as well.
  Scroll(SB_THUMBPOSITION, 0);
  SetFocus(grid_->window);
  SendMessage(grid_->window, WM_KEYDOWN, VK_NEXT, 0);
  UserPumpUntilIdle();
  ASSERT_GT(rows_->firstVisible->Index(), 0u);
  EXPECT_EQ(Thumb(), static_cast<int>(rows_->firstVisible->Index() * kPaneScrollRange / kPeople));
}

// A table of fewer records than the grid shows at once.
class ShortWorksheetGrid : public WorksheetGrid {
 protected:
  int People() const override { return 20; }
};

TEST_F(ShortWorksheetGrid, TheCopiesOfADuplicateAreRowsTheGridPaintsAndScrollsBackFrom) {
  const int records = People();
  ASSERT_GT(InSight(), records);
  ASSERT_LT(InSight(), 2 * records);
  SetFocus(grid_->window);
  SendMessage(child_, WM_COMMAND, IDM_SELECT_ALL, 0);
  UserPumpUntilIdle();
  SendMessage(child_, WM_COMMAND, IDM_DUPLICATE_RECORD, 0);
  UserPumpUntilIdle();
  LONG count = 0;
  ASSERT_TRUE(GetViewRecordCount(&count, FALSE));
  ASSERT_EQ(count, 2 * records);
  // The last page shows: some of the records, then every copy down to the pane's foot.
  const DWORD first = rows_->firstVisible->Index();
  EXPECT_EQ(first, static_cast<DWORD>(2 * records - InSight()));
  EXPECT_EQ(TopRecordId(), static_cast<LONG>(first) + 1);
  EXPECT_EQ(Thumb(), static_cast<int>(first * kPaneScrollRange / (2 * records)));
  InvalidateRect(grid_->window, nullptr, TRUE);
  UserPumpUntilIdle();
  for (int row = 0; row < InSight(); ++row) {
    SCOPED_TRACE(first + row);
    EXPECT_TRUE(Painted(row)) << "a row with its cells' text";
  }
  // The rows scroll back over the copies to the records before them.
  Scroll(SB_THUMBPOSITION, 0);
  EXPECT_EQ(rows_->firstVisible->Index(), 0u);
  EXPECT_EQ(TopRecordId(), 1);
  EXPECT_EQ(Thumb(), 0);
  Scroll(SB_PAGEDOWN);
  Scroll(SB_LINEUP);
  const DWORD back = rows_->firstVisible->Index();
  EXPECT_EQ(back, first - 1) << "the last page, then a line up";
  EXPECT_EQ(TopRecordId(), static_cast<LONG>(back) + 1);
}

}  // namespace

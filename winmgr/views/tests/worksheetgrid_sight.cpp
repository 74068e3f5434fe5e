// The worksheet's grid over a python3-dbf table of 60 records with more columns than its pane shows,
// used through its own window: every cell that Tab, Shift+Tab, Enter in a block or an arrow steps to
// is scrolled into sight, across and down, and a step that stays where it is scrolls nothing.
#include <gtest/gtest.h>

#include <string>

#include "winmgr/grids/grid.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

constexpr int kRecords = 60;
constexpr int kWideFields = 16;

// Sixteen character fields after the id, each named as long as a field name may be (WIDEFIELDA on).
std::string FieldList() {
  std::string fields = "ID N(6,0)";
  for (int i = 0; i < kWideFields; ++i)
    fields += "; WIDEFIELD" + std::string(1, static_cast<char>('A' + i)) + " C(8)";
  return fields;
}

std::string Rows() {
  return "[(i+1,)+tuple('r%dc%d' % (i, k) for k in range(" + std::to_string(kWideFields) +
         ")) for i in range(" + std::to_string(kRecords) + ")]";
}

class WorksheetSight : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(OpenWrittenTable("WIDE.DBF", FieldList(), Rows()));
    grid_ = ShowWorksheetGrid();
    ASSERT_NE(grid_, nullptr);
    columns_ = grid_->columnHeaders[0];
    rows_ = grid_->rowHeaders[0];
    data_ = grid_->dataPanes[0];
    ASSERT_NE(columns_, nullptr);
    ASSERT_NE(rows_, nullptr);
    ASSERT_NE(data_, nullptr);
  }
  void TearDown() override {
    if (GetKeyState(VK_SHIFT) < 0) UserInjectKey(VK_SHIFT, false);
    UserPumpUntilIdle();
    ReportWindow::TearDown();
  }
  int RowPixels() const { return PaneItemExtent(*rows_, *rows_->firstVisible); }
  int RowsInSight() const { return (data_->rect.bottom - data_->rect.top) / RowPixels(); }
  void Press(int x, int y, WPARAM keys = MK_LBUTTON) {
    const LPARAM at = MAKELPARAM(x, y);
    SendMessage(grid_->window, WM_LBUTTONDOWN, keys, at);
    SendMessage(grid_->window, WM_LBUTTONUP, keys & ~static_cast<WPARAM>(MK_LBUTTON), at);
    UserPumpUntilIdle();
  }
  // A press in the middle of the first column of the row's place from the top (0 the first shown).
  void PressRow(int row, WPARAM keys = MK_LBUTTON) {
    Press(data_->rect.left + 10, data_->rect.top + row * RowPixels() + RowPixels() / 2, keys);
  }
  void Key(WPARAM key) {
    SendMessage(grid_->window, WM_KEYDOWN, key, 0);
    UserPumpUntilIdle();
  }
  void Char(WPARAM key) {
    SendMessage(grid_->window, WM_CHAR, key, 0);
    UserPumpUntilIdle();
  }
  DWORD Column() const { return grid_->dataPart->current.first->Index(); }
  DWORD Row() const { return grid_->dataPart->current.second->Index(); }
  // Whether the current cell lies whole inside the data pane, as drawn from its headers' first items.
  ::testing::AssertionResult CurrentCellShows() const {
    const ItemPair& cell = grid_->dataPart->current;
    if (cell.first == nullptr || cell.second == nullptr)
      return ::testing::AssertionFailure() << "no current cell";
    const ItemRange one{cell.first, cell.second, cell.first, cell.second};
    RECT shown{};
    const int width = data_->rect.right - data_->rect.left;
    const int height = data_->rect.bottom - data_->rect.top;
    if (GetRangeRect(one, &shown, TRUE, *data_) && shown.left >= 0 && shown.top >= 0 &&
        shown.right <= width && shown.bottom <= height)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "cell (" << Column() << ", " << Row() << ") at " << shown.left << "," << shown.top << "-"
           << shown.right << "," << shown.bottom << " in a pane of " << width << " by " << height
           << ", first column " << columns_->firstVisible->Index() << ", first row "
           << rows_->firstVisible->Index();
  }
  Grid* grid_ = nullptr;
  GridPane* columns_ = nullptr;
  GridPane* rows_ = nullptr;
  GridPane* data_ = nullptr;
};

TEST_F(WorksheetSight, TabAndShiftTabAlongTheRowKeepTheCurrentCellInSight) {
  PressRow(2);
  ASSERT_EQ(Column(), 0u);
  ASSERT_EQ(Row(), 2u);
  const DWORD last = grid_->axisParts[0]->ItemCount() - 1;
  ASSERT_EQ(last, static_cast<DWORD>(kWideFields));
  bool scrolled = false;
  for (DWORD column = 1; column <= last; ++column) {
    Char('\t');
    ASSERT_EQ(Column(), column);
    EXPECT_EQ(Row(), 2u);
    EXPECT_TRUE(CurrentCellShows());
    scrolled = scrolled || columns_->firstVisible->Index() > 0;
  }
  EXPECT_TRUE(scrolled) << "the last column lies past the pane's right edge";
  // Past the last column: the first of the next row, the columns back at their start.
  Char('\t');
  EXPECT_EQ(Column(), 0u);
  EXPECT_EQ(Row(), 3u);
  EXPECT_TRUE(CurrentCellShows());
  EXPECT_EQ(columns_->firstVisible->Index(), 0u);
  // Shift+Tab goes back to the last column of the row before, which is brought back into sight.
  UserInjectKey(VK_SHIFT, true);
  UserPumpUntilIdle();
  Char('\t');
  EXPECT_EQ(Column(), last);
  EXPECT_EQ(Row(), 2u);
  EXPECT_TRUE(CurrentCellShows());
  for (DWORD column = last; column-- > 0;) {
    Char('\t');
    ASSERT_EQ(Column(), column);
    EXPECT_TRUE(CurrentCellShows());
  }
  UserInjectKey(VK_SHIFT, false);
  UserPumpUntilIdle();
  EXPECT_EQ(columns_->firstVisible->Index(), 0u);
}

TEST_F(WorksheetSight, TabPastTheLastRowInSightScrollsTheRowsALine) {
  const int inSight = RowsInSight();
  ASSERT_LT(inSight, kRecords);
  PressRow(inSight - 1);
  const DWORD row = Row();
  ASSERT_EQ(row, static_cast<DWORD>(inSight - 1));
  for (DWORD column = 0; column < static_cast<DWORD>(kWideFields); ++column) Char('\t');
  ASSERT_EQ(Row(), row);
  Char('\t');
  EXPECT_EQ(Row(), row + 1);
  EXPECT_EQ(Column(), 0u);
  EXPECT_TRUE(CurrentCellShows());
  EXPECT_EQ(rows_->firstVisible->Index(), 1u) << "one line down, no more";
}

TEST_F(WorksheetSight, TheArrowsKeepTheCurrentCellInSightBothWays) {
  PressRow(0);
  const DWORD last = grid_->axisParts[0]->ItemCount() - 1;
  const struct {
    WORD key;
    int count;
    DWORD column;
    DWORD row;
  } steps[] = {
      {VK_RIGHT, static_cast<int>(last), last, 0},
      {VK_DOWN, RowsInSight() + 3, last, static_cast<DWORD>(RowsInSight() + 3)},
      {VK_LEFT, static_cast<int>(last), 0, static_cast<DWORD>(RowsInSight() + 3)},
      {VK_UP, RowsInSight() + 3, 0, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    for (int i = 0; i < step.count; ++i) {
      Key(step.key);
      ASSERT_TRUE(CurrentCellShows()) << "after " << i + 1;
    }
    EXPECT_EQ(Column(), step.column);
    EXPECT_EQ(Row(), step.row);
  }
  EXPECT_EQ(columns_->firstVisible->Index(), 0u);
  EXPECT_EQ(rows_->firstVisible->Index(), 0u);
}

TEST_F(WorksheetSight, EnterWalksABlockThatReachesPastThePaneAndEachCellShows) {
  const int inSight = RowsInSight();
  // A block from the first cell down past the rows in sight, two columns wide: the first press, then
  // the bar's lines down and a Shift press on the second column of the last row shown.
  PressRow(0);
  HWND bar = grid_->scrollBars[2]->control;
  ASSERT_NE(bar, nullptr);
  for (int i = 0; i < 4; ++i)
    SendMessage(grid_->window, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar));
  UserPumpUntilIdle();
  ASSERT_EQ(rows_->firstVisible->Index(), 4u);
  const GridPane& columns = *columns_;
  const int second = data_->rect.left + PaneItemExtent(columns, *columns.firstVisible) + 10;
  Press(second, data_->rect.top + (inSight - 1) * RowPixels() + RowPixels() / 2, MK_LBUTTON | MK_SHIFT);
  const ItemRange& block = grid_->dataPart->selection;
  ASSERT_NE(block.bottom, nullptr);
  const DWORD bottom = block.bottom->Index();
  ASSERT_EQ(bottom, static_cast<DWORD>(inSight + 3));
  ASSERT_EQ(block.right->Index(), 1u);
  // The first Enter opens the editor where the cell is; the cell stays out of sight above.
  Char('\r');
  EXPECT_EQ(Row(), 0u);
  // Then down the first column, up to the second column's top, and down it.
  for (DWORD step = 1; step <= 2 * (bottom + 1) - 1; ++step) {
    Char('\r');
    const DWORD column = step <= bottom ? 0u : 1u;
    const DWORD row = step <= bottom ? step : step - bottom - 1;
    ASSERT_EQ(Column(), column) << "step " << step;
    ASSERT_EQ(Row(), row) << "step " << step;
    ASSERT_TRUE(CurrentCellShows()) << "step " << step;
  }
}

}  // namespace

// The grid's columns, rows and cells driven through its messages: widths, appending, inserting and
// deleting rows, cell texts and 32-bit values, the current cell's moves, fonts and text extents.
#include <gtest/gtest.h>

#include <cstring>

#include "resource/framework/tests/grid_support.h"

namespace {

using gridtest::GridTest;
using gridtest::kRowHeight;

// Each test builds its own grid with MakeGrid, sends it messages and checks both the answer and
// the state left behind. The messages that read or write a cell name no row or column: they act on
// the current cell, so a test first moves there and then sends. State builds up from one send to
// the next, which makes the order of the lines inside a test part of what it checks.
class GridCellsTest : public GridTest {};

TEST_F(GridCellsTest, ClassIsRegisteredOnceWithItsStyles) {
  MakeGrid();
  // The grid window exists by now, so its class is registered already; asking again must still
  // answer true.
  EXPECT_TRUE(RegisterGridClass());
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(nullptr, kGridClass, &wc));
  EXPECT_EQ(wc.style & (CS_CLASSDC | CS_DBLCLKS), static_cast<UINT>(CS_CLASSDC | CS_DBLCLKS));
  EXPECT_EQ(wc.cbWndExtra, 4);
  const RECT none{0, 0, 10, 10};
  EXPECT_EQ(CreateGridWindow(nullptr, &none, 0), nullptr);
  EXPECT_EQ(CreateGridWindow(parent, nullptr, 0), nullptr);
}

TEST_F(GridCellsTest, LastColumnTakesTheRestOfTheWidth) {
  // The first two columns end at x = 100 + 50 = 150, where the third begins. Its width of -1
  // stands for whatever is left up to the client's right edge.
  MakeGrid({{100, "Field Name"}, {50, "Type"}, {-1, "Options"}}, 2);
  RECT client{};
  GetClientRect(grid, &client);
  GoTo(0, 2);
  Send(kGridShowCurrent, 0);
  RECT edit{};
  GetWindowRect(Edit(), &edit);
  // Two points are passed so that both corners of the rectangle go from screen to client
  // coordinates.
  MapWindowPoints(nullptr, grid, reinterpret_cast<POINT*>(&edit), 2);
  // The editor covers the cell inside its left and top lines.
  EXPECT_EQ(edit.left, 151);
  EXPECT_EQ(edit.right, client.right);
  EXPECT_EQ(edit.bottom - edit.top, kRowHeight - 1);
}

TEST_F(GridCellsTest, AppendedRowBecomesCurrentInTheFirstColumn) {
  // The way a step list fills itself: append, set column 0, next column, set column 1, append ...
  MakeGrid({{100, "Step"}, {100, "Text"}}, 0);
  Send(kGridClearRows, 1);
  EXPECT_EQ(Send(kGridAppendRow, 0), 0);
  Send(kGridSetCellText, 2, reinterpret_cast<LPARAM>("a"));
  EXPECT_EQ(Send(kGridNextColumn), 1);
  Send(kGridSetCellText, 2, reinterpret_cast<LPARAM>("b"));
  // The answer tells whether the column moved: 1 on the way to column 1, 0 here because there is
  // no third column. A filling loop can take the 0 as its sign to append the next row.
  EXPECT_EQ(Send(kGridNextColumn), 0);
  // Appending answers the new row's index, counted from 0, and puts the column back to 0 although
  // it stood at 1.
  EXPECT_EQ(Send(kGridAppendRow, 0), 1);
  EXPECT_EQ(Current(), std::make_pair(1, 0));
  Send(kGridSetCellText, 2, reinterpret_cast<LPARAM>("c"));
  EXPECT_EQ(Send(kGridRowCount), 2);
  EXPECT_EQ(Text(0, 0), "a");
  EXPECT_EQ(Text(0, 1), "b");
  EXPECT_EQ(Text(1, 0), "c");
  EXPECT_EQ(Text(1, 1), "");
}

TEST_F(GridCellsTest, CurrentCellMessagesAnswerThePreviousPlace) {
  MakeGrid({{80, "A"}, {80, "B"}, {80, "C"}}, 4);
  struct Case {
    UINT message;
    WPARAM wParam;
    LRESULT answer;
    int row, column;  // afterwards
  };
  // The cases run in order on one grid, so each starts from the place the one before left. Setting
  // a row or column answers the old index, while the next and first messages answer 1 for done and
  // 0 for no move.
  const Case cases[] = {
      {kGridSetRow, 2, 0, 2, 0},
      {kGridSetColumn, 1, 0, 2, 1},
      {kGridSetRow, static_cast<WPARAM>(-1), 2, 2, 1},  // reads
      {kGridSetColumn, static_cast<WPARAM>(-2), 1, 2, 1},
      {kGridSetColumn, 0xFFFF, 1, 2, 1},  // a 16-bit -1 reads too
      {kGridSetRow, 9, 2, 2, 1},          // no such row: nothing moves
      {kGridSetColumn, 3, 1, 2, 1},
      {kGridNextRow, 0, 1, 3, 1},
      {kGridNextRow, 0, 0, 3, 1},  // already on the last row
      {kGridNextColumn, 0, 1, 3, 2},
      {kGridNextColumn, 0, 0, 3, 2},
      {kGridFirstRow, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.message, c.wParam, 1), c.answer) << c.message << " " << c.wParam;
    EXPECT_EQ(Current(), std::make_pair(c.row, c.column)) << c.message << " " << c.wParam;
  }
  // Moves made by messages are the sender's own: none is reported back.
  EXPECT_EQ(Count(kGridNoticeCellChanged), 0);
}

TEST_F(GridCellsTest, CellsKeepTextAndValueApart) {
  MakeGrid({{100, "Name"}, {100, "Type"}}, 3);
  // SetText leaves its cell current, so the value sent next lands in (1, 0) without a GoTo.
  SetText(1, 0, "CUSTNO");
  Send(kGridSetCellData, 0, static_cast<LPARAM>(0xAAAAAAAAu));
  SetText(2, 1, "Number");
  Send(kGridSetCellData, 0, 9002);
  GoTo(1, 0);
  // The value has its top bit set. Cutting the answer to 32 bits makes the comparison hold whether
  // or not the LRESULT was sign-extended.
  EXPECT_EQ(static_cast<DWORD>(Send(kGridGetCellData)), 0xAAAAAAAAu);
  EXPECT_EQ(CurrentText(), "CUSTNO");
  GoTo(2, 1);
  EXPECT_EQ(Send(kGridGetCellData), 9002);
  GoTo(2, 0);
  EXPECT_EQ(Send(kGridGetCellData), 0);
  EXPECT_EQ(CurrentText(), "");
  // A read fills at most the buffer less its terminating zero.
  GoTo(1, 0);
  char small[4] = "zzz";
  // A buffer of 4 takes three characters and the zero, so "CUSTNO" reads as "CUS" and the answer
  // is the 3 characters copied.
  EXPECT_EQ(Send(kGridGetCellText, sizeof small, reinterpret_cast<LPARAM>(small)), 3);
  EXPECT_STREQ(small, "CUS");
  EXPECT_EQ(Send(kGridGetCellText, 0, reinterpret_cast<LPARAM>(small)), 0);
  // A null text empties the cell.
  Send(kGridSetCellText, 0, 0);
  EXPECT_EQ(CurrentText(), "");
}

TEST_F(GridCellsTest, InsertedAndDeletedRowsShiftTheRest) {
  MakeGrid({{100, "Name"}}, 3);
  SetText(0, 0, "one");
  SetText(1, 0, "two");
  SetText(2, 0, "three");
  GoTo(1, 0);
  // The new row goes in at the current index: it becomes row 1, "two" moves to 2 and "three" to 3.
  // It is also current, so the text sent next needs no move.
  EXPECT_EQ(Send(kGridInsertRow, kRowHeight), 1);
  EXPECT_EQ(Current(), std::make_pair(1, 0));
  Send(kGridSetCellText, 0, reinterpret_cast<LPARAM>("new"));
  EXPECT_EQ(Send(kGridRowCount), 4);
  const char* after[] = {"one", "new", "two", "three"};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Text(r, 0), after[r]) << r;

  GoTo(0, 0);
  // Deleting answers the number of rows left, here 4 - 1 = 3.
  EXPECT_EQ(Send(kGridDeleteRow), 3);
  EXPECT_EQ(Text(0, 0), "new");
  GoTo(2, 0);
  EXPECT_EQ(Send(kGridDeleteRow), 2);  // the last row: the current row moves up
  EXPECT_EQ(Current(), std::make_pair(1, 0));
  EXPECT_EQ(CurrentText(), "two");

  Send(kGridClearRows, 1);
  EXPECT_EQ(Send(kGridRowCount), 0);
  EXPECT_EQ(Send(kGridDeleteRow), 0);
  EXPECT_EQ(CurrentText(), "");
  EXPECT_EQ(Send(kGridSetCellText, 0, reinterpret_cast<LPARAM>("nowhere")), 0);
}

TEST_F(GridCellsTest, AGridWithoutColumnsOrRowsAnswersEveryMessage) {
  MakeGrid();
  // The buffer starts out filled so that the check after the loop can tell that a read without a
  // cell still writes the terminating zero.
  char buffer[8] = "x";
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;
  };
  const Case cases[] = {
      {kGridRowCount, 0, 0, 0},
      {kGridNextColumn, 0, 0, 0},
      {kGridNextRow, 0, 0, 0},
      {kGridSetColumn, 3, 1, 0},
      {kGridSetRow, 3, 1, 0},
      {kGridSetCellText, 0, reinterpret_cast<LPARAM>("lost"), 0},
      {kGridGetCellText, sizeof buffer, reinterpret_cast<LPARAM>(buffer), 0},
      {kGridSetCellData, 0, 7, 0},
      {kGridGetCellData, 0, 0, 0},
      {kGridSetEditor, 1, 0, 0},
      {kGridGetEditor, 0, 0, 0},
      {kGridSetFixedText, 0, reinterpret_cast<LPARAM>("Fixed"), 0},
      {kGridDeleteRow, 0, 0, 0},
      {kGridSetTextLimit, 5, 0, 0},
      {kGridSetReadOnly, 0, 0, 0},
      {kGridLockCell, 1, 0, 0},
      {kGridEndEdit, 1, 0, 1},
      {kGridFinishEdit, 0, 0, 1},
      {kGridShowCurrent, 1, 0, 1},
      {kGridScroll, 0, MAKELONG(0, 5), 1},
      {kGridFirstVisible, 0, 0, 0},
      {kGridFirstRow, 0, 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Send(c.message, c.wParam, c.lParam), c.answer) << c.message;
  EXPECT_STREQ(buffer, "");
  // A row without columns still counts, and a column added later gives it cells.
  EXPECT_EQ(Send(kGridAppendRow, 0), 0);
  EXPECT_EQ(Send(kGridSetCellText, 0, reinterpret_cast<LPARAM>("lost")), 0);
  Send(kGridAddColumn, 80, reinterpret_cast<LPARAM>("Name"));
  EXPECT_EQ(Send(kGridSetCellText, 0, reinterpret_cast<LPARAM>("kept")), 1);
  EXPECT_EQ(CurrentText(), "kept");
  EXPECT_EQ(Count(kGridNoticeCellChanged), 0);
}

TEST_F(GridCellsTest, FontsFollowPointSizeAndStyleWord) {
  MakeGrid({{100, "Name"}}, 1);
  // The first argument picks the font, 0 for the cells and 1 for the header; the answer packs the
  // width in the low word and the height in the high word.
  auto extent = [&](WPARAM font, const char* text) {
    return Send(kGridTextExtent, font, reinterpret_cast<LPARAM>(text));
  };
  const LRESULT normal = extent(0, "Fixed");
  const LRESULT bold = extent(1, "Fixed");
  EXPECT_GT(LOWORD(normal), 0);
  EXPECT_GT(LOWORD(bold), LOWORD(normal));  // 0x03A0 has the bold bit, 0x0210 not
  EXPECT_EQ(LOWORD(extent(0, "")), 0);
  // The low word is the point size and the high word the style. 0x0210 has no bold bit, so the
  // growth checked below comes from the size alone.
  Send(kGridSetCellFont, 0, MAKELONG(16, 0x0210));
  const LRESULT large = extent(0, "Fixed");
  EXPECT_GT(HIWORD(large), HIWORD(normal) + 4);
  EXPECT_GT(LOWORD(large), LOWORD(normal) + 10);
}

TEST_F(GridCellsTest, RowsOfHeightZeroTakeTheCellFontsHeight) {
  MakeGrid({{100, "Name"}}, 0);
  const int fontHeight = HIWORD(Send(kGridTextExtent, 0, reinterpret_cast<LPARAM>("X")));
  Send(kGridAppendRow, 0);
  Send(kGridShowCurrent, 0);
  RECT edit{};
  GetWindowRect(Edit(), &edit);
  // The row is as high as the font plus the margin, and the editor leaves out the line at the top,
  // hence the - 1.
  EXPECT_EQ(edit.bottom - edit.top, fontHeight + kGridRowMargin - 1);
}

}  // namespace

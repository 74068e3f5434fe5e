// The grid on the screen and on paper: scrolling past the rows that fit, what a cell shows, printing
// on the PDF printer (read back with pdftotext), and a picture for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/include/testing/outsidetools.h"
#include "platform/user/tests/control_support.h"
#include "resource/framework/tests/grid_support.h"

namespace {

using gridtest::GridTest;
using gridtest::kRowHeight;

// Checks what the grid puts on the screen and on paper, by way of its scroll position, the
// editor's rectangle, pixels read from the screen and the text of a printed PDF. Make names the
// rows and returns to the first cell, so tests that use it begin at (0, 0) with the messages
// already pumped. Expected positions are worked out from HeaderHeight, kRowHeight and the number
// of visible rows, not written as fixed pixels, since the header's height depends on its font.
class GridPaintTest : public GridTest {
 protected:
  // A grid of `rows` rows named "ROW<n>" in column 0.
  void Make(int rows, DWORD style = kGridLines) {
    MakeGrid({{120, "Field Name"}, {100, "Data Type"}, {-1, "Formula / Options"}}, rows, style);
    for (int r = 0; r < rows; ++r) {
      const std::string name = "ROW" + std::to_string(r);
      SetText(r, 0, name.c_str());
    }
    GoTo(0, 0);
    UserPumpUntilIdle();
  }
  int Top() { return HIWORD(Send(kGridFirstVisible)); }
  COLORREF Pixel(int x, int y) {
    POINT pt{x, y};
    ClientToScreen(grid, &pt);
    return usertest::ScreenPixel(pt.x, pt.y);
  }
  int HeaderHeight() {
    return HIWORD(Send(kGridTextExtent, 1, reinterpret_cast<LPARAM>("X"))) + kGridRowMargin;
  }
};

TEST_F(GridPaintTest, VisibleRowsAreTheWholeRowsBelowTheHeader) {
  Make(30);
  RECT client{};
  GetClientRect(grid, &client);
  // The integer division drops a row that is cut off at the bottom, so only whole rows count.
  EXPECT_EQ(Send(kGridVisibleRows), (client.bottom - HeaderHeight()) / kRowHeight);
  int low = 0, high = 0;
  GetScrollRange(grid, SB_VERT, &low, &high);
  EXPECT_EQ(low, 0);
  // The upper end is the last useful top row, not the last row: with 30 rows and 10 visible it
  // would be 20, which puts row 29 on the bottom line.
  EXPECT_EQ(high, 30 - Send(kGridVisibleRows));
}

TEST_F(GridPaintTest, TheScrollBarKeepsItsPlace) {
  Make(2);
  RECT few{};
  GetClientRect(grid, &few);
  RECT window{};
  GetWindowRect(grid, &window);
  // With two rows there is nothing to scroll, yet the client area must already be narrower by the
  // bar's width.
  EXPECT_LT(few.right, window.right - window.left - GetSystemMetrics(SM_CXVSCROLL) + 1);
  for (int i = 0; i < 30; ++i) Send(kGridAppendRow, kRowHeight);
  RECT many{};
  GetClientRect(grid, &many);
  // The width stays the same once the bar is needed; otherwise the column of width -1 would change
  // its size as rows are added.
  EXPECT_EQ(many.right, few.right);
  int low = 0, high = 0;
  GetScrollRange(grid, SB_VERT, &low, &high);
  EXPECT_EQ(high, 32 - Send(kGridVisibleRows));
}

TEST_F(GridPaintTest, MovingPastTheLastVisibleRowScrolls) {
  Make(30);
  const int visible = static_cast<int>(Send(kGridVisibleRows));
  // With the top at 0 this is the last row wholly in view, so the next step down is the first that
  // has to scroll.
  GoTo(visible - 1, 0);
  Send(kGridShowCurrent, 1);
  UserPumpUntilIdle();
  EXPECT_EQ(Top(), 0);
  Press(VK_DOWN);
  EXPECT_EQ(Current().first, visible);
  EXPECT_EQ(Top(), 1);
  EXPECT_EQ(GetScrollPos(grid, SB_VERT), 1);
  // The editor follows its cell to the last visible line.
  RECT edit{};
  GetWindowRect(Edit(), &edit);
  MapWindowPoints(nullptr, grid, reinterpret_cast<POINT*>(&edit), 2);
  // Row number `visible` with the top at 1 sits on line visible - 1; the + 1 steps over the line
  // above the cell.
  EXPECT_EQ(edit.top, HeaderHeight() + (visible - 1) * kRowHeight + 1);
  // Going back above the first visible row scrolls the other way.
  GoTo(0, 0);
  Send(kGridShowCurrent, 0);
  EXPECT_EQ(Top(), 0);
}

TEST_F(GridPaintTest, ScrollMessagesKeepTheTopInRange) {
  Make(30);
  const int visible = static_cast<int>(Send(kGridVisibleRows));
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int top;
  };
  // Each case starts from the top row the one before left. A page is one row less than fits, so a
  // row stays in view, and the thumb's position in the high word is taken as the top row itself.
  const Case cases[] = {
      {kGridScroll, 0, MAKELONG(0, 10), 10},
      {kGridScroll, 0, MAKELONG(0, 100), 30 - visible},
      {WM_VSCROLL, SB_TOP, 0, 0},
      {WM_VSCROLL, SB_LINEDOWN, 0, 1},
      {WM_VSCROLL, SB_LINEUP, 0, 0},
      {WM_VSCROLL, SB_LINEUP, 0, 0},
      {WM_VSCROLL, SB_PAGEDOWN, 0, visible - 1},
      {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7), 0, 7},
      {WM_VSCROLL, SB_BOTTOM, 0, 30 - visible},
  };
  for (const Case& c : cases) {
    Send(c.message, c.wParam, c.lParam);
    EXPECT_EQ(Top(), c.top) << c.message << " " << c.wParam << " " << c.lParam;
  }
  // Scrolling never moves the current cell, nor reports a change.
  EXPECT_EQ(Current(), std::make_pair(0, 0));
  EXPECT_EQ(Count(kGridNoticeCellChanged), 0);
}

TEST_F(GridPaintTest, AScrollRangeLetsFewRowsScroll) {
  Make(5);
  Send(kGridScroll, 0, MAKELONG(0, 3));
  EXPECT_EQ(Top(), 0);  // five rows fit: nothing to scroll
  // The range set by hand replaces the computed one, which is 0 while all five rows fit.
  Send(kGridSetScrollRange, 20);
  int low = 0, high = 0;
  GetScrollRange(grid, SB_VERT, &low, &high);
  EXPECT_EQ(high, 20);
  Send(kGridScroll, 0, MAKELONG(0, 3));
  EXPECT_EQ(Top(), 3);
  // 9 is within the bar's range of 20, but the rows end at index 4, and that limit wins.
  Send(kGridScroll, 0, MAKELONG(0, 9));
  EXPECT_EQ(Top(), 4);  // never past the last row
}

TEST_F(GridPaintTest, AnEditorScrolledOutOfViewKeepsItsText) {
  Make(30);
  Send(kGridShowCurrent, 1);
  UserPumpUntilIdle();
  Type("NEW");
  // Row 0 leaves the view, so the editor is hidden. The keyboard has to pass to the grid, or keys
  // typed from here on would not reach it.
  Send(kGridScroll, 0, MAKELONG(0, 10));
  UserPumpUntilIdle();
  EXPECT_FALSE(EditShown());
  EXPECT_EQ(GetFocus(), grid);
  Send(kGridScroll, 0, MAKELONG(0, 0));
  UserPumpUntilIdle();
  EXPECT_TRUE(EditShown());
  EXPECT_EQ(CurrentText(), "NEW");
  // Typing while the cell is out of view brings it back and goes on in its editor.
  Send(kGridScroll, 0, MAKELONG(0, 10));
  UserPumpUntilIdle();
  // The key arrives at the grid, not at the editor. It must be added to the pending "NEW", not
  // replace it as a first key in a freshly opened editor does.
  Type("S");
  EXPECT_EQ(Top(), 0);
  EXPECT_EQ(GetFocus(), Edit());
  EXPECT_EQ(CurrentText(), "NEWS");
}

TEST_F(GridPaintTest, CellsShowTheirStateInColour) {
  Make(3, kGridRowHeaders);
  // Read-only is set from row 0 but holds for the whole column, as the pixel read in row 2 shows.
  GoTo(0, 2);
  Send(kGridSetReadOnly);
  GoTo(1, 1);
  Send(kGridShowCurrent, 0);
  // Painting has to be finished before pixels are read from the screen.
  UpdateWindow(grid);
  UserPumpUntilIdle();
  const int header = HeaderHeight();
  // Behind the 12 pixels of row header, column 0 covers x = 12 to 132 and column 2 starts at 12 +
  // 120 + 100 = 232. So x = 112 falls in an ordinary cell and x = 312 in the read-only column.
  const int rowHeaders = 12;
  // Header face, an ordinary cell, a read-only cell.
  EXPECT_EQ(Pixel(rowHeaders + 60, header / 2 + 1), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Pixel(rowHeaders + 100, header + 2 * kRowHeight + 3), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Pixel(rowHeaders + 300, header + 2 * kRowHeight + 3), GetSysColor(COLOR_BTNFACE));
  // The current row's header carries the marker.
  bool marker = false;
  // Scans the middle of row 1's header from side to side, leaving out its edges; one black pixel
  // is enough.
  for (int x = 2; x < rowHeaders - 2; ++x)
    marker |= Pixel(x, header + kRowHeight + kRowHeight / 2) == RGB(0, 0, 0);
  EXPECT_TRUE(marker);
}

bool HavePdfToText() {
  return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

std::string PdfText(const std::string& pdf, int page) {
  const std::string txt = pdf + ".txt";
  // The same number as first and last page limits the text to that one page.
  const std::string command = "pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                              " '" + pdf + "' '" + txt + "' 2>/dev/null";
  // A failed conversion gives an empty text, so the caller's searches for text that must be there
  // fail.
  if (std::system(command.c_str()) != 0) return {};
  std::string text;
  if (FILE* f = std::fopen(txt.c_str(), "rb")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  std::remove(txt.c_str());
  return text;
}

TEST_F(GridPaintTest, PrintsTheVisibleColumnsAndEveryRow) {
  VELQ_REQUIRE_TOOL(HavePdfToText(), "pdftotext (poppler-utils)");
  Make(60);
  // A column past the window's right edge is not printed.
  Send(kGridAddColumn, 100, reinterpret_cast<LPARAM>("Hidden"));
  // Row 0 is printed on the first page, so only the hidden column can keep this text off it.
  SetText(0, 3, "OFFSCREEN");
  SetText(59, 1, "Number");
  // The process id in the name keeps test runs going on at the same time from sharing a file.
  const std::string pdf =
      (std::filesystem::temp_directory_path() / ("velq-grid-" + std::to_string(getpid()) + ".pdf")).string();
  HDC hdc = CreateDC("PDF", nullptr, pdf.c_str(), nullptr);
  ASSERT_NE(hdc, nullptr);
  DOCINFO info{};
  info.cbSize = sizeof info;
  info.lpszDocName = "Fields";
  ASSERT_GT(StartDoc(hdc, &info), 0);
  ASSERT_GT(StartPage(hdc), 0);
  // The caller opens only the first page; the grid starts the further ones itself, on the same
  // device context.
  EXPECT_EQ(Send(kGridPrint, reinterpret_cast<WPARAM>(hdc)), 1);
  EndPage(hdc);
  EndDoc(hdc);
  DeleteDC(hdc);

  const std::string first = PdfText(pdf, 1), second = PdfText(pdf, 2);
  // The file goes before the checks, so a failing one does not leave it behind.
  std::remove(pdf.c_str());
  EXPECT_NE(first.find("Field Name"), std::string::npos);
  EXPECT_NE(first.find("Formula / Options"), std::string::npos);
  EXPECT_NE(first.find("ROW0"), std::string::npos);
  EXPECT_EQ(first.find("Hidden"), std::string::npos);
  EXPECT_EQ(first.find("OFFSCREEN"), std::string::npos);
  // Rows that do not fit go on to the next page under the header again.
  EXPECT_NE(second.find("Field Name"), std::string::npos);
  EXPECT_NE(second.find("ROW59"), std::string::npos);
  EXPECT_NE(second.find("Number"), std::string::npos);
  EXPECT_EQ(first.find("ROW59"), std::string::npos);
  EXPECT_EQ(Send(kGridPrint, 0), 0);
}

TEST_F(GridPaintTest, PictureOfAFieldGrid) {
  // For a person to look at: a grid as the Field Definition dialog fills it.
  MakeGrid({{150, "Field Name"}, {106, "Data Type"}, {50, "Size"}, {-1, "Formula / Options"}}, 0,
           kGridRowHeaders | kGridRowDrag | kGridTabNotify | kGridLines);
  GoTo(0, 3);
  Send(kGridSetReadOnly);
  GoTo(0, 2);
  Send(kGridSetFixedText, 0, reinterpret_cast<LPARAM>("Fixed"));
  const char* rows[][4] = {{"CUSTNO", "Number", "6", ""},
                           {"NAME", "Text", "30", ""},
                           {"SINCE", "Date", "Fixed", "Default: Today"},
                           {"TOTAL", "Calculated", "Fixed", "PRICE * QTY"},
                           {"", "", "", ""}};
  for (const auto& row : rows) {
    // The appended row becomes current, so the inner loop has only the column to set.
    Send(kGridAppendRow, kRowHeight);
    for (int c = 0; c < 4; ++c) {
      Send(kGridSetColumn, static_cast<WPARAM>(c), 0);
      Send(kGridSetCellText, 0, reinterpret_cast<LPARAM>(row[c]));
    }
  }
  GoTo(0, 1);
  Send(kGridLockCell);
  GoTo(1, 0);
  Send(kGridShowCurrent, 1);
  UpdateWindow(parent);
  UserPumpUntilIdle();
  const char* dir = std::getenv("VELQ_SCREENSHOT_DIR");
  const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/velq-grid.png";
  // Only the saving is checked, not how the picture looks.
  EXPECT_TRUE(UserSaveWindowPNG(parent, path.c_str()));
}

}  // namespace

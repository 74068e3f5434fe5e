// The data pane's press on a real X screen (run under Xvfb with openbox by screen_test.sh,
// VELQ_GRIDS_XVFB naming the screen's PNG): xdotool clicks a cell of a CUSTOMER grid and Shift-clicks
// another below and right of it; the block between them becomes the selection and shows inverted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display.h"
#include "gdi.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/grids/tests/screen_testing.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridselection.h"

namespace {

constexpr int kHeader = 22;
constexpr int kRowHeader = 40;
constexpr int kColumn = 70;
constexpr int kRow = 20;
constexpr int kWidth = kRowHeader + 4 * kColumn;
constexpr int kHeight = kHeader + 8 * kRow;

// A data pane whose press is the grid's cell press and whose release lets the mouse go.
class PressPane : public DataPane {
 public:
  using DataPane::DataPane;
  LONG OnMouseDown(WinMessage* message) override {
    ++presses;
    return DataPaneMouseDown(message, this);
  }
  LONG OnMouseUp(WinMessage*) override {
    if (dragState == 0) return 0;
    dragState = 0;
    ReleaseMouseCapture();
    if (window != nullptr) {
      KillTimer(window, kGridAutoScrollTimer);
      InvalidateRect(window, nullptr, FALSE);
    }
    return 1;
  }
  int presses = 0;
};

struct Screen {
  Grid* grid = nullptr;
  PressPane* data = nullptr;
};
Screen g_screen;

// The cells as a lattice of lines, then the pane's selection over them.
void PaintData(HDC dc) {
  GridPane* pane = g_screen.data;
  const RECT area = GetWinRectInWindow(pane);
  SetViewportOrgEx(dc, area.left, area.top, nullptr);
  const RECT own{0, 0, area.right - area.left, area.bottom - area.top};
  FillRect(dc, &own, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  for (int x = kColumn; x < own.right; x += kColumn) {
    MoveToEx(dc, x, 0, nullptr);
    LineTo(dc, x, own.bottom);
  }
  for (int y = kRow; y < own.bottom; y += kRow) {
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, own.right, y);
  }
  PaintDataPaneSelection(dc, pane);
  SetViewportOrgEx(dc, 0, 0, nullptr);
}

LRESULT CALLBACK SelectionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_screen.grid != nullptr) {
    if (message == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintData(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
      WinMessage mouse{lParam, wParam, message, hwnd};
      const LONG answer = g_screen.grid->WindowMessage(&mouse);
      InvalidateRect(hwnd, nullptr, FALSE);
      if (answer != 0) return 0;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

using gridscreen::Pump;

std::string ClickAt(HWND window, int x, int y, bool shift) {
  POINT at{x, y};
  ClientToScreen(window, &at);
  std::string move =
      "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + "; sleep 0.3; ";
  return move + (shift ? "xdotool keydown shift click 1 keyup shift" : "xdotool click 1");
}

int IndexOf(const VPos* at) {
  return at != nullptr ? static_cast<int>(at->Index()) : -1;
}

TEST(GridSelectionOnARealScreen, AClickAndAShiftClickSelectTheBlockBetweenThem) {
  const char* png = getenv("VELQ_GRIDS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_GRIDS_XVFB and run under Xvfb";
  ASSERT_TRUE(gridscreen::UseRealScreen());
  HWND window = gridscreen::OpenTestWindow(SelectionProc, "GridSelectionScreenTest", "CUSTOMER", kWidth + 16,
                                           kHeight + 40);
  ASSERT_NE(window, nullptr);
  g_screen.grid = gridscreen::ConstructCustomerGrid(window, kColumn, kRow);
  ASSERT_NE(g_screen.grid, nullptr);
  Grid* grid = g_screen.grid;
  auto* columnHeader = new HeaderPane(grid, RECT{kRowHeader, 0, kWidth, kHeader}, grid->axisParts[0], TRUE);
  auto* rowHeader = new HeaderPane(grid, RECT{0, kHeader, kRowHeader, kHeight}, grid->axisParts[1], FALSE);
  columnHeader->firstVisible = new PartPosition(*grid->axisParts[0]->WalkFromFirst());
  rowHeader->firstVisible = new PartPosition(*grid->axisParts[1]->WalkFromFirst());
  g_screen.data = new PressPane(grid, RECT{kRowHeader, kHeader, kWidth, kHeight}, columnHeader, rowHeader);
  grid->columnHeaders[0] = columnHeader;
  grid->rowHeaders[0] = rowHeader;
  grid->dataPanes[0] = g_screen.data;
  UpdateWindow(window);
  Pump(5);

  // The NAME cell of row 2, then Shift on the PHONE cell of row 5.
  const std::string clicks = ClickAt(window, kRowHeader + kColumn + 30, kHeader + kRow + 10, false) +
                             "; sleep 0.3; " +
                             ClickAt(window, kRowHeader + 3 * kColumn + 30, kHeader + 4 * kRow + 10, true);
  ASSERT_EQ(std::system(("(" + clicks + ") &").c_str()), 0);
  for (int i = 0; i < 80 && g_screen.data->presses < 2; ++i) Pump(1);
  Pump(5);
  ASSERT_EQ(g_screen.data->presses, 2);
  const ItemRange& block = grid->dataPart->selection;
  EXPECT_EQ(IndexOf(block.left), 1);
  EXPECT_EQ(IndexOf(block.top), 1);
  EXPECT_EQ(IndexOf(block.right), 3);
  EXPECT_EQ(IndexOf(block.bottom), 4);
  EXPECT_EQ(IndexOf(grid->dataPart->current.first), 1) << "the current cell stays where the click put it";
  EXPECT_EQ(GetMouseCaptureObject(), nullptr) << "the release let the mouse go";
  // Inside the block, away from the current cell, the cells are inverted; outside they are white.
  HDC dc = GetDC(window);
  EXPECT_EQ(GetPixel(dc, kRowHeader + 2 * kColumn + 30, kHeader + 3 * kRow + 10), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, kRowHeader + 30, kHeader + 3 * kRow + 10), RGB(255, 255, 255));
  ReleaseDC(window, dc);
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  delete g_screen.grid;
  g_screen = Screen{};
  DestroyWindow(window);
}

}  // namespace

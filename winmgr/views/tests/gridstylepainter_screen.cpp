// The style painter on a grid's header line on a real X screen (run under Xvfb with openbox by
// screen_test.sh, VELQ_GRIDS_XVFB naming the screen's PNG): the CUSTNO heading of a CUSTOMER grid is
// made red, the painter takes that look from the selected column, and xdotool clicks the CITY
// heading, which then shows in red too while NAME keeps its black.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "datamgr/records/viewstate.h"
#include "display.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/grids/tests/screen_testing.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridviewservices.h"
#include "winmgr/views/tests/customer_panes.h"

namespace {

constexpr int kHeader = 22;
constexpr int kRowHeader = 40;
constexpr int kRow = 20;
constexpr int kColumn = 80;
constexpr DWORD kRed = RGB(255, 0, 0);

LRESULT CALLBACK GridProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (GetRootWin(hwnd) != nullptr && message != WM_DESTROY)
    return RouteToRootWin(hwnd, message, wParam, lParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

using gridscreen::Pump;

// Red pixels (the text's smoothed edges too) in the heading of column n.
int RedInHeading(HWND window, int column) {
  HDC dc = GetDC(window);
  int red = 0;
  for (int y = 2; y < kHeader - 2; ++y) {
    for (int x = kRowHeader + column * kColumn + 2; x < kRowHeader + (column + 1) * kColumn - 2; ++x) {
      const COLORREF pixel = GetPixel(dc, x, y);
      red += GetRValue(pixel) > 160 && GetGValue(pixel) < 110 && GetBValue(pixel) < 110 ? 1 : 0;
    }
  }
  ReleaseDC(window, dc);
  return red;
}

TEST(GridStylePainterOnARealScreen, TheRedOfOneHeadingIsPaintedOnTheHeadingClicked) {
  const char* png = getenv("VELQ_GRIDS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_GRIDS_XVFB and run under Xvfb";
  const int width = kRowHeader + 4 * kColumn;
  const int height = kHeader + 8 * kRow;
  HWND window = gridscreen::OpenScreenWindow(GridProc, "GridStylePainterScreen", "CUSTOMER", width + 16,
                                             height + 40, kRootWinBytes);
  ASSERT_NE(window, nullptr);
  ViewState state{};
  state.modeWord = kViewModeBrowse | kViewModeGrid;
  ViewState* previousState = SetCurrentViewState(&state);
  InstallGridViewHost();
  Grid* grid = gridscreen::ConstructCustomerGrid(window, kColumn, kRow);
  ASSERT_NE(grid, nullptr);
  gridscreen::LayCustomerPanes(grid, width, height, kHeader, kRowHeader);
  SetRootWin(window, grid);

  // CUSTNO red, selected alone: the painter takes its look.
  const PartPosition custno(*grid->axisParts[0]->SeekIndex(0));
  SetAxisSelection(grid->axisParts[0], &custno, &custno);
  const GridStyleColours red{kRed, RGB(255, 255, 255), 0, 0};
  ApplyStyleToGridSelection(&red, nullptr, 0, 0, nullptr, grid);
  ASSERT_EQ(StartGridStylePainter(grid), 1);
  SetAxisSelection(grid->axisParts[0], nullptr, nullptr);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  Pump(5);
  EXPECT_GT(RedInHeading(window, 0), 10);
  EXPECT_EQ(RedInHeading(window, 2), 0);

  POINT city{kRowHeader + 2 * kColumn + kColumn / 2, kHeader / 2};
  ClientToScreen(window, &city);
  const std::string click = "xdotool mousemove " + std::to_string(city.x) + " " + std::to_string(city.y) +
                            "; sleep 0.3; xdotool click 1";
  ASSERT_EQ(std::system(("(" + click + ") &").c_str()), 0);
  for (int i = 0; i < 60 && state.fastFormatStyle != 0; ++i) Pump(1);
  Pump(5);
  EXPECT_EQ(state.fastFormatStyle, 0U) << "the painter was let go after the click";
  EXPECT_GT(RedInHeading(window, 2), 10) << "CITY took the red";
  EXPECT_EQ(RedInHeading(window, 1), 0) << "NAME kept its look";
  EXPECT_EQ(GetAxisSelection(*grid->axisParts[0]).first, nullptr) << "the selection was put back";
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  SetRootWin(window, nullptr);
  delete grid;
  DestroyWindow(window);
  SetCurrentViewState(previousState);
  DisplaySetBackend(nullptr);
}

}  // namespace

// Grid panes on a real X screen (run under Xvfb with openbox by screen_test.sh, VELQ_GRIDS_XVFB naming
// the screen's PNG): a CUSTOMER grid whose window hands every message to the grid, and xdotool
// dragging across two column headers, which the panes then show selected.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/grids/tests/screen_testing.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/tests/customer_panes.h"

namespace {

// One test carries the whole path. It creates the window and the grid apart, ties them with
// SetRootWin so that GridProc hands messages on, and starts xdotool in a background shell. The
// mouse events then come from the X server while the test pumps messages, until the selection and
// the drag state show the end or the rounds run out.
constexpr int kHeader = 22;
constexpr int kRowHeader = 40;
constexpr int kRow = 20;
constexpr int kColumn = 80;

LRESULT CALLBACK GridProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // With no grid tied to the window, before SetRootWin or after it is given null, messages take
  // the default path. WM_DESTROY takes it even while one is tied.
  if (GetRootWin(hwnd) != nullptr && message != WM_DESTROY)
    return RouteToRootWin(hwnd, message, wParam, lParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

using gridscreen::Pump;

TEST(GridPanePressOnARealScreen, ADragAcrossTwoColumnHeadersSelectsThem) {
  const char* png = getenv("VELQ_GRIDS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_GRIDS_XVFB and run under Xvfb";
  const int width = kRowHeader + 4 * kColumn;
  const int height = kHeader + 8 * kRow;
  HWND window = gridscreen::OpenScreenWindow(GridProc, "GridPanePressScreen", "CUSTOMER", width + 16,
                                             height + 40, kRootWinBytes);
  ASSERT_NE(window, nullptr);
  Grid* grid = gridscreen::ConstructCustomerGrid(window, kColumn, kRow);
  ASSERT_NE(grid, nullptr);
  gridscreen::LayCustomerPanes(grid, width, height, kHeader, kRowHeader);
  const GridPane* columnHeader = grid->columnHeaders[0];
  SetRootWin(window, grid);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  Pump(5);

  // From the middle of NAME to the middle of CITY.
  POINT from{kRowHeader + kColumn + kColumn / 2, kHeader / 2 + 2};
  POINT to{kRowHeader + 2 * kColumn + kColumn / 2, kHeader / 2 + 2};
  ClientToScreen(window, &from);
  ClientToScreen(window, &to);
  // The first move lands at x 160 in the window, the later ones at 220 and 240. CITY spans 200 to
  // 280, so the pointer is already over it before the last move. The sleeps add up to 0.9 seconds.
  const std::string drag = "xdotool mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) +
                           "; sleep 0.3; xdotool mousedown 1; sleep 0.2; xdotool mousemove " +
                           std::to_string(to.x - 20) + " " + std::to_string(to.y) +
                           "; sleep 0.2; xdotool mousemove " + std::to_string(to.x) + " " +
                           std::to_string(to.y) + "; sleep 0.2; xdotool mouseup 1";
  // The trailing & makes the shell return at once. Waiting for xdotool here would block the thread
  // that has to pump its events. A result of 0 therefore says nothing about the drag itself.
  ASSERT_EQ(std::system(("(" + drag + ") &").c_str()), 0);
  const ItemPair& selected = GetAxisSelection(*grid->axisParts[0]);
  // The selection can reach CITY before the button is up, so the wait needs the idle drag state
  // too. After 60 rounds it gives up and the checks below report what is missing.
  for (int i = 0; i < 60 && (selected.second == nullptr || selected.second->Index() != 2 ||
                             columnHeader->dragState != kHeaderDragIdle);
       ++i)
    Pump(1);
  Pump(5);
  ASSERT_NE(selected.first, nullptr);
  EXPECT_EQ(selected.first->Index(), 1u);
  ASSERT_NE(selected.second, nullptr);
  EXPECT_EQ(selected.second->Index(), 2u);
  EXPECT_EQ(columnHeader->dragState, kHeaderDragIdle) << "the release ended the drag";
  EXPECT_EQ(GetMouseCaptureObject(), nullptr);
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  // Untied first, so that the messages DestroyWindow sends go to DefWindowProc and not to a
  // deleted grid.
  SetRootWin(window, nullptr);
  delete grid;
  DestroyWindow(window);
  DisplaySetBackend(nullptr);
}

}  // namespace

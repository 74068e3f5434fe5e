// Grid panes on a real X screen (run under Xvfb with openbox by screen_test.sh, VELQ_GRIDS_XVFB naming
// the screen's PNG): a CUSTOMER grid's column and row headers painted as the grid paints them, with
// two columns selected, and
// xdotool clicking the pane's scroll bar below its thumb, which pages the rows on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/grids/tests/screen_testing.h"
#include "winmgr/grids/windowobjects.h"
#include "winmgr/views/gridpanepaint.h"

namespace {

// Opens a window over a grid with two header panes and a scroll bar, and checks painting and
// paging together. The test fills g_screen, and PanesProc, which is handed no state of its own,
// works from it: WM_PAINT goes to PaintHeader for both panes, WM_VSCROLL moves the row pane and
// then sets the thumb from it. The click comes from a separate process, so the test must keep
// pumping messages until the handler has counted a page.
constexpr int kHeader = 22;
constexpr int kRowHeader = 50;
constexpr int kRow = 20;
constexpr int kBar = 16;

// What the window procedure shares with the test. A non-null grid is its sign to paint and scroll,
// so messages arriving before the grid is built or after the reset get default handling.
struct Screen {
  Grid* grid = nullptr;
  GridPane* columns = nullptr;
  GridPane* rows = nullptr;
  GridPane* data = nullptr;
  HWND bar = nullptr;
  int pages = 0;
};
Screen g_screen;

WORD Twips(int pixels) {
  // The WORD result holds at most 65535 twips: at 15 twips a pixel, 70 pixels give 1050, and 4369
  // pixels are the limit.
  return static_cast<WORD>(pixels * GetTwipsPerPixel());
}

// The header pane painted as the grid paints it, with its selected band inverted.
void PaintHeader(HDC dc, GridPane* pane) {
  const RECT area = GetWinRectInWindow(pane);
  // With the origin at the pane's corner, the fill, the header and the band all use coordinates
  // that start at 0,0 in the pane.
  SetViewportOrgEx(dc, area.left, area.top, nullptr);
  const RECT own{0, 0, area.right - area.left, area.bottom - area.top};
  FillRect(dc, &own, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  PaintHeaderPane(dc, pane);
  const ItemPair& selected = GetAxisSelection(*pane->axis);
  // An axis without a selection has a null first place; the row pane takes this path, since only
  // columns are selected.
  if (selected.first != nullptr) {
    const RECT band = GetRangeRect(*pane, selected.first, selected.first, selected.second, selected.second);
    InvertRect(dc, &band);
  }
  SetViewportOrgEx(dc, 0, 0, nullptr);
}

LRESULT CALLBACK PanesProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && g_screen.grid != nullptr) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintHeader(dc, g_screen.columns);
    PaintHeader(dc, g_screen.rows);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (message == WM_VSCROLL && g_screen.grid != nullptr) {
    // Only page-downs are counted, but every scroll code is passed on to the pane.
    if (LOWORD(wParam) == SB_PAGEDOWN) ++g_screen.pages;
    ScrollGridPane(LOWORD(wParam), HIWORD(wParam), g_screen.rows);
    // A scroll bar control leaves its thumb to the parent, so the new position is read back from
    // the pane after it has scrolled.
    SetScrollPos(g_screen.bar, SB_CTL, PaneScrollPosition(*g_screen.rows), TRUE);
    // No background erase is asked for, because PaintHeader fills each pane white itself.
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

using gridscreen::Pump;

TEST(GridPanesOnARealScreen, HeadersPaintAndAClickBelowTheThumbPagesTheRowsOn) {
  const char* png = getenv("VELQ_GRIDS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_GRIDS_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  WNDCLASS wc{};
  wc.lpfnWndProc = PanesProc;
  wc.lpszClassName = "GridPanesScreenTest";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClass(&wc);
  const int width = 360;
  const int height = kHeader + 10 * kRow;
  HWND window = CreateWindow("GridPanesScreenTest", "CUSTOMER", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                             width + 16, height + 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  auto* columns = new RTablePart;
  for (const char* title : {"CUSTNO", "NAME", "CITY", "PHONE"})
    columns->AddTail(new TableColumn(kNoFieldId, title, Twips(70)));
  // Sixty rows against the ten that fit leave room for a page to move on.
  auto* rows = new RTablePart;
  for (int i = 1; i <= 60; ++i)
    rows->AddTail(new TableColumn(kNoFieldId, std::to_string(i).c_str(), Twips(kRow)));
  GridSpec spec(columns, rows, new GridDataPart, true);
  g_screen.grid = ConstructGrid(window, &spec, false);
  ASSERT_NE(g_screen.grid, nullptr);
  Grid* grid = g_screen.grid;
  // Makes a header pane standing on the first item of its axis. The axis must not be empty, as the
  // result of WalkFromFirst is dereferenced.
  const auto pane = [&](const RECT& area, DocPartBase* axis, BOOL across) {
    auto* made = new GridPane(grid, area);
    made->axis = axis;
    made->across = across;
    made->isHeader = TRUE;
    made->firstVisible = new PartPosition(*axis->WalkFromFirst());
    return made;
  };
  g_screen.columns = pane(RECT{kRowHeader, 0, width - kBar, kHeader}, grid->axisParts[0], TRUE);
  // The row pane runs from 22 to 222, which is 200 pixels or ten rows of 20.
  g_screen.rows = pane(RECT{0, kHeader, kRowHeader, height}, grid->axisParts[1], FALSE);
  grid->columnHeaders[0] = g_screen.columns;
  grid->rowHeaders[0] = g_screen.rows;
  // Two columns selected, as the test interface of a person's drag would leave them.
  const PartPosition name(*grid->axisParts[0]->SeekIndex(1));
  // Places count from zero, so 1 is NAME and 2 is CITY.
  const PartPosition city(*grid->axisParts[0]->SeekIndex(2));
  SetAxisSelection(grid->axisParts[0], &name, &city);
  g_screen.bar = CreateWindow("SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, width - kBar, kHeader,
                              kBar, height - kHeader, window, nullptr, nullptr, nullptr);
  ASSERT_NE(g_screen.bar, nullptr);
  SetScrollRange(g_screen.bar, SB_CTL, 0, kPaneScrollRange, FALSE);
  SetScrollPos(g_screen.bar, SB_CTL, 0, TRUE);
  // Both panes and the selection must be set by now: the paint handler tests only the grid before
  // it uses them.
  UpdateWindow(window);
  Pump(5);

  // Half the bar's width in from the right, and 30 pixels above its bottom: under a thumb standing
  // at 0, yet above an arrow button as tall as the bar is wide.
  POINT below{width - kBar / 2, height - 30};
  ClientToScreen(window, &below);
  const std::string click = "xdotool mousemove " + std::to_string(below.x) + " " + std::to_string(below.y) +
                            "; sleep 0.3; xdotool click 1";
  // The trailing & lets system() return at once, so the loop below can handle the click as it
  // comes. A zero result says only that the shell started the command, not that xdotool succeeded.
  ASSERT_EQ(std::system(("(" + click + ") &").c_str()), 0);
  for (int i = 0; i < 60 && g_screen.pages == 0; ++i) Pump(1);
  // More pumping after the first page lets a repeated page-down show up in the count, and lets the
  // repaint finish before the picture is taken.
  Pump(5);
  EXPECT_EQ(g_screen.pages, 1) << "one click below the thumb is one page";
  // Ten rows of 20 pixels in a 200-pixel pane: the page moves the eleventh row (partly shown) to the top.
  EXPECT_EQ(g_screen.rows->firstVisible->Index(), 9u);
  EXPECT_EQ(GetScrollPos(g_screen.bar, SB_CTL), PaneScrollPosition(*g_screen.rows));
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  DestroyWindow(g_screen.bar);
  delete g_screen.grid;
  // Clears the pointers before the window goes, so messages sent while it is destroyed do not
  // reach the deleted grid.
  g_screen = Screen{};
  DestroyWindow(window);
  DisplaySetBackend(nullptr);
}

}  // namespace

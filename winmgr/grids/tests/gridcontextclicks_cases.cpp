// A right press in a grid pane: it selects under the pointer as a left press does (the pane's own
// press and release) and then asks for the context menu; while the grid is busy or the pane drags it
// is swallowed, and every other message is left to the pane.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridhost.h"

namespace {

// A grid whose busy answer the test sets.
struct BusyGrid : public Grid {
  BusyGrid() : Grid(nullptr, nullptr, false) {}
  BOOL IsGridBusy() override { return busy; }
  BOOL busy = FALSE;
};

// A pane that selects the cell a left press lands on (cells of 10 x 10 pixels) and notes what it
// was handed, in order.
class SelectingPane : public GridPane {
 public:
  using GridPane::GridPane;
  LONG OnMouseDown(WinMessage* message) override {
    if (const LONG handled = GridPane::OnMouseDown(message)) return handled;
    heard.push_back("down " + std::to_string(message->message));
    if (message->message == WM_LBUTTONDOWN) {
      const POINT at = GetWinMessagePoint(*message);
      selected = POINT{at.x / 10, at.y / 10};
      hasSelection = true;
    }
    return 1;
  }
  LONG OnMouseUp(WinMessage* message) override {
    heard.push_back("up " + std::to_string(message->message));
    return 1;
  }
  std::vector<std::string> heard;
  POINT selected{};
  bool hasSelection = false;
};

// Counts the context menus asked for, and notes what the pane had selected by then.
class MenuHost : public GridHost {
 public:
  void ContextClick(WinMessage* message, Grid* grid) override {
    ++menus;
    lastGrid = grid;
    messageSeen = message->message;
    selectedFirst = pane != nullptr && pane->hasSelection;
  }
  SelectingPane* pane = nullptr;
  int menus = 0;
  Grid* lastGrid = nullptr;
  UINT messageSeen = 0;
  bool selectedFirst = false;
};

TEST(GridContextClicks, ARightPressSelectsAsALeftPressThenOpensTheMenuUnlessBusyOrDragging) {
  const struct {
    const char* what;
    UINT message;
    BOOL busy;
    WORD dragState;
    LONG answer;
    int menus;
    bool selects;
    std::vector<std::string> heard;
  } cases[] = {
      {"right press on an unselected cell", WM_RBUTTONDOWN, FALSE, 0, 1, 1, true, {"down 513", "up 513"}},
      {"right press during a column drag", WM_RBUTTONDOWN, FALSE, 1, 1, 0, false, {}},
      {"right press while the grid is busy", WM_RBUTTONDOWN, TRUE, 0, 1, 0, false, {}},
      {"right release", WM_RBUTTONUP, FALSE, 0, 1, 0, false, {"up 517"}},
      {"left press", WM_LBUTTONDOWN, FALSE, 0, 1, 0, true, {"down 513"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* grid = new BusyGrid();
    grid->rect = RECT{0, 0, 300, 200};
    grid->busy = c.busy;
    auto* pane = new SelectingPane(grid, RECT{40, 30, 240, 180});
    pane->dragState = c.dragState;
    MenuHost host;
    host.pane = pane;
    GridHost* previous = SetGridHost(&host);
    // The press at (77, 52) in the grid: (37, 22) in the pane, its cell (3, 2).
    WinMessage m{MAKELPARAM(77, 52), MK_RBUTTON, c.message, nullptr};
    EXPECT_EQ(grid->WindowMessage(&m), c.answer);
    EXPECT_EQ(m.message, c.message) << "the message record goes back as it came";
    EXPECT_EQ(host.menus, c.menus);
    EXPECT_EQ(pane->hasSelection, c.selects);
    if (c.selects) {
      EXPECT_EQ(pane->selected.x, 3);
      EXPECT_EQ(pane->selected.y, 2);
    }
    EXPECT_EQ(pane->heard, c.heard);
    if (c.menus != 0) {
      EXPECT_TRUE(host.selectedFirst) << "the cell is selected before the menu opens";
      EXPECT_EQ(host.lastGrid, grid);
      EXPECT_EQ(host.messageSeen, static_cast<UINT>(WM_RBUTTONDOWN));
    }
    SetGridHost(previous);
    delete grid;
  }
}

TEST(GridContextClicks, OnlyARightPressIsHandledByTheContextClick) {
  auto* grid = new BusyGrid();
  auto* pane = new GridPane(grid, RECT{0, 0, 50, 50});
  MenuHost host;
  GridHost* previous = SetGridHost(&host);
  for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONUP, WM_MOUSEMOVE, WM_MBUTTONDOWN}) {
    WinMessage m{MAKELPARAM(5, 5), 0, message, nullptr};
    EXPECT_EQ(pane->HandleContextClick(&m), 0) << message;
  }
  WinMessage right{MAKELPARAM(5, 5), 0, WM_RBUTTONDOWN, nullptr};
  EXPECT_EQ(pane->HandleContextClick(&right), 1) << "a plain pane selects nothing and still opens the menu";
  EXPECT_EQ(host.menus, 1);
  EXPECT_EQ(pane->OwnerGrid(), grid);
  GridPane alone(nullptr, RECT{0, 0, 5, 5});
  EXPECT_EQ(alone.OwnerGrid(), nullptr) << "a pane outside a grid has none";
  SetGridHost(previous);
  delete grid;
}

}  // namespace

// A grid in a window of its own, driven with the injected mouse and written as PNGs to look at: split
// in two, a column moved while its insertion mark shows, a block of cells selected by dragging, and
// the context menu opened on it. The selection shown by inverting only the change from one block to
// the next is the same, pixel for pixel, as the grid painted afresh with that block.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/picturecompare.h"
#include "user/testing.h"
#include "winmgr/grids/gridframe.h"
#include "winmgr/menus/contextmenus.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridspecs.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/tests/gridselection_testing.h"
#include "winmgr/views/tests/viewwindow_testing.h"

namespace {

// The fixture puts a grid of six columns and twelve rows in a sample window's pane and turns
// column and row numbers into screen points for injected mouse events. The first test is one long
// session: split, column move, block selection and context menu each act on the grid the step
// before left, so their order matters. The second test skips the injected mouse, sets the drag
// state by hand and calls OnMouseUp directly. The globals link the first test to FrameWatch, which
// stands in for the main frame's window procedure while the menu is open.
constexpr int kWidth = 460;
constexpr int kHeight = 230;
constexpr int kColumnPixels = 70;
constexpr int kRowPixels = 20;
constexpr int kSplit = 330;

// Item sizes are WORDs in twips, while the tests count in pixels. At 15 twips to a pixel, for
// example, a 70 pixel column is 1050. The cast would cut off a product above 65535.
WORD Twips(int pixels) {
  return static_cast<WORD>(pixels * GetTwipsPerPixel());
}

std::vector<std::string> g_titles;
std::filesystem::path g_menuPicture;
int g_menusSeen = 0;
// Null unless FrameWatch is installed on the main frame; TearDown goes by that.
WNDPROC g_frameProc = nullptr;

// The frame owns the context menu: while its loop waits, the screen is written and the menu closed.
LRESULT CALLBACK FrameWatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The message can come more than once while a menu waits. Only the first one saves the picture
  // and injects Esc, the later ones just raise the count, and each is still passed on to the
  // frame's own procedure.
  if (message == WM_ENTERIDLE && wParam == MSGF_MENU && g_menusSeen++ == 0) {
    UserSaveScreenPNG(g_menuPicture.c_str());
    UserInjectKey(VK_ESCAPE, true);
    UserInjectKey(VK_ESCAPE, false);
  }
  return CallWindowProc(g_frameProc, hwnd, message, wParam, lParam);
}

class GridPicture : public viewtest::SampleWindow {
 protected:
  void SetUp() override {
    SampleWindow::SetUp();
    SetCurrentView(child_);
    HWND pane = GetViewPane(child_);
    ASSERT_NE(pane, nullptr);
    auto* across = new RTablePart;
    for (const char* title : {"NAME", "CITY", "PHONE", "ZIP", "NOTES", "PAID"})
      across->AddTail(new TableColumn(kNoFieldId, title, Twips(kColumnPixels)));
    auto* down = new RTablePart;
    for (int i = 1; i <= 12; ++i)
      down->AddTail(new TableColumn(kNoFieldId, std::to_string(i).c_str(), Twips(kRowPixels)));
    GridSpec* spec = new GridSpec(across, down, new GridDataPart, true);
    grid_ = CreateEmbeddedGridWindow(pane, spec);
    // Destroyed before the check on grid_, so a failed creation does not leave the spec behind.
    DestroyGridSpec(spec);
    ASSERT_NE(grid_, nullptr);
    grid_->ownScrollBars = 1;
    // The twelve rows need 240 pixels, more than the whole height of 230, so the last ones do not
    // fit in view.
    SetWindowPos(grid_->window, nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
    InstallGridViewHost();
    SetGridContextMenu(&ShowContextMenu);
    UserPumpUntilIdle();
  }
  // The frame's procedure is put back here and not at the end of the test, because a failed ASSERT
  // leaves the test early. It has to happen before the base class takes its window down.
  void TearDown() override {
    if (g_frameProc != nullptr)
      SetWindowLongPtr(MainFrameWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
    g_frameProc = nullptr;
    SetGridContextMenu(nullptr);
    DeleteViewGrid(grid_);
    grid_ = nullptr;
    SampleWindow::TearDown();
  }
  int HeaderHeight() const { return static_cast<int>(GetColumnHeaderHeight(grid_) / GetTwipsPerPixel()); }
  int HeaderWidth() const { return static_cast<int>(GetRowHeaderWidth(grid_) / GetTwipsPerPixel()); }
  // The grid window's point on the screen.
  POINT Screen(int x, int y) const {
    POINT at{x, y};
    ClientToScreen(grid_->window, &at);
    return at;
  }
  // Pumping until idle means that what one event sets off has been handled before the next is
  // injected or a picture is saved.
  void Mouse(int x, int y, UserMouseEvent event) {
    const POINT at = Screen(x, y);
    UserInjectMouse(at.x, at.y, event);
    UserPumpUntilIdle();
  }
  // The middle of column c's heading, and of cell (c, r) (both from 0, in the first pane).
  POINT Heading(int c) const {
    return {HeaderWidth() + c * kColumnPixels + kColumnPixels / 2, HeaderHeight() / 2};
  }
  // The place counts, not the title, and the grid must not be scrolled. Cell(1, 1) is 105 pixels
  // right of the row headings and 30 below the column headings; once ZIP has moved to place 1,
  // that point lies in ZIP.
  POINT Cell(int c, int r) const {
    return {HeaderWidth() + c * kColumnPixels + kColumnPixels / 2,
            HeaderHeight() + r * kRowPixels + kRowPixels / 2};
  }
  std::vector<std::string> Titles() const { return gridtest::ColumnTitles(*grid_); }
  // A failed save is reported but the path is still returned; the Ok() checks on the loaded
  // pictures then stop the test.
  std::filesystem::path Save(const char* name) {
    auto png = picturetest::PictureOutputDir("velq-gridpicture") / name;
    EXPECT_TRUE(UserSaveWindowPNG(grid_->window, png.c_str()));
    return png;
  }
  Grid* grid_ = nullptr;
};

TEST_F(GridPicture, ASplitGridWithAMovedColumnASelectionAndItsContextMenu) {
  grid_->columnSplit = kSplit;
  // Setting columnSplit alone moves nothing: the layout has to run before the second data pane has
  // a width to check.
  LayoutGridPanes(grid_);
  InvalidateRect(grid_->window, nullptr, TRUE);
  UpdateWindow(grid_->window);
  ASSERT_GT(grid_->dataPanes[1]->rect.right, grid_->dataPanes[1]->rect.left) << "the grid is split";

  // ZIP selected, then pressed again and dragged into the left half of CITY: the insertion mark
  // shows between NAME and CITY, a strip from 3 pixels before that edge, 7 wide, inverted.
  const POINT zip = Heading(3);
  Mouse(zip.x, zip.y, kMouseMove);
  Mouse(zip.x, zip.y, kMouseLeftDown);
  Mouse(zip.x, zip.y, kMouseLeftUp);
  // Taken with ZIP already selected but no mark showing, so that the mark is the only difference
  // from the next picture.
  const picturetest::Picture pressed(Save("pressed.png"));
  Mouse(zip.x, zip.y, kMouseLeftDown);
  const POINT city = Heading(1);
  // Thirty pixels left of the middle is still inside ZIP, 5 from its left edge. The next move ends
  // 10 pixels inside CITY's left edge, well within its left half of 35.
  Mouse(zip.x - 30, zip.y, kMouseMove);
  Mouse(city.x - 25, city.y, kMouseMove);
  const auto moving = Save("moving.png");
  const picturetest::Picture marked(moving);
  ASSERT_TRUE(pressed.Ok());
  ASSERT_TRUE(marked.Ok());
  const int edge = HeaderWidth() + kColumnPixels;
  for (int y = 0; y < HeaderHeight(); ++y) {
    for (int x = HeaderWidth(); x < kSplit; ++x) {
      const bool inStrip = x >= edge - 3 && x < edge + 4;
      const COLORREF before = pressed.At(x, y);
      // Inverting flips the 24 colour bits; the mask keeps the top byte of the COLORREF zero.
      // 0x00C0C0C0 becomes 0x003F3F3F.
      ASSERT_EQ(marked.At(x, y), inStrip ? (~before & 0x00FFFFFF) : before) << x << "," << y;
    }
  }
  Mouse(city.x - 25, city.y, kMouseLeftUp);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"NAME", "ZIP", "CITY", "PHONE", "NOTES", "PAID"}));

  // A block dragged out from cell (1, 1) to (2, 4), one cell at a time.
  const POINT from = Cell(1, 1);
  Mouse(from.x, from.y, kMouseMove);
  Mouse(from.x, from.y, kMouseLeftDown);
  // The path turns back on purpose for the picture comparison. From (2, 2) to (1, 3) the cells (2,
  // 1) and (2, 2) leave the block while (1, 3) joins it, so both directions of change are drawn.
  for (const POINT to : {Cell(2, 1), Cell(2, 2), Cell(1, 3), Cell(2, 4)}) Mouse(to.x, to.y, kMouseMove);
  const POINT last = Cell(2, 4);
  Mouse(last.x, last.y, kMouseLeftUp);
  const ItemRange& block = grid_->dataPart->selection;
  ASSERT_NE(block.left, nullptr);
  EXPECT_EQ((std::vector<DWORD>{block.left->Index(), block.top->Index(), block.right->Index(),
                                block.bottom->Index()}),
            (std::vector<DWORD>{1, 1, 2, 4}));
  // Has to be saved before the InvalidateRect below, which replaces the incrementally drawn cells
  // with a full repaint.
  const auto changed = Save("selected.png");
  InvalidateRect(grid_->window, nullptr, TRUE);
  UpdateWindow(grid_->window);
  const auto repainted = Save("repainted.png");
  const picturetest::Picture a(changed);
  const picturetest::Picture b(repainted);
  ASSERT_TRUE(a.Ok());
  ASSERT_TRUE(b.Ok());
  int differing = 0;
  for (int y = HeaderHeight(); y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (a.At(x, y) != b.At(x, y)) ++differing;
  EXPECT_EQ(differing, 0) << "the cells shown change by change are the cells painted afresh";

  // A right press inside the block opens the context menu over it.
  g_menuPicture = picturetest::PictureOutputDir("velq-gridpicture") / "menu.png";
  // Reset before FrameWatch goes in, since only a count of 0 lets it save the picture and close
  // the menu.
  g_menusSeen = 0;
  g_frameProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(MainFrameWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameWatch)));
  const POINT inside = Cell(2, 3);
  Mouse(inside.x, inside.y, kMouseMove);
  Mouse(inside.x, inside.y, kMouseRightDown);
  Mouse(inside.x, inside.y, kMouseRightUp);
  EXPECT_EQ(g_menusSeen > 0, true) << "the context menu was open";
  EXPECT_TRUE(std::filesystem::exists(g_menuPicture));
  std::printf("pictures: %s %s %s\n", moving.c_str(), changed.c_str(), g_menuPicture.c_str());
}

TEST_F(GridPicture, ASplitReleasedWithinTwoPixelsOfTheHeadingsOrTheScrollBarIsRemoved) {
  LayoutGridPanes(grid_);
  const int headings = static_cast<int>(grid_->rowHeaders[0]->rect.right);
  // The furthest place for a split leaves room for the split bar itself in front of the scroll
  // bar, hence the subtraction.
  const int bar = static_cast<int>(grid_->scrollBars[2]->rect.left) - grid_->splitBoxSize;
  const int top = static_cast<int>(grid_->columnHeaders[0]->rect.bottom);
  const int bottomBar = static_cast<int>(grid_->scrollBars[0]->rect.top) - grid_->splitBoxSize;
  // Keeps the two margins apart: a case 3 pixels from one end must not fall within reach of the
  // other.
  ASSERT_GT(bar, headings + 10);
  // The limits are not the same at all four ends. At the headings and at the right-hand scroll bar
  // a distance of 2 removes the split and 3 keeps it; above the bottom bar 2 still keeps it and 1
  // removes it.
  const struct {
    const char* name;
    WORD hits;
    int at;
    WORD split;
  } cases[] = {
      {"2 pixels right of the row headings", kSplitHitVertical, headings + 2, 0},
      {"3 pixels right of them", kSplitHitVertical, headings + 3, static_cast<WORD>(headings + 3)},
      {"2 pixels before the scroll bar less the split bar", kSplitHitVertical, bar - 2, 0},
      {"3 pixels before it", kSplitHitVertical, bar - 3, static_cast<WORD>(bar - 3)},
      {"2 pixels below the column headings", kSplitHitHorizontal, top + 2, 0},
      {"3 pixels below them", kSplitHitHorizontal, top + 3, static_cast<WORD>(top + 3)},
      {"2 pixels above the bottom bar less the split bar", kSplitHitHorizontal, bottomBar - 2,
       static_cast<WORD>(bottomBar - 2)},
      {"1 pixel above it", kSplitHitHorizontal, bottomBar - 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both splits start from 0, so a position kept by the case before cannot pass for this one's
    // result.
    grid_->columnSplit = 0;
    grid_->rowSplit = 0;
    // Stands in for the press that would begin a split drag; the other bits of dropState are left
    // as they are.
    grid_->dropState = static_cast<WORD>(grid_->dropState | kGridDragSplit);
    grid_->splitHits = c.hits;
    // Only the coordinate across the split bar is under test; 60 just fills the other one.
    const POINT point = c.hits == kSplitHitVertical ? POINT{c.at, 60} : POINT{60, c.at};
    WinMessage release{MAKELPARAM(point.x, point.y), 0, WM_LBUTTONUP, grid_->window};
    EXPECT_EQ(grid_->OnMouseUp(&release), 1);
    EXPECT_EQ(c.hits == kSplitHitVertical ? grid_->columnSplit : grid_->rowSplit, c.split);
  }
  // The drag must outlive a right release: the call returns 1 as for the left button, but the
  // split bit has to stay set.
  WinMessage right{0, 0, WM_RBUTTONUP, grid_->window};
  grid_->dropState = static_cast<WORD>(grid_->dropState | kGridDragSplit);
  EXPECT_EQ(grid_->OnMouseUp(&right), 1) << "a right release does nothing";
  EXPECT_NE(grid_->dropState & kGridDragSplit, 0);
  // No left release follows, so the bit is cleared by hand and TearDown does not delete a grid
  // still marked as dragging.
  grid_->dropState = static_cast<WORD>(grid_->dropState & ~kGridDragSplit);
}

}  // namespace

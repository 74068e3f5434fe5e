// The grid's drag marks and its header corner, drawn into a window without a screen and read back:
// the raised box's outline, light edges and text, the corner's arrow, the insertion bar taken off by
// a second drawing, the resize line's rectangle over the grid for each kind of header, and a data
// pane's drop marker (shown once, taken off once, reset without drawing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/grids/gridparts.h"
#include "datamgr/grids/gridservices.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/views/gridfeedback.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridselection.h"
#include "winmgr/views/tests/gridselection_testing.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 200;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

LRESULT CALLBACK MarksProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The selection tests' grid (three columns of 100 pixels, four rows of 20, the data pane at (30, 22))
// drawing into a window of its own.
class GridMarks : public gridtest::GridSelection {
 protected:
  // The base fixture builds the grid first, so that it can then be given this window's handle. The
  // clearing at the end gives a known white ground, on which an inverted pixel reads back as
  // black.
  void SetUp() override {
    GridSelection::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = MarksProc;
    wc.lpszClassName = "GridMarksTest";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClass(&wc);
    window_ = CreateWindow("GridMarksTest", "marks", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                           nullptr, nullptr, nullptr);
    grid_->window = window_;
    Clear();
  }
  // The grid lets go of the handle before the window is destroyed, and the base's teardown comes
  // last, so the grid is not left holding the handle of a destroyed window.
  void TearDown() override {
    grid_->window = nullptr;
    DestroyWindow(window_);
    GridSelection::TearDown();
  }
  void Clear() {
    HDC dc = GetDC(window_);
    const RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window_, dc);
  }
  COLORREF Pixel(int x, int y) {
    HDC dc = GetDC(window_);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window_, dc);
    return colour;
  }
  // Counts the pixels that are exactly black, leaving out the area's right and bottom edges. The
  // count stands for inverted pixels only where the ground was white: light grey inverts to (63,
  // 63, 63) and is not counted. Black text and arrows count too, which the box and corner tests
  // rely on.
  int InvertedIn(const RECT& area) {
    HDC dc = GetDC(window_);
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) count += GetPixel(dc, x, y) == kBlack ? 1 : 0;
    ReleaseDC(window_, dc);
    return count;
  }
  HWND window_ = nullptr;
};

TEST_F(GridMarks, TheRaisedBoxHasAGreyOutlineLightEdgesAndItsTextInside) {
  HDC dc = GetDC(window_);
  // The rectangle's right and bottom lie just outside the box: with a bottom of 40 the last
  // outline row is 39, which is where the table looks for it.
  DrawRaisedBox(dc, RECT{10, 10, 110, 40}, "Name");
  PaintHeaderCorner(dc, RECT{200, 10, 230, 40});
  ReleaseDC(window_, dc);
  const struct {
    const char* what;
    int x;
    int y;
    COLORREF colour;
  } cases[] = {
      {"the outline's top", 50, 10, RGB(128, 128, 128)},
      {"the outline's left", 10, 25, RGB(128, 128, 128)},
      {"the outline's bottom", 50, 39, RGB(128, 128, 128)},
      {"the light edge at the left", 11, 25, kWhite},
      {"the light edge at the top", 50, 11, kWhite},
      {"the box's ground", 100, 20, kLightGrey},
      {"outside the box", 9, 25, kWhite},
      {"the corner's ground", 202, 14, kLightGrey},
  };
  for (const auto& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.what;
  // The text stands in the box, left of its middle; the corner's arrow in the middle of its box.
  EXPECT_GT(InvertedIn(RECT{12, 12, 60, 38}), 10);
  // The box runs from x 10 to 110, so its middle is 60, and no black text pixel may lie right of
  // that.
  EXPECT_EQ(InvertedIn(RECT{60, 12, 108, 38}), 0);
  EXPECT_GT(InvertedIn(RECT{210, 20, 220, 30}), 3);
  EXPECT_EQ(InvertedIn(RECT{201, 11, 208, 18}), 0);
}

TEST_F(GridMarks, TheCornerBoxIsTheHeadersButtonOverACrosstabOnly) {
  auto* corner = new HeaderCornerBox(grid_, RECT{0, 0, 30, 22});
  grid_->corner = corner;
  const struct {
    const char* what;
    bool crosstab;
    WORD flags;
    COLORREF top;  // the box's top edge
    bool arrow;
  } cases[] = {
      {"a worksheet's plain box", false, 0, kLightGrey, false},
      {"a crosstab's button with its arrow", true, 0, RGB(128, 128, 128), true},
      {"nothing while printing", true, kGridPrintMode, kWhite, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    // The axis is swapped for the drawing alone. It must go back before the pass ends, because
    // nested is a local that dies with the pass and the grid would keep a pointer to it.
    DocPartBase* kept = grid_->axisParts[0];
    CompositeAxisPart nested;
    if (c.crosstab) grid_->axisParts[0] = &nested;
    grid_->flags = c.flags;
    HDC dc = GetDC(window_);
    corner->DrawWin(dc);
    ReleaseDC(window_, dc);
    grid_->axisParts[0] = kept;
    grid_->flags = 0;
    EXPECT_EQ(Pixel(15, 0), c.top);
    // Checks both answers at once: more than three black pixels in the middle where an arrow is
    // due, at most three where none is.
    EXPECT_EQ(InvertedIn(RECT{8, 4, 22, 18}) > 3, c.arrow);
    EXPECT_EQ(InvertedIn(RECT{0, 0, 30, 4}), 0) << "the arrow stands in the middle";
    EXPECT_EQ(Pixel(40, 30), kWhite) << "nothing outside the box";
  }
}

TEST_F(GridMarks, TheInsertionBarStartsTwoPixelsBeforeTheEdgeAndGoesWhenDrawnAgain) {
  const RECT item{100, 30, 160, 50};
  for (const BOOL vertical : {TRUE, FALSE}) {
    SCOPED_TRACE(vertical ? "a column" : "a row");
    HDC dc = GetDC(window_);
    // The origin (5, 5) moves the item to (105, 35)-(165, 55). A column's bar then covers x 103 to
    // 105 over the item's 20 pixels of height, and a row's bar y 33 to 35 over its 60 pixels of
    // width.
    InvertInsertionMark(vertical, item, dc, POINT{5, 5});
    ReleaseDC(window_, dc);
    if (vertical) {
      EXPECT_EQ(InvertedIn(RECT{0, 0, kWidth, kHeight}), 3 * 20);
      for (const int x : {103, 104, 105}) EXPECT_EQ(Pixel(x, 40), kBlack) << x;
      EXPECT_EQ(Pixel(102, 40), kWhite);
      EXPECT_EQ(Pixel(106, 40), kWhite);
    } else {
      EXPECT_EQ(InvertedIn(RECT{0, 0, kWidth, kHeight}), 3 * 60);
      for (const int y : {33, 34, 35}) EXPECT_EQ(Pixel(130, y), kBlack) << y;
      EXPECT_EQ(Pixel(130, 36), kWhite);
    }
    dc = GetDC(window_);
    // Inverting the same pixels twice restores them, so this call must get the same item and
    // origin as the first one.
    InvertInsertionMark(vertical, item, dc, POINT{5, 5});
    ReleaseDC(window_, dc);
    EXPECT_EQ(InvertedIn(RECT{0, 0, kWidth, kHeight}), 0);
  }
}

// With the data pane at (30, 22) the second column spans x 130 to 230 and the first row y 22 to
// 42. The sized item gives one pair of edges; the other pair comes from the client area, less 22
// at the bottom for a column and less 30 at the right for a row.
TEST_F(GridMarks, TheResizeRectangleReachesOverTheGridFromTheSizedItemsWidth) {
  RECT client{};
  GetClientRect(window_, &client);
  const struct {
    const char* what;
    bool rowHeader;
    bool records;
    POINT point;
    RECT rect;
  } cases[] = {
      {"the second column's right edge", false, false, POINT{230, 10}, RECT{130, 0, 230, client.bottom - 22}},
      {"the first row's lower edge", true, false, POINT{10, 42}, RECT{0, 22, client.right - 30, 42}},
      {"a record-row header: its own rectangle less a pixel", true, true, POINT{10, 42},
       RECT{1, 23, 29, 101}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HeaderPane* header = c.rowHeader ? rowHeader_ : columnHeader_;
    DocPartBase* kept = header->axis;
    RowPart records;
    // The record axis is a local of this pass, so the header gets its own axis back right after
    // the call, before anything is checked.
    if (c.records) header->axis = &records;
    RECT out{};
    GetResizeFeedbackRect(&out, c.point, header);
    header->axis = kept;
    EXPECT_EQ(out.left, c.rect.left);
    EXPECT_EQ(out.top, c.rect.top);
    EXPECT_EQ(out.right, c.rect.right);
    EXPECT_EQ(out.bottom, c.rect.bottom);
  }
}

TEST_F(GridMarks, ADataPanesDropMarkerShowsOnceGoesOnceAndResetsWithoutDrawing) {
  // The point over the second column's third row (the grid window's coordinates).
  const POINT point{30 + 150, 22 + 50};
  // The third row starts at 22 + 2 * 20 = 62 and the second column at 30 + 100 = 130, so the point
  // (180, 72) falls in this cell and the marker inverts its 100 * 20 pixels.
  const RECT cell{130, 62, 230, 82};
  ShowDropMarker(FALSE, TRUE, point, data_);
  EXPECT_EQ(data_->dragState & kDropMarkerShown, kDropMarkerShown);
  EXPECT_EQ(InvertedIn(cell), 100 * 20);
  EXPECT_EQ(InvertedIn(RECT{0, 0, kWidth, 62}), 0);
  ShowDropMarker(FALSE, TRUE, point, data_);
  EXPECT_EQ(InvertedIn(cell), 100 * 20) << "already shown: not drawn again";
  ShowDropMarker(FALSE, FALSE, point, data_);
  EXPECT_EQ(data_->dragState & kDropMarkerShown, 0);
  EXPECT_EQ(InvertedIn(cell), 0);
  ShowDropMarker(FALSE, TRUE, point, data_);
  // A TRUE first argument makes the pane forget its marker: the state bits go to 0 but the cell is
  // not inverted back, so its black pixels stay on the window.
  ShowDropMarker(TRUE, FALSE, point, data_);
  EXPECT_EQ(data_->dragState, 0);
  EXPECT_EQ(InvertedIn(cell), 100 * 20) << "a reset draws nothing";
}

}  // namespace

// The grid's frame drawn into a bitmap and read back pixel by pixel: the split boxes where the split
// stands, lies hidden or is not set, the split bars and where they cross, the box between the
// scroll bars, nothing without scroll bars or while painting directly; the header band and its
// raised box; the split boxes' and bars' hit flags; the checkerboard feedback, which a second
// drawing takes off again.
#include <gtest/gtest.h>

#include <vector>

#include "gdi.h"
#include "user.h"
#include "winmgr/grids/gridframe.h"
#include "winmgr/grids/tests/bitmap_canvas.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr int kBar = 16;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

class GridFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    grid_ = ConstructGrid(nullptr, nullptr, false);
    ASSERT_NE(grid_, nullptr);
    grid_->rect = RECT{0, 0, kWidth, kHeight};
    grid_->ownScrollBars = 1;
    grid_->hScrollHeight = kBar;
    grid_->vScrollWidth = kBar;
  }
  void TearDown() override { delete grid_; }
  void Fill(COLORREF colour) { canvas_.Fill(colour); }
  COLORREF At(int x, int y) const { return canvas_.At(x, y); }
  std::vector<COLORREF> All() const { return canvas_.All(); }
  gridpicture::BitmapCanvas canvas_{kWidth, kHeight};
  HDC dc_ = canvas_.dc;
  Grid* grid_ = nullptr;
};

TEST_F(GridFrame, TheSplitBoxesStandWhereTheSplitIsAndTheBarsShowOnlyWhenSplit) {
  const int usableX = kWidth - kBar;
  const int usableY = kHeight - kBar;
  const struct {
    const char* what;
    WORD columnSplit;
    WORD rowSplit;
    int boxX;  // the vertical split's box, in the band under the panes
    int boxY;  // the horizontal split's box, in the band right of the panes
    bool bars;
  } cases[] = {
      {"no split: the boxes at the bands' starts", 0, 0, 0, 0, false},
      {"split: the boxes at the splits", 80, 60, 80, 60, true},
      {"split beyond the room: the boxes at the far ends", 190, 140, usableX - kGridSplitBoxSize,
       usableY - kGridSplitBoxSize, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(kWhite);
    grid_->columnSplit = c.columnSplit;
    grid_->rowSplit = c.rowSplit;
    DrawGridFrame(dc_, grid_);
    // The box between the scroll bars.
    EXPECT_EQ(At(usableX + 2, usableY + 2), GetSysColor(COLOR_SCROLLBAR));
    // The split boxes are black, one pixel larger to the right and the bottom.
    EXPECT_EQ(At(c.boxX, usableY + 1), kBlack);
    EXPECT_EQ(At(c.boxX + kGridSplitBoxSize, usableY + 1), kBlack);
    if (c.boxX > 0) {
      EXPECT_EQ(At(c.boxX - 1, usableY + 1), kWhite);
    }
    if (c.boxX + kGridSplitBoxSize + 1 < usableX) {
      EXPECT_EQ(At(c.boxX + kGridSplitBoxSize + 1, usableY + 1), kWhite);
    }
    EXPECT_EQ(At(usableX + 1, c.boxY), kBlack);
    EXPECT_EQ(At(usableX + 1, c.boxY + kGridSplitBoxSize), kBlack);
    if (c.boxY > 0) {
      EXPECT_EQ(At(usableX + 1, c.boxY - 1), kWhite);
    }
    if (c.boxY + kGridSplitBoxSize + 1 < usableY) {
      EXPECT_EQ(At(usableX + 1, c.boxY + kGridSplitBoxSize + 1), kWhite);
    }
    if (c.bars) {
      // Light grey inside a black outline; light grey all over where the two bars cross.
      EXPECT_EQ(At(c.columnSplit, 20), kBlack);
      EXPECT_EQ(At(c.columnSplit + 2, 20), kLightGrey);
      EXPECT_EQ(At(20, c.rowSplit), kBlack);
      EXPECT_EQ(At(20, c.rowSplit + 2), kLightGrey);
      EXPECT_EQ(At(c.columnSplit, c.rowSplit + 2), kLightGrey);
    } else {
      EXPECT_EQ(At(c.boxX + 2, 20), kWhite);
      EXPECT_EQ(At(20, c.boxY + 2), kWhite);
    }
  }
}

TEST_F(GridFrame, NothingIsDrawnWithoutScrollBarsOrWhileTheGridPaintsDirectly) {
  const std::vector<COLORREF> blank = All();
  grid_->columnSplit = 80;
  grid_->ownScrollBars = 0;
  DrawGridFrame(dc_, grid_);
  EXPECT_EQ(All(), blank);
  grid_->ownScrollBars = 1;
  grid_->flags = kGridPaintingRows;
  DrawGridFrame(dc_, grid_);
  EXPECT_EQ(All(), blank);
}

TEST_F(GridFrame, TheBandIsLightGreyOverADarkLineWithARaisedBoxFromSevenPixels) {
  for (const int height : {22, 7, 6}) {
    SCOPED_TRACE(height);
    Fill(kWhite);
    GridPane pane(nullptr, RECT{0, 0, 100, height});
    DrawColumnHeaderBand(dc_, pane);
    EXPECT_EQ(At(50, height - 1), kFrameShadow) << "the line at the bottom";
    EXPECT_EQ(At(1, 1), kLightGrey);
    EXPECT_EQ(At(50, height), kWhite) << "clipped to the pane";
    EXPECT_EQ(At(100, 1), kWhite);
    const int top = kRaisedBoxInset;
    const int bottom = height - kRaisedBoxInset - 1;
    if (height >= kRaisedBoxMinBand) {
      EXPECT_EQ(At(50, top), kFrameShadow) << "the top edge drawn over";
    }
    if (height > kRaisedBoxMinBand) {
      EXPECT_EQ(At(kRaisedBoxInset, (top + bottom) / 2 + 1), kFrameShadow) << "the left edge";
      EXPECT_EQ(At(100 - kRaisedBoxInset - 1, (top + bottom) / 2 + 1), kWhite) << "the right edge";
      EXPECT_EQ(At(50, bottom), kWhite) << "the bottom edge";
    } else if (height < kRaisedBoxMinBand) {
      EXPECT_EQ(At(50, top), kLightGrey) << "no box in a thin band";
    }
  }
}

TEST_F(GridFrame, TheCornerIsDrawnNeitherInPrintModeNorWhileTheGridPaintsDirectly) {
  auto* corner = new GridCornerBox(grid_, RECT{0, 0, 30, 22});
  for (const WORD flags : {WORD{0}, kGridPrintMode, kGridPaintingRows}) {
    SCOPED_TRACE(flags);
    Fill(kWhite);
    grid_->flags = flags;
    corner->DrawWin(dc_);
    EXPECT_EQ(At(10, 10), flags == 0 ? kLightGrey : kWhite);
    EXPECT_EQ(At(28, 10), flags == 0 ? kFrameShadow : kWhite) << "the shadow one pixel in";
  }
}

TEST_F(GridFrame, TheSplitHitFlagsNameTheVerticalAndTheHorizontalSplit) {
  grid_->columnSplit = 80;
  grid_->rowSplit = 60;
  const struct {
    POINT point;
    WORD hits;
  } cases[] = {
      {{82, kHeight - 5}, kSplitHitVertical},               // the vertical split's box
      {{82, 20}, kSplitHitVertical},                        // its bar
      {{kWidth - 5, 62}, kSplitHitHorizontal},              // the horizontal split's box
      {{82, 62}, kSplitHitVertical | kSplitHitHorizontal},  // where the bars cross
      {{40, 20}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetSplitBarHits(*grid_, c.point), c.hits) << c.point.x << "," << c.point.y;
  grid_->columnSplit = 0;
  EXPECT_EQ(GetSplitBarHits(*grid_, POINT{2, 20}), 0) << "no bar without a split";
  EXPECT_EQ(GetSplitBarHits(*grid_, POINT{2, kHeight - 5}), kSplitHitVertical)
      << "its box at the band's start";
}

TEST_F(GridFrame, TheCheckerboardFeedbackDrawnTwiceLeavesThePictureAsItWas) {
  // A picture with something on it: the inversion must give back every colour.
  for (int y = 0; y < kHeight; y += 10) {
    HBRUSH brush = CreateSolidBrush(RGB(y, 255 - y, (3 * y) % 256));
    const RECT stripe{0, y, kWidth, y + 10};
    FillRect(dc_, &stripe, brush);
    DeleteObject(brush);
  }
  const std::vector<COLORREF> before = All();
  PaintGridPatternFeedback(dc_, POINT{50, 40}, kSplitHitVertical | kSplitHitHorizontal, *grid_);
  EXPECT_NE(All(), before);
  // The checkerboard: of two pixels side by side in the bar, one is inverted and one left alone.
  const auto inverted = [&](int x, int y) { return At(x, y) == (before[y * kWidth + x] ^ 0x00FFFFFF); };
  const auto kept = [&](int x, int y) { return At(x, y) == before[y * kWidth + x]; };
  EXPECT_TRUE((inverted(50, 21) && kept(51, 21)) || (kept(50, 21) && inverted(51, 21)));
  EXPECT_TRUE(kept(56, 21)) << "the bar is a split box wide";
  PaintGridPatternFeedback(dc_, POINT{50, 40}, kSplitHitVertical | kSplitHitHorizontal, *grid_);
  EXPECT_EQ(All(), before);

  PaintResizeLine(dc_, RECT{10, 10, 60, 90}, TRUE);
  EXPECT_NE(All(), before);
  EXPECT_EQ(At(58, 30), before[30 * kWidth + 58]) << "one pixel wide at the right edge";
  PaintResizeLine(dc_, RECT{10, 10, 60, 90}, TRUE);
  PaintResizeLine(dc_, RECT{10, 10, 60, 90}, FALSE);
  PaintResizeLine(dc_, RECT{10, 10, 60, 90}, FALSE);
  EXPECT_EQ(All(), before);
}

}  // namespace

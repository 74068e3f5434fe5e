// The highlight over a header pane's selected columns, drawn into a bitmap and read back: inverted
// in a worksheet, 2 pixels out before the selection and 1 beyond it, clipped to the pane; crossed
// with a grey diagonal hatch in a crosstab; nothing while printing; drawn twice, gone again.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gdi.h"
#include "winmgr/grids/tests/bitmap_canvas.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/gridpanes.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 40;
constexpr int kColumn = 50;
constexpr int kHeader = 22;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class HeaderHighlight : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* columns = new RTablePart;
    for (int i = 0; i < 3; ++i)
      columns->AddTail(new TableColumn(kNoFieldId, "C", static_cast<WORD>(kColumn * GetTwipsPerPixel())));
    auto* rows = new RTablePart;
    rows->AddTail(new TableColumn(kNoFieldId, "R", static_cast<WORD>(20 * GetTwipsPerPixel())));
    GridSpec spec(columns, rows, new GridDataPart, true);
    grid_ = ConstructGrid(nullptr, &spec, false);
    ASSERT_NE(grid_, nullptr);
    pane_ = new HeaderPane(grid_, RECT{0, 0, 3 * kColumn, kHeader}, grid_->axisParts[0], TRUE);
    pane_->firstVisible = new PartPosition(*pane_->axis->WalkFromFirst());
    SetAxisSelection(pane_->axis, pane_->axis->SeekIndex(1), pane_->axis->SeekIndex(1));
  }
  void TearDown() override { delete grid_; }
  COLORREF At(int x, int y) const { return canvas_.At(x, y); }
  std::vector<COLORREF> All() const { return canvas_.All(); }
  Grid* grid_ = nullptr;
  HeaderPane* pane_ = nullptr;
  gridpicture::BitmapCanvas canvas_{kWidth, kHeight};
  HDC dc_ = canvas_.dc;
};

TEST_F(HeaderHighlight, AWorksheetsSelectionIsInvertedFromTwoPixelsBeforeItToOneBeyond) {
  const std::vector<COLORREF> blank = All();
  DrawHeaderHighlight(dc_, *pane_);
  const struct {
    int x;
    int y;
    COLORREF colour;
  } cases[] = {
      {kColumn - 3, 10, kWhite},     {kColumn - 2, 10, kBlack}, {2 * kColumn, 10, kBlack},
      {2 * kColumn + 1, 10, kWhite}, {75, 0, kBlack},           {75, kHeader - 1, kBlack},
      {75, kHeader, kWhite},  // clipped to the pane
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.x, c.y), c.colour) << c.x << "," << c.y;
  DrawHeaderHighlight(dc_, *pane_);
  EXPECT_EQ(All(), blank);
}

TEST_F(HeaderHighlight, ACrosstabsSelectionIsHatchedAndAPrintShowsNone) {
  delete grid_->axisParts[1];
  grid_->axisParts[1] = new CompositeAxisPart;
  ASSERT_TRUE(HasCompositeAxis(grid_));
  const std::vector<COLORREF> blank = All();
  DrawHeaderHighlight(dc_, *pane_);
  // White under the hatch's white turns black, under its grey lines dark grey.
  std::set<COLORREF> inside;
  for (int y = 2; y < kHeader - 2; ++y)
    for (int x = kColumn + 2; x < 2 * kColumn - 2; ++x) inside.insert(At(x, y));
  EXPECT_EQ(inside, (std::set<COLORREF>{kBlack, kCrosstabHatchColour ^ 0x00FFFFFF}));
  EXPECT_EQ(At(kColumn - 3, 10), kWhite);
  DrawHeaderHighlight(dc_, *pane_);
  EXPECT_EQ(All(), blank);
  grid_->flags = kGridPrintMode;
  DrawHeaderHighlight(dc_, *pane_);
  EXPECT_EQ(All(), blank) << "never while printing";
}

}  // namespace

// The text height the grid rows are sized from is the height of a line drawn in the style's font, in
// twips, for small, plain, large and bold fonts; a new worksheet's row then holds that line a pixel
// above its bottom, where the cells paint their text.
#include <gtest/gtest.h>

#include "datamgr/grids/griddefinitions.h"
#include "gdi.h"
#include "user.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/views/gridtextheights.h"
#include "winmgr/views/gridwindows.h"

namespace {

constexpr WORD kBoldFlags = 7 << 7;

class GridTextHeights : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetTextStyleHeightProc(nullptr);
    InstallGridTextHeights();
  }
  void TearDown() override {
    SetTextStyleHeightProc(previous_);
    PurgeUnusedCachedFonts();
  }
  // The height DrawText gives one line of text in the font on a DC mapped to twips.
  static LONG LineHeight(const FontSpec& font) {
    HDC dc = CreateCompatibleDC(nullptr);
    MapToTwips(dc);
    HFONT handle = GetCachedFont(font, TRUE);
    HGDIOBJ previous = SelectObject(dc, handle);
    RECT line{0, 0, 0, 0};
    DrawText(dc, "Ugo", -1, &line, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseCachedFont(handle);
    DeleteDC(dc);
    return line.bottom - line.top;
  }
  TextStyleHeightProc previous_ = nullptr;
};

TEST_F(GridTextHeights, AStylesTextHeightIsALineOfItsFontAndTheRowHoldsIt) {
  const struct {
    DWORD size;
    WORD flags;
  } cases[] = {{160, 0}, {200, 0}, {240, kBoldFlags}, {480, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    RTextStyle style(false);
    style.attributes.font.size = c.size;
    style.attributes.font.flags = c.flags;
    const LONG line = LineHeight(style.attributes.font);
    ASSERT_GT(line, 0);
    EXPECT_EQ(static_cast<LONG>(TextStyleHeight(style)), line);
    EXPECT_GT(line, static_cast<LONG>(c.size)) << "a line is taller than the font's size";
  }
  // The default style's line, a pixel above the row's bottom, starts inside the row.
  GridSpec spec;
  const RFieldIDArray none;
  ASSERT_TRUE(ConstructWorksheetGridSpec(none, &spec));
  const auto* rows = dynamic_cast<const RowPart*>(spec.parts[1]);
  ASSERT_NE(rows, nullptr);
  const LONG pixel = GetPartMeasures().PixelTwips();
  EXPECT_GE(static_cast<LONG>(rows->PartValue()), LineHeight(RTextStyle(false).attributes.font) + pixel);
}

}  // namespace

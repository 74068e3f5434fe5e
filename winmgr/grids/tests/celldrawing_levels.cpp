// The cell drawing state as a table of styles given in turn: equal levels take the new style's
// leading set, a lower level keeps the previous style's trailing set and the brushes its flags ask
// for, a style whose "is set" answers 0 counts as level 0, and a brush is made again only when its
// colour changed.
#include <gtest/gtest.h>

#include <vector>

#include "winmgr/grids/celldrawing.h"

namespace {

class UnsetStyle : public GridCellStyle {
 public:
  BOOL IsSet() const override { return FALSE; }
};

GridCellStyle Style(BYTE flags, WORD level, DWORD leadingA, DWORD leadingB, DWORD trailingA,
                    DWORD trailingB) {
  GridCellStyle style;
  style.flags = flags;
  style.level = level;
  style.leading = CellStyleWords{1, leadingA, 2, leadingB};
  style.trailing = CellStyleWords{3, trailingA, 4, trailingB};
  return style;
}

TEST(CellDrawing, TheHigherLevelDecidesAndTiesGoToTheNewStyle) {
  const struct {
    const char* what;
    GridCellStyle style;
    bool unset;
    WORD flags;
    WORD level;
    DWORD colourA;
    DWORD colourB;
  } cases[] = {
      {"the first style at level 2", Style(0x0D, 2, 0x11, 0x22, 0x33, 0x44), false, 0x0D, 2, 0x11, 0x22},
      {"an equal level takes the new leading set", Style(0x05, 2, 0x55, 0x66, 0x77, 0x88), false, 0x05, 2,
       0x55, 0x66},
      {"a lower level keeps the previous trailing set; its flag 4 asks for no brush",
       Style(0x00, 1, 1, 2, 3, 4), false, 0x0000, 2, 0x77, 0x88},
      {"level 0 after 1 at once", Style(0x0A, 0, 5, 6, 7, 8), false, 0x0000, 1, 3, 4},
      {"an unset style counts as 0 and wins only over 0", Style(0x01, 9, 0x99, 0xAA, 0xBB, 0xCC), true, 0x01,
       0, 0x99, 0xAA},
      {"and a remembered level above 0 beats it", Style(0x0A, 3, 9, 10, 11, 12), false, 0x0A, 3, 9, 10},
      {"an unset level-9 style loses to 3, whose flags 0x0A ask for both brushes",
       Style(0x00, 9, 13, 14, 15, 16), true, kCellWantsBrushA | kCellWantsBrushB, 3, 11, 12},
  };
  GridCellDrawState state;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.unset) {
      UnsetStyle unset;
      static_cast<GridCellStyle&>(unset) = c.style;
      ApplyCellStyle(&state, unset);
    } else {
      ApplyCellStyle(&state, c.style);
    }
    EXPECT_EQ(state.flags, c.flags);
    EXPECT_EQ(state.level, c.level);
    EXPECT_EQ(state.current.colourA, c.colourA);
    EXPECT_EQ(state.current.colourB, c.colourB);
  }
  ResetCellDrawState(&state);
  EXPECT_EQ(state.brushA, nullptr);
  EXPECT_EQ(state.previousLevel, 0);
}

TEST(CellDrawing, ABrushIsMadeAgainOnlyWhenItsColourChanged) {
  GridCellDrawState state;
  ApplyCellStyle(&state, Style(kCellWantsBrushA | kCellWantsBrushB, 1, 0x0000FF, 0x00FF00, 0, 0));
  ASSERT_NE(state.brushA, nullptr);
  ASSERT_NE(state.brushB, nullptr);
  LOGBRUSH seen{};
  ASSERT_NE(GetObject(state.brushA, sizeof seen, &seen), 0);
  EXPECT_EQ(seen.lbColor, 0x0000FFU);
  const HBRUSH firstA = state.brushA;
  const HBRUSH firstB = state.brushB;
  // The same colours again: the brushes stay.
  ApplyCellStyle(&state, Style(kCellWantsBrushA | kCellWantsBrushB, 1, 0x0000FF, 0x00FF00, 0, 0));
  EXPECT_EQ(state.brushA, firstA);
  EXPECT_EQ(state.brushB, firstB);
  // Colour B changes, its high word beyond 0x3FF left out of the brush.
  ApplyCellStyle(&state, Style(kCellWantsBrushA | kCellWantsBrushB, 1, 0x0000FF, 0xFC00FF00, 0, 0));
  EXPECT_EQ(state.brushA, firstA);
  ASSERT_NE(GetObject(state.brushB, sizeof seen, &seen), 0);
  EXPECT_EQ(seen.lbColor, 0x0000FF00U);
  ResetCellDrawState(&state);
  EXPECT_EQ(state.brushB, nullptr);
}

}  // namespace

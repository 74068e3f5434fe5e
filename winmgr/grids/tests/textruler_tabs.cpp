// The text ruler makes a tab stop where a press lands in its upper half between the leftmost indent
// marker and the right margin, while it holds fewer than 14 and the text control accepts a change.
#include <gtest/gtest.h>

#include "user.h"
#include "winmgr/grids/textruler.h"

namespace {

class Control : public TextRulerControl {
 public:
  BOOL AcceptsChange() override { return accepts; }
  BOOL accepts = TRUE;
};

TEST(TextRulers, APressMakesATabStopOnlyWhereAndWhenTheRulerTakesOne) {
  Control control;
  TextRuler ruler(nullptr, &control);
  ruler.rect = RECT{0, 0, 400, 30};
  ruler.leftIndent = new CallbackWin(&ruler, RECT{40, 20, 48, 28}, 0, nullptr);
  ruler.firstLine = new CallbackWin(&ruler, RECT{20, 2, 28, 10}, 0, nullptr);
  ruler.rightMargin = new CallbackWin(&ruler, RECT{350, 20, 358, 28}, 0, nullptr);
  const struct {
    const char* what;
    POINT press;
    BOOL accepts;
    LONG answer;
  } cases[] = {
      {"upper half between the markers", {100, 5}, TRUE, 1},
      {"lower half", {100, 20}, TRUE, 0},
      {"left of the leftmost indent marker", {15, 5}, TRUE, 0},
      {"right of the first-line marker, left of the left indent", {30, 5}, TRUE, 1},
      {"past the right margin", {360, 5}, TRUE, 0},
      {"the control refuses", {200, 5}, FALSE, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    control.accepts = c.accepts;
    const INT_PTR before = ruler.tabStops.GetCount();
    WinMessage press{MAKELPARAM(c.press.x, c.press.y), MK_LBUTTON, WM_LBUTTONDOWN, nullptr};
    EXPECT_EQ(ruler.OnMouseDown(&press), c.answer);
    EXPECT_EQ(ruler.tabStops.GetCount(), before + c.answer);
    if (c.answer == 1) {
      const auto* marker = static_cast<const mmBaseWin*>(ruler.tabStops.GetTail());
      EXPECT_EQ(marker->rect.right, c.press.x);
      EXPECT_EQ(marker->rect.top, 15 - kTabMarkerRise);
      EXPECT_EQ(GetMouseCaptureObject(), &ruler);
      ReleaseMouseCapture();
    }
  }
  control.accepts = TRUE;
  for (int x = 60; ruler.tabStops.GetCount() < kMostTabStops; x += 10) {
    WinMessage press{MAKELPARAM(x, 5), MK_LBUTTON, WM_LBUTTONDOWN, nullptr};
    ASSERT_EQ(ruler.OnMouseDown(&press), 1);
    ReleaseMouseCapture();
  }
  WinMessage fifteenth{MAKELPARAM(300, 5), MK_LBUTTON, WM_LBUTTONDOWN, nullptr};
  EXPECT_EQ(ruler.OnMouseDown(&fifteenth), 0) << "fourteen at most";
  EXPECT_EQ(ruler.tabStops.GetCount(), kMostTabStops);
}

}  // namespace

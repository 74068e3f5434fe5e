// The text ruler makes a tab stop where a press lands in its upper half between the leftmost indent
// marker and the right margin, while it holds fewer than 14 and the text control accepts a change.
#include <gtest/gtest.h>

#include "user.h"
#include "winmgr/grids/textruler.h"

namespace {

// The text control's side of the ruler. Its answer is read from a field at each call, so a case
// can change it between two presses on one ruler.
class Control : public TextRulerControl {
 public:
  BOOL AcceptsChange() override { return accepts; }
  BOOL accepts = TRUE;
};

// A ruler 400 by 30 with its left indent, first-line and right-margin markers.
void PlaceMarkers(TextRuler* ruler, WinCallback drag) {
  ruler->rect = RECT{0, 0, 400, 30};
  // The first-line marker starts at 20 and the left indent at 40, so the first-line marker is the
  // leftmost here; the presses at x 15 and x 30 rely on that order.
  ruler->leftIndent = new CallbackWin(ruler, RECT{40, 20, 48, 28}, 0, drag);
  ruler->firstLine = new CallbackWin(ruler, RECT{20, 2, 28, 10}, 0, drag);
  ruler->rightMargin = new CallbackWin(ruler, RECT{350, 20, 358, 28}, 0, drag);
}

TEST(TextRulers, APressMakesATabStopOnlyWhereAndWhenTheRulerTakesOne) {
  Control control;
  TextRuler ruler(nullptr, &control);
  PlaceMarkers(&ruler, nullptr);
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
      // A new stop is last in the list and has its right edge, not its middle, at the press: x 100
      // gives a marker from 92 to 100.
      const auto* marker = static_cast<const mmBaseWin*>(ruler.tabStops.GetTail());
      EXPECT_EQ(marker->rect.right, c.press.x);
      EXPECT_EQ(marker->rect.top, 15 - kTabMarkerRise);
      EXPECT_EQ(GetMouseCaptureObject(), &ruler);
      ReleaseMouseCapture();
    }
  }
  // The last case left the control refusing. Two stops exist by now, so twelve more follow, at x
  // 60 to 170; the one at 100 shares its place with an earlier stop and still counts.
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

namespace {

// A mouse message to the ruler's tree at a point of the ruler.
LONG SendToRuler(TextRuler* ruler, UINT message, POINT at) {
  // The casts keep the low 16 bits, so a y of -1 travels as 0xFFFF, as in a real mouse message,
  // and has to be read back as signed.
  WinMessage m{MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)),
               message == WM_LBUTTONUP ? 0u : static_cast<WPARAM>(MK_LBUTTON), message, nullptr};
  return ruler->WindowMessage(&m);
}

class AppliedRuler : public TextRuler {
 public:
  using TextRuler::TextRuler;
  void ApplyRulerMarkers() override { ++applied; }
  int applied = 0;
};

TEST(TextRulers, AMarkerDroppedInTheRulerSitsOnItsMiddleLineAndOnePixelOutsideItIsDeleted) {
  // The right and bottom edges are already outside: in a ruler of 400 by 30, y 29 is in, while y
  // 30 and x 400 are out.
  const struct {
    const char* what;
    POINT drop;
    bool kept;
  } cases[] = {
      {"well inside", {150, 25}, true},
      {"on the top edge", {150, 0}, true},
      {"on the bottom edge", {150, 29}, true},
      {"on the left edge", {0, 12}, true},
      {"one pixel above", {150, -1}, false},
      {"one pixel below", {150, 30}, false},
      {"one pixel past the right", {400, 12}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Control control;
    AppliedRuler ruler(nullptr, &control);
    PlaceMarkers(&ruler, DragRulerMarker);
    WinMessage press{MAKELPARAM(100, 5), MK_LBUTTON, WM_LBUTTONDOWN, nullptr};
    ASSERT_EQ(ruler.OnMouseDown(&press), 1);
    // Making the stop left the capture with the ruler; the next press has to reach the marker by
    // its position instead.
    ReleaseMouseCapture();
    auto* marker = static_cast<mmBaseWin*>(ruler.tabStops.GetTail());
    ASSERT_EQ(marker->rect.left, 92);
    ASSERT_EQ(marker->rect.top, 6);
    // Taken at its middle, moved, then dropped.
    EXPECT_EQ(SendToRuler(&ruler, WM_LBUTTONDOWN, POINT{96, 10}), 1);
    EXPECT_EQ(GetMouseCaptureObject(), marker);
    EXPECT_EQ(ruler.draggedMarker, marker);
    EXPECT_EQ(SendToRuler(&ruler, WM_MOUSEMOVE, POINT{120, 12}), 1);
    EXPECT_EQ(marker->rect.left, 116) << "the marker follows the mouse";
    EXPECT_EQ(marker->rect.top, 8);
    EXPECT_EQ(SendToRuler(&ruler, WM_LBUTTONUP, c.drop), 1);
    EXPECT_EQ(GetMouseCaptureObject(), nullptr);
    EXPECT_EQ(ruler.draggedMarker, nullptr);
    EXPECT_EQ(ruler.applied, 1);
    if (c.kept) {
      ASSERT_EQ(ruler.tabStops.GetCount(), 1);
      // The drop point decides, not the marker's rectangle: a drop at x 0 is kept although the
      // marker then starts at 92 + 0 - 96 = -4.
      EXPECT_EQ(marker->rect.left, 92 + c.drop.x - 96);
      EXPECT_EQ(marker->rect.top, 15 - 8) << "on the middle line";
      EXPECT_EQ(marker->rect.bottom - marker->rect.top, 8);
    } else {
      EXPECT_EQ(ruler.tabStops.GetCount(), 0) << "deleted";
      EXPECT_EQ(ruler.children->Find(marker), nullptr);
    }
  }
}

TEST(TextRulers, AnIndentMarkerDroppedOutsideGoesBackWhereItWasTaken) {
  Control control;
  AppliedRuler ruler(nullptr, &control);
  PlaceMarkers(&ruler, DragRulerMarker);
  EXPECT_EQ(SendToRuler(&ruler, WM_LBUTTONDOWN, POINT{44, 24}), 1);
  // A y of 40 is below the 30-high ruler. A tab stop would be deleted there; an indent marker
  // returns to (40, 20), and the markers are still applied once.
  EXPECT_EQ(SendToRuler(&ruler, WM_MOUSEMOVE, POINT{80, 40}), 1);
  EXPECT_EQ(SendToRuler(&ruler, WM_LBUTTONUP, POINT{80, 40}), 1);
  EXPECT_EQ(ruler.leftIndent->rect.left, 40);
  EXPECT_EQ(ruler.leftIndent->rect.top, 20);
  EXPECT_EQ(GetMouseCaptureObject(), nullptr);
  EXPECT_EQ(ruler.applied, 1);
}

}  // namespace

// The picture helpers: a bitmap copied pixel for pixel into a rectangle of its own size, stretched
// into a larger one, and left unstretched when told; points carried from one rectangle into another.
#include <gtest/gtest.h>

#include <vector>

#include "gdi.h"
#include "winmgr/objects/drawbitmap.h"
#include "winmgr/objects/tests/attributes_testing.h"

namespace {

using attributetest::kBackground;
constexpr int kP = surfacetest::kTwipsPerPixel;
constexpr COLORREF kCorner = RGB(0xFF, 0, 0);
constexpr COLORREF kRest = RGB(0, 0, 0xFF);

// Gives each test a small bitmap whose single odd pixel shows where the copy starts and how far
// each source pixel spreads.
class BitmapInRect : public attributetest::AttributeCanvas {
 protected:
  void SetUp() override {
    AttributeCanvas::SetUp();
    // Four by four pixels: the top-left one red, the others blue.
    picture = CreateBitmap(4, 4, 1, 32, nullptr);
    // The bitmap is created without bits, so its pixels are undefined until they are set through a
    // DC that has it selected.
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, picture);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) SetPixel(memory, x, y, x == 0 && y == 0 ? kCorner : kRest);
    // A bitmap can be selected into only one DC at a time, so it is released here before a test
    // hands it to the drawing code.
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  void TearDown() override {
    DeleteObject(picture);
    AttributeCanvas::TearDown();
  }
  // GetPixel takes logical coordinates, hence the scaling from pixels to twips.
  COLORREF At(int x, int y) { return GetPixel(dc, x * kP, y * kP); }
  HBITMAP picture = nullptr;
};

TEST_F(BitmapInRect, ARectangleOfTheBitmapsSizeTakesItPixelForPixel) {
  ASSERT_TRUE(DrawBitmapInRect(picture, RECT{10 * kP, 10 * kP, 14 * kP, 14 * kP}, FALSE));
  EXPECT_EQ(At(10, 10), kCorner);
  EXPECT_EQ(At(11, 10), kRest);
  EXPECT_EQ(At(13, 13), kRest);
  // Right and bottom are exclusive: pixels 10 to 13 are painted, 14 is not.
  EXPECT_EQ(At(14, 14), kBackground);
  EXPECT_EQ(At(9, 9), kBackground);
}

TEST_F(BitmapInRect, ALargerRectangleStretchesTheBitmapUnlessToldNotTo) {
  struct Case {
    const char* name;
    BOOL noStretch;
    COLORREF at11;  // the second pixel of the first row
    COLORREF at1717;
  } cases[] = {
      {"stretched twice", FALSE, kCorner, kRest},
      {"unstretched", TRUE, kRest, kBackground},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the stretched picture of the first case would still cover (17, 17), where the
    // unstretched case expects background.
    Clear();
    ASSERT_TRUE(DrawBitmapInRect(picture, RECT{10 * kP, 10 * kP, 18 * kP, 18 * kP}, c.noStretch));
    EXPECT_EQ(At(10, 10), kCorner);
    // Stretched from 4 to 8 pixels, the red source pixel covers 10 and 11 both ways; unstretched,
    // (11, 11) is source pixel (1, 1), which is blue.
    EXPECT_EQ(At(11, 11), c.at11);
    EXPECT_EQ(At(17, 17), c.at1717);
    EXPECT_EQ(At(18, 18), kBackground);
  }
}

TEST_F(BitmapInRect, NoBitmapOrNoDrawingDcDrawsNothing) {
  EXPECT_FALSE(DrawBitmapInRect(nullptr, RECT{0, 0, 4 * kP, 4 * kP}, FALSE));
  HDC kept = DrawingDC;
  DrawingDC = nullptr;
  EXPECT_FALSE(DrawBitmapInRect(picture, RECT{0, 0, 4 * kP, 4 * kP}, FALSE));
  DrawingDC = kept;
  EXPECT_EQ(At(0, 0), kBackground);
}

// Extents count both edges, right - left + 1. For 0..99 into 0..199, 50 gives 50 * 200 / 100 =
// 100, and 99 gives 198, not 199.
TEST(MapPointsBetweenRects, EachPointKeepsItsPlaceAcrossTheRectanglesExtent) {
  struct Case {
    const char* name;
    RECT source;
    RECT target;
    ShortPoint in;
    ShortPoint out;
  } cases[] = {
      {"the corner", {0, 0, 99, 99}, {0, 0, 199, 199}, {0, 0}, {0, 0}},
      {"the middle, twice as wide", {0, 0, 99, 99}, {0, 0, 199, 199}, {50, 50}, {100, 100}},
      {"the far end rounds down", {0, 0, 99, 99}, {0, 0, 199, 199}, {99, 99}, {198, 198}},
      {"moved and halved", {100, 200, 299, 399}, {0, 0, 99, 99}, {200, 300}, {50, 50}},
      {"left of the source keeps its distance", {0, 0, 99, 99}, {0, 0, 199, 199}, {-10, -10}, {-20, -20}},
      {"a source of no extent", {10, 10, 8, 8}, {5, 7, 50, 50}, {30, 30}, {5, 7}},
      {"a result past 16 bits is held", {0, 0, 0, 0}, {0, 0, 32767, 32767}, {30000, 30000}, {32767, 32767}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShortPoint p = c.in;
    // The points are changed in place, and the target rectangle comes before the source, the
    // reverse of the table's order.
    MapPointsBetweenRects(&p, c.target, c.source, 1);
    EXPECT_EQ(p.x, c.out.x);
    EXPECT_EQ(p.y, c.out.y);
  }
  // Several points at once, and none.
  std::vector<ShortPoint> points{{0, 0}, {50, 25}};
  // Each axis has its own ratio: x doubles, 50 * 200 / 100, while y stays 25 * 100 / 100.
  MapPointsBetweenRects(points.data(), RECT{0, 0, 199, 99}, RECT{0, 0, 99, 99}, 2);
  EXPECT_EQ(points[1].x, 100);
  EXPECT_EQ(points[1].y, 25);
  // A null array must be tolerated even with a count of 3; the check is that the call returns.
  MapPointsBetweenRects(nullptr, RECT{}, RECT{}, 3);
}

}  // namespace

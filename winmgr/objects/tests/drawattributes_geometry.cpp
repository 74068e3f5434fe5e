// The geometry of ellipses as objects hit-test and select them: a point inside the ellipse of a
// rectangle, and whether a rectangle meets the ellipse or lies wholly in a corner outside it.
#include <gtest/gtest.h>

#include "winmgr/objects/drawattributes.h"
#include "wintypes.h"

namespace {

// 100 x 60: halves 50 and 30, the centre at (50, 30).
constexpr RECT kEllipse{0, 0, 100, 60};

TEST(PointInEllipse, IsStrictlyInsideTheEllipseOfTheRectangle) {
  struct Case {
    RECT rect;
    POINT point;
    int inside;
  } cases[] = {
      {kEllipse, {50, 30}, 1},
      // The ends of the axes lie on the ellipse, not in it.
      {kEllipse, {0, 30}, 0},
      {kEllipse, {50, 0}, 0},
      {kEllipse, {1, 30}, 1},
      {kEllipse, {50, 1}, 1},
      {kEllipse, {99, 30}, 1},
      {kEllipse, {50, 59}, 1},
      // Outside the rectangle, and in its corners.
      {kEllipse, {100, 30}, 0},
      {kEllipse, {-1, 30}, 0},
      {kEllipse, {50, 60}, 0},
      {kEllipse, {5, 5}, 0},
      {kEllipse, {95, 55}, 0},
      // Odd sides: halves 51 and 31, the centre at (51, 31).
      {{0, 0, 101, 61}, {0, 31}, 0},
      {{0, 0, 101, 61}, {100, 31}, 1},
      {{10, 20, 111, 81}, {10, 51}, 0},
      {{10, 20, 111, 81}, {61, 51}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(PointInEllipse(c.rect, c.point), c.inside);
  }
}

TEST(PointInEllipse, AnEllipseOneUnitHighOrWideIsItsAxis) {
  // One unit high: every point of its row; one unit wide: every point of its column.
  for (LONG x : {0, 1, 50, 99}) EXPECT_EQ(PointInEllipse(RECT{0, 10, 100, 11}, POINT{x, 10}), 1) << x;
  EXPECT_EQ(PointInEllipse(RECT{0, 10, 100, 11}, POINT{50, 11}), 0);
  EXPECT_EQ(PointInEllipse(RECT{0, 10, 100, 11}, POINT{100, 10}), 0);
  for (LONG y : {0, 1, 50, 99}) EXPECT_EQ(PointInEllipse(RECT{10, 0, 11, 100}, POINT{10, y}), 1) << y;
  EXPECT_EQ(PointInEllipse(RECT{10, 0, 11, 100}, POINT{9, 50}), 0);
  EXPECT_EQ(PointInEllipse(RECT{10, 0, 11, 1}, POINT{10, 0}), 1);
  // Empty and upside-down rectangles hold no point.
  EXPECT_EQ(PointInEllipse(RECT{5, 5, 5, 5}, POINT{5, 5}), 0);
  EXPECT_EQ(PointInEllipse(RECT{5, 5, 5, 50}, POINT{5, 20}), 0);
  EXPECT_EQ(PointInEllipse(RECT{50, 50, 0, 0}, POINT{25, 25}), 0);
  // One screen pixel (15 twips) high: the middle row is in, the ends of the long axis are not.
  EXPECT_EQ(PointInEllipse(RECT{0, 0, 300, 15}, POINT{150, 8}), 1);
  EXPECT_EQ(PointInEllipse(RECT{0, 0, 300, 15}, POINT{0, 8}), 0);
  EXPECT_EQ(PointInEllipse(RECT{0, 0, 15, 300}, POINT{8, 150}), 1);
}

TEST(EllipseMeetsRect, ARectangleInACornerOutsideTheEllipseMissesIt) {
  struct Case {
    const char* what;
    RECT rect;
    int meets;
  } cases[] = {
      {"far away", {200, 200, 210, 210}, 0},
      {"beside the rectangle, sharing its edge", {100, 0, 110, 10}, 0},
      {"the top-left corner", {0, 0, 8, 5}, 0},
      {"the top-right corner", {92, 0, 100, 5}, 0},
      {"the bottom-right corner", {90, 50, 100, 60}, 0},
      {"the bottom-left corner", {0, 55, 8, 60}, 0},
      {"the top-left corner, reaching out of the rectangle", {-20, -20, 8, 5}, 0},
      {"the bottom-right corner, reaching out of the rectangle", {92, 55, 300, 300}, 0},
      {"the centre", {40, 20, 60, 40}, 1},
      {"all of it", {-10, -10, 110, 70}, 1},
      {"a corner region reaching into the ellipse", {80, 40, 100, 60}, 1},
      {"a strip along the top", {0, 0, 100, 2}, 1},
      {"a strip down the left", {0, 0, 2, 60}, 1},
      {"one point at the centre", {50, 30, 51, 31}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EllipseMeetsRect(kEllipse, c.rect), c.meets);
  }
}

TEST(EllipseMeetsRect, ThinEllipsesMeetWhatCrossesThem) {
  EXPECT_EQ(EllipseMeetsRect(RECT{0, 10, 100, 11}, RECT{40, 0, 60, 20}), 1);
  EXPECT_EQ(EllipseMeetsRect(RECT{0, 10, 100, 11}, RECT{40, 11, 60, 20}), 0);
  EXPECT_EQ(EllipseMeetsRect(RECT{10, 0, 11, 100}, RECT{0, 40, 20, 60}), 1);
  EXPECT_EQ(EllipseMeetsRect(RECT{5, 5, 5, 5}, RECT{0, 0, 20, 20}), 0);
}

}  // namespace

// CPoint, CSize and CRect: the operations whose edge rules matter (empty results, normalising,
// signed Win16 packing).
#include "classlib/geometry.h"

#include <gtest/gtest.h>

namespace {

// Checks rectangles, points and sizes purely by value, with no state shared between the tests. The
// first test runs a table of rectangle pairs through IntersectRect and the & and | operators, so
// the named call and the operator must agree. The second carries one rectangle through a chain of
// changes, where a check depends on the steps before it.
TEST(Geometry, IntersectAndUnionFollowTheEmptyRules) {
  struct Case {
    CRect a, b;
    CRect meet;
    BOOL meets;
    CRect join;
  };
  // The last row is inverted, with right 1 below left 3. It counts as empty without being
  // normalised, so its union is the other rectangle alone.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, TRUE, {0, 0, 20, 20}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, FALSE, {0, 0, 20, 10}},  // touching edges share nothing
      {{0, 0, 0, 0}, {5, 5, 8, 9}, {0, 0, 0, 0}, FALSE, {5, 5, 8, 9}},         // an empty one adds nothing
      {{3, 3, 1, 1}, {0, 0, 2, 2}, {0, 0, 0, 0}, FALSE, {0, 0, 2, 2}},
  };
  for (const Case& c : cases) {
    CRect r;
    EXPECT_EQ(r.IntersectRect(&c.a, &c.b), c.meets);
    EXPECT_TRUE(r == c.meet);
    EXPECT_TRUE((c.a & c.b) == c.meet);
    EXPECT_TRUE((c.a | c.b) == c.join);
  }
}

TEST(Geometry, MembersAndOperators) {
  CRect r(10, 20, 4, 2);
  EXPECT_TRUE(r.IsRectEmpty());
  r.NormalizeRect();
  EXPECT_TRUE(r == CRect(4, 2, 10, 20));
  EXPECT_EQ(r.Width(), 6);
  EXPECT_EQ(r.Height(), 18);
  EXPECT_TRUE(r.Size() == CSize(6, 18));
  // The middle of 4 and 10 is 7, and of 2 and 20 is 11.
  EXPECT_TRUE(r.CenterPoint() == CPoint(7, 11));
  EXPECT_TRUE(r.PtInRect(CPoint(4, 2)));
  EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));  // the right edge is outside
  // TopLeft gives access to the corner inside the rectangle, so the assignment moves that corner
  // only and the width goes from 6 to 10.
  r.TopLeft() = CPoint(0, 0);
  EXPECT_TRUE(r == CRect(0, 0, 10, 20));
  r.InflateRect(2, 3);
  EXPECT_TRUE(r == CRect(-2, -3, 12, 23));
  r.DeflateRect(CSize(2, 3));
  r += CPoint(5, 5);
  EXPECT_TRUE(r == CRect(5, 5, 15, 25));
  EXPECT_TRUE(r - CSize(5, 5) == CRect(0, 0, 10, 20));
  EXPECT_FALSE(r.IsRectNull());
  r.SetRectEmpty();
  EXPECT_TRUE(r.IsRectNull());

  EXPECT_TRUE(CPoint(7, 9) - CPoint(2, 4) == CSize(5, 5));
  // MAKELONG keeps 16 bits of each value, so -3 travels as 0xFFFD. Unpacking has to extend the
  // sign, or x would come out as 65533.
  EXPECT_TRUE(CPoint(MAKELONG(-3, -4)) == CPoint(-3, -4));
  EXPECT_TRUE(-CSize(1, 2) == CSize(-1, -2));
}

}  // namespace

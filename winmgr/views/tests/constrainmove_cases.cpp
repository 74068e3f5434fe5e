// Moving an object's rectangle in design mode: by the distance alone without bounds; with bounds onto
// the design grid while the view snaps to it, and back inside them along each axis they have.
#include <gtest/gtest.h>

#include "datamgr/records/viewstate.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/views/constrainmove.h"

namespace {

// The rows run the overload that takes the distances by value. They fix the order as move, snap,
// then hold inside the bounds: in the last row 100 + 9400 gives 9500, the grid turns that into
// 9600, the right edge then stands at 10100, and the page pushes the left edge back to 9500, which
// is no grid line.
TEST(ConstrainMove, ARectangleIsMovedSnappedAndKeptInsideItsBounds) {
  const LongRect page{0, 0, 10000, 8000};
  const LongRect across{0, 0, 10000, 0};  // no vertical extent: no vertical limit
  struct Case {
    const char* name;
    LongRect start;
    LONG dx;
    LONG dy;
    // Null leaves out the grid as well as the limits: the first row has snapping on with a spacing
    // of 300, yet its top ends at 93 and not at 0.
    const LongRect* bounds;
    bool snap;
    LONG spacing;
    LongRect expected;
  } cases[] = {
      {"moved only, without bounds",
       {100, 100, 600, 400},
       50000,
       -7,
       nullptr,
       true,
       300,
       {50100, 93, 50600, 393}},
      {"inside the page", {100, 100, 600, 400}, 1000, 2000, &page, false, 0, {1100, 2100, 1600, 2400}},
      {"held at the right and the bottom",
       {100, 100, 600, 400},
       20000,
       20000,
       &page,
       false,
       0,
       {9500, 7700, 10000, 8000}},
      {"held at the left and the top", {100, 100, 600, 400}, -500, -500, &page, false, 0, {0, 0, 500, 300}},
      {"wider than the page: its left edge wins",
       {0, 0, 12000, 100},
       100,
       0,
       &page,
       false,
       0,
       {0, 0, 12000, 100}},
      {"no vertical limit", {100, 100, 600, 400}, 0, -5000, &across, false, 0, {100, -4900, 600, -4600}},
      {"onto the nearest grid line", {100, 100, 600, 400}, 90, 60, &page, true, 300, {300, 300, 800, 600}},
      {"half way goes on", {0, 0, 100, 100}, 150, 449, &page, true, 300, {300, 300, 400, 400}},
      {"no grid without spacing", {100, 100, 600, 400}, 90, 60, &page, true, 0, {190, 160, 690, 460}},
      {"the grid then the page", {100, 100, 600, 400}, 9400, 0, &page, true, 300, {9500, 0, 10000, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewState state{};
    state.displayFlags = c.snap ? kViewSnapToGrid : 0;
    state.gridSpacingX = c.spacing;
    state.gridSpacingY = c.spacing;
    // The state is held by address. It has to be in place before the move, which takes the snap
    // flag and the spacing from it, and it is cleared right after because this local ends with the
    // loop pass.
    SetCurrentViewState(&state);
    LongRect r = c.start;
    ConstrainObjectMove(&r, c.dx, c.dy, c.bounds);
    SetCurrentViewState(nullptr);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

// The distances come back as the rectangle moved: a rectangle already touching the bound it moves
// toward is not snapped back off it, and one wider than its bounds ends on their left edge.
TEST(ConstrainMove, TheDistancesAreThoseTheRectangleMovedByAfterTheGridAndTheBounds) {
  const LongRect page{0, 0, 10000, 8000};
  const LongRect column{5000, 0, 5000, 8000};  // no horizontal extent
  struct Case {
    const char* name;
    LongRect start;
    LONG dx;
    LONG dy;
    const LongRect* bounds;
    LONG spacing;
    // The distance expected back, not the one asked for: 9340 + 10 = 9350 snaps to 9300, so a
    // request of 10 comes back as -40.
    LONG movedX;
    LONG movedY;
  } cases[] = {
      {"touching the right bound and moving on: not snapped back",
       {9350, 100, 10000, 400},
       10,
       0,
       &page,
       300,
       0,
       -100},
      {"off the bound the same move snaps", {9340, 100, 9990, 400}, 10, 0, &page, 300, -40, -100},
      {"touching the top and moving up", {90, 0, 190, 50}, 0, -20, &page, 300, -90, 0},
      {"wider than its bounds: its left edge on theirs", {500, 0, 12500, 100}, 100, 0, &page, 0, -500, 0},
      {"no horizontal extent: not held across", {100, 100, 600, 400}, 7000, 0, &column, 0, 7000, 0},
      {"a half spacing rounds up", {0, 0, 100, 100}, 150, 150, &page, 300, 300, 300},
      {"less than half rounds down", {0, 0, 100, 100}, 149, 149, &page, 300, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewState state{};
    state.displayFlags = c.spacing ? kViewSnapToGrid : 0;
    state.gridSpacingX = c.spacing;
    state.gridSpacingY = c.spacing;
    SetCurrentViewState(&state);
    LongRect r = c.start;
    LONG dx = c.dx;
    LONG dy = c.dy;
    // This overload writes the final distances over the requested ones, hence the local copies of
    // the constant row's values.
    ConstrainObjectMove(&r, &dx, &dy, c.bounds);
    SetCurrentViewState(nullptr);
    EXPECT_EQ(dx, c.movedX);
    EXPECT_EQ(dy, c.movedY);
    // One edge on each axis ties the rectangle to the reported distance: the 12000 wide one starts
    // at 500, reports -500 and must stand at 0.
    EXPECT_EQ(r.left, c.start.left + c.movedX);
    EXPECT_EQ(r.bottom, c.start.bottom + c.movedY);
  }
}

TEST(ConstrainMove, SnapToGridTakesTheNearestLineFromThePageOriginAndTheLimit) {
  ViewState state{};
  state.displayFlags = kViewSnapToGrid;
  state.gridSpacingX = 300;
  state.gridSpacingY = 200;
  SetCurrentViewState(&state);
  POINT p{449, 100};
  // 449 is one short of the half way point 450 and goes down to 300, while 100 is exactly half of
  // 200 and goes up.
  SnapToGrid(nullptr, &p);
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.y, 200);
  // Halves go away from the origin, below it too.
  p = POINT{-150, -101};
  SnapToGrid(nullptr, &p);
  EXPECT_EQ(p.x, -300);
  EXPECT_EQ(p.y, -200);
  const LongRect limit{0, 0, 500, 500};
  p = POINT{900, 50};
  // The limit is applied after the grid: 900 already lies on a line and is cut to 500, which does
  // not.
  SnapToGrid(&limit, &p);
  EXPECT_EQ(p.x, 500);
  EXPECT_EQ(p.y, 0);
  // Changing the state in place is enough, since the pointer set above still refers to it. The
  // spacings stay set, so the flag alone switches the grid off.
  state.displayFlags = 0;
  p = POINT{449, 101};
  SnapToGrid(nullptr, &p);
  EXPECT_EQ(p.x, 449);
  EXPECT_EQ(p.y, 101);
  SetCurrentViewState(nullptr);
}

// The offset from the origin is rounded and the origin added back: 1110 - 960 = 150 is half of
// 300, so it becomes 300 and the result is 1260. A spacing of zero or less gives the value back as
// it is, whatever the origin.
TEST(ConstrainMove, GridLinesAreTheNearestWithHalvesAwayFromTheOrigin) {
  struct Case {
    LONG value;
    LONG origin;
    LONG spacing;
    LONG snapped;
  } cases[] = {{149, 0, 300, 0},  {150, 0, 300, 300},    {-150, 0, 300, -300},
               {-149, 0, 300, 0}, {1060, 960, 300, 960}, {1110, 960, 300, 1260},
               {77, 5, 0, 77},    {77, 5, -3, 77},       {INT32_MAX, -INT32_MAX, 7, INT32_MAX - 2}};
  // The last row's offset, 4294967294, does not fit a signed 32-bit number, so the subtraction
  // needs a wider type. The nearest multiple of 7 is 4294967292, two less, hence INT32_MAX - 2.
  for (const Case& c : cases)
    EXPECT_EQ(SnapCoordinateToGrid(c.value, c.origin, c.spacing), c.snapped) << c.value << " " << c.spacing;
}

}  // namespace

// Moving an object's rectangle in design mode: by the distance alone without bounds; with bounds onto
// the design grid while the view snaps to it, and back inside them along each axis they have.
#include <gtest/gtest.h>

#include "datamgr/records/viewstate.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/views/constrainmove.h"

namespace {

TEST(ConstrainMove, ARectangleIsMovedSnappedAndKeptInsideItsBounds) {
  const LongRect page{0, 0, 10000, 8000};
  const LongRect across{0, 0, 10000, 0};  // no vertical extent: no vertical limit
  struct Case {
    const char* name;
    LongRect start;
    LONG dx;
    LONG dy;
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

TEST(ConstrainMove, GridLinesAreTheNearestWithHalvesAwayFromTheOrigin) {
  struct Case {
    LONG value;
    LONG origin;
    LONG spacing;
    LONG snapped;
  } cases[] = {{149, 0, 300, 0},  {150, 0, 300, 300},    {-150, 0, 300, -300},
               {-149, 0, 300, 0}, {1060, 960, 300, 960}, {1110, 960, 300, 1260},
               {77, 5, 0, 77},    {77, 5, -3, 77},       {INT32_MAX, -INT32_MAX, 7, INT32_MAX - 2}};
  for (const Case& c : cases)
    EXPECT_EQ(SnapCoordinateToGrid(c.value, c.origin, c.spacing), c.snapped) << c.value << " " << c.spacing;
}

}  // namespace

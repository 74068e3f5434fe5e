// Tracking in design mode as the objects take part in it: the record of a press that sizes or draws,
// the outline tracker that follows the mouse until the release, and the geometry it rests on (the
// design grid, keeping a point inside a limit, whether two rectangles meet). Coordinates are view
// units unless a name says otherwise.
//
// The size tracker is still in its least form: a track ends without a rectangle, so that an object
// sized or drawn with the mouse is left as it was.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "winmgr/objects/objectviewcalls.h"
#include "wintypes.h"

// A press being tracked: where it went down, the rectangle the moving corner is kept in, the item
// pressed (the object's index or the panel's, with its panel kind), the keys held at the press
// (MK_SHIFT, MK_CONTROL) and whether a line is drawn (kept horizontal, vertical or at 45 degrees);
// while an object is sized, the handle grabbed (1 top-left, 2 top-right, 3 bottom-left, 4
// bottom-right; bit 14 is not part of it) and the corners and bounds the sizing started from.
struct ObjectTracking {
  POINT press;
  LongRect limit;
  WORD item;
  WORD panelKind;
  WORD keyFlags;
  WORD lineFlag;
  WORD handle;
  POINT fixedCorner;
  POINT movingCorner;
  LongRect bounds;
};
// The bit of the handle word that is not part of the handle's number.
inline constexpr WORD kTrackingHandleExtraBit = 0x4000;

// The tracker's phases.
inline constexpr WORD kTrackBegin = 1;
inline constexpr WORD kTrackMove = 2;
inline constexpr WORD kTrackEnd = 4;

// What the tracker calls for every mouse position in place of the grid snap: the corner that moves
// may be changed, the fixed one (null: none) is the other end of the rectangle.
using SizeConstraintProcedure = void (*)(const LongRect* limit, POINT* moving, const POINT* fixed,
                                         ViewObjectEntry* object);

// Follows the mouse with the outline of the rectangle between the fixed and the moving corner; the
// final rectangle (normalized) on the end phase, else null. Least form: null, a track that ended with
// no rectangle.
const LongRect* TrackSizeOutline(OutlineProcedure outline, SizeConstraintProcedure constraint,
                                 ViewObjectEntry* object, ObjectTracking* tracking, WORD phase);

// Moves the point to the nearest line of the current view's design grid, counted from the page
// origin, while the view snaps to it (a half spacing or more rounds up), then keeps it within the
// limit (null: none).
void SnapToGrid(const LongRect* limit, POINT* point);
// One coordinate on a grid of lines spacing apart from origin: the nearest line, halves away from the
// origin. A spacing of 0 or less is no grid: the value stays.
LONG SnapCoordinateToGrid(LONG value, LONG origin, LONG spacing);

// Keeps the point within the rectangle along each axis on which the rectangle has a positive extent;
// an axis without one leaves the coordinate alone.
void ClampPointToRect(const LongRect& rect, POINT* point);
// Nonzero when the rectangles meet along both axes, touching edges counted.
int TestRectsOverlap(const LongRect& a, const LongRect& b);

// Tracking in design mode as the objects take part in it: the record of a press that sizes or draws,
// the outline tracker that follows the mouse until the release, and the geometry it rests on (the
// design grid, keeping a point inside a limit, whether two rectangles meet). Coordinates are view
// units unless a name says otherwise.
//
// One size track runs at a time (the mouse is captured for it), so the tracker keeps its outline in
// one place: the anchor corner, the last outline drawn and the last phase.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "winmgr/objects/objectviewcalls.h"
#include "wintypes.h"

// A press being tracked: where it went down, the rectangle the moving corner is kept in, the item
// pressed (the object's index or the panel's, with its panel kind), the keys held at the press
// (MK_SHIFT, MK_CONTROL) and whether a line is drawn (kept horizontal, vertical or at 45 degrees);
// (the press point is rewritten with the mouse at every move, view-DC units);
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
  // A field object drawn for a dropped field shows it; 0: the main table's first field.
  DWORD field;
};
// The bit of the handle word that is not part of the handle's number.
inline constexpr WORD kTrackingHandleExtraBit = 0x4000;

// The tracker's phases.
inline constexpr WORD kTrackBegin = 1;
inline constexpr WORD kTrackMove = 2;
inline constexpr WORD kTrackEnd = 4;
// GetDragLimitRect's modes: moving an object, sizing it with a handle.
inline constexpr WORD kDragLimitMove = 6;
inline constexpr WORD kDragLimitSize = 9;

// What the tracker calls for every mouse position in place of the grid snap: the corner that moves
// may be changed, the fixed one (null: none) is the other end of the rectangle.
using SizeConstraintProcedure = void (*)(const LongRect* limit, POINT* moving, const POINT* fixed,
                                         ViewObjectEntry* object);

// Follows the mouse with the outline of the rectangle between the fixed and the moving corner. The
// tracking record's press point is the mouse in view-DC units; the begin phase makes it the fixed
// corner (a sizing sets fixedCorner itself and starts with a move). Shift or Ctrl keep a line
// horizontal, vertical or at 45 degrees and any other shape square; the corner then goes to the
// constraint procedure, or without one onto the grid and into the limit. The outline is drawn
// inverting and taken off again; the final rectangle (normalized) on the end phase, else null.
// Without an outline procedure the rubber band is drawn (DrawRubberBandRect).
const LongRect* TrackSizeOutline(OutlineProcedure outline, SizeConstraintProcedure constraint,
                                 ViewObjectEntry* object, ObjectTracking* tracking, WORD phase);
// The outline the size track under way shows now (view units), null when none is on the screen.
const LongRect* TrackedSizeOutline();
// The corner a key-constrained track keeps: for a line (lineFlag) one axis at least twice the other
// makes it horizontal or vertical, else and for every other shape the larger extent is cut to the
// smaller on the pointer's side.
POINT ConstrainCornerByKeys(POINT anchor, POINT corner, bool line);
// The rectangle between two corners with left <= right and top <= bottom (view units; the class
// library's rectangle normalizes itself).
LongRect NormalizeViewRect(POINT a, POINT b);

// The rubber band: a solid black pen three pixels wide, no brush, inverting; its left and top one
// pixel further out. Drawn twice at the same rectangle (view-DC units) it is gone.
void DrawRubberBandRect(HDC dc, const RECT& rect);

// The rectangle a move (mode 6) or a sizing (mode 9, the handle and whether its flag bit is set) is
// kept in: the page rectangle, widened to the columns across for a move and, for a sizing, one page
// width on the handle's side of the selection; no vertical limit outside text mode.
LongRect GetDragLimitRect(WORD mode, WORD handle, BOOL handleFlag, const LongRect& selection);

// Moves the point to the nearest line of the current view's design grid, counted from the page
// origin, while the view snaps to it (halves away from the origin; a spacing of 0 leaves the point),
// then keeps it within the limit (null: none).
void SnapToGrid(const LongRect* limit, POINT* point);
// One coordinate on a grid of lines spacing apart from origin: the nearest line, halves away from the
// origin. A spacing of 0 or less is no grid: the value stays.
LONG SnapCoordinateToGrid(LONG value, LONG origin, LONG spacing);

// Keeps the point within the rectangle along each axis on which the rectangle has a positive extent;
// an axis without one leaves the coordinate alone.
void ClampPointToRect(const LongRect& rect, POINT* point);
// Nonzero when the rectangles meet along both axes, touching edges counted.
int TestRectsOverlap(const LongRect& a, const LongRect& b);

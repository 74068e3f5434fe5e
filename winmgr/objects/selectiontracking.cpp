/*
 * Turns mouse positions into the outline of a rectangle being drawn or sized, and supplies the
 * limits and grid arithmetic for it. TrackSizeOutline converts the mouse point to view units,
 * applies the held keys, then the constraint procedure or SnapToGrid, and redraws the outline by
 * inverting. The track lives in g_track between calls, so begin, move and end calls must belong to
 * one drag at a time. Intermediate arithmetic is done in 64 bits and brought back to LONG by
 * HeldToLong.
 */
#include "winmgr/objects/selectiontracking.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "user.h"
#include "winmgr/objects/objectarithmetic.h"
#include "winmgr/program/viewcontext.h"

namespace {

// The rubber band's pen, in pixels.
constexpr int kRubberBandPixels = 3;
// A line is kept horizontal or vertical once one extent is this many times the other.
constexpr std::int64_t kLineAxisRatio = 2;

// The one size track under way: its anchor, the outline last drawn and whether it is on the screen.
struct SizeTrack {
  POINT anchor{};
  LongRect outline{};
  bool drawn = false;
  // Begun or moved since the last end: an end without either has no rectangle.
  bool active = false;
  // Kept apart from outline; the pointer returned at the end phase refers to it, so the caller
  // must use or copy the rectangle before the next track begins or ends.
  LongRect answer{};
};
SizeTrack g_track;

// Along one axis: an end of the first span lies within the second, ends included, or the first
// spans the second.
bool SpansMeet(LONG firstLow, LONG firstHigh, LONG secondLow, LONG secondHigh) {
  auto within = [&](LONG v) { return v >= secondLow && v <= secondHigh; };
  // The last test catches a first span that encloses the second: for 0..10 against 3..5 neither 0
  // nor 10 lies within 3..5, yet they meet.
  return within(firstLow) || within(firstHigh) || (firstLow <= secondLow && firstHigh >= secondHigh);
}

LONG ClampInto(LONG value, LONG low, LONG high) {
  // An axis without extent means no limit, not a limit of one point. GetDragLimitRect relies on
  // this when it sets top and bottom to 0.
  if (low >= high) return value;
  return value < low ? low : (value > high ? high : value);
}

// The outline drawn once in the inverting mode: on and off alike.
void DrawTrackOutline(OutlineProcedure outline, ViewObjectEntry* object, const LongRect& rect) {
  HDC dc = DrawingDC ? DrawingDC : CurrentViewDC;
  if (!dc) return;
  // Drawing the same rectangle a second time in this mode restores the pixels, so erasing must
  // pass exactly the rectangle and procedure that drew it.
  const int mode = SetROP2(dc, R2_NOTXORPEN);
  if (outline)
    outline(object, rect);
  else
    DrawRubberBandRect(dc, ObjectViewRectToDc(rect));
  SetROP2(dc, mode);
}

}  // namespace

const LongRect* TrackedSizeOutline() {
  return g_track.drawn ? &g_track.outline : nullptr;
}

POINT ConstrainCornerByKeys(POINT anchor, POINT corner, bool line) {
  // Widened before subtracting, since two LONG coordinates can lie further apart than a LONG can
  // hold.
  const std::int64_t dx = std::abs(std::int64_t{corner.x} - anchor.x);
  const std::int64_t dy = std::abs(std::int64_t{corner.y} - anchor.y);
  if (line) {
    // The zero test on dy guards the division. An extent of 300 by 150 gives 2 and becomes
    // horizontal; 299 by 150 gives 1 and falls through to 45 degrees.
    if (dx != 0 && (dy == 0 || dx / dy >= kLineAxisRatio)) return POINT{corner.x, anchor.y};
    if (dy != 0 && (dx == 0 || dy / dx >= kLineAxisRatio)) return POINT{anchor.x, corner.y};
  }
  // From anchor (0, 0) a corner at (300, -100) gives side 100 and becomes (100, -100), staying in
  // the pointer's quadrant.
  const std::int64_t side = std::min(dx, dy);
  const auto toward = [side](LONG from, LONG to) {
    return HeldToLong(to >= from ? std::int64_t{from} + side : std::int64_t{from} - side);
  };
  return POINT{toward(anchor.x, corner.x), toward(anchor.y, corner.y)};
}

LongRect NormalizeViewRect(POINT a, POINT b) {
  return LongRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

const LongRect* TrackSizeOutline(OutlineProcedure outline, SizeConstraintProcedure constraint,
                                 ViewObjectEntry* object, ObjectTracking* tracking, WORD phase) {
  if (!tracking) return nullptr;
  LONG x = 0;
  LONG y = 0;
  ObjectDcPointToView(tracking->press, &x, &y);
  POINT corner{x, y};
  const WORD step = phase & (kTrackBegin | kTrackMove | kTrackEnd);
  // Keys are ignored at begin, when there is no fixed corner yet to measure from.
  if (step != kTrackBegin && (tracking->keyFlags & (MK_SHIFT | MK_CONTROL)))
    corner = ConstrainCornerByKeys(tracking->fixedCorner, corner, tracking->lineFlag != 0);
  // Runs after the keys, so the grid or limit has the last word and may leave a shape not quite
  // square. A constraint procedure replaces SnapToGrid entirely, including its clamping to the
  // limit.
  if (constraint)
    constraint(&tracking->limit, &corner, step == kTrackBegin ? nullptr : &tracking->fixedCorner, object);
  else
    SnapToGrid(&tracking->limit, &corner);
  if (step == kTrackBegin) {
    tracking->fixedCorner = corner;
    g_track = SizeTrack{corner, LongRect{corner.x, corner.y, corner.x, corner.y}, false, true, {}};
    return nullptr;
  }
  // The old outline comes off before g_track.outline is overwritten, because that rectangle is
  // needed to erase it.
  if (g_track.drawn) DrawTrackOutline(outline, object, g_track.outline);
  g_track.drawn = false;
  // A sizing skips begin, so a move also makes the track active. A begin followed directly by an
  // end at the same point yields a rectangle without extent, not null.
  if (step == kTrackEnd && !g_track.active) return nullptr;
  g_track.active = step != kTrackEnd;
  g_track.anchor = tracking->fixedCorner;
  g_track.outline = NormalizeViewRect(tracking->fixedCorner, corner);
  if (step == kTrackEnd) {
    g_track.answer = g_track.outline;
    return &g_track.answer;
  }
  DrawTrackOutline(outline, object, g_track.outline);
  g_track.drawn = true;
  if (GetObjectViewCalls().showOutlinePosition) GetObjectViewCalls().showOutlinePosition(g_track.outline);
  return nullptr;
}

void DrawRubberBandRect(HDC dc, const RECT& rect) {
  if (!dc) return;
  const LONG pixel = PixelTwips();
  HPEN pen = CreatePen(PS_SOLID, kRubberBandPixels * pixel, RGB(0, 0, 0));
  HGDIOBJ previousPen = SelectObject(dc, pen);
  // The null brush keeps the interior from being inverted along with the frame.
  HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int mode = SetROP2(dc, R2_NOTXORPEN);
  Rectangle(dc, rect.left - pixel, rect.top - pixel, rect.right, rect.bottom);
  SetROP2(dc, mode);
  // The pen must be out of the DC before it is deleted; GDI does not delete a selected pen.
  SelectObject(dc, previousBrush);
  SelectObject(dc, previousPen);
  DeleteObject(pen);
}

LongRect GetDragLimitRect(WORD mode, WORD handle, BOOL handleFlag, const LongRect& selection) {
  const ViewRecord* view = CurrentViewRecord();
  // The all-zero rectangle has no extent on either axis, so clamping to it leaves a point alone.
  if (!view) return LongRect{};
  LongRect limit = view->pageRect;
  const WORD kind = ViewKindOf(view->kindFlags);
  if (kind == kViewForm) return limit;
  const std::int64_t width = std::int64_t{view->pageRect.right} - view->pageRect.left;
  const bool textMode = kind == kViewMailingLabels;
  if (mode == kDragLimitMove) {
    limit.right = HeldToLong(width * (std::int64_t{view->columnCount} + 2));
  } else {
    // With a page width of 1000 and a selection from 200 to 500, handle 1 allows -500 to 500 and
    // handle 4 allows 200 to 1200. A set handleFlag makes handles 1 and 3 count as right-hand
    // ones.
    const bool leftSide = (handle == 1 || handle == 3) && !handleFlag;
    limit.left = leftSide ? HeldToLong(selection.right - width) : selection.left;
    limit.right = leftSide ? selection.right : HeldToLong(selection.left + width);
  }
  if (!textMode) {
    limit.top = 0;
    limit.bottom = 0;
  }
  return limit;
}

void SnapToGrid(const LongRect* limit, POINT* point) {
  if (!point) return;
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (state && (state->displayFlags & kViewSnapToGrid)) {
    point->x = SnapCoordinateToGrid(point->x, view ? view->pageRect.left : 0, state->gridSpacingX);
    point->y = SnapCoordinateToGrid(point->y, view ? view->pageRect.top : 0, state->gridSpacingY);
  }
  // Clamping comes last, so a point held at the limit's edge may lie off the grid.
  if (limit) ClampPointToRect(*limit, point);
}

LONG SnapCoordinateToGrid(LONG value, LONG origin, LONG spacing) {
  if (spacing <= 0) return value;
  // In 64 bits: a damaged view's origin may lie anywhere in its range.
  const std::int64_t d = std::int64_t{value} - origin;
  // Both divisions truncate toward zero; the second adds a step once the remainder reaches half
  // the spacing. With spacing 10 and origin 0, 14 gives 10, 15 gives 20 and -15 gives -20.
  const std::int64_t q = d / spacing + (2 * (d % spacing)) / spacing;
  return HeldToLong(origin + q * spacing);
}

void ClampPointToRect(const LongRect& rect, POINT* point) {
  if (!point) return;
  // The axes are independent: within left 0, top 0, right 100, bottom 0 the point (150, 900)
  // becomes (100, 900).
  point->x = ClampInto(point->x, rect.left, rect.right);
  point->y = ClampInto(point->y, rect.top, rect.bottom);
}

int TestRectsOverlap(const LongRect& a, const LongRect& b) {
  return SpansMeet(a.left, a.right, b.left, b.right) && SpansMeet(a.top, a.bottom, b.top, b.bottom) ? 1 : 0;
}

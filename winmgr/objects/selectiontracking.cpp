#include "winmgr/objects/selectiontracking.h"

#include <algorithm>
#include <cstdint>

#include "datamgr/records/viewstate.h"

namespace {

// Along one axis: an end of the first span lies within the second, ends included, or the first
// spans the second.
bool SpansMeet(LONG firstLow, LONG firstHigh, LONG secondLow, LONG secondHigh) {
  auto within = [&](LONG v) { return v >= secondLow && v <= secondHigh; };
  return within(firstLow) || within(firstHigh) || (firstLow <= secondLow && firstHigh >= secondHigh);
}

LONG ClampInto(LONG value, LONG low, LONG high) {
  if (low >= high) return value;
  return value < low ? low : (value > high ? high : value);
}

// The nearest line of a grid counted from the page origin, a half spacing or more rounding up.
LONG SnapUpToGrid(LONG value, LONG spacing) {
  if (spacing <= 0) return value;
  const std::int64_t shifted = std::int64_t{value} + spacing / 2;
  std::int64_t lines = shifted / spacing;
  if (shifted % spacing < 0) --lines;
  return static_cast<LONG>(std::clamp<std::int64_t>(lines * spacing, INT32_MIN, INT32_MAX));
}

}  // namespace

const LongRect* TrackSizeOutline(OutlineProcedure, SizeConstraintProcedure, ViewObjectEntry*, ObjectTracking*,
                                 WORD) {
  return nullptr;
}

void SnapToGrid(const LongRect* limit, POINT* point) {
  if (!point) return;
  const ViewState* state = GetCurrentViewState();
  if (state && (state->displayFlags & kViewSnapToGrid)) {
    point->x = SnapUpToGrid(point->x, state->gridSpacingX);
    point->y = SnapUpToGrid(point->y, state->gridSpacingY);
  }
  if (limit) ClampPointToRect(*limit, point);
}

LONG SnapCoordinateToGrid(LONG value, LONG origin, LONG spacing) {
  if (spacing <= 0) return value;
  // In 64 bits: a damaged view's origin may lie anywhere in its range.
  const std::int64_t d = std::int64_t{value} - origin;
  const std::int64_t q = d / spacing + (2 * (d % spacing)) / spacing;
  const std::int64_t snapped = origin + q * spacing;
  return static_cast<LONG>(snapped < INT32_MIN ? INT32_MIN : (snapped > INT32_MAX ? INT32_MAX : snapped));
}

void ClampPointToRect(const LongRect& rect, POINT* point) {
  if (!point) return;
  point->x = ClampInto(point->x, rect.left, rect.right);
  point->y = ClampInto(point->y, rect.top, rect.bottom);
}

int TestRectsOverlap(const LongRect& a, const LongRect& b) {
  return SpansMeet(a.left, a.right, b.left, b.right) && SpansMeet(a.top, a.bottom, b.top, b.bottom) ? 1 : 0;
}

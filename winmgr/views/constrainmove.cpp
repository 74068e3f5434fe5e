#include "winmgr/views/constrainmove.h"

#include <cstdint>

#include "datamgr/records/viewstate.h"
#include "winmgr/objects/selectiontracking.h"

namespace {

// A coordinate moved, held to 32 bits: a damaged view's rectangles may lie anywhere in their range.
LONG Shifted(LONG value, std::int64_t by) {
  const std::int64_t moved = value + by;
  return static_cast<LONG>(moved < INT32_MIN ? INT32_MIN : (moved > INT32_MAX ? INT32_MAX : moved));
}

void Shift(LongRect* rect, std::int64_t dx, std::int64_t dy) {
  *rect = LongRect{Shifted(rect->left, dx), Shifted(rect->top, dy), Shifted(rect->right, dx),
                   Shifted(rect->bottom, dy)};
}

// How far a span must move to lie within the bounds' span: its low end wins when it is the longer.
std::int64_t IntoSpan(LONG low, LONG high, LONG boundLow, LONG boundHigh) {
  if (boundLow >= boundHigh) return 0;
  std::int64_t by = 0;
  if (high > boundHigh) by = std::int64_t{boundHigh} - high;
  if (low + by < boundLow) by = std::int64_t{boundLow} - low;
  return by;
}

}  // namespace

void ConstrainObjectMove(LongRect* rect, LONG dx, LONG dy, const LongRect* bounds) {
  if (!rect) return;
  Shift(rect, dx, dy);
  if (!bounds) return;
  const ViewState* state = GetCurrentViewState();
  if (state && (state->displayFlags & kViewSnapToGrid)) {
    const LONG left = SnapCoordinateToGrid(rect->left, bounds->left, state->gridSpacingX);
    const LONG top = SnapCoordinateToGrid(rect->top, bounds->top, state->gridSpacingY);
    Shift(rect, std::int64_t{left} - rect->left, std::int64_t{top} - rect->top);
  }
  Shift(rect, IntoSpan(rect->left, rect->right, bounds->left, bounds->right),
        IntoSpan(rect->top, rect->bottom, bounds->top, bounds->bottom));
}

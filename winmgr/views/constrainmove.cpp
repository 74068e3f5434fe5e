#include "winmgr/views/constrainmove.h"

#include <algorithm>
#include <cstdint>

#include "winmgr/objects/selectiontracking.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/panels.h"

namespace {

// A value held to 32 bits: a damaged view's rectangles may lie anywhere in their range.
LONG Held(std::int64_t value) {
  return static_cast<LONG>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

void Shift(LongRect* rect, std::int64_t dx, std::int64_t dy) {
  *rect =
      LongRect{Held(rect->left + dx), Held(rect->top + dy), Held(rect->right + dx), Held(rect->bottom + dy)};
}

// The distance along one axis: snapped unless the low or high edge already touches the bound it moves
// toward, then held so that the span stays within the bounds' (its low end winning when it is the
// longer); an axis the bounds give no extent is not held.
std::int64_t HeldMove(std::int64_t d, LONG snapped, LONG low, LONG high, LONG boundLow, LONG boundHigh) {
  const bool touching = (d >= 0 && high == boundHigh) || (d <= 0 && low == boundLow);
  if (!touching) d = std::int64_t{snapped} - low;
  if (boundHigh > boundLow)
    d = std::max<std::int64_t>(std::int64_t{boundLow} - low,
                               std::min<std::int64_t>(d, std::int64_t{boundHigh} - high));
  return d;
}

// The rectangle pushed inside the panel that holds its centre: up then down, left then right.
void PushIntoPanel(LongRect* rect) {
  const LongRect savedPanel = CurrentPanelRect;
  const ViewPoint savedOrigin = DragPanelOrigin;
  PanelPlacement found{};
  const LONG cx = Held((std::int64_t{rect->left} + rect->right) / 2);
  const LONG cy = Held((std::int64_t{rect->top} + rect->bottom) / 2);
  if (FindPanelForRect(cx, cy, &found) != 0) {
    const LongRect panel = CurrentPanelRect;
    std::int64_t dy = 0;
    if (rect->bottom > panel.bottom) dy = std::int64_t{panel.bottom} - rect->bottom;
    if (rect->top + dy < panel.top) dy = std::int64_t{panel.top} - rect->top;
    std::int64_t dx = 0;
    if (rect->right > panel.right) dx = std::int64_t{panel.right} - rect->right;
    if (rect->left + dx < panel.left) dx = std::int64_t{panel.left} - rect->left;
    Shift(rect, dx, dy);
  }
  CurrentPanelRect = savedPanel;
  DragPanelOrigin = savedOrigin;
}

}  // namespace

void ConstrainObjectMove(LongRect* rect, LONG* dx, LONG* dy, const LongRect* bounds) {
  if (!rect || !dx || !dy) return;
  if (!bounds) {
    Shift(rect, *dx, *dy);
    return;
  }
  POINT corner{Held(std::int64_t{rect->left} + *dx), Held(std::int64_t{rect->top} + *dy)};
  SnapToGrid(nullptr, &corner);
  const std::int64_t x = HeldMove(*dx, corner.x, rect->left, rect->right, bounds->left, bounds->right);
  const std::int64_t y = HeldMove(*dy, corner.y, rect->top, rect->bottom, bounds->top, bounds->bottom);
  *dx = Held(x);
  *dy = Held(y);
  Shift(rect, x, y);
  if (DragInProgress == kDragBetweenPanels) PushIntoPanel(rect);
}

void ConstrainObjectMove(LongRect* rect, LONG dx, LONG dy, const LongRect* bounds) {
  ConstrainObjectMove(rect, &dx, &dy, bounds);
}

// Objects lie against their panel's origin, so a layout moved here takes its objects along; the
// table of panels is rebuilt for the hit tests and highlights that follow.
#include "winmgr/views/panelrect.h"

#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/panels.h"

namespace {

// The repeating panels inside a layout lie in the view's own units, not against their parent, so
// they are moved with it or they would be left outside it.
void ShiftChildLayouts(BandLayout* layout, LONG dx, LONG dy) {
  if (dx == 0 && dy == 0) return;
  for (WORD i = 0; i < layout->childCount; ++i) {
    BandLayout* child = layout->children ? layout->children[i] : nullptr;
    if (!child) continue;
    child->rect.left += dx;
    child->rect.right += dx;
    child->rect.top += dy;
    child->rect.bottom += dy;
    ShiftChildLayouts(child, dx, dy);
  }
}

}  // namespace

bool SetPanelRect(const PanelPlacement& placement, const LongRect& rect) {
  BandLayout* layout = placement.layout;
  if (!layout || !CurrentViewRecord()) return false;
  if (placement.kind == kPlacementRepeatingPanel) {
    const LONG dx = rect.left - layout->rect.left;
    const LONG dy = rect.top - layout->rect.top;
    layout->rect = LongRect{rect.left, rect.top, layout->rect.right + dx, layout->rect.bottom + dy};
    ShiftChildLayouts(layout, dx, dy);
  } else if (placement.kind == kPlacementRepeatedBody) {
    LongRect line = layout->rect;
    GetBandRect(layout, kPlacementRepeatedBody, kAllBandsShown, &line);
    const LONG dx = rect.left - line.left;
    const LONG dy = rect.top - line.top;
    layout->rect.left += dx;
    layout->rect.top += dy;
    layout->rect.right += rect.right - line.right;
    layout->rect.bottom += rect.bottom - line.bottom;
    ShiftChildLayouts(layout, dx, dy);
  } else {
    return false;
  }
  RebuildPanelTable(nullptr);
  return true;
}

bool ReorderSummaryPanel(const PanelPlacement& placement, const LongRect& dropped) {
  BandLayout* layout = placement.layout;
  if (!layout || !(placement.kind & kBandIdBit)) return false;
  int from = -1;
  for (int i = 0; i < layout->bandCount && i < kMaxBands; ++i)
    if (layout->bands[i].bandId == placement.kind) from = i;
  if (from < 0) return false;
  const WORD side = static_cast<WORD>(layout->bands[from].summaryFlags & kBandSideMask);
  const bool horizontal = IsHorizontalBand(layout->bands[from].summaryFlags);
  int edge = -1;
  int holding = -1;
  int first = -1;
  for (int i = 0; i < layout->bandCount && i < kMaxBands; ++i) {
    if ((layout->bands[i].summaryFlags & kBandSideMask) != side) continue;
    if (first < 0) first = i;
    LongRect r = layout->rect;
    GetBandRect(layout, layout->bands[i].bandId, kAllBandsShown, &r);
    const bool shares = horizontal ? (r.top == dropped.top || r.bottom == dropped.bottom)
                                   : (r.left == dropped.left || r.right == dropped.right);
    if (shares && edge < 0) edge = i;
    if (dropped.left >= r.left && dropped.left <= r.right && dropped.top >= r.top && dropped.top <= r.bottom)
      holding = i;
  }
  const int to = edge >= 0 ? edge : (holding >= 0 ? holding : first);
  if (to >= 0 && to != from) {
    const BandEntry moved = layout->bands[from];
    if (to < from)
      for (int i = from; i > to; --i) layout->bands[i] = layout->bands[i - 1];
    else
      for (int i = from; i < to; ++i) layout->bands[i] = layout->bands[i + 1];
    layout->bands[to] = moved;
    RebuildPanelTable(nullptr);
  }
  RedrawPanelHighlight();
  return true;
}

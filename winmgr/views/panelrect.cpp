// Objects lie against their panel's origin, so a layout moved here takes its objects along; the
// table of panels is rebuilt for the hit tests and highlights that follow.
#include "winmgr/views/panelrect.h"

#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/panels.h"

bool SetPanelRect(const PanelPlacement& placement, const LongRect& rect) {
  BandLayout* layout = placement.layout;
  if (!layout || !CurrentViewRecord()) return false;
  if (placement.kind == kPlacementRepeatingPanel) {
    const LONG dx = rect.left - layout->rect.left;
    const LONG dy = rect.top - layout->rect.top;
    layout->rect = LongRect{rect.left, rect.top, layout->rect.right + dx, layout->rect.bottom + dy};
  } else if (placement.kind == kPlacementRepeatedBody) {
    LongRect line = layout->rect;
    GetBandRect(layout, kPlacementRepeatedBody, kAllBandsShown, &line);
    layout->rect.left += rect.left - line.left;
    layout->rect.top += rect.top - line.top;
    layout->rect.right += rect.right - line.right;
    layout->rect.bottom += rect.bottom - line.bottom;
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

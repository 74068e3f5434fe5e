// The outline is the hatched panel highlight drawn inverting, so each step takes the old one off by
// drawing it again before it draws the new one, and nothing repaints while the mouse moves.
#include "winmgr/views/panelmove.h"

#include <algorithm>

#include "datamgr/records/viewstate.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/constrainmove.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designmouse.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewunits.h"

namespace {

// The view's visible width or height is six scroll lines; the pane may scroll two lines past the
// bounds so their edge comes into sight with room beside it.
constexpr LONG kLinesPerPage = 6;
constexpr LONG kScrollMarginLines = 2;

// The panel's rectangle: its layout's, narrowed to the panel.
LongRect PanelRectOf(const PanelPlacement& placement) {
  LongRect r = placement.layout ? placement.layout->rect : LongRect{};
  GetBandRect(placement.layout, placement.kind, kAllBandsShown, &r);
  return r;
}

// A summary band keeps to its own side of its layout's record line.
LongRect SummaryBandBounds(const PanelPlacement& placement) {
  const BandLayout* layout = placement.layout;
  LongRect bounds = layout->rect;
  LongRect line = layout->rect;
  GetBandRect(layout, kPlacementRepeatedBody, kAllBandsShown, &line);
  const BandEntry* band = FindBandEntry(layout, placement.kind);
  const WORD side = band ? static_cast<WORD>(band->summaryFlags & kBandSideMask) : kBandBelow;
  if (side & kBandAbove) bounds.bottom = line.top;
  if (side & kBandBelow) bounds.top = line.bottom;
  if (side & kBandLeft) bounds.right = line.left;
  if (side & kBandRight) bounds.left = line.right;
  return bounds;
}

void DrawOutline() {
  DrawPanelHighlight(&DragOutline, kHighlightHatch);
}

// Shifts the outline by (dx, dy) but no further than keeps it inside the bounds on each axis;
// answers the distance it moved.
ViewPoint ShiftWithin(LongRect* outline, LONG dx, LONG dy, const LongRect& bounds) {
  const auto axis = [](LONG low, LONG high, LONG d, LONG boundLow, LONG boundHigh) -> LONG {
    if (d < 0) return std::min<LONG>(0, std::max<LONG>(d, boundLow - low));
    if (d > 0) return std::max<LONG>(0, std::min<LONG>(d, boundHigh - high));
    return 0;
  };
  const LONG mx = axis(outline->left, outline->right, dx, bounds.left, bounds.right);
  const LONG my = axis(outline->top, outline->bottom, dy, bounds.top, bounds.bottom);
  outline->left += mx;
  outline->right += mx;
  outline->top += my;
  outline->bottom += my;
  return ViewPoint{mx, my};
}

void ScrollTick(HWND pane, ViewPoint p) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !pane) return;
  const LongRect client = ScaleDcRectToView(GetViewClientRect());
  const LONG mx = kScrollMarginLines * state->scrollRanges[1] / kLinesPerPage;
  const LONG my = kScrollMarginLines * state->scrollRanges[3] / kLinesPerPage;
  LongRect wide = DragBounds;
  wide.left = std::max(wide.left - mx, view->pageRect.left);
  wide.top = std::max(wide.top - my, view->pageRect.top);
  wide.right += mx;
  wide.bottom += my;
  int h = -1;
  int v = -1;
  if (p.x < client.left && DragOutline.left > wide.left) h = SB_LINEUP;
  if (p.x > client.right && DragOutline.right < wide.right) h = SB_LINEDOWN;
  if (p.y < client.top && DragOutline.top > wide.top) v = SB_LINEUP;
  if (p.y > client.bottom && DragOutline.bottom < wide.bottom) v = SB_LINEDOWN;
  if (h < 0 && v < 0) return;
  const RecordPoint before = state->scrollPosition;
  DrawOutline();
  if (h >= 0) SendMessage(pane, WM_HSCROLL, static_cast<WPARAM>(h), 0);
  if (v >= 0) SendMessage(pane, WM_VSCROLL, static_cast<WPARAM>(v), 0);
  UpdateWindow(pane);
  state = GetCurrentViewState();
  if (state) {
    const ViewPoint moved = ShiftWithin(&DragOutline, state->scrollPosition.x - before.x,
                                        state->scrollPosition.y - before.y, DragBounds);
    DragAnchor.x += moved.x;
    DragAnchor.y += moved.y;
  }
  DrawOutline();
}

}  // namespace

bool PanelMovesWhole(const PanelPlacement& placement) {
  if (!placement.layout) return false;
  if (placement.kind & kBandIdBit) return true;
  return (placement.kind == kPlacementRepeatedBody || placement.kind == kPlacementRepeatingPanel) &&
         placement.layout->parent != nullptr;
}

LongRect GetPanelDragBounds(const PanelPlacement& placement) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view) return LongRect{};
  if ((placement.kind == kPlacementRepeatedBody || placement.kind == kPlacementRepeatingPanel) &&
      placement.layout) {
    const BandLayout* parent = placement.layout->parent;
    if (parent && parent->parent) {
      LongRect line = parent->rect;
      GetBandRect(parent, kPlacementRepeatedBody, kAllBandsShown, &line);
      return line;
    }
    return GetLabelContentRect(view, 0);
  }
  return GetViewContentRect(0);
}

const LongRect* TrackPanelMove(HWND pane, const PanelPlacement& placement, POINT dcPoint, WORD phase) {
  const ViewPoint p = ScaleDcPointToView(dcPoint);
  switch (phase) {
    case kPanelMoveStart:
      DragBounds = (placement.kind & kBandIdBit) && placement.layout ? SummaryBandBounds(placement)
                                                                     : GetPanelDragBounds(placement);
      DragAnchor = p;
      DragOutline = PanelRectOf(placement);
      DrawOutline();
      return nullptr;
    case kPanelMoveDrag: {
      LongRect moved = DragOutline;
      LONG dx = p.x - DragAnchor.x;
      LONG dy = p.y - DragAnchor.y;
      ConstrainObjectMove(&moved, &dx, &dy, &DragBounds);
      if (dx == 0 && dy == 0) return nullptr;
      DrawOutline();
      DragOutline = moved;
      DrawOutline();
      ShowPositionInStatusBar(&DragOutline);
      DragAnchor.x += dx;
      DragAnchor.y += dy;
      return nullptr;
    }
    case kPanelMoveEnd:
      DrawOutline();
      ConstrainObjectMove(&DragOutline, p.x - DragAnchor.x, p.y - DragAnchor.y, &DragBounds);
      return &DragOutline;
    case kPanelMoveScroll:
      ScrollTick(pane, p);
      return nullptr;
    default:
      return nullptr;
  }
}

void MoveWholeRepeatingPanel(PanelPlacement* placement) {
  if (!placement || placement->kind != kPlacementRepeatedBody) return;
  DrawOutline();
  placement->kind = kPlacementRepeatingPanel;
  DeselectAllObjects();
  // A repeating panel that grows with its records has no whole panel in the table: its record line
  // shows the highlight.
  WORD index = FindPanelIndex(*placement);
  if (index == 0) index = FindPanelIndex(PanelPlacement{kPlacementRepeatedBody, placement->layout});
  HighlightDropPanel(index, TRUE);
  DragOutline = PanelRectOf(*placement);
  DrawOutline();
}

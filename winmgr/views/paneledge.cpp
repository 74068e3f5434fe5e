// The outline is the hatched panel highlight drawn inverting, as for a panel moved whole, so each
// step takes the old one off by drawing it again before drawing the new one.
#include "winmgr/views/paneledge.h"

#include <algorithm>

#include "datamgr/records/viewstate.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designmouse.h"
#include "winmgr/views/designpanels.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/panelmove.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewunits.h"

namespace {

// Where the dragged edge lay when the drag began: it moves by the pointer's travel since the press,
// so a press a pixel inside the edge does not make it jump to the pointer.
LONG g_startEdge = 0;
// How far the outline shows from the panel's own place, and the outline taken back there.
ViewPoint g_shift{0, 0};
LongRect g_placed{};

LongRect Shifted(const LongRect& r, LONG dx, LONG dy) {
  return LongRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void DrawOutline() {
  DrawPanelHighlight(&DragOutline, kHighlightHatch);
}

LONG MinimumSpan() {
  return ScaleDcToView(static_cast<SHORT>(TwipsPerPixel * kPanelEdgeMinimumPixels));
}

bool Horizontal(WORD edge) {
  return edge == kPanelEdgeTop || edge == kPanelEdgeBottom;
}

// The dragged edge put at the coordinate, within the limits and the minimum span.
LongRect WithEdgeAt(LongRect r, WORD edge, LONG at) {
  const LONG span = MinimumSpan();
  switch (edge) {
    case kPanelEdgeTop:
      r.top = std::min(std::max(at, DragBounds.top), r.bottom - span);
      break;
    case kPanelEdgeBottom:
      r.bottom = std::max(std::min(at, DragBounds.bottom), r.top + span);
      break;
    case kPanelEdgeLeft:
      r.left = std::min(std::max(at, DragBounds.left), r.right - span);
      break;
    case kPanelEdgeRight:
      r.right = std::max(std::min(at, DragBounds.right), r.left + span);
      break;
    default:
      break;
  }
  return r;
}

LONG EdgeOf(const LongRect& r, WORD edge) {
  switch (edge) {
    case kPanelEdgeTop:
      return r.top;
    case kPanelEdgeBottom:
      return r.bottom;
    case kPanelEdgeLeft:
      return r.left;
    default:
      return r.right;
  }
}

void Redraw(const LongRect& now) {
  if (now.left == DragOutline.left && now.top == DragOutline.top && now.right == DragOutline.right &&
      now.bottom == DragOutline.bottom)
    return;
  DrawOutline();
  DragOutline = now;
  DrawOutline();
  ShowPositionInStatusBar(&DragOutline);
}

void ScrollTowardEdge(HWND pane) {
  ViewState* state = GetCurrentViewState();
  if (!state || !pane) return;
  const WORD edge = PanelEdgeHit;
  const LongRect client = ScaleDcRectToView(GetViewClientRect());
  const LONG at = EdgeOf(DragOutline, edge);
  const LONG low = Horizontal(edge) ? client.top : client.left;
  const LONG high = Horizontal(edge) ? client.bottom : client.right;
  int code = -1;
  if (at < low) code = SB_LINEUP;
  if (at > high) code = SB_LINEDOWN;
  if (code < 0) return;
  const RecordPoint before = state->scrollPosition;
  DrawOutline();
  SendMessage(pane, Horizontal(edge) ? WM_VSCROLL : WM_HSCROLL, static_cast<WPARAM>(code), 0);
  UpdateWindow(pane);
  state = GetCurrentViewState();
  if (!state) return;
  const LONG scrolled =
      Horizontal(edge) ? state->scrollPosition.y - before.y : state->scrollPosition.x - before.x;
  POINT snapped{Horizontal(edge) ? 0 : at + scrolled, Horizontal(edge) ? at + scrolled : 0};
  SnapToGrid(nullptr, &snapped);
  LONG moved = Horizontal(edge) ? snapped.y : snapped.x;
  // An edge snapped past what is now in sight goes back a grid line.
  const LONG spacing = std::abs(moved - (at + scrolled));
  if (spacing > 0 && (moved < low + scrolled || moved > high + scrolled))
    moved += moved > at ? -spacing : spacing;
  DragOutline = WithEdgeAt(DragOutline, edge, moved);
  // The pointer's travel counts from the scrolled place on.
  g_startEdge += scrolled;
  DrawOutline();
}

}  // namespace

const LongRect* TrackPanelEdge(HWND pane, POINT dcPoint, WORD phase) {
  const ViewPoint p = ScaleDcPointToView(dcPoint);
  const WORD edge = PanelEdgeHit;
  switch (phase) {
    case kPanelMoveStart:
      DragAnchor = p;
      g_startEdge = EdgeOf(DragOutline, edge);
      DrawOutline();
      return nullptr;
    case kPanelMoveDrag: {
      const LongRect client = ScaleDcRectToView(GetViewClientRect());
      const bool outside = Horizontal(edge) ? (p.y < client.top || p.y > client.bottom)
                                            : (p.x < client.left || p.x > client.right);
      if (outside) return nullptr;
      const LONG travel = Horizontal(edge) ? p.y - DragAnchor.y : p.x - DragAnchor.x;
      Redraw(WithEdgeAt(DragOutline, edge, g_startEdge + travel));
      return &DragOutline;
    }
    case kPanelMoveScroll:
      ScrollTowardEdge(pane);
      return nullptr;
    case kPanelMoveEnd:
      DrawOutline();
      return &DragOutline;
    default:
      return nullptr;
  }
}

const LongRect* TrackPanelSize(HWND pane, const PanelPlacement& placement, POINT dcPoint, WORD phase) {
  if (phase == kPanelMoveStart) {
    const ViewRecord* view = CurrentViewRecord();
    if (!view) return nullptr;
    DragPanel = placement;
    const bool contained =
        placement.layout && placement.layout->parent &&
        (placement.kind == kPlacementRepeatedBody || placement.kind == kPlacementRepeatingPanel);
    // The outline follows the highlight where it shows; the panel takes it back at its own place.
    g_shift = placement.kind == kPlacementBody ? ViewPoint{0, 0} : HighlightShift();
    DragOutline = Shifted(GetPlacementPanelRect(placement), g_shift.x, g_shift.y);
    DragBounds = Shifted(contained ? GetPanelDragBounds(placement) : view->pageRect, g_shift.x, g_shift.y);
  }
  const LongRect* outline = TrackPanelEdge(pane, dcPoint, phase);
  if (phase != kPanelMoveEnd || !outline) return outline;
  g_placed = Shifted(*outline, -g_shift.x, -g_shift.y);
  return &g_placed;
}

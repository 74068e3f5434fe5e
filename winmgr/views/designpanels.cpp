// The panels' hit tests work in view units at the view's zoom, so the five pixels of a border and the
// four of an edge stay five and four on the screen whatever the zoom. The commands change the view
// record's page areas and rebuild the panel table, so every later hit test and paint sees them.
#include "winmgr/views/designpanels.h"

#include <cstdint>

#include "datamgr/records/viewstate.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"

namespace {

// Keeps the highlighted panel, view->currentPanel, in step with the panel table it indexes, both
// for mouse hit tests and for the commands that add or remove page areas. Hit tests read the table
// and leave their result in shared drag state: CyclePanelAtPoint sets DragBounds,
// FindPanelEdgeAtPoint sets PanelEdgeHit. Commands enter through RunDesignPanelCommand; those that
// change areas drop the selection, edit pageAreas, zero currentPanel and rebuild the table, in
// that order. AfterPanelCommand then repaints, refreshes the menu and marks the document modified.
constexpr LPARAM kRefreshAfterCommand = 1;

void MarkChanged() {
  if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
}

// Runs after the area commands only, once the panel table is rebuilt. The toggles themselves
// neither repaint nor mark the document, so another caller of them has to see to both.
void AfterPanelCommand(HWND pane) {
  if (pane) InvalidateRect(pane, nullptr, TRUE);
  if (const ViewState* state = GetCurrentViewState()) RequestMenuUpdate(state->modeWord, state->view);
  if (MainFrameWindow) SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, kRefreshAfterCommand);
  MarkChanged();
}

// The record-line panel of the layout in the panel table (forms only), null when none.
const PanelEntry* RecordLinePanelOf(const ViewRecord* view, const BandLayout* layout) {
  if (!view || ViewKindOf(view->kindFlags) != kViewForm || !view->panelTable) return nullptr;
  for (WORD i = 0; i < view->panelCount; ++i)
    if (view->panelTable[i].kind == kPlacementRepeatedBody && view->panelTable[i].layout == layout)
      return &view->panelTable[i];
  return nullptr;
}

// The page area the header or footer command works on, with its placement kind.
WORD AreaKind(const ViewRecord* view, BOOL footer) {
  const bool title = (view->kindFlags & kViewDesignShowsTitlePage) != 0;
  if (footer) return title ? kPlacementTitleFooter : kPlacementPageFooter;
  return title ? kPlacementTitleHeader : kPlacementPageHeader;
}

}  // namespace

// Each axis is handled by itself, so one can collapse while the other merely narrows. The sums are
// made in 64 bits because a width or a sum of two edges can exceed a LONG. Edges 10 and 13
// narrowed by 2 have a width of 3, less than 4, so both become (10 + 13 + 1) / 2 = 12.
void InflateViewRect(LongRect* rect, LONG dx, LONG dy) {
  if (!rect) return;
  const auto widen = [](LONG* low, LONG* high, LONG d) {
    if (d < 0 && std::int64_t{*high} - *low < -2 * std::int64_t{d}) {
      *low = *high = static_cast<LONG>((std::int64_t{*low} + *high + 1) / 2);
      return;
    }
    *low -= d;
    *high += d;
  };
  widen(&rect->left, &rect->right, dx);
  widen(&rect->top, &rect->bottom, dy);
}

WORD PointInViewRect(const LongRect& rect, LONG x, LONG y) {
  return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom ? 1 : 0;
}

WORD PointNearRectBorder(const LongRect& rect, LONG x, LONG y) {
  const LONG d = static_cast<LONG>(CurrentViewScale()) * kPanelBorderPixels * TwipsPerPixel;
  LongRect outer = rect;
  InflateViewRect(&outer, d, d);
  if (!PointInViewRect(outer, x, y)) return 0;
  // The inner rectangle is taken from the widened one, hence twice d. With edges 0 and 100 and d =
  // 10, outer is -10 to 110 and inner 10 to 90; a point at exactly 10 counts as inside, not as
  // border. A panel narrower than 2 * d has its inner collapsed to the middle, so nearly all of it
  // answers as border.
  LongRect inner = outer;
  InflateViewRect(&inner, -2 * d, -2 * d);
  return PointInViewRect(inner, x, y) ? 0 : 1;
}

WORD CyclePanelAtPoint(ViewPoint point, PanelPlacement* out, WORD previous) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view || !view->panelTable || view->panelCount == 0) return 0;
  // With five panels, previous 0 starts at 5, previous 3 at 2, and previous 1 gives 0, which wraps
  // to 5. Otherwise the search ends at panel 1 without wrapping, and a miss returns 0, with which
  // the next call starts from the last panel again. A nonzero previous must be a number found in
  // the present table.
  WORD start = previous ? static_cast<WORD>(previous - 1) : view->panelCount;
  if (start == 0) start = view->panelCount;
  for (WORD n = start; n >= 1; --n) {
    const PanelEntry& panel = view->panelTable[n - 1];
    if (!PointNearRectBorder(panel.rect, point.x, point.y)) continue;
    // Written only on a hit; a miss leaves the bounds of the earlier panel in place.
    DragBounds = panel.rect;
    if (out) *out = PanelPlacement{panel.kind, panel.layout};
    return n;
  }
  return 0;
}

// If the stored left is 100 and the highlight shows at 340, x is 240; adding the shift to a stored
// rectangle gives its place on view.
ViewPoint HighlightShift() {
  const ViewRecord* view = CurrentViewRecord();
  LongRect shown{};
  WORD role = 0;
  if (!view || !HighlightedPanel(&shown, &role)) return ViewPoint{0, 0};
  const LongRect& stored = view->panelTable[view->currentPanel - 1].rect;
  return ViewPoint{shown.left - stored.left, shown.top - stored.top};
}

WORD FindPanelEdgeAtPoint(POINT dcPoint) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view || view->currentPanel == 0 || view->currentPanel > view->panelCount || !view->panelTable)
    return 0;
  const PanelEntry& highlighted = view->panelTable[view->currentPanel - 1];
  LongRect rect = highlighted.rect;
  WORD edges = highlighted.edgeMask;
  // A form's panels are sized by their record line; the page margins, which have none, by their own
  // edges.
  if (ViewKindOf(view->kindFlags) == kViewForm && highlighted.layout) {
    const PanelEntry* line = RecordLinePanelOf(view, highlighted.layout);
    if (!line) return 0;
    rect = line->rect;
    edges = kPanelEdgeTop | kPanelEdgeBottom | kPanelEdgeLeft | kPanelEdgeRight;
  }
  // With data shown the panel is found where its highlight shows, at a record instance.
  const ViewPoint shift = HighlightShift();
  rect = LongRect{rect.left + shift.x, rect.top + shift.y, rect.right + shift.x, rect.bottom + shift.y};
  const RECT r = ScaleViewRectToDc(rect);
  const int tolerance = TwipsPerPixel * kPanelEdgePixels;
  const bool across = dcPoint.x >= r.left && dcPoint.x <= r.right;
  const bool down = dcPoint.y >= r.top && dcPoint.y <= r.bottom;
  // The bands lie inside the panel only, and the tests run top, right, left, bottom with the later
  // one winning. A point in the top left corner therefore gives left, and one in the bottom left
  // corner gives bottom, provided edgeMask allows those edges.
  WORD hit = 0;
  if ((edges & kPanelEdgeTop) && across && dcPoint.y >= r.top && dcPoint.y < r.top + tolerance)
    hit = kPanelEdgeTop;
  if ((edges & kPanelEdgeRight) && down && dcPoint.x <= r.right && dcPoint.x > r.right - tolerance)
    hit = kPanelEdgeRight;
  if ((edges & kPanelEdgeLeft) && down && dcPoint.x >= r.left && dcPoint.x < r.left + tolerance)
    hit = kPanelEdgeLeft;
  if ((edges & kPanelEdgeBottom) && across && dcPoint.y <= r.bottom && dcPoint.y > r.bottom - tolerance)
    hit = kPanelEdgeBottom;
  // A miss keeps the previous PanelEdgeHit, so callers must go by the return value to know whether
  // an edge was hit.
  if (hit) PanelEdgeHit = hit;
  return hit;
}

WORD GetFocusItem(PanelPlacement* out, BOOL highlight) {
  ViewRecord* view = CurrentViewRecord();
  if (!view) return 0;
  if (view->currentPanel == 0 && highlight) {
    PanelPlacement current{};
    GetCurrentPlacement(&current);
    HighlightDropPanel(FindPanelIndex(current), TRUE);
  }
  // Read again after the highlighting above, since currentPanel may still be 0 if no panel took
  // the highlight.
  if (view->currentPanel == 0 || view->currentPanel > view->panelCount || !view->panelTable) return 0;
  const PanelEntry& panel = view->panelTable[view->currentPanel - 1];
  if (out) *out = PanelPlacement{panel.kind, panel.layout};
  return view->currentPanel;
}

BOOL ToggleHeaderOrFooter(BOOL footer) {
  ViewRecord* view = CurrentViewRecord();
  if (!view) return FALSE;
  DeselectAllObjects();
  const WORD kind = AreaKind(view, footer);
  // pageAreas starts at the page header's kind, so the kind less kPlacementPageHeader is the
  // index.
  LongRect& area = view->pageAreas[kind - kPlacementPageHeader];
  // An area whose bottom lies above its top counts as empty too. A header area at 1000 to 1000
  // becomes 1000 to 9000; a footer at 20000 to 20000 becomes 12000 to 20000. Removal collapses
  // onto the same fixed edge, so adding again grows from where it was.
  const bool empty = area.bottom <= area.top;
  if (empty) {
    // A header grows down from its top, a footer up from its bottom.
    if (footer)
      area.top = area.bottom - kAddedAreaHeight;
    else
      area.bottom = area.top + kAddedAreaHeight;
  } else {
    const PanelPlacement placement{kind, nullptr};
    RemoveObjectsOfPlacement(&placement, nullptr);
    if (footer)
      area.top = area.bottom;
    else
      area.bottom = area.top;
  }
  // The number refers to the old table, and the rebuild can shift the entries, so it is cleared
  // first and the new panel is looked up by placement afterwards.
  view->currentPanel = 0;
  RebuildPanelTable(nullptr);
  if (empty) {
    DragPanelOrigin = ViewPoint{};
    HighlightDropPanel(FindPanelIndex(PanelPlacement{kind, nullptr}), TRUE);
  }
  return empty ? TRUE : FALSE;
}

void ToggleTitlePage() {
  ViewRecord* view = CurrentViewRecord();
  if (!view) return;
  DeselectAllObjects();
  view->kindFlags ^= kViewDesignShowsTitlePage;
  // kViewHasTitlePage is set here once and not cleared by hiding the title page, so showing it
  // again keeps title areas that were changed in the meantime instead of copying over them.
  if ((view->kindFlags & kViewDesignShowsTitlePage) && !(view->kindFlags & kViewHasTitlePage)) {
    view->pageAreas[kPlacementTitleHeader - kPlacementPageHeader] =
        view->pageAreas[kPlacementPageHeader - kPlacementPageHeader];
    view->pageAreas[kPlacementTitleFooter - kPlacementPageHeader] =
        view->pageAreas[kPlacementPageFooter - kPlacementPageHeader];
    view->kindFlags |= kViewHasTitlePage;
  }
  view->currentPanel = 0;
  RebuildPanelTable(nullptr);
}

// Without a current view even the known ids answer FALSE. The two label commands only flip or
// clear a display flag and repaint; they do not mark the document modified.
BOOL RunDesignPanelCommand(HWND pane, UINT id) {
  ViewRecord* view = CurrentViewRecord();
  if (!view) return FALSE;
  switch (id) {
    case IDM_SHOW_PANEL_LABELS:
      view->kindFlags ^= kViewPanelLabels;
      if (pane) InvalidateRect(pane, nullptr, TRUE);
      return TRUE;
    case IDM_SHOW_PANEL_LABELS_ALT:
      view->kindFlags &= static_cast<WORD>(~kViewPanelLabels);
      if (pane) InvalidateRect(pane, nullptr, TRUE);
      return TRUE;
    case IDM_ADD_HEADER:
      ToggleHeaderOrFooter(FALSE);
      AfterPanelCommand(pane);
      return TRUE;
    case IDM_ADD_FOOTER:
      // Scrolls to the bottom only when the footer was added, as ToggleHeaderOrFooter answers
      // FALSE after a removal.
      if (ToggleHeaderOrFooter(TRUE) && pane) SendMessage(pane, WM_VSCROLL, SB_BOTTOM, 0);
      AfterPanelCommand(pane);
      return TRUE;
    case IDM_SHOW_TITLE_PAGE:
      ToggleTitlePage();
      AfterPanelCommand(pane);
      return TRUE;
    default:
      return FALSE;
  }
}

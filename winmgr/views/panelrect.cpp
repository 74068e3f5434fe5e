// Objects lie against their panel's origin, so a panel moved here takes its objects along and one
// made smaller can leave them outside it: those are pulled back in. The table of panels is rebuilt
// for the hit tests and highlights that follow.
#include "winmgr/views/panelrect.h"

#include "datamgr/records/viewstate.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/printerstate.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewscroll.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"

namespace {

// Gives panels new rectangles and brings what depends on them back into line. SetPanelRect picks
// the change by the kind of panel, moving nested layouts and refitting the main layout where
// needed, then rebuilds the panel table, pulls stray objects in and, in design, may lay the view
// out again. ReorderSummaryPanel changes only the order of a layout's bands. Both work directly on
// the current view's records, so the content area has to be measured before a change if the old
// one is needed for comparison.
LONG Height(const LongRect& r) {
  return r.bottom - r.top;
}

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
    // The nested layouts go the same distance, to whatever depth they reach.
    ShiftChildLayouts(child, dx, dy);
  }
}

// A panel of fixed lines shows its record line that many times: its drags count them all.
LONG LinesOf(const BandLayout* layout) {
  return (layout->layoutFlags & kLayoutFixedLines) && layout->lineCount > 1 ? layout->lineCount : 1;
}

void SizeByRecordLine(BandLayout* layout, LongRect rect) {
  const LONG lines = LinesOf(layout);
  // The rectangle given is that of one line. With 3 lines, a line from 100 to 120 dragged to 130
  // compares 190 with 160, so the layout's bottom moves by 30.
  rect.bottom = rect.top + Height(rect) * lines;
  LongRect line = layout->rect;
  GetBandRect(layout, kPlacementRepeatedBody, kAllBandsShown, &line);
  line.bottom = line.top + Height(line) * lines;
  // Each edge of the layout moves by the change of the same edge of the line, which leaves the
  // room around the line as it was. Only a move of the left or top edge shifts the nested layouts;
  // dragging the right or bottom edge gives 0 for both.
  const LONG dx = rect.left - line.left;
  const LONG dy = rect.top - line.top;
  layout->rect.left += dx;
  layout->rect.top += dy;
  layout->rect.right += rect.right - line.right;
  layout->rect.bottom += rect.bottom - line.bottom;
  ShiftChildLayouts(layout, dx, dy);
}

void SizeBand(BandLayout* layout, WORD bandId, const LongRect& rect) {
  BandEntry* band = FindBandEntry(layout, bandId);
  if (!band) return;
  if (IsHorizontalBand(band->summaryFlags)) {
    LongRect before = layout->rect;
    GetBandRect(layout, bandId, kAllBandsShown, &before);
    // The change is taken before the size is overwritten. A band of 40 given a height of 60 adds
    // 20 to the layout's bottom if its top stayed; with another top the layout keeps its bottom.
    const LONG change = Height(rect) - static_cast<LONG>(band->size);
    // The size is unsigned, so a turned-over rectangle is stored as 0 and not as a huge number.
    band->size = static_cast<DWORD>(Height(rect) > 0 ? Height(rect) : 0);
    if (rect.top == before.top) layout->rect.bottom += change;
  } else {
    const LONG width = rect.right - rect.left;
    band->size = static_cast<DWORD>(width > 0 ? width : 0);
  }
}

// The page header areas sit on the body's top, the footer areas on its bottom, as wide as the body.
void AttachPageAreas(ViewRecord* view) {
  const LongRect& body = view->bodyRect;
  for (WORD kind = kPlacementPageHeader; kind <= kPlacementTitleFooter; ++kind) {
    // The areas are indexed by kind less one, so these kinds must stay consecutive and in the
    // order of the array. Both headers start at the body's top and the other areas end at its
    // bottom; they are not stacked.
    LongRect& area = view->pageAreas[kind - 1];
    const LONG height = Height(area);
    area.left = body.left;
    area.right = body.right;
    if (kind == kPlacementPageHeader || kind == kPlacementTitleHeader) {
      area.top = body.top;
      area.bottom = body.top + height;
    } else {
      area.bottom = body.bottom;
      area.top = body.bottom - height;
    }
  }
}

bool PrintingNow() {
  // A printer DC may exist while the screen is drawn, so it must also be the one drawn on. The
  // first test keeps two null DCs from counting as printing.
  return PrintingDC && DrawingDC == PrintingDC;
}

// The view laid out again after a change of its geometry, the scroll position kept.
int RelayoutKeepingScroll() {
  ViewState* state = GetCurrentViewState();
  if (!state) return 0;
  // The position is copied out before the relayout, and the state is fetched anew afterwards
  // instead of trusting the earlier pointer.
  const RecordPoint saved = state->scrollPosition;
  EndDataEntry();
  RelayoutView();
  if (GetCurrentViewState()) SetViewScrollOrigin(&saved, TRUE, TRUE);
  return 1;
}

}  // namespace

void FitMainLayoutToContent(const LongRect& oldContent) {
  const ViewRecord* view = CurrentViewRecord();
  BandLayout* layout = view ? view->mainLayout : nullptr;
  if (!layout) return;
  const LongRect content = GetLabelContentRect(view, 0);
  const LongRect before = layout->rect;
  LongRect& r = layout->rect;
  r.left = content.left;
  r.top = content.top;
  r.right = content.right;
  r.bottom = content.top + Height(before);
  if (r.bottom > content.bottom) r.bottom = content.bottom;
  // This overrides the kept height. If the old content ended at 1000 and the new one ends at 1200,
  // a layout ending at 1000 now ends at 1200, while one of the same top ending at 700 stays at
  // 700.
  if (before.bottom == oldContent.bottom) r.bottom = content.bottom;
  ShiftChildLayouts(layout, r.left - before.left, r.top - before.top);
}

int PullObjectsIntoPanels() {
  ViewObjectTable* page = ShownDesignPage();
  if (!page || !CurrentViewRecord()) return 0;
  const LongRect origin{0, 0, 0, 0};
  SetPanelOrigin(&origin);
  int moved = 0;
  WalkDrawingChain(page, false, [&](WORD, ViewObjectEntry* entry) {
    const BandLayout* layout = entry->placement.layout;
    LongRect panel = layout ? layout->rect : LongRect{};
    GetBandRect(layout, entry->placement.kind, kAllBandsShown, &panel);
    const LONG w = panel.right - panel.left;
    const LONG h = Height(panel);
    LongRect& r = entry->rect;
    // Only an object starting past the panel's far edge is moved; one that merely sticks out
    // stays. In a panel 500 wide, an object from 600 to 700 goes to 400 to 500, and one 600 wide
    // goes to 0.
    if (r.left > w) {
      const LONG width = r.right - r.left;
      r.left = width >= w ? 0 : w - width;
      r.right = r.left + width;
      moved = 1;
    }
    if (r.top > h) {
      const LONG height = Height(r);
      r.top = height >= h ? 0 : h - height;
      r.bottom = r.top + height;
      moved = 1;
    }
    return true;
  });
  return moved;
}

int SetPanelRect(const PanelPlacement& placement, const LongRect* rect) {
  ViewRecord* view = CurrentViewRecord();
  if (!rect || !view) return 0;
  const WORD kind = placement.kind;
  BandLayout* layout = placement.layout;
  const bool pageArea = kind >= kPlacementPageHeader && kind <= kPlacementTitleFooter;
  // This depends on the mouse state, so a caller sizing a whole panel must call while
  // kDesignSizingPanel is still set; otherwise the panel is only moved.
  const bool sizedWhole = kind == kPlacementRepeatingPanel && DesignMouseState == kDesignSizingPanel;
  // The branches for the other kinds use the layout without a further test.
  if (!pageArea && kind != kPlacementBody && !layout) return 0;
  if (IsBandId(kind) && !FindBandEntry(layout, kind)) return 0;
  const ViewState* state = GetCurrentViewState();
  const bool design = state && (state->modeWord & kViewModeDesign);
  // This call sees the old geometry and its twin below the new one, so the branches that change
  // rectangles stay between them.
  if (design) DrawSelectionHandles(TRUE);
  const LongRect oldContent = GetLabelContentRect(view, 0);
  if (pageArea) {
    view->pageAreas[kind - 1] = *rect;
    FitMainLayoutToContent(oldContent);
  } else if (kind == kPlacementBody) {
    view->bodyRect = *rect;
    // The areas and columns are brought up to date first, so that the main layout is fitted to the
    // content as it then stands.
    AttachPageAreas(view);
    SetViewColumns(view, view->columnCount);
    FitMainLayoutToContent(oldContent);
  } else if (kind == kPlacementRepeatingPanel && !sizedWhole) {
    // Only the left and top of the rectangle count: a layout from 100 to 400 placed at 150 ends at
    // 450, whatever the rectangle's right edge says.
    const LONG dx = rect->left - layout->rect.left;
    const LONG dy = rect->top - layout->rect.top;
    layout->rect = LongRect{rect->left, rect->top, layout->rect.right + dx, layout->rect.bottom + dy};
    ShiftChildLayouts(layout, dx, dy);
  } else if (kind == kPlacementRepeatedBody || sizedWhole) {
    SizeByRecordLine(layout, *rect);
  } else {
    SizeBand(layout, kind, *rect);
  }
  if (design) DrawSelectionHandles(TRUE);
  RebuildPanelTable(nullptr);
  const WORD viewKind = ViewKindOf(view->kindFlags);
  if (design && !PrintingNow() && (viewKind == kViewReport || viewKind == kViewMailingLabels))
    DeselectAllObjects();
  else
    RedrawPanelHighlight();
  PullObjectsIntoPanels();
  if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
  // A 0 from here doesn't mean failure: the panel already has its new geometry and only the
  // relayout is left out.
  if (!design || PrintingNow() || (kind == kPlacementRepeatingPanel && !sizedWhole)) return 0;
  return RelayoutKeepingScroll();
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
    // Only bands of the same side compete for the place. The dropped band is tested too, at its
    // present place, so it can win its own slot and leave the order alone.
    if ((layout->bands[i].summaryFlags & kBandSideMask) != side) continue;
    if (first < 0) first = i;
    LongRect r = layout->rect;
    GetBandRect(layout, layout->bands[i].bandId, kAllBandsShown, &r);
    // The edges must be exactly equal; a rectangle one unit off falls back to the corner test.
    const bool shares = horizontal ? (r.top == dropped.top || r.bottom == dropped.bottom)
                                   : (r.left == dropped.left || r.right == dropped.right);
    if (shares && edge < 0) edge = i;
    if (dropped.left >= r.left && dropped.left <= r.right && dropped.top >= r.top && dropped.top <= r.bottom)
      holding = i;
  }
  const int to = edge >= 0 ? edge : (holding >= 0 ? holding : first);
  if (to >= 0 && to != from) {
    const BandEntry moved = layout->bands[from];
    // The bands between the two places move up or down by one. From A B C D, moving 3 to 1 gives A
    // D B C, and moving 0 to 2 gives B C A D. Bands of other sides caught between shift as well
    // but keep their order among themselves.
    if (to < from)
      for (int i = from; i > to; --i) layout->bands[i] = layout->bands[i - 1];
    else
      for (int i = from; i < to; ++i) layout->bands[i] = layout->bands[i + 1];
    layout->bands[to] = moved;
    RebuildPanelTable(nullptr);
  }
  RedrawPanelHighlight();
  // True means the band was found, even if its place didn't change.
  return true;
}

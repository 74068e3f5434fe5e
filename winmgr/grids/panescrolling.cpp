// Grid pane scrolling. The offset d runs along the scrolling direction: negative when the items move
// forward (the pixels move up or left), positive when they move back.
#include "winmgr/grids/panescrolling.h"

#include "gdi.h"
#include "user.h"
#include "winmgr/grids/axisiterator.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/grids/recordrows.h"

namespace {

Grid* GridOf(const GridPane& pane) {
  return dynamic_cast<Grid*>(pane.parent);
}

// A record axis holds no items of its own: its rows are the view's records, counted by the view
// (else as the axis last counted them).
DWORD AxisItems(const GridPane& pane) {
  if (pane.axis == nullptr) return 0;
  if (const auto* records = dynamic_cast<const RowPart*>(pane.axis)) {
    LONG count = GridHosts().CountGridRecords();
    if (count < 0) count = records->recordCount;
    return count > 0 ? static_cast<DWORD>(count) : 0;
  }
  return GetAxisItemCount(*pane.axis);
}

// The first item of the axis's last page: stepping back from the last item while the items still
// fit the visible extent. Null without memory.
VPos* LastPageItem(const GridPane& pane, int visible) {
  VPos* at = pane.firstVisible->ClonePosition();
  if (at == nullptr) return nullptr;
  while (!at->IsAtLast() && !at->IsAtEnd()) at->StepNext();
  if (at->IsAtEnd()) at->StepPrev();
  int used = PaneItemExtent(pane, *at);
  while (!at->AtFirst()) {
    at->StepPrev();
    const int extent = PaneItemExtent(pane, *at);
    if (used + extent > visible) {
      at->StepNext();
      break;
    }
    used += extent;
  }
  return at;
}

// Whether the items from the first visible one to the axis's last fit the visible extent: the walk
// goes no further than one page.
bool RestFits(const GridPane& pane, int visible) {
  VPos* at = pane.firstVisible->ClonePosition();
  if (at == nullptr) return false;
  int used = PaneItemExtent(pane, *at);
  while (used <= visible && !at->IsAtLast() && !at->IsAtEnd()) {
    at->StepNext();
    if (!at->IsAtEnd()) used += PaneItemExtent(pane, *at);
  }
  const bool fits = used <= visible;
  delete at;
  return fits;
}

// The first visible item becomes the last page's first item, the offset corrected by the items
// between them.
void ResetToLastPage(GridPane* pane, int visible, int* d) {
  VPos* page = LastPageItem(*pane, visible);
  if (page == nullptr) return;
  while (pane->firstVisible->PositionGreater(*page) && !pane->firstVisible->AtFirst()) {
    pane->firstVisible->StepPrev();
    *d += PaneItemExtent(*pane, *pane->firstVisible);
  }
  delete page;
}

void StepForward(GridPane* pane, int* d) {
  *d -= PaneItemExtent(*pane, *pane->firstVisible);
  pane->firstVisible->StepNext();
}

void StepBack(GridPane* pane, int* d) {
  pane->firstVisible->StepPrev();
  *d += PaneItemExtent(*pane, *pane->firstVisible);
}

int MovesFor(WORD code, WORD thumb, GridPane* pane, int visible) {
  VPos* first = pane->firstVisible;
  int d = 0;
  switch (code) {
    case SB_LINEDOWN:
    case SB_PAGEDOWN: {
      if (code == SB_LINEDOWN) {
        if (first->IsAtLast() || first->IsAtEnd()) break;
        do StepForward(pane, &d);
        while (d == 0 && !first->IsAtLast() && !first->IsAtEnd());
      } else {
        int passed = 0;
        while (!first->IsAtLast() && !first->IsAtEnd() && -d < visible) {
          StepForward(pane, &d);
          ++passed;
        }
        // A row only partly in sight stays in sight, unless it is the only one that fits.
        if (-d > visible && passed > 1) StepBack(pane, &d);
      }
      // A page that leaves the pane's foot bare shows the last page instead.
      if (first->IsAtLast() || (code == SB_PAGEDOWN && RestFits(*pane, visible)))
        ResetToLastPage(pane, visible, &d);
      break;
    }
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      if (code == SB_THUMBTRACK) {
        const Grid* grid = GridOf(*pane);
        if (grid == nullptr || !grid->tracksThumb) break;
      }
      const DWORD target = static_cast<DWORD>(thumb) * AxisItems(*pane) / kPaneScrollRange;
      while (first->Index() < target && !first->IsAtLast() && !first->IsAtEnd()) StepForward(pane, &d);
      if (first->IsAtLast()) ResetToLastPage(pane, visible, &d);
      while (first->Index() > target && !first->AtFirst()) StepBack(pane, &d);
      break;
    }
    case SB_LINEUP:
    case SB_PAGEUP: {
      if (first->AtFirst()) break;
      if (code == SB_PAGEUP) {
        const int reach = visible - PaneItemExtent(*pane, *first);
        do StepBack(pane, &d);
        while (!first->AtFirst() && d < reach);
      } else {
        do {
          first->StepPrev();
          d = PaneItemExtent(*pane, *first);
        } while (d == 0 && !first->AtFirst());
      }
      break;
    }
    default:
      break;
  }
  return d;
}

// The window's rectangle of the pane with the strip a scroll by d exposed.
RECT ExposedStrip(const RECT& area, BOOL across, int d) {
  RECT strip = area;
  if (across)
    (d < 0 ? strip.left : strip.right) = d < 0 ? area.right + d : area.left + d;
  else
    (d < 0 ? strip.top : strip.bottom) = d < 0 ? area.bottom + d : area.top + d;
  return strip;
}

// Moves the pixels of the object's area by the offset and invalidates what was exposed; the
// exposed strip in the window's coordinates.
RECT ScrollPixels(const mmBaseWin& object, int dx, int dy) {
  const RECT area = GetWinRectInWindow(&object);
  RECT strip = dx != 0 ? ExposedStrip(area, TRUE, dx) : ExposedStrip(area, FALSE, dy);
  if (object.window == nullptr) return strip;
  HDC dc = GetDC(object.window);
  if (dc != nullptr) {
    // The pixels moved stay inside the pane, whatever lies beside it. A grid window's DC is its
    // class's and keeps its clip after the release: the clip goes with the scroll, or every later
    // paint of the window would be held inside this pane.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    ScrollDC(dc, dx, dy, &area, &area, nullptr, nullptr);
    RestoreDC(dc, saved);
    ReleaseDC(object.window, dc);
  }
  InvalidateRect(object.window, &strip, FALSE);
  return strip;
}

}  // namespace

int ItemPixels(const ValueItem& item) {
  return static_cast<int>(item.Size()) / (GetTwipsPerPixel() > 0 ? GetTwipsPerPixel() : 1);
}

int PaneItemExtent(const GridPane& pane, const VPos& at) {
  if (pane.axis == nullptr) return 0;
  if (pane.axis->Kind() == RowPart::kTag)
    return static_cast<int>(pane.axis->PartValue()) / (GetTwipsPerPixel() > 0 ? GetTwipsPerPixel() : 1);
  if (at.IsAtEnd()) return 0;
  const ValueItem* item = pane.axis->ItemAt(at);
  return item != nullptr ? ItemPixels(*item) : 0;
}

int PaneVisibleExtent(const GridPane& pane) {
  return pane.across ? pane.rect.right - pane.rect.left : pane.rect.bottom - pane.rect.top;
}

int ScrollGridPane(WORD code, WORD thumb, GridPane* pane) {
  if (pane == nullptr || pane->firstVisible == nullptr || pane->axis == nullptr) return 0;
  Grid* grid = GridOf(*pane);
  if (grid != nullptr && !grid->MayScrollPane(pane)) return 0;
  if (pane->window != nullptr) UpdateWindow(pane->window);
  // The line on the scrolling side is the pane's border, drawn once.
  const int visible = PaneVisibleExtent(*pane) - 1;
  const int d = MovesFor(code, thumb, pane, visible);
  if (d == 0) return 0;
  const int dx = pane->across ? d : 0;
  const int dy = pane->across ? 0 : d;
  const RECT strip = ScrollPixels(*pane, dx, dy);
  if (pane->axis->Kind() == RowPart::kTag) PrefetchPaneRows(FALSE, pane);
  for (GridPane* header : pane->headers) ScrollHeaderPane(dx, dy, FALSE, header);
  if (pane->window != nullptr) {
    HDC dc = GetDC(pane->window);
    pane->PaintExposed(dc, strip);
    ReleaseDC(pane->window, dc);
    UpdateWindow(pane->window);
  }
  return 1;
}

void ScrollHeaderPane(int dx, int dy, BOOL update, GridPane* header) {
  if (header == nullptr || header->rect.right <= header->rect.left || header->rect.bottom <= header->rect.top)
    return;
  ScrollPixels(*header, dx, dy);
  header->MoveItems(dx, dy);
  if (update && header->window != nullptr) UpdateWindow(header->window);
}

int FitPaneToAxisEnd(GridPane* pane) {
  if (pane == nullptr || pane->firstVisible == nullptr || pane->axis == nullptr ||
      pane->firstVisible->AtFirst())
    return 0;
  const int visible = PaneVisibleExtent(*pane) - 1;
  if (visible <= 0 || !RestFits(*pane, visible)) return 0;
  const DWORD before = pane->firstVisible->Index();
  int d = 0;
  ResetToLastPage(pane, visible, &d);
  return pane->firstVisible->Index() != before ? 1 : 0;
}

int PaneScrollPosition(const GridPane& pane) {
  const DWORD count = AxisItems(pane);
  if (pane.firstVisible == nullptr || count == 0) return 0;
  const DWORD index = pane.firstVisible->Index();
  return static_cast<int>((index >= count ? count - 1 : index) * kPaneScrollRange / count);
}

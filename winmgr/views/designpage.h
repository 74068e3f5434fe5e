// The shown design page of the current view and the walks of its drawing chain that the design code
// shares. A walk follows the previous links from the tail (back to front) or the next links from the
// head (front to back), and stops after as many steps as the page holds, so that a damaged chain
// cannot loop; a link past the page ends it.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// Object message flags the design code shares: handles and invalidation over every record instance
// the object shows in, and a whole new rectangle placed in those instances.
inline constexpr DWORD kHandlesWhole = 0x100;
inline constexpr DWORD kSetRectPlacedWhole = 0x108;

// The current view record's shown page, null without one.
inline ViewObjectTable* ShownDesignPage() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return nullptr;
  return &view->pages[view->currentPage - 1];
}

// The entry of the shown page at a 1-based index, null for none.
inline ViewObjectEntry* ShownDesignEntry(WORD index) {
  ViewObjectTable* page = ShownDesignPage();
  return page && page->entries && index >= 1 && index <= page->count ? &page->entries[index - 1] : nullptr;
}

// Hands visit (index, entry) each object of the chain until it answers false; the entry may be
// relinked by visit, the walk having taken its next link first.
template <typename Visit>
void WalkDrawingChain(ViewObjectTable* page, bool fromBack, Visit visit) {
  if (!page || !page->entries) return;
  WORD steps = 0;
  for (WORD i = fromBack ? page->drawTail : page->drawHead;
       i != 0 && i <= page->count && steps++ < page->count;) {
    ViewObjectEntry* entry = &page->entries[i - 1];
    const WORD following = fromBack ? entry->previous : entry->next;
    if (!visit(i, entry)) return;
    i = following;
  }
}

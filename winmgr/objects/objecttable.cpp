#include "winmgr/objects/objecttable.h"

#include "datamgr/documents/documentdata.h"

namespace {

// The tab-order message's flag: the object leaves the order.
constexpr DWORD kTabOrderLeave = 0x04;

ViewObjectTable* CurrentPage() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return nullptr;
  return &view->pages[view->currentPage - 1];
}

}  // namespace

void InitViewObject(ViewObjectEntry* record) {
  *record = ViewObjectEntry{};
}

void UnlinkViewObject(WORD index, BOOL redraw, BOOL free) {
  ViewObjectTable* page = CurrentPage();
  if (!page || index == 0 || index > page->count || !page->entries) return;
  ViewObjectEntry& entry = page->entries[index - 1];
  if (free) SendObjectMessage(&entry, kObjectTabOrder, kTabOrderLeave, index);
  if (redraw) SendObjectMessage(&entry, kObjectInvalidate, kObjectInvalidateFlag, 0);
  if (entry.next)
    page->entries[entry.next - 1].previous = entry.previous;
  else
    page->drawTail = entry.previous;
  if (entry.previous)
    page->entries[entry.previous - 1].next = entry.next;
  else
    page->drawHead = entry.next;
  if (free) {
    SendObjectMessage(&entry, kObjectDestroy, kObjectClearFlag, 0);
    entry.handler = nullptr;
    entry.data = nullptr;
    entry.placement = ObjectPlacement{};
  }
  if (DocumentData* d = GetCurrentDocumentData()) d->modified = 1;
}

void RemoveObjectsOfPlacement(const PanelPlacement* placement, const BandLayout* layout) {
  ViewObjectTable* page = CurrentPage();
  if (!page || !page->entries) return;
  // From the back-most towards the front; each object's link in front is taken before it goes. A
  // damaged chain ends after as many steps as there are objects.
  WORD steps = 0;
  for (WORD i = page->drawTail; i && i <= page->count && steps++ < page->count;) {
    const ViewObjectEntry& entry = page->entries[i - 1];
    const WORD inFront = entry.previous;
    const bool placed =
        placement ? entry.placement.kind == placement->kind && entry.placement.layout == placement->layout
                  : entry.placement.layout == layout;
    if (placed) UnlinkViewObject(i, FALSE, TRUE);
    i = inFront;
  }
}

#include "datamgr/documents/selectionbits.h"

#include "datamgr/documents/viewobjectcalls.h"

namespace {

inline constexpr DWORD kSelectionBit = 2;

ViewObjectTable* CurrentPage() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage == 0 || view->currentPage > view->pageCount) return nullptr;
  return &view->pages[view->currentPage - 1];
}

ViewObjectEntry* EntryAt(ViewObjectTable* page, WORD index) {
  return index >= 1 && index <= page->count ? &page->entries[index - 1] : nullptr;
}

// Calls visit for each selected entry of the chain from first on; unselected ones are passed over
// but their links followed. A link past the page ends the walk, as does one leading back to the
// start, so that a damaged chain cannot loop.
template <typename Visit>
void WalkSelected(ViewObjectTable* page, WORD first, Visit visit) {
  WORD steps = 0;
  for (WORD index = first; index != 0 && steps++ < page->count;) {
    ViewObjectEntry* entry = EntryAt(page, index);
    if (!entry) return;
    if (entry->selected && !visit(entry)) return;
    index = entry->previous;
  }
}

}  // namespace

void ForEachSelectedObject(WORD first, SelectedObjectVisitor visit, void* context) {
  if (ViewObjectTable* page = CurrentPage())
    WalkSelected(page, first, [&](ViewObjectEntry* e) { return visit(e, context); });
}

WORD SelectionChainHead() {
  ViewObjectTable* page = CurrentPage();
  return page ? page->drawTail : 0;
}

WORD CountSelectedObjects() {
  ViewObjectTable* page = CurrentPage();
  if (!page) return 0;
  WORD count = 0;
  WalkSelected(page, page->drawTail, [&](ViewObjectEntry*) {
    ++count;
    return true;
  });
  return count;
}

void SetSelectionAttributeBits(DWORD values, DWORD mask, WORD first) {
  ViewObjectTable* page = CurrentPage();
  if (!page || CountSelectedObjects() == 0) return;
  const bool fromHead = first == page->drawTail;
  const DWORD flags = kObjectSetFlag | ((mask & kSelectionBit) << 16);
  WalkSelected(page, first, [&](ViewObjectEntry* entry) {
    SelectObjectPanelOrigin(&entry->placement);
    if (fromHead) CallObjectInViewDC(entry, kObjectSelectionHandles, 0, 0);
    CallObjectInViewDC(entry, kObjectInvalidate, kObjectInvalidateFlag, 0);
    SendObjectMessage(entry, kObjectLabelOutside, flags, static_cast<LPARAM>(values & kSelectionBit));
    // Again: the new bits may have changed how the object looks.
    CallObjectInViewDC(entry, kObjectInvalidate, kObjectInvalidateFlag, 0);
    if (fromHead) CallObjectInViewDC(entry, kObjectSelectionHandles, 0, 0);
    return true;
  });
}

BOOL GetCommonSelectionAttributeBits(DWORD* values, DWORD* mask, WORD first) {
  *values = 0;
  *mask = 0;
  ViewObjectTable* page = CurrentPage();
  if (!page || CountSelectedObjects() == 0) return FALSE;
  bool met = false;
  WalkSelected(page, first, [&](ViewObjectEntry* entry) {
    const auto bits = static_cast<DWORD>(SendObjectMessage(entry, kObjectFlagLong, kObjectQueryFlag, 0));
    const DWORD applying =
        SendObjectMessage(entry, kObjectGetKind, 0, 0) == kObjectKindGroup
            ? static_cast<DWORD>(SendObjectMessage(entry, kObjectFlagLong, kObjectQueryFlag, 1))
            : 0xFFFFFFFFu;
    if (!met) {
      *values = bits;
      *mask = applying;
      met = true;
    } else {
      *mask &= ~(*values ^ bits) & applying;
    }
    return true;
  });
  return met ? TRUE : FALSE;
}

/*
 * Answers 1 on each path, so the value tells nothing about whether the object was sent the
 * message; the page is looked up afresh from the current view at each call.
 */
#include "datamgr/records/selectionhandles.h"

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"

WORD HandleRedrawTarget = 0;

WORD DrawSelectedObjectHandles(WORD index, void*) {
  ViewRecord* view = CurrentViewRecord();
  // currentPage and index both count from 1, so 0 must be turned away before 1 is subtracted.
  if (view == nullptr || view->pages == nullptr || view->currentPage == 0 ||
      view->currentPage > view->pageCount)
    return 1;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  if (index == 0 || index > page.count || page.entries == nullptr) return 1;
  ViewObjectEntry* object = &page.entries[index - 1];
  const ViewState* state = GetCurrentViewState();
  const bool repeatedBody = state != nullptr && (state->layoutFlags & kViewLayoutRepeatedBody) != 0;
  if (repeatedBody && object->placement.kind == kPanelKindRecordBody) return 1;
  if (object->selected && (HandleRedrawTarget == 0 || HandleRedrawTarget == index))
    SendObjectMessage(object, kObjectSelectionHandles, 0, 0);
  return 1;
}

#include "winmgr/views/designselection.h"

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "winmgr/views/currentview.h"

void DeselectAllObjects() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  bool any = false;
  for (WORD i = 0; i < page.count; ++i) {
    any = any || page.entries[i].selected != 0;
    page.entries[i].selected = 0;
  }
  if (any && CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
}

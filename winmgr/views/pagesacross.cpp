#include "winmgr/views/pagesacross.h"

#include "winmgr/views/panels.h"

WORD AddPageAcross(HANDLE view) {
  ViewRecord* v = LockViewRecord(view);
  if (!v) return 0;
  const LONG width = v->bodyRect.right - v->bodyRect.left;
  for (LongRect& area : v->pageAreas) area.right += width;
  if (v->mainLayout) v->mainLayout->rect.right += width;
  const WORD across = ++v->extraPagesAcross;
  UnlockViewRecord(view);
  RebuildPanelTable(view);
  return across;
}

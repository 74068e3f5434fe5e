#include "winmgr/iconbars.h"

#include "winmgr/msgloop.h"

BOOL CreateIconBarManagers(HWND) {
  return 1;
}

void DestroyIconBarManagers() {}

void SetIconBarsForEmptyFrame() {}

void RelayoutIconBars() {}

// With no bars there is nothing to refresh; the request is consumed all the same.
void RefreshMainBarStates() {
  if (RApplication* app = TheApplication()) app->m_mainBarUpdate = 0;
}

void RefreshDrawingBarStates() {
  if (RApplication* app = TheApplication()) app->m_drawingBarUpdate = 0;
}

// The end of a real frame made for a test or a benchmark: the frame, the quit its end posts, and what
// start-up made beside it.
#pragma once

#include "kernel.h"
#include "user.h"
#include "utils/propatoms.h"
#include "utils/settings.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/startup.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewwindow.h"

inline void TearDownMainFrame() {
  ActiveViewWindow = nullptr;
  if (MainFrameWindow) DestroyWindow(MainFrameWindow);
  MSG msg;
  PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  DeletePropertyAtoms(PropertyAtoms);
  PropertyAtoms = nullptr;
  FreeClockFormulas();
  EndDatabaseTypes();
  DestroyViewStateList();
}

// The teardown shared by the tests that build the real frame: the frame and what start-up made.
#pragma once

#include "kernel.h"
#include "user.h"
#include "utils/propatoms.h"
#include "utils/settings.h"
#include "winmgr/mainframe.h"
#include "winmgr/msgloop.h"
#include "winmgr/startup.h"
#include "winmgr/viewwindow.h"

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

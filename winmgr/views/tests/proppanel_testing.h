// What the properties panel's tests on a form share: selecting objects of the view window as the
// design press does and opening the panel with the Style & Properties command.
#pragma once

#include <vector>

#include "user.h"
#include "user/testing.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designselection.h"

namespace proppaneltest {

// Only these objects of the view window selected, and the panel told.
inline void SelectOnly(HWND view, const std::vector<WORD>& indexes) {
  SetCurrentView(view);
  DeselectAllObjects();
  for (WORD i : indexes) ToggleObjectSelection(i, kSelectExtendShift);
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
  UserPumpUntilIdle();
  SetCurrentView(view);
}

// The user's Style & Properties command.
inline void OpenPanel(HWND view) {
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 0);
  UserPumpUntilIdle();
  SetCurrentView(view);
}

}  // namespace proppaneltest

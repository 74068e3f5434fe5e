// What the properties panel's tests on a form share: selecting objects of the view window as the
// design press does, opening the panel with the Style & Properties command and finding its controls.
#pragma once

#include <string>
#include <vector>

#include "platform/components/proptile/orxibx02.h"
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

// The panel's control bound to the property, its tabs walked until one shows it; null for none.
inline HWND ControlOf(WORD property) {
  int tabs = 0;
  PanelShownTab(&tabs);
  for (int tab = -1; tab < tabs; ++tab) {
    if (tab >= 0) {
      PanelSelectTab(tab);
      UserPumpUntilIdle();
    }
    for (int i = 0; i < PanelControlCount(); ++i) {
      WORD bound = 0;
      HWND control = PanelControlAt(i, &bound);
      if (bound == property) return control;
    }
  }
  return nullptr;
}

inline std::string TextOf(HWND control) {
  char text[128] = "";
  GetWindowText(control, text, sizeof text);
  return text;
}

}  // namespace proppaneltest

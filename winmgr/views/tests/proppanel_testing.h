// What the properties panel's tests on a form share: the form over MEMBERS in design without data and
// the panel's host installed, selecting objects of the view window as the design press does and
// opening the panel with the Style & Properties command, and finding the panel's controls.
#pragma once

#include <string>
#include <vector>

#include "platform/components/proptile/orxibx02.h"
#include "resource/styles/propselection.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/proppanelwindow.h"
#include "winmgr/views/viewswitching.h"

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

// The shown form in design, its data hidden, with the panel's host installed; the panel released and
// its tracked selection forgotten after each test.
class FormInDesign : public formtest::ShownForm {
 protected:
  void SetUp() override {
    ShownForm::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    InstallPropPanelHost();
    SetCurrentView(child_);
    GetCurrentViewState()->displayFlags |= kViewNoDataInDesign;
    ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
    UserPumpUntilIdle();
  }
  void TearDown() override {
    ReleasePropertiesPanel();
    TrackedPropSelection() = PropPanelSelection{};
    ShownForm::TearDown();
  }
};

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

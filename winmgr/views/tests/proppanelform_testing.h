// The form over MEMBERS shown in design with the properties panel's host installed, as the tests of
// the panel on a real form start; the panel is released and the selection forgotten after each.
#pragma once

#include "resource/styles/propselection.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/views/proppanelwindow.h"

namespace proppaneltest {

class PanelOnForm : public formtest::ShownForm {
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

}  // namespace proppaneltest

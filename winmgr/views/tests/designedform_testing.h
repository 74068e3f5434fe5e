// The form over MEMBERS (formobjects_testing.h) switched to design without data, and the field
// objects the design tests place on its record line.
#pragma once

#include <gtest/gtest.h>

#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/views/viewswitching.h"

namespace formtest {

class DesignedForm : public ShownForm {
 protected:
  void SetUp() override {
    ShownForm::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    State()->displayFlags |= kViewNoDataInDesign;
    ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
    UserPumpUntilIdle();
  }
  ViewState* State() {
    SetCurrentView(child_);
    return GetCurrentViewState();
  }
  // A field object of the field with its top-left corner at (left, top), sized for ten characters.
  WORD FieldAt(DWORD field, LONG left, LONG top) {
    LongRect rect{left, top, left, top};
    FieldObjectCreation creation{field, 0, &rect, 0, DrawAttributes{}, kNoNamedStyle, nullptr};
    return Make(kObjectKindField, 10, reinterpret_cast<LPARAM>(&creation));
  }
};

}  // namespace formtest

// Cancel in the program's progress window (headless, under a fake clock) while a find plan runs: the
// run answers -999 at the next record and installs nothing.
#include <gtest/gtest.h>

#include "datamgr/finds/findplans.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/finds/runplans.h"
#include "findsort_fixture.h"
#include "resource/framework/gauge.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/progress.h"
#include "user.h"
#include "user/testing.h"
#include "utils/propatoms.h"

namespace {

using namespace slicetest;

// Runs a find plan with the progress dialog's own functions as hooks and presses Cancel from
// inside the step hook. StepAndCancel is a plain function without arguments, so it shares its
// counters with the test through these globals. The test chooses the step to cancel at, runs the
// plan, then reads back how many steps were taken and whether the press got through. TearDown
// removes the hooks and the dialog host before it destroys the frame window they lead to.
HWND g_frame = nullptr;
int g_steps = 0;
int g_cancelAt = 0;
bool g_cancelPressed = false;

// The window's own step, with the user pressing Cancel once the window shows.
WORD StepAndCancel() {
  if (++g_steps == g_cancelAt) {
    // Moving the clock and stepping the dialog lets the window appear before it is looked up. The
    // step at the end of the function then hands the plan the dialog's answer after the press;
    // g_steps counts both as one.
    UserAdvanceClock(3001);
    StepProgressDialog();
    HWND window = GetProgressWindow();
    if (window != nullptr && IsWindowVisible(window)) {
      SendMessage(window, WM_COMMAND, IDCANCEL, 0);
      g_cancelPressed = true;
    }
  }
  return StepProgressDialog();
}

const FindProgressHooks kWindowHooks{&ShowProgressDialog, &SetProgressStage, &StepAndCancel,
                                     &EndProgressDialog};

class RunPlansProgress : public findsorttest::FindSortTables {
 protected:
  void SetUp() override {
    FindSortTables::SetUp();
    UserSetFakeClock(true);
    PropertyAtoms = CreatePropertyAtoms();
    RegisterGasGaugeClass(nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "VelqRunPlansFrame";
    RegisterClass(&wc);
    g_frame = CreateWindow("VelqRunPlansFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                           nullptr, nullptr, nullptr, nullptr);
    DialogHost host;
    host.mainFrame = [] { return g_frame; };
    SetDialogHost(&host);
    SetFindProgressHooks(&kWindowHooks);
    SetCancelFlag(0);
  }
  void TearDown() override {
    SetFindProgressHooks(nullptr);
    SetCancelFlag(0);
    SetDialogHost(nullptr);
    DestroyWindow(g_frame);
    DeletePropertyAtoms(PropertyAtoms);
    PropertyAtoms = nullptr;
    UserSetFakeClock(false);
    FindSortTables::TearDown();
  }
};

TEST_F(RunPlansProgress, CancelInTheWindowGivesCancelledAndKeepsTheSetEmpty) {
  for (int at : {1, 3}) {
    SCOPED_TRACE(at);
    g_steps = 0;
    g_cancelAt = at;
    g_cancelPressed = false;
    // The pass before ended in a cancel, and a flag still set would stop this run before its
    // chosen step.
    SetCancelFlag(0);
    RecordSet* set = CreateRecordSet(0);
    ASSERT_NE(set, nullptr);
    set->mainTable = kCustomer;
    for (WORD t = 1; t <= 3; ++t) GetRecordSetEntry(set, t)->flags |= kSetEntryInSet;
    FindPlanStep* plan = NewFindPlanStep(kCustomer, kCustomer, nullptr, Keys({MakeFieldId(kCustomer, 2)}));
    ASSERT_NE(plan, nullptr);

    EXPECT_EQ(RunFindPlan(set, plan, TRUE), kRunPlanCancelled);
    // Stays false if the window was not visible at the chosen step, which separates a real press
    // from a run that was cancelled for another reason.
    EXPECT_TRUE(g_cancelPressed);
    // The walk stopped at the record it was cancelled on.
    EXPECT_EQ(g_steps, at);
    EXPECT_EQ(set->rowCount, -1);
    EXPECT_EQ(GetRecordSetEntry(set, kCustomer)->recordList, nullptr);
    EXPECT_EQ(GetProgressWindow(), nullptr);
    FreeFindPlan(plan);
    FreeRecordSetCursors(set);
  }
}

}  // namespace

// The keys of the current modeless dialog through the program's own loops: Esc, Enter and Tab in the
// progress window and the busy dialog, while keys for other windows pass it by.
#include <gtest/gtest.h>

#include "resource/framework/progress.h"
#include "resource/framework/progress_ids.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/frame/msgloop.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"

namespace {

constexpr int kCancelButton = 2;

class ModelessKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpShownMainFrame();
    SetCancelFlag(0);
  }
  void TearDown() override {
    EndProgressDialog();
    SetCancelFlag(0);
    SetCurrentModelessDialog(nullptr);
    TearDownShownMainFrame();
  }

  // A progress window past its three hidden seconds: shown, the current modeless dialog.
  static HWND ShowProgressWindow() {
    EXPECT_TRUE(ShowProgressDialog(1));
    SetProgressStage(100, 1);
    UserAdvanceClock(3001);
    EXPECT_EQ(StepProgressDialog(), 0);
    EXPECT_TRUE(IsProgressWindowShown());
    EXPECT_EQ(GetCurrentModelessDialog(), GetProgressWindow());
    return GetProgressWindow();
  }

  static void PressKey(UINT vk) {
    UserInjectKey(vk, true);
    UserInjectKey(vk, false);
  }

  // Runs the main loop over what is queued; the quit comes after the input.
  static void RunMainLoop() {
    PostQuitMessage(0);
    EXPECT_EQ(RunMessageLoop(), 0);
  }

  RApplication application_;
};

struct KeyCase {
  const char* name;
  UINT vk;
  WORD cancelFlag;
  bool focusOnCancel;
};

TEST_F(ModelessKeysTest, TheProgressWindowTakesItsKeysThroughTheMainLoop) {
  const KeyCase cases[] = {
      {"Esc", VK_ESCAPE, 1, false},
      {"Enter", VK_RETURN, 1, false},
      {"Tab", VK_TAB, 0, true},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND progress = ShowProgressWindow();
    ASSERT_NE(progress, nullptr);
    HWND focus = GetFocus();
    ASSERT_TRUE(focus == progress || IsChild(progress, focus));
    PressKey(c.vk);
    RunMainLoop();
    EXPECT_EQ(GetCancelFlag(), c.cancelFlag);
    if (c.focusOnCancel) {
      EXPECT_EQ(GetFocus(), GetDlgItem(progress, kCancelButton));
    }
    EndProgressDialog();
    SetCancelFlag(0);
  }
}

TEST_F(ModelessKeysTest, EscStopsTheOperationThatPumpsItsOwnMessages) {
  ShowProgressWindow();
  PressKey(VK_ESCAPE);
  UserAdvanceClock(600);
  EXPECT_NE(StepProgressDialog(), 0);
  // The operation stops at the flag; a further step closes the window.
  EXPECT_NE(StepProgressDialog(), 0);
  EXPECT_EQ(GetProgressWindow(), nullptr);
}

TEST_F(ModelessKeysTest, EscInTheBusyDialogSetsTheCancelFlag) {
  HWND busy = CreateDialog(nullptr, MAKEINTRESOURCE(IDD_BUSY), MainFrameWindow, BusyDialogBoxProc);
  ASSERT_NE(busy, nullptr);
  SetCurrentModelessDialog(busy);
  UserPumpUntilIdle();
  PressKey(VK_ESCAPE);
  RunMainLoop();
  EXPECT_EQ(GetCancelFlag(), 1);
  DestroyWindow(busy);
  EXPECT_EQ(GetCurrentModelessDialog(), nullptr);
}

TEST_F(ModelessKeysTest, KeysForOtherWindowsPassTheDialogBy) {
  ShowProgressWindow();
  // Ctrl+F6 in a view still belongs to the MDI client, not to the dialog.
  MSG msg{};
  msg.hwnd = MDIClientWindow;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_F6;
  EXPECT_FALSE(IsModelessDialogMessage(&msg));
  msg.hwnd = MainFrameWindow;
  msg.wParam = VK_ESCAPE;
  EXPECT_FALSE(IsModelessDialogMessage(&msg));
  EXPECT_EQ(GetCancelFlag(), 0);
}

}  // namespace

// The message loop's pre-translation order and the idle refreshes that only their flags ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user.h"
#include "winmgr/frame/msgloop.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/program/programglobals.h"

namespace {

std::vector<std::string> g_steps;

void Record(const char* step) {
  g_steps.emplace_back(step);
}

TEST(PreTranslate, OffersTheMessageInTheFixedOrder) {
  RApplication application;
  SetPreTranslateStepHook(Record);
  MSG msg{};
  msg.message = WM_KEYDOWN;
  msg.wParam = 'A';
  EXPECT_FALSE(application.PreTranslateMessage(&msg));
  SetPreTranslateStepHook(nullptr);
  // No accelerator table is loaded before the start-up work, so that step is not reached.
  EXPECT_EQ(g_steps,
            (std::vector<std::string>{"CallExecEndAll", "IsModelessDialogMessage", "TranslateMDISysAccel",
                                      "RunQueuedMacros", "CWinApp::PreTranslateMessage"}));
}

TEST(PreTranslate, AModelessDialogThatIsGoneTakesNothing) {
  RApplication application;
  SetCurrentModelessDialog(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7777)));
  MSG msg{};
  msg.message = WM_CHAR;
  EXPECT_FALSE(IsModelessDialogMessage(&msg));
  SetCurrentModelessDialog(nullptr);
}

TEST(Idle, RefreshesOnlyWhatItsFlagsAskFor) {
  RApplication application;
  PendingRefresh.mainBar = 1;
  application.OnIdle(0);
  EXPECT_EQ(PendingRefresh.mainBar, 0);
  EXPECT_EQ(PendingRefresh.drawingBar, 0);
  EXPECT_EQ(PendingRefresh.menu, 0);
  PendingRefresh.drawingBar = 1;
  PendingRefresh.menu = 1;
  application.OnIdle(1);
  EXPECT_EQ(PendingRefresh.drawingBar, 0);
  EXPECT_EQ(PendingRefresh.menu, 0);
}

TEST(Idle, TheButtonFaceBrushIsRebuilt) {
  RApplication application;
  ASSERT_NE(application.m_buttonFaceBrush, nullptr);
  application.RebuildButtonFaceBrush();
  EXPECT_NE(application.m_buttonFaceBrush, nullptr);
}

}  // namespace

// The least view window's find bar: made hidden with the window from the plain template, laid out
// at the window's width once shown, and gone with the window; the view services it installs answer
// as the least window can.
#include <gtest/gtest.h>

#include "datamgr/documents/viewwindowhost.h"
#include "kernel.h"
#include "resource/finds/findbar.h"
#include "resource/views/viewhost.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/startup.h"
#include "winmgr/views/viewwindowhost.h"

namespace {

class LeastViewFindBar : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    ProgramInstance = GetModuleHandle(nullptr);
    // Any top-level window serves as the frame the hidden view windows are children of.
    frame_ = CreateWindow("STATIC", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                          nullptr, nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    MainFrameWindow = frame_;
    ASSERT_TRUE(InstallViewWindowHost(ProgramInstance));
  }
  void TearDown() override {
    SetViewWindowHost(nullptr);
    SetViewHost(nullptr);
    MainFrameWindow = nullptr;
    DestroyWindow(frame_);
    UserPumpUntilIdle();
    UserSetFakeClock(false);
  }
  HWND frame_ = nullptr;
};

TEST_F(LeastViewFindBar, TheWindowCarriesAHiddenBarLaidOutAtItsWidth) {
  HWND view = GetViewWindowHost()->CreateViewWindow(FALSE, nullptr);
  ASSERT_NE(view, nullptr);
  HWND bar = GetFindBar(view);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(IsWindowVisible(bar));
  EXPECT_NE(GetDlgItem(bar, kFindBarClearFind), nullptr);
  EXPECT_EQ(GetDlgItem(bar, kFindBarRestoreFind), nullptr);

  MoveWindow(view, 0, 0, 420, 300, TRUE);
  ShowWindow(view, SW_SHOW);
  ShowFindBar(view, TRUE);
  UserPumpUntilIdle();
  RECT client{};
  RECT placed{};
  GetClientRect(view, &client);
  GetWindowRect(bar, &placed);
  MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  EXPECT_EQ(placed.right, client.right);

  // Without a field editor or find mode the services refuse to start a find.
  const ViewHost& host = GetViewHost();
  EXPECT_EQ(host.startFind, nullptr);
  EXPECT_EQ(host.endFieldEdit, nullptr);

  GetViewWindowHost()->DiscardViewWindow(view);
  EXPECT_FALSE(IsWindow(bar));
}

}  // namespace

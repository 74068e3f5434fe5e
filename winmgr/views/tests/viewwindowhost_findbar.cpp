// The view window's find bar: made hidden with the window from the plain template, laid out at the
// window's width once shown, and gone with the window; the find services answer as a window that
// edits no field can.
#include <gtest/gtest.h>

#include "datamgr/documents/viewwindowhost.h"
#include "kernel.h"
#include "resource/finds/findbar.h"
#include "resource/views/viewhost.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewtabbar.h"
#include "winmgr/views/viewwindowhost.h"

namespace {

class ViewFindBar : public ::testing::Test {
 protected:
  void SetUp() override { SetUpShownMainFrame(); }
  void TearDown() override { TearDownShownMainFrame(); }
};

TEST_F(ViewFindBar, TheWindowCarriesAHiddenBarLaidOutAtItsWidth) {
  HWND view = GetViewWindowHost()->CreateViewWindow(TRUE, nullptr);
  ASSERT_NE(view, nullptr);
  HWND bar = GetFindBar(view);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(IsWindowVisible(bar));
  EXPECT_NE(GetDlgItem(bar, kFindBarClearFind), nullptr);
  EXPECT_EQ(GetDlgItem(bar, kFindBarRestoreFind), nullptr);

  ShowFindBar(view, TRUE);
  UserPumpUntilIdle();
  RECT client{};
  RECT placed{};
  GetClientRect(view, &client);
  GetWindowRect(bar, &placed);
  MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, 0);
  // Below the view tabs.
  EXPECT_EQ(placed.top, GetTabBarHeight(view));
  EXPECT_EQ(placed.right, client.right);
  // The pane fills the rest below the bar.
  RECT pane{};
  GetWindowRect(GetViewPane(view), &pane);
  MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&pane), 2);
  EXPECT_EQ(pane.top, placed.bottom);
  EXPECT_EQ(pane.bottom, client.bottom);

  // The view's find requests and tidying serve the bar; with no field edited an edit ends at once.
  const ViewHost& host = GetViewHost();
  EXPECT_NE(host.startFind, nullptr);
  EXPECT_NE(host.pruneStoredFind, nullptr);
  ASSERT_NE(host.endFieldEdit, nullptr);
  EXPECT_TRUE(host.endFieldEdit(view));

  GetViewWindowHost()->DiscardViewWindow(view);
  EXPECT_FALSE(IsWindow(bar));
}

}  // namespace

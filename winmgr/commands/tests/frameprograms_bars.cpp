// The icon-bar switches and the start-up command on the real frame: 1542 hides a shown main bar and
// shows it again, 1541 moves to the next set, 1550 does nothing while the start-up screen is hidden.
#include <gtest/gtest.h>

#include "kernel.h"
#include "user.h"
#include "user/testing.h"
#include "utils/settings.h"
#include "winmgr/commands/frameprograms.h"
#include "winmgr/commands/frameprograms_ids.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/iconbars.h"

namespace {

class FrameBars : public ::testing::Test {
 protected:
  void SetUp() override { SetUpShownMainFrame(); }
  void TearDown() override { TearDownShownMainFrame(); }
  RApplication application_;
};

TEST_F(FrameBars, ShowBrisqIconsTogglesTheMainBar) {
  SelectIconBarsForMode(2, kIconViewForm, FALSE);
  ASSERT_TRUE(IsIconBarShown(0));
  SendMessage(MainFrameWindow, WM_COMMAND, 1542, 0);
  EXPECT_FALSE(IsIconBarShown(0));
  SendMessage(MainFrameWindow, WM_COMMAND, 1542, 0);
  EXPECT_TRUE(IsIconBarShown(0));
  // The next set keeps the bar shown.
  SendMessage(MainFrameWindow, WM_COMMAND, 1541, 0);
  EXPECT_TRUE(IsIconBarShown(0));
  SelectIconBarsForMode(0, 0, FALSE);
}

TEST_F(FrameBars, StartupCommandRespectsTheHiddenScreen) {
  WriteIniInt(IDS_KEY_HIDE_STARTUP, 1);
  EXPECT_EQ(SendMessage(MainFrameWindow, WM_COMMAND, 1550, 0), 0);
  EXPECT_EQ(RunningStartupDialog, nullptr);
  WriteIniInt(IDS_KEY_HIDE_STARTUP, 0);
}

}  // namespace

// A hand-over from a second start, received by this process as the running program: the frame keeps
// its state and takes the focus, and a name given relative to the second start's folder arrives
// whole.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kernel.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/frame/secondinstance.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"

namespace {

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpShownMainFrame();
    ASSERT_TRUE(ListenForSecondInstances());
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "OtherProgramWindow";
    RegisterClass(&wc);
    // Another program has the user's attention when the second start comes.
    other_ = CreateWindow("OtherProgramWindow", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                          nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    unsetenv("VELQUIST_TRACE_FILE");
    DestroyWindow(other_);
    StopListeningForSecondInstances();
    TearDownShownMainFrame();
  }

  void GiveTheOtherProgramTheFocus() {
    SetActiveWindow(other_);
    SetFocus(other_);
    ASSERT_EQ(GetActiveWindow(), other_);
  }

  // The socket is polled from the loop's timer.
  static void ReceiveWhatWasSent() {
    for (int i = 0; i < 5; ++i) {
      UserAdvanceClock(250);
      UserPumpUntilIdle();
    }
  }

  HWND other_ = nullptr;
};

struct StateCase {
  const char* name;
  int showBefore;  // the state the frame is put in before the hand-over
  bool zoomedAfter;
};

TEST_F(HandOverTest, TheFrameKeepsItsStateAndTakesTheFocus) {
  const StateCase cases[] = {
      {"normal", SW_SHOWNORMAL, false},
      {"maximised", SW_SHOWMAXIMIZED, true},
      {"minimised", SW_MINIMIZE, false},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShowWindow(MainFrameWindow, SW_SHOWNORMAL);
    ShowWindow(MainFrameWindow, c.showBefore);
    UserPumpUntilIdle();
    GiveTheOtherProgramTheFocus();
    ASSERT_TRUE(HandToRunningInstance(false, HandOver{}));
    ReceiveWhatWasSent();
    EXPECT_FALSE(IsIconic(MainFrameWindow));
    EXPECT_EQ(IsZoomed(MainFrameWindow) != 0, c.zoomedAfter);
    EXPECT_EQ(GetActiveWindow(), MainFrameWindow);
    EXPECT_EQ(GetFocus(), MainFrameWindow);
  }
}

TEST_F(HandOverTest, WhileAModalDialogRunsTheDialogTakesTheFocus) {
  HWND dialog = CreateWindow("OtherProgramWindow", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100,
                             200, 100, MainFrameWindow, nullptr, nullptr, nullptr);
  EnableWindow(MainFrameWindow, FALSE);
  SetActiveWindow(dialog);
  GiveTheOtherProgramTheFocus();
  ASSERT_TRUE(HandToRunningInstance(false, HandOver{}));
  ReceiveWhatWasSent();
  EXPECT_EQ(GetActiveWindow(), dialog);
  EnableWindow(MainFrameWindow, TRUE);
  DestroyWindow(dialog);
}

TEST_F(HandOverTest, AServerStartLeavesAHiddenFrameHidden) {
  ShowWindow(MainFrameWindow, SW_HIDE);
  ASSERT_TRUE(HandToRunningInstance(true, HandOver{}));
  ReceiveWhatWasSent();
  EXPECT_FALSE(IsWindowVisible(MainFrameWindow));
  ASSERT_TRUE(HandToRunningInstance(false, HandOver{}));
  ReceiveWhatWasSent();
  EXPECT_TRUE(IsWindowVisible(MainFrameWindow));
}

TEST_F(HandOverTest, ARelativeNameArrivesAsTheFullNameInTheSecondStartsFolder) {
  const std::string trace = WinmgrTestHome::Dir() + "/handover-trace.txt";
  setenv("VELQUIST_TRACE_FILE", trace.c_str(), 1);
  const std::filesystem::path saved = std::filesystem::current_path();
  const std::filesystem::path elsewhere = WinmgrTestHome::Dir() + "/elsewhere";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::current_path(elsewhere);
  const std::string folder = std::filesystem::current_path().string();
  HandOver handOver;
  handOver.hasFile = true;
  handOver.fileName = "./orders.vlq";
  const bool sent = HandToRunningInstance(false, handOver);
  std::filesystem::current_path(saved);
  ASSERT_TRUE(sent);
  ReceiveWhatWasSent();
  EXPECT_NE(ReadText(trace).find("1026 1 " + folder + "/orders.vlq\n"), std::string::npos) << ReadText(trace);
}

}  // namespace

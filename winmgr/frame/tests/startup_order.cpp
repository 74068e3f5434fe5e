// The start-up and shutdown order as a recorded trace: a whole run, and a failure injected at each
// step that can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel.h"
#include "user.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "winmgr/frame/msgloop.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/program/starttrace.h"
#include "winmgr/program/winmgr_ids.h"

namespace {

using Steps = std::vector<std::string>;

const Steps kStart = {
    "SetMessageQueue 96",
    "MemRegisterTask",
    "ServerSwitches",
    "FindPreviousInstance",
    "AfxWinInit",
    "TestFileSharing",
    "CreateSplashWindow",
    "PlayStartSound",
    "CreateDialogComponent",
    "InitProgramTables",
    "InitDatabaseTypes",
    "CompileClockFormulas",
    "CreatePropertyAtoms",
    "RegisterWindowClasses",
    "InitPropPanelData",
    "BuildDefaultMenus",
    "RegisterDocumentFileType",
    "RegisterEditClasses",
    "StartOleServer",
    "RegisterPenApp",
    "CreateMainFrame",
    "CreateFrameWindow",
    "CreateIconBarManagers",
    "AllocScratchBuffer",
    "SetUpOle1Client",
    "ShowFrame",
    "RunMessageLoop",
    "DeletePropertyAtoms",
};
const Steps kShutdown = {
    "PlayEndSound",         "FreeFieldEditorProc",   "TrimConnectionList", "EndDatabaseTypes",
    "DeletePicturePalette", "DeleteDialogComponent", "EndOle1Client",      "ReleasePropertiesPanel",
    "UnloadTextControl",    "StopOleServer",         "HeapReport",
};

Steps Without(Steps steps, const Steps& drop) {
  steps.erase(std::remove_if(
                  steps.begin(), steps.end(),
                  [&](const std::string& s) { return std::find(drop.begin(), drop.end(), s) != drop.end(); }),
              steps.end());
  return steps;
}

Steps Joined(const Steps& a, const Steps& b) {
  Steps all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

// Closes the frame as soon as its loop runs.
void CALLBACK CloseWhenRunning(HWND, UINT, UINT_PTR, DWORD) {
  if (MainFrameWindow) PostMessage(MainFrameWindow, WM_CLOSE, 0, 0);
}

class StartupOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed start-up before this one destroys its frame in the shutdown, and no loop takes the quit
    // message the frame posts: it must not end this run's loop at once.
    MSG stale;
    while (PeekMessage(&stale, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    ClearStartupTrace();
    ResetShownMessages();
    UserClearMessageBoxLog();
    baseline_ = UserLiveWindowCount();
  }
  void TearDown() override { SetFailingStartupStep(nullptr); }

  int Run(std::vector<const char*> args = {}) {
    args.insert(args.begin(), "velquist");
    argv_.clear();
    storage_.assign(args.begin(), args.end());
    for (std::string& s : storage_) argv_.push_back(s.data());
    argv_.push_back(nullptr);
    RApplication application;
    SetStartupArguments(static_cast<int>(storage_.size()), argv_.data());
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, CloseWhenRunning);
    std::string line = BuildCommandLine(static_cast<int>(storage_.size()), argv_.data());
    const int code = WinMain(GetModuleHandle(nullptr), nullptr, line.data(), SW_SHOWNORMAL);
    KillTimer(nullptr, timer);
    return code;
  }

  int baseline_ = 0;
  std::vector<std::string> storage_;
  std::vector<char*> argv_;
};

TEST_F(StartupOrderTest, AWholeRunKeepsTheOrder) {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(GetStartupTrace(), Joined(kStart, kShutdown));
  EXPECT_EQ(PropertyAtoms, nullptr);
  EXPECT_EQ(MainFrameWindow, nullptr);
  EXPECT_EQ(UserLiveWindowCount(), baseline_);
}

struct FailureCase {
  const char* step;
  Steps alsoMissing;  // steps that do not run because the failing one ends its routine
};

TEST_F(StartupOrderTest, AFailedIconBarCreationLeavesTheFrameWithoutBars) {
  SetFailingStartupStep("CreateIconBarManagers");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(GetStartupTrace(), Joined(kStart, kShutdown));
}

TEST_F(StartupOrderTest, AFailedStepStillRunsTheRestAndTheWholeShutdown) {
  const FailureCase cases[] = {
      {"InitDatabaseTypes", {}},
      {"CreatePropertyAtoms", {}},
      {"RegisterWindowClasses", {}},
      {"InitPropPanelData", {}},
      {"BuildDefaultMenus", {}},
      {"RegisterEditClasses", {}},
      {"StartOleServer", {"StopOleServer"}},
      {"CreateFrameWindow", {"CreateIconBarManagers", "AllocScratchBuffer"}},
      {"AllocScratchBuffer", {}},
      {"SetUpOle1Client", {"EndOle1Client"}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.step);
    ClearStartupTrace();
    SetFailingStartupStep(c.step);
    EXPECT_EQ(Run(), 0);
    Steps expected =
        Without(Joined(kStart, kShutdown), Joined({"ShowFrame", "RunMessageLoop"}, c.alsoMissing));
    EXPECT_EQ(GetStartupTrace(), expected);
    EXPECT_EQ(PropertyAtoms, nullptr);
    EXPECT_EQ(MainFrameWindow, nullptr);
    EXPECT_EQ(UserLiveWindowCount(), baseline_);
  }
}

TEST_F(StartupOrderTest, ClassLibraryFailureEndsSilentlyBeforeAnythingIsMade) {
  SetFailingStartupStep("AfxWinInit");
  EXPECT_EQ(Run(), 0);
  const Steps& trace = GetStartupTrace();
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), "AfxWinInit");
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(StartupOrderTest, FileSharingFailureShowsTheShareMessage) {
  SetFailingStartupStep("TestFileSharing");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(GetStartupTrace().back(), "TestFileSharing");
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_NEED_SHARE));
  EXPECT_STREQ(GetShownMessageText(0), "You must exit Windows and load SHARE.EXE before running Velquist.");
}

TEST_F(StartupOrderTest, FileSharingWorksHere) {
  EXPECT_EQ(TestFileSharing(), 0);
}

TEST_F(StartupOrderTest, QueueTriesEightFewerEachTime) {
  SetFailingStartupStep("SetMessageQueue 96");
  EXPECT_EQ(Run(), 0);
  const Steps& trace = GetStartupTrace();
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(trace[0], "SetMessageQueue 96");
  EXPECT_EQ(trace[1], "SetMessageQueue 88");
  EXPECT_EQ(trace[2], "MemRegisterTask");
  EXPECT_EQ(trace.back(), "HeapReport");
}

TEST_F(StartupOrderTest, NoQueueAtAllShowsTheInternalErrorUnformatted) {
  SetFailingStartupStep("SetMessageQueue");
  EXPECT_EQ(Run(), 0);
  const Steps& trace = GetStartupTrace();
  ASSERT_EQ(trace.size(), 12u);  // 96, 88, ... 8
  EXPECT_EQ(trace.back(), "SetMessageQueue 8");
  int count = 0;
  const std::string* log = UserMessageBoxLog(&count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(log[0], "Orvex Velquist: Internal Error. (%d)");
}

TEST_F(StartupOrderTest, AServerStartTakesNoLoginValues) {
  EXPECT_EQ(Run({"-Embedding", "/USER=ann", "/PWD=pw"}), 0);
  EXPECT_EQ(LoginUserName, nullptr);
  EXPECT_EQ(LoginPassword, nullptr);
  EXPECT_EQ(UserControl, 0);
}

}  // namespace

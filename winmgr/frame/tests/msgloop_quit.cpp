// One quit per run: the frame's end posts it, the loop that runs the frame takes it, and none is
// left behind to end the next loop at once, whenever the frame is closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user.h"
#include "winmgr/frame/msgloop.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/testhome.h"

namespace {

int gQuitsTaken = 0;  // WM_QUIT taken off the queue by any loop
bool gCloseOnlyInTheLoop = false;

LRESULT CALLBACK CountQuits(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg && msg->message == WM_QUIT) ++gQuitsTaken;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Closes the frame: at once (under the start-up message it shows) or only once its own loop runs.
void CALLBACK CloseTheFrame(HWND, UINT, UINT_PTR, DWORD) {
  if (!MainFrameWindow) return;
  RApplication* app = TheApplication();
  if (gCloseOnlyInTheLoop && !(app && app->m_pMainWnd)) return;
  PostMessage(MainFrameWindow, WM_CLOSE, 0, 0);
}

int QuitsLeft() {
  int left = 0;
  MSG msg;
  while (left < 10 && PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) ++left;
  return left;
}

struct CloseCase {
  const char* when;
  bool onlyInTheLoop;
};

class QuitCountTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(QuitCountTest, TheFramesQuitIsTakenOnceAndNoneIsLeft) {
  QuitsLeft();
  gCloseOnlyInTheLoop = GetParam().onlyInTheLoop;
  std::vector<std::string> storage = {"velquist"};
  std::vector<char*> argv = {storage[0].data(), nullptr};
  RApplication application;
  SetStartupArguments(1, argv.data());
  std::string line = BuildCommandLine(1, argv.data());
  HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, CountQuits, nullptr, 0);
  gQuitsTaken = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, CloseTheFrame);
  EXPECT_EQ(WinMain(GetModuleHandle(nullptr), nullptr, line.data(), SW_SHOWNORMAL), 0);
  KillTimer(nullptr, timer);
  const int taken = gQuitsTaken;
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(MainFrameWindow, nullptr);
  EXPECT_EQ(QuitsLeft(), 0) << "a quit left behind ends the next loop before it starts";
  if (GetParam().onlyInTheLoop) {
    EXPECT_EQ(taken, 1) << "the frame's loop ends on the one quit";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitCountTest,
                         ::testing::Values(CloseCase{"in_its_loop", true},
                                           CloseCase{"under_the_startup_message", false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.when); });

}  // namespace

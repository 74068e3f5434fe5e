// Ctrl+C (SIGINT or SIGTERM) while a question waits in front of the frame, which headless nobody
// can see: the first answers it as its Cancel button would and only then closes the frame, in
// order; a question Cancel cannot answer waits for the second, which closes without asking.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "display.h"
#include "user.h"
#include "winmgr/frame/msgloop.h"
#include "winmgr/frame/secondinstance.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/testhome.h"

namespace {

constexpr UINT kSignalGapMs = 500;  // more than the poll of outside requests, so each counts alone
constexpr UINT kGuardMs = 15000;
constexpr int kQuietTicks = 10;

struct SignalCase {
  const char* name;
  UINT boxType;
  int signals;
  int answer;          // what the box answered (0: not looked at)
  bool frameAfterBox;  // the frame still there when the box returned
};

UINT g_boxType = 0;
int g_signalsLeft = 0;
int g_answer = -1;
bool g_asked = false;
int g_quietTicks = 0;
bool g_frameAfterBox = false;

void CALLBACK RaiseClose(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_signalsLeft-- > 0) raise(SIGTERM);
  if (g_signalsLeft <= 0) KillTimer(nullptr, id);
}

// Once start-up is through (its notices and the Welcome dialog dismissed as Esc would) and the
// frame's own loop runs alone: the question, with the signals coming while it waits.
void CALLBACK AskOnce(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_asked) return;
  HWND active = GetActiveWindow();
  if (active && active != MainFrameWindow && active != SplashWindow) {
    g_quietTicks = 0;
    SendMessage(active, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return;
  }
  RApplication* app = TheApplication();
  if (!MainFrameWindow || SplashWindow || !IsWindowEnabled(MainFrameWindow) || !(app && app->m_pMainWnd) ||
      ++g_quietTicks < kQuietTicks)
    return;
  g_asked = true;
  KillTimer(nullptr, id);
  SetTimer(nullptr, 0, kSignalGapMs, RaiseClose);
  g_answer = MessageBox(MainFrameWindow, "Save changes to Untitled?", "Orvex Velquist", g_boxType);
  g_frameAfterBox = MainFrameWindow != nullptr && IsWindow(MainFrameWindow);
}

// A program that never ends the run fails the test rather than hanging it.
void CALLBACK Guard(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (MainFrameWindow) DestroyWindow(MainFrameWindow);
}

// A screen nobody looks at: boxes wait for an answer there, as they do on a desktop, rather than
// answer themselves as a headless run's do once nothing more can arrive.
class UnwatchedScreen : public DisplayBackend {
 public:
  void Present(cairo_surface_t*, const RECT&) override {}
  bool WaitEvents(int timeoutMs) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs < 0 || timeoutMs > 20 ? 20 : timeoutMs));
    return false;
  }
};

class ShutdownSignalTest : public ::testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override { DisplaySetBackend(new UnwatchedScreen); }
  void TearDown() override {
    DisplaySetBackend(nullptr);
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
  }
};

TEST_P(ShutdownSignalTest, AQuestionInFrontIsAnsweredBeforeTheFrameCloses) {
  const SignalCase& c = GetParam();
  g_boxType = c.boxType;
  g_signalsLeft = c.signals;
  g_answer = -1;
  g_asked = false;
  g_quietTicks = 0;
  g_frameAfterBox = false;
  std::vector<std::string> storage = {"velquist"};
  std::vector<char*> argv = {storage[0].data(), nullptr};
  RApplication application;
  SetStartupArguments(1, argv.data());
  CloseFrameOnSignals();
  std::string line = BuildCommandLine(1, argv.data());
  const UINT_PTR ask = SetTimer(nullptr, 0, 20, AskOnce);
  const UINT_PTR guard = SetTimer(nullptr, 0, kGuardMs, Guard);
  EXPECT_EQ(WinMain(GetModuleHandle(nullptr), nullptr, line.data(), SW_SHOWNORMAL), 0);
  KillTimer(nullptr, ask);
  KillTimer(nullptr, guard);
  ASSERT_TRUE(g_asked);
  EXPECT_EQ(MainFrameWindow, nullptr);
  if (c.answer) {
    EXPECT_EQ(g_answer, c.answer);
  }
  EXPECT_EQ(g_frameAfterBox, c.frameAfterBox);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShutdownSignalTest,
                         ::testing::Values(SignalCase{"CancelledByTheFirst", MB_YESNOCANCEL, 1, IDCANCEL,
                                                      true},
                                           SignalCase{"LoneOkAnsweredByTheFirst", MB_OK, 1, IDOK, true},
                                           SignalCase{"YesNoLeftToTheSecond", MB_YESNO, 2, 0, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

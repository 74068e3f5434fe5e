// Window objects on a real X screen (run under Xvfb with openbox by screen_test.sh, VELQ_GRIDS_XVFB
// naming the screen's PNG): xdotool presses where two children overlap, drags out of the window
// object and releases there, as a person would; the newer child gets the press and, holding the
// capture, the release at a point left of and above its own corner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/grids/windowobjects.h"

namespace {

struct Heard {
  std::string who;
  UINT message;
  POINT point;
};
std::vector<Heard> g_heard;

// A filled child that takes the capture on a press and gives it up on the release, so a drag that
// starts in it also ends in it, wherever the pointer is by then.
class Dragged : public ChildWin {
 public:
  Dragged(mmBaseWin* parentObject, const RECT& area, std::string childName, COLORREF colour)
      : ChildWin(parentObject, area, 0), name(std::move(childName)), fill(colour) {}
  LONG OnMouseDown(WinMessage* m) override {
    g_heard.push_back({name, m->message, GetWinMessagePoint(*m)});
    SetMouseCapture(this, this);
    return 1;
  }
  LONG OnMouseUp(WinMessage* m) override {
    g_heard.push_back({name, m->message, GetWinMessagePoint(*m)});
    ReleaseMouseCapture();
    return 1;
  }
  void DrawWin(HDC dc) override {
    HBRUSH brush = CreateSolidBrush(fill);
    const RECT own{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    FillRect(dc, &own, brush);
    DeleteObject(brush);
  }
  std::string name;
  COLORREF fill;
};

LRESULT CALLBACK ScreenProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* root = new RootWin(hwnd);
    SetRootWin(hwnd, root);
    return 0;
  }
  if (message == WM_DESTROY) {
    delete GetRootWin(hwnd);
    SetRootWin(hwnd, nullptr);
  }
  return RouteToRootWin(hwnd, message, wParam, lParam);
}

TEST(WindowObjectsOnARealScreen, APressOnTheOverlapGoesToTheNewerChildAndItsReleaseOutsideIsNegative) {
  const char* png = getenv("VELQ_GRIDS_XVFB");
  // Both variables are needed: DISPLAY for the screen and the other for the picture's path. An
  // ordinary test run skips here, before a backend is made.
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_GRIDS_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  WNDCLASS wc{};
  wc.lpfnWndProc = ScreenProc;
  wc.cbWndExtra = kRootWinBytes;
  wc.lpszClassName = "GridsScreenTest";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClass(&wc);
  HWND window = CreateWindow("GridsScreenTest", "Window objects", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                             320, 240, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  mmBaseWin* root = GetRootWin(window);
  // The children overlap from (80, 80) to (120, 120), so (100, 100) lies in both and the newer one
  // has to win.
  new Dragged(root, RECT{20, 20, 120, 120}, "older", RGB(0x40, 0x80, 0xFF));
  new Dragged(root, RECT{80, 80, 180, 180}, "newer", RGB(0xFF, 0x80, 0x40));
  UpdateWindow(window);
  UserPumpUntilIdle();
  DisplayPresent(nullptr);
  DisplayWaitEvents(300);
  POINT overlap{100, 100};
  POINT outside{40, 30};  // inside the older child, outside the newer
  // xdotool works in screen coordinates, and the window manager may place the client area
  // elsewhere than the 100, 100 asked for, so the points are converted once the window is up.
  ClientToScreen(window, &overlap);
  ClientToScreen(window, &outside);
  const std::string drag =
      "xdotool mousemove " + std::to_string(overlap.x) + " " + std::to_string(overlap.y) +
      "; sleep 0.3; xdotool mousedown 1; sleep 0.3; xdotool mousemove " + std::to_string(outside.x) + " " +
      std::to_string(outside.y) + "; sleep 0.3; xdotool mouseup 1";
  // Run in the background: this thread has to handle the events while the drag goes on. The result
  // 0 says only that the shell started it.
  ASSERT_EQ(std::system(("(" + drag + ") &").c_str()), 0);
  // Waits up to 60 rounds of 100 ms, well past the 0.9 seconds of sleep in the drag, and stops
  // once press and release were heard.
  for (int i = 0; i < 60 && (g_heard.size() < 2); ++i) {
    DisplayWaitEvents(100);
    UserAdvanceClock(100);
    UserPumpUntilIdle();
    DisplayPresent(nullptr);
  }
  ASSERT_EQ(g_heard.size(), 2u);
  EXPECT_EQ(g_heard[0].who, "newer");
  EXPECT_EQ(g_heard[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(g_heard[0].point.x, 20);
  EXPECT_EQ(g_heard[0].point.y, 20);
  EXPECT_EQ(g_heard[1].who, "newer");
  EXPECT_EQ(g_heard[1].message, static_cast<UINT>(WM_LBUTTONUP));
  // The release is at (40, 30) and the child's corner at (80, 80), which gives (-40, -50); the
  // signs have to survive the 16-bit halves of the message.
  EXPECT_EQ(g_heard[1].point.x, 40 - 80);
  EXPECT_EQ(g_heard[1].point.y, 30 - 80);
  EXPECT_EQ(GetMouseCaptureObject(), nullptr);
  // A few more rounds bring the last painting to the screen before it is photographed.
  for (int i = 0; i < 3; ++i) {
    DisplayWaitEvents(100);
    UserPumpUntilIdle();
    DisplayPresent(nullptr);
  }
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  // The window goes while the backend it is shown through is still set.
  DestroyWindow(window);
  DisplaySetBackend(nullptr);
}

}  // namespace

// Minimised top-level windows: the icon and its title at the bottom of the screen, nothing of the
// window's inside drawn, and minimise, restore and maximise keeping the state the window had.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/user/tests/control_support.h"
#include "platform/user/tests/icon_support.h"
#include "platform/user/tests/user_test_support.h"

namespace {

using usertest::Entry;
using usertest::Log;
using usertest::NotBackground;
using usertest::Override;
using usertest::PixelsUnlikeTheIcon;

constexpr char kIconClass[] = "IconicTestWithIcon";

class Iconic : public usertest::UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = usertest::LoggingProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.lpszClassName = kIconClass;
    RegisterClass(&wc);
  }

  // A frame with a bar along the bottom of its client area, laid out on every WM_SIZE as a
  // status bar is, so that a frame minimised to an icon puts the bar inside the icon.
  HWND MakeFrameWithBar(const char* cls = usertest::kLogClass, DWORD extraStyle = 0) {
    HWND frame = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN | extraStyle, 100, 80, 300,
                      200, nullptr, 0, cls);
    bar_ = Make("bar", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 10, 10, frame, 1);
    Override() = [this, frame](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
      if (hwnd == frame && msg == WM_SIZE && IsWindow(bar_))
        MoveWindow(bar_, 0, HIWORD(lParam) - 12, LOWORD(lParam), 12, TRUE);
      return false;
    };
    SendMessage(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300 - 8, 200 - 8 - 19));
    UserPumpUntilIdle();
    Log().clear();
    return frame;
  }

  static RECT Rect(HWND h) {
    RECT rc;
    GetWindowRect(h, &rc);
    return rc;
  }

  // The WM_SIZE codes the window was sent since the log was cleared.
  static std::vector<WPARAM> SizeCodes(const char* name) {
    std::vector<WPARAM> out;
    for (const Entry& e : Log()) {
      if (e.window == name && e.msg == WM_SIZE) out.push_back(e.wParam);
    }
    return out;
  }

  static void DoubleClick(POINT pt) {
    UserAdvanceClock(2000);
    for (int i = 0; i < 2; ++i) {
      UserInjectMouse(pt.x, pt.y, kMouseLeftDown);
      UserInjectMouse(pt.x, pt.y, kMouseLeftUp);
      UserAdvanceClock(50);
    }
    UserPumpUntilIdle();
  }

  HWND bar_ = nullptr;
};

TEST_F(Iconic, AMinimisedWindowIsItsIconWithTheTitleBeneathAndNothingElse) {
  // A class icon is drawn by the system on the desktop; without one the window paints its icon
  // (here through DefWindowProc) on its own background.
  struct Case {
    const char* cls;
    UINT paintMessage;
    int iconBackground;
  } cases[] = {{kIconClass, WM_PAINTICON, COLOR_BACKGROUND}, {usertest::kLogClass, WM_PAINT, COLOR_WINDOW}};
  const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    HWND frame = MakeFrameWithBar(c.cls);
    RECT was = Rect(frame);
    SendMessage(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    UserPumpUntilIdle();
    ASSERT_TRUE(IsIconic(frame));
    EXPECT_FALSE(IsZoomed(frame));
    RECT icon = Rect(frame);
    EXPECT_EQ(icon.left, (GetSystemMetrics(SM_CXICONSPACING) - GetSystemMetrics(SM_CXICON)) / 2)
        << "the first place from the left";
    EXPECT_EQ(icon.right - icon.left, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(icon.bottom - icon.top, GetSystemMetrics(SM_CYICON));
    EXPECT_LT(icon.bottom, sh);
    EXPECT_GT(icon.top, sh - GetSystemMetrics(SM_CYICONSPACING)) << "in the bottom row";
    EXPECT_EQ(PixelsUnlikeTheIcon(icon, GetSysColor(c.iconBackground)), 0)
        << "the icon alone: nothing of the window's inside";
    EXPECT_NE(std::count_if(Log().begin(), Log().end(),
                            [&](const Entry& e) { return e.window == "frame" && e.msg == c.paintMessage; }),
              0);

    // The title: centred just below the icon, no wider than an icon's place.
    RECT below = {0, icon.bottom, GetSystemMetrics(SM_CXICONSPACING), std::min(icon.bottom + 40, sh)};
    RECT title = NotBackground(below, desktop);
    EXPECT_EQ(title.top, icon.bottom + 1);
    EXPECT_GT(title.bottom - title.top, 8);
    EXPECT_LT(title.bottom, sh);
    EXPECT_NEAR((title.left + title.right) / 2.0, (icon.left + icon.right) / 2.0, 1);
    EXPECT_LE(title.right - title.left, GetSystemMetrics(SM_CXICONSPACING));

    // Where the window was, the desktop shows: no frame, no bar.
    RECT rest = {0, 0, sw, icon.top};
    IntersectRect(&rest, &rest, &was);
    RECT left = NotBackground(rest, desktop);
    EXPECT_TRUE(IsRectEmpty(&left)) << "something drawn at " << left.left << "," << left.top;
    DestroyWindow(frame);
    UserPumpUntilIdle();
    EXPECT_TRUE(IsRectEmpty(&(title = NotBackground(below, desktop)))) << "the title goes with its icon";
  }
}

TEST_F(Iconic, RestoringGivesBackTheStateTheWindowWasMinimisedFrom) {
  enum How { kSysCommand, kShowWindow, kDoubleClickIcon, kDoubleClickTitle };
  struct Case {
    bool maximized;
    How how;
  } cases[] = {{false, kSysCommand},       {false, kShowWindow}, {false, kDoubleClickIcon},
               {false, kDoubleClickTitle}, {true, kSysCommand},  {true, kShowWindow},
               {true, kDoubleClickIcon}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "maximised " << c.maximized << " how " << c.how);
    HWND frame = MakeFrameWithBar();
    RECT normal = Rect(frame);
    RECT normalClient;
    GetClientRect(frame, &normalClient);
    if (c.maximized) ShowWindow(frame, SW_SHOWMAXIMIZED);
    RECT before = Rect(frame);
    Log().clear();
    SendMessage(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    UserPumpUntilIdle();
    ASSERT_TRUE(IsIconic(frame));
    EXPECT_FALSE(IsZoomed(frame));
    WINDOWPLACEMENT wp{};
    ASSERT_TRUE(GetWindowPlacement(frame, &wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_EQ(wp.flags, c.maximized ? static_cast<UINT>(WPF_RESTORETOMAXIMIZED) : 0u);
    EXPECT_TRUE(EqualRect(&wp.rcNormalPosition, &normal));
    RECT icon = Rect(frame);
    switch (c.how) {
      case kSysCommand:
        SendMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
        break;
      case kShowWindow:
        ShowWindow(frame, SW_RESTORE);
        break;
      case kDoubleClickIcon:
        DoubleClick({(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2});
        break;
      case kDoubleClickTitle:
        DoubleClick({(icon.left + icon.right) / 2, icon.bottom + 6});
        break;
    }
    UserPumpUntilIdle();
    EXPECT_FALSE(IsIconic(frame));
    EXPECT_EQ(IsZoomed(frame) != FALSE, c.maximized);
    RECT after = Rect(frame);
    EXPECT_TRUE(EqualRect(&after, &before));
    EXPECT_EQ(SizeCodes("frame"),
              (std::vector<WPARAM>{SIZE_MINIMIZED,
                                   static_cast<WPARAM>(c.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED)}));
    const Entry* last = nullptr;
    for (const Entry& e : Log()) {
      if (e.window == "frame" && e.msg == WM_SIZE) last = &e;
    }
    if (!c.maximized && last) {
      EXPECT_EQ(LOWORD(last->lParam), normalClient.right);
      EXPECT_EQ(HIWORD(last->lParam), normalClient.bottom);
    }
    if (c.maximized) {
      ShowWindow(frame, SW_RESTORE);
      after = Rect(frame);
      EXPECT_TRUE(EqualRect(&after, &normal)) << "the normal rectangle is kept through both";
    }
    UserPumpUntilIdle();
    RECT left = NotBackground(icon, GetSysColor(COLOR_BACKGROUND));
    EXPECT_TRUE(IsRectEmpty(&left)) << "the icon is gone from its place";
    DestroyWindow(frame);
  }
}

TEST_F(Iconic, MaximiseFromAnIconAndAnIconThatRefusesToOpen) {
  HWND frame = MakeFrameWithBar();
  RECT normal = Rect(frame);
  ShowWindow(frame, SW_MINIMIZE);
  SendMessage(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(frame));
  EXPECT_FALSE(IsIconic(frame));
  SendMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
  RECT after = Rect(frame);
  EXPECT_TRUE(EqualRect(&after, &normal));

  ShowWindow(frame, SW_MINIMIZE);
  RECT icon = Rect(frame);
  bool refuse = true;
  Override() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (hwnd != frame || msg != WM_QUERYOPEN || !refuse) return false;
    *r = 0;
    return true;
  };
  SendMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
  SendMessage(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ShowWindow(frame, SW_RESTORE);
  DoubleClick({(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2});
  EXPECT_TRUE(IsIconic(frame)) << "WM_QUERYOPEN answered 0 keeps it an icon";
  refuse = false;
  SendMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(frame));
  after = Rect(frame);
  EXPECT_TRUE(EqualRect(&after, &normal));
}

TEST_F(Iconic, PlacementSetsAnIconThatOpensMaximised) {
  HWND frame = MakeFrameWithBar();
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.flags = WPF_RESTORETOMAXIMIZED | WPF_SETMINPOSITION;
  wp.showCmd = SW_SHOWMINIMIZED;
  wp.ptMinPosition = {200, 300};
  wp.rcNormalPosition = {50, 60, 450, 360};
  ASSERT_TRUE(SetWindowPlacement(frame, &wp));
  EXPECT_TRUE(IsIconic(frame));
  RECT icon = Rect(frame);
  EXPECT_EQ(icon.left, 200);
  EXPECT_EQ(icon.top, 300);
  WINDOWPLACEMENT got{};
  ASSERT_TRUE(GetWindowPlacement(frame, &got));
  EXPECT_EQ(got.flags, static_cast<UINT>(WPF_RESTORETOMAXIMIZED));
  EXPECT_EQ(got.ptMinPosition.x, 200);
  EXPECT_TRUE(EqualRect(&got.rcNormalPosition, &wp.rcNormalPosition));
  ShowWindow(frame, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(frame));
  ShowWindow(frame, SW_RESTORE);
  RECT normal = Rect(frame);
  EXPECT_TRUE(EqualRect(&normal, &wp.rcNormalPosition));
}

TEST_F(Iconic, IconsTakeTheFirstFreePlaceAndArrangeInOrder) {
  HWND w[4];
  for (int i = 0; i < 4; ++i) {
    w[i] = Make("w" + std::to_string(i), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100 + 10 * i, 100, 200, 150);
  }
  for (int i = 0; i < 3; ++i) ShowWindow(w[i], SW_MINIMIZE);
  const int step = GetSystemMetrics(SM_CXICONSPACING);
  EXPECT_EQ(Rect(w[1]).left - Rect(w[0]).left, step);
  EXPECT_EQ(Rect(w[2]).left - Rect(w[1]).left, step);
  EXPECT_EQ(Rect(w[0]).top, Rect(w[2]).top);
  ShowWindow(w[1], SW_RESTORE);
  ShowWindow(w[3], SW_MINIMIZE);
  EXPECT_EQ(Rect(w[3]).left, Rect(w[0]).left + step) << "the place left free";
  ShowWindow(w[1], SW_MINIMIZE);
  EXPECT_EQ(Rect(w[1]).left, Rect(w[2]).left + step);
  // Moved out of line, arranging puts them back in the order they showed in.
  SetWindowPos(w[0], nullptr, 500, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  UINT row = ArrangeIconicWindows(GetDesktopWindow());
  EXPECT_EQ(row, static_cast<UINT>(GetSystemMetrics(SM_CYICONSPACING)));
  EXPECT_EQ(Rect(w[3]).left, (step - GetSystemMetrics(SM_CXICON)) / 2);
  EXPECT_EQ(Rect(w[2]).left, Rect(w[3]).left + step);
  EXPECT_EQ(Rect(w[1]).left, Rect(w[2]).left + step);
  EXPECT_EQ(Rect(w[0]).top, Rect(w[1]).top) << "the one moved up goes last in the row";
  EXPECT_EQ(Rect(w[0]).left, Rect(w[1]).left + step);
  for (HWND h : w) ShowWindow(h, SW_RESTORE);
  EXPECT_EQ(ArrangeIconicWindows(GetDesktopWindow()), 0u) << "no icons";
}

TEST_F(Iconic, TheOnlyWindowStaysActiveAsAnIconAndGetsTheFocusBackWhenRestored) {
  HWND frame = MakeFrameWithBar();
  SetActiveWindow(frame);
  SetFocus(bar_);
  SendMessage(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), frame);
  EXPECT_EQ(GetFocus(), nullptr) << "nothing inside an icon takes keys";
  RECT icon = Rect(frame);
  const POINT titleTop = {(icon.left + icon.right) / 2, icon.bottom + 1};
  EXPECT_EQ(usertest::ScreenPixel(titleTop.x, titleTop.y), GetSysColor(COLOR_ACTIVECAPTION))
      << "the active icon's title is highlighted";
  SendMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(GetFocus(), frame);

  HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100, 200, 150);
  SetActiveWindow(frame);
  ShowWindow(frame, SW_MINIMIZE);
  EXPECT_EQ(GetActiveWindow(), other) << "SW_MINIMIZE activates the next window when there is one";
  UserPumpUntilIdle();
  EXPECT_EQ(usertest::ScreenPixel(titleTop.x, titleTop.y), GetSysColor(COLOR_BACKGROUND));
}

// A title of one word longer than an icon's place is shown whole, not cut to the place; at the
// left edge it starts inside the screen rather than before it.
TEST_F(Iconic, AOneWordTitleWiderThanItsPlaceShowsWhole) {
  const char* name = "CUSTOMERSANDORDERS.VLQ";
  HWND frame = MakeFrameWithBar(kIconClass);
  SetWindowText(frame, name);
  SendMessage(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  UserPumpUntilIdle();
  ASSERT_TRUE(IsIconic(frame));
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  SIZE text{};
  GetTextExtentPoint(dc, name, static_cast<int>(std::strlen(name)), &text);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  ASSERT_GT(text.cx, GetSystemMetrics(SM_CXICONSPACING)) << "the case needs a title wider than its place";
  const RECT icon = Rect(frame);
  const int sh = GetSystemMetrics(SM_CYSCREEN);
  RECT below = {0, icon.bottom, GetSystemMetrics(SM_CXSCREEN), std::min(icon.bottom + 40, sh)};
  RECT title = NotBackground(below, GetSysColor(COLOR_BACKGROUND));
  EXPECT_GE(title.left, 0);
  EXPECT_GE(title.right - title.left, text.cx) << "the whole word";
  DestroyWindow(frame);
  UserPumpUntilIdle();
}

}  // namespace

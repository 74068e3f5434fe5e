// The tab box control driven through its messages and injected input: tab sizes and rectangles,
// hit testing, selection and its notifications, the scroll button, scrolling limits and the tab drag
// with its edge scrolling under the fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource/framework/tabbox.h"
#include "resource/framework/tests/lists_fixture.h"
#include "user.h"

namespace {

using liststest::ListsTest;

constexpr int kTabId = 300;

class TabBoxTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    ASSERT_TRUE(RegisterTabBoxClass());
  }
  HWND Make(DWORD style, int width = 300) {
    tab = ::CreateWindow(kTabBoxClass, "", WS_CHILD | WS_VISIBLE | style, 10, 10, width, 60, parent.m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTabId)), nullptr, nullptr);
    EXPECT_NE(tab, nullptr);
    font = static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT));
    ::SendMessage(tab, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return tab;
  }
  int Add(const std::string& caption) {
    return static_cast<int>(::SendMessage(tab, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption.c_str())));
  }
  int TextWidth(const std::string& s) {
    HDC hdc = ::GetDC(tab);
    HGDIOBJ old = ::SelectObject(hdc, font);
    SIZE sz{};
    ::GetTextExtentPoint(hdc, s.c_str(), static_cast<int>(s.size()), &sz);
    ::SelectObject(hdc, old);
    ::ReleaseDC(tab, hdc);
    return sz.cx;
  }
  RECT TabRect(int i) {
    RECT rc{};
    ::SendMessage(tab, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
    return rc;
  }
  TabBoxState State() {
    TabBoxState s{};
    GetTabBoxState(tab, &s);
    return s;
  }
  int Notifications(int code) { return parent.CountOf(kTabId, code); }

  HWND tab = nullptr;
  HFONT font = nullptr;
};

TEST_F(TabBoxTest, FirstTabIsVisibleButNotCurrent) {
  Make(kTabNotify);
  EXPECT_EQ(State().first, -1);
  EXPECT_EQ(Add("General"), 0);
  EXPECT_EQ(State().first, 0);
  EXPECT_EQ(::SendMessage(tab, LB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(::SendMessage(tab, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(::GetWindowLong(tab, GWL_STYLE) & 0x0148, 0x0148);
}

TEST_F(TabBoxTest, WidthIsTextPlusTwentyAndRectanglesFollowEachOther) {
  Make(0);
  Add("One");
  Add("Second tab");
  EXPECT_EQ(::SendMessage(tab, LB_GETITEMHEIGHT, 0, 0), TextWidth("One") + 20);
  const RECT r0 = TabRect(0), r1 = TabRect(1);
  EXPECT_EQ(r0.left, 0);
  EXPECT_EQ(r0.right, TextWidth("One") + 20);
  EXPECT_EQ(r1.left, r0.right);
  EXPECT_EQ(r1.right - r1.left, TextWidth("Second tab") + 20);
  EXPECT_EQ(r0.bottom, State().rowHeight);
  EXPECT_GT(State().rowHeight, 7);
  EXPECT_EQ(::SendMessage(tab, LB_SETITEMHEIGHT, 0, 60), 0);
  EXPECT_EQ(::SendMessage(tab, LB_GETITEMHEIGHT, 0, 0), 60);
  EXPECT_EQ(TabRect(1).left, 60);
  EXPECT_EQ(::SendMessage(tab, LB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r1)), LB_ERR);
}

TEST_F(TabBoxTest, LongCaptionsAreRefused) {
  Make(0);
  EXPECT_EQ(Add(std::string(90, 'x')), -1);
  EXPECT_EQ(Add(std::string(89, 'x')), 0);
  EXPECT_EQ(::SendMessage(tab, LB_GETCOUNT, 0, 0), 1);
}

TEST_F(TabBoxTest, UserDataAndUnsupportedMessages) {
  Make(0);
  Add("A");
  EXPECT_EQ(::SendMessage(tab, LB_GETITEMDATA, 0, 0), 0);
  ::SendMessage(tab, LB_SETITEMDATA, 0, 0x12345678);
  EXPECT_EQ(::SendMessage(tab, LB_GETITEMDATA, 0, 0), 0x12345678);
  for (UINT msg : {LB_SETSEL, LB_SELECTSTRING, LB_GETSELCOUNT, LB_SETCARETINDEX, LB_GETCARETINDEX})
    EXPECT_EQ(::SendMessage(tab, msg, 0, 0), LB_ERR) << msg;
  EXPECT_EQ(::SendMessage(tab, LB_SETCURSEL, 0, 0), 0);
  EXPECT_EQ(::SendMessage(tab, LB_GETSEL, 0, 0), 1);
  EXPECT_EQ(::SendMessage(tab, LB_SETCURSEL, 3, 0), LB_ERR);
  EXPECT_EQ(::SendMessage(tab, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), -1);
  EXPECT_EQ(::SendMessage(tab, LB_GETCURSEL, 0, 0), -1);
}

TEST_F(TabBoxTest, DeletingTheCurrentLastTabMakesTheNewLastCurrent) {
  Make(0);
  Add("A");
  Add("B");
  Add("C");
  ::SendMessage(tab, LB_SETCURSEL, 2, 0);
  EXPECT_EQ(::SendMessage(tab, LB_DELETESTRING, 2, 0), 0);
  EXPECT_EQ(::SendMessage(tab, LB_GETCURSEL, 0, 0), 1);
  ::SendMessage(tab, LB_DELETESTRING, 0, 0);
  ::SendMessage(tab, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(State().rowHeight, 0);
  EXPECT_EQ(::SendMessage(tab, LB_DELETESTRING, 0, 0), LB_ERR);
}

TEST_F(TabBoxTest, HitTestingSelectsAndNotifies) {
  Make(kTabNotify);
  Add("Alpha");
  Add("Beta");
  Add("Gamma");
  const RECT r1 = TabRect(1);
  const int row = State().rowHeight;
  struct Case {
    int x, y, current;
  } cases[] = {{r1.left + 1, 2, 1},
               {TabRect(0).left, row - 1, 0},
               {TabRect(2).right - 1, 1, 2},
               {TabRect(2).right + 5, 2, 2},
               {r1.left + 2, row + 3, 2}};
  for (const Case& c : cases) {
    ::SendMessage(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    ::SendMessage(tab, WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    EXPECT_EQ(::SendMessage(tab, LB_GETCURSEL, 0, 0), c.current) << c.x << "," << c.y;
  }
  EXPECT_EQ(Notifications(kTabSelChanged), 3);
  ::SendMessage(tab, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
  ::SendMessage(tab, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(Notifications(kTabDoubleClick), 1);
  EXPECT_EQ(Notifications(kTabRightButton), 1);
  ::SetFocus(tab);
  ::SetFocus(parent.m_hWnd);
  EXPECT_EQ(Notifications(kTabFocusGained), 1);
  EXPECT_EQ(Notifications(kTabFocusLost), 1);
}

TEST_F(TabBoxTest, WithoutTheNotifyStyleNothingIsSent) {
  Make(0);
  Add("Alpha");
  Add("Beta");
  ::SendMessage(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(TabRect(1).left + 2, 2));
  EXPECT_EQ(::SendMessage(tab, LB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(parent.commands.empty());
}

TEST_F(TabBoxTest, ArrowKeysMoveTheCurrentTab) {
  Make(kTabNotify);
  Add("A");
  Add("B");
  ::SendMessage(tab, LB_SETCURSEL, 0, 0);
  MSG key{tab, WM_KEYDOWN, VK_RIGHT, 0, 0, {0, 0}};
  EXPECT_EQ(::SendMessage(tab, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&key)), DLGC_WANTARROWS);
  EXPECT_EQ(::SendMessage(tab, LB_GETCURSEL, 0, 0), 1);
  ::SendMessage(tab, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&key));  // past the end: no change
  EXPECT_EQ(::SendMessage(tab, LB_GETCURSEL, 0, 0), 1);
  key.wParam = VK_UP;
  ::SendMessage(tab, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&key));
  EXPECT_EQ(::SendMessage(tab, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Notifications(kTabSelChanged), 2);
}

// With the wide-tabs style or without it (a strip laid out for a narrower face than the one drawn
// needs the button too).
TEST_F(TabBoxTest, ScrollButtonComesAndGoesWithTheWidth) {
  for (DWORD style : {kTabButtonWhenWide, kTabNotify}) {
    Make(style, 200);
    Add("First");
    EXPECT_FALSE(State().hasButton) << style;
    for (int i = 0; i < 6; ++i) Add("Wide tab " + std::to_string(i));
    EXPECT_TRUE(State().hasButton) << style;
    const HWND button = ::GetDlgItem(tab, kTabScrollButtonId);
    ASSERT_NE(button, nullptr) << style;
    RECT br;
    ::GetWindowRect(button, &br);
    EXPECT_EQ(br.right - br.left, ::GetSystemMetrics(SM_CXVSCROLL));
    while (::SendMessage(tab, LB_GETCOUNT, 0, 0) > 1) ::SendMessage(tab, LB_DELETESTRING, 1, 0);
    EXPECT_FALSE(State().hasButton) << style;
    EXPECT_FALSE(::IsWindow(button));
    ::DestroyWindow(tab);
  }
}

TEST_F(TabBoxTest, ScrollingStopsAtTheEnds) {
  Make(kTabAlwaysButton, 200);
  for (int i = 0; i < 8; ++i) Add("Tab number " + std::to_string(i));
  RECT client;
  ::GetClientRect(tab, &client);
  const int usableRight = client.right - 1 - ::GetSystemMetrics(SM_CXVSCROLL);
  for (int i = 0; i < 500; ++i) ::SendMessage(tab, LB_SETTABSTOPS, 10, 0);
  const RECT last = TabRect(7);
  EXPECT_LE(last.right, usableRight);
  EXPECT_GT(last.right, usableRight - 10);
  const TabBoxState far = State();
  ::SendMessage(tab, LB_SETTABSTOPS, 10, 0);
  EXPECT_EQ(State().first, far.first);
  EXPECT_EQ(State().offset, far.offset);
  for (int i = 0; i < 500; ++i) ::SendMessage(tab, LB_SETTABSTOPS, static_cast<WPARAM>(-10), 0);
  EXPECT_EQ(State().first, 0);
  EXPECT_EQ(State().offset, 0);
  EXPECT_EQ(TabRect(0).left, 0);
  // One step of 10 moves every tab left by 10 pixels.
  ::SendMessage(tab, LB_SETTABSTOPS, 10, 0);
  EXPECT_EQ(TabRect(1).left, TabRect(0).right);
  EXPECT_EQ(TabRect(0).left, -10);
  UserPumpUntilIdle();
}

TEST_F(TabBoxTest, HoldingTheScrollButtonsRightPartScrollsRight) {
  Make(kTabAlwaysButton, 200);
  for (int i = 0; i < 8; ++i) Add("Tab number " + std::to_string(i));
  const HWND button = ::GetDlgItem(tab, kTabScrollButtonId);
  ASSERT_NE(button, nullptr);
  RECT br;
  ::GetClientRect(button, &br);
  Mouse(button, br.right - 2, br.bottom - 2, kMouseLeftDown);
  EXPECT_EQ(TabRect(0).left, 0);
  Advance(300);  // the first repeat
  EXPECT_EQ(TabRect(0).left, -10);
  Advance(200);
  EXPECT_EQ(TabRect(0).left, -20);
  Mouse(button, br.right - 2, br.bottom - 2, kMouseLeftUp);  // the release clicks once more
  EXPECT_EQ(TabRect(0).left, -30);
  Mouse(button, 2, 2, kMouseLeftDown);
  Mouse(button, 2, 2, kMouseLeftUp);
  EXPECT_EQ(TabRect(0).left, -20);
}

TEST_F(TabBoxTest, ClickingTheCurrentTabStartsADragThatDropsInside) {
  Make(kTabNotify | kTabDraggable);
  Add("Alpha");
  Add("Beta");
  Add("Gamma");
  ::SendMessage(tab, LB_SETCURSEL, 0, 0);
  Mouse(tab, TabRect(1).left + 3, 3, kMouseLeftDown);  // another tab: only selected
  EXPECT_FALSE(IsTabDragActive(nullptr, nullptr));
  Mouse(tab, TabRect(1).left + 3, 3, kMouseLeftUp);
  Advance(1000);                                       // not a double click
  Mouse(tab, TabRect(1).left + 3, 3, kMouseLeftDown);  // the current tab: a drag
  EXPECT_TRUE(IsTabDragActive(nullptr, nullptr));
  EXPECT_EQ(::GetCapture(), tab);
  Mouse(tab, TabRect(2).left + 4, 5, kMouseMove);
  int marker = 0;
  BOOL shown = FALSE;
  IsTabDragActive(&marker, &shown);
  EXPECT_TRUE(shown);
  EXPECT_EQ(marker, TabRect(2).left);
  Mouse(tab, 150, 20, kMouseLeftUp);
  EXPECT_FALSE(IsTabDragActive(nullptr, nullptr));
  EXPECT_EQ(::GetCapture(), nullptr);
  ASSERT_EQ(Notifications(kTabDropped), 1);
  EXPECT_EQ(parent.commands.back().lParam, 150);
}

TEST_F(TabBoxTest, ADragReleasedOutsideSendsNothing) {
  Make(kTabNotify | kTabDraggable);
  Add("Alpha");
  ::SendMessage(tab, LB_SETCURSEL, 0, 0);
  Mouse(tab, 5, 5, kMouseLeftDown);
  Mouse(tab, 5, 200, kMouseMove);
  Mouse(tab, 5, 200, kMouseLeftUp);
  EXPECT_EQ(Notifications(kTabDropped), 0);
  // Inside, even without a valid marker shown, the drop is reported.
  Advance(1000);
  Mouse(tab, 5, 5, kMouseLeftDown);
  Mouse(tab, 5, 5, kMouseLeftUp);
  EXPECT_EQ(Notifications(kTabDropped), 1);
}

TEST_F(TabBoxTest, DraggingNearTheRightEdgeScrollsUntilTheDragEnds) {
  Make(kTabNotify | kTabDraggable | kTabAlwaysButton, 200);
  for (int i = 0; i < 8; ++i) Add("Tab number " + std::to_string(i));
  ::SendMessage(tab, LB_SETCURSEL, 0, 0);
  Mouse(tab, 5, 5, kMouseLeftDown);
  RECT client;
  ::GetClientRect(tab, &client);
  // Below the tab row near the right edge: no tab there, a marker right of the last tab.
  Mouse(tab, client.right - 5, client.bottom - 5, kMouseMove);
  Mouse(tab, client.right - 5, client.bottom - 6, kMouseMove);
  EXPECT_EQ(TabRect(0).left, 0);
  Advance(250);
  EXPECT_EQ(TabRect(0).left, -10);
  Advance(50);
  EXPECT_EQ(TabRect(0).left, -20);
  Advance(50);
  EXPECT_EQ(TabRect(0).left, -30);
  Mouse(tab, client.right - 5, client.bottom - 6, kMouseLeftUp);
  Advance(500);
  EXPECT_EQ(TabRect(0).left, -30);
}

TEST_F(TabBoxTest, DestroyingFreesTheTabsAndTheButton) {
  Make(kTabAlwaysButton);
  for (int i = 0; i < 4; ++i) Add("T" + std::to_string(i));
  const HWND button = ::GetDlgItem(tab, kTabScrollButtonId);
  ASSERT_NE(button, nullptr);
  ::DestroyWindow(tab);
  EXPECT_FALSE(::IsWindow(button));
}

TEST_F(TabBoxTest, PaintsTabsWithCaptions) {
  Make(kTabFrame | kTabAlwaysButton);
  Add("Alpha");
  Add("Beta");
  Add("Gamma delta");
  ::SendMessage(tab, LB_SETCURSEL, 1, 0);
  ::InvalidateRect(tab, nullptr, TRUE);
  UserPumpUntilIdle();
  // The base line below the tabs is white outside the current tab.
  const int row = State().rowHeight;
  POINT pt{TabRect(0).left + 5, row};
  ::ClientToScreen(tab, &pt);
  HDC screen = ::GetDC(nullptr);
  EXPECT_EQ(::GetPixel(screen, pt.x, pt.y), RGB(255, 255, 255));
  // Some caption pixels are dark.
  int black = 0;
  const RECT r0 = TabRect(0);
  for (int y = 0; y < row; ++y)
    for (int x = r0.left; x < r0.right; ++x) {
      POINT p{x, y};
      ::ClientToScreen(tab, &p);
      const COLORREF c = ::GetPixel(screen, p.x, p.y);
      black += GetRValue(c) + GetGValue(c) + GetBValue(c) < 150;
    }
  ::ReleaseDC(nullptr, screen);
  EXPECT_GT(black, 10);
}

}  // namespace
namespace {

TEST_F(TabBoxTest, TheDropMarkerIsErasedByDrawingItAgain) {
  Make(0);
  Add("Alpha");
  UserPumpUntilIdle();
  auto column = [&](int x) {
    std::vector<COLORREF> px;
    px.reserve(40);
    HDC dc = ::GetDC(tab);
    for (int y = 0; y < 40; ++y) px.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(tab, dc);
    return px;
  };
  const auto before = column(20);
  DrawTabDropMarker(tab, 20);
  const auto marked = column(20);
  EXPECT_NE(marked, before);
  DrawTabDropMarker(tab, 20);
  EXPECT_EQ(column(20), before);
}

TEST_F(TabBoxTest, HangingTabsAreHitWhereTheyAreDrawn) {
  Make(kTabHanging | kTabNotify);
  Add("Alpha");
  Add("Beta");
  RECT client;
  ::GetClientRect(tab, &client);
  const int x = TabRect(1).left + 3;
  ::SendMessage(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 2));
  EXPECT_EQ(::SendMessage(tab, LB_GETCURSEL, 0, 0), -1);
  ::SendMessage(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, client.bottom - 3));
  EXPECT_EQ(::SendMessage(tab, LB_GETCURSEL, 0, 0), 1);
  // The caption is drawn inside the hanging tab.
  ::InvalidateRect(tab, nullptr, TRUE);
  UserPumpUntilIdle();
  int dark = 0;
  HDC screen = ::GetDC(nullptr);
  for (int y = client.bottom - State().rowHeight; y < client.bottom; ++y)
    for (int px = TabRect(0).left; px < TabRect(0).right; ++px) {
      POINT p{px, y};
      ::ClientToScreen(tab, &p);
      const COLORREF c = ::GetPixel(screen, p.x, p.y);
      dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 150;
    }
  ::ReleaseDC(nullptr, screen);
  EXPECT_GT(dark, 10);
}

}  // namespace

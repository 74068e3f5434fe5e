// The MDI client: creating, activating, cycling, maximising, arranging and destroying children, with
// the Window menu list and the frame's title and bar following.
#include <cstring>

#include "platform/user/tests/icon_support.h"
#include "platform/user/tests/user_test_support.h"

namespace {

using usertest::Log;
using usertest::Names;

HWND gClient = nullptr;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Log().push_back({"frame", msg, wParam, lParam});
  return DefFrameProc(hwnd, gClient, msg, wParam, lParam);
}

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = Names().find(hwnd);
  if (it == Names().end() && !usertest::Pending().empty()) {
    it = Names().emplace(hwnd, usertest::Pending()).first;
    usertest::Pending().clear();
  }
  Log().push_back({it == Names().end() ? "?" : it->second, msg, wParam, lParam});
  LRESULT r = 0;
  if (usertest::Override() && usertest::Override()(hwnd, msg, wParam, lParam, &r)) return r;
  return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

class MdiClient : public usertest::UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "MdiTestFrame";
    RegisterClass(&wc);
    wc.lpfnWndProc = ChildProc;
    wc.lpszClassName = "MdiTestChild";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    bar_ = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 1, "&New");
    window_ = CreatePopupMenu();
    AppendMenu(window_, MF_STRING, 2, "&Cascade");
    AppendMenu(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenu(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(window_), "&Window");
    frame_ = CreateWindow("MdiTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                          bar_, nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    Names()[frame_] = "frame";
    CLIENTCREATESTRUCT ccs{window_, 5000};
    RECT rc;
    GetClientRect(frame_, &rc);
    gClient =
        CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, rc.right, rc.bottom,
                     frame_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0xCAC)), nullptr, &ccs);
    ASSERT_NE(gClient, nullptr);
    Names()[gClient] = "client";
    UserPumpUntilIdle();
    Log().clear();
  }

  void TearDown() override {
    UserTest::TearDown();
    gClient = nullptr;
  }

  HWND Child(const char* name, DWORD style = 0) {
    MDICREATESTRUCT mcs{"MdiTestChild", name,  nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT,  style, 0};
    usertest::Pending() = name;
    auto h = reinterpret_cast<HWND>(SendMessage(gClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    usertest::Pending().clear();
    if (h) Names()[h] = name;
    return h;
  }

  HWND Active(BOOL* max = nullptr) {
    return reinterpret_cast<HWND>(SendMessage(gClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(max)));
  }

  std::string Title(HWND h) {
    char buf[128];
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }

  // The Window menu's list: the titles after the separator, with a '*' on the checked one.
  std::vector<std::string> List() {
    std::vector<std::string> out;
    int n = GetMenuItemCount(window_);
    for (int i = 0; i < n; ++i) {
      UINT id = GetMenuItemID(window_, i);
      if (id < 5000 || id > 5100) continue;
      char buf[64];
      GetMenuString(window_, i, buf, sizeof buf, MF_BYPOSITION);
      bool checked = (GetMenuState(window_, i, MF_BYPOSITION) & MF_CHECKED) != 0;
      out.push_back(std::string(buf) + (checked ? "*" : "") + "=" + std::to_string(id));
    }
    return out;
  }

  RECT Pos(HWND h) {
    RECT rc;
    GetWindowRect(h, &rc);
    POINT tl = {rc.left, rc.top};
    ScreenToClient(gClient, &tl);
    return {tl.x, tl.y, tl.x + rc.right - rc.left, tl.y + rc.bottom - rc.top};
  }

  void Key(UINT vk) {
    UserInjectKey(vk, true);
    UserInjectKey(vk, false);
  }

  HMENU bar_ = nullptr;
  HMENU window_ = nullptr;
};

TEST_F(MdiClient, CreateGivesIdsStylesAndActivation) {
  HWND a = Child("A");
  HWND b = Child("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(GetDlgCtrlID(a), 5000);
  EXPECT_EQ(GetDlgCtrlID(b), 5001);
  DWORD style = static_cast<DWORD>(GetWindowLong(b, GWL_STYLE));
  EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_VISIBLE),
            static_cast<DWORD>(WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_VISIBLE));
  EXPECT_NE(GetWindowLong(b, GWL_EXSTYLE) & WS_EX_MDICHILD, 0);
  EXPECT_EQ(Active(), b);
  EXPECT_EQ(GetFocus(), b);
  // The losing child hears first; both get (deactivated, activated).
  std::vector<std::string> order;
  for (auto& e : Log()) {
    if (e.msg != WM_MDIACTIVATE || e.lParam != reinterpret_cast<LPARAM>(b)) continue;
    order.push_back(e.window);
    EXPECT_EQ(e.wParam, reinterpret_cast<WPARAM>(a));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(List(), (std::vector<std::string>{"&1 A=5000", "&2 B*=5001"}));
}

TEST_F(MdiClient, NextCyclesAndTheListFollows) {
  HWND a = Child("A");
  HWND b = Child("B");
  HWND c = Child("C");
  SendMessage(gClient, WM_MDINEXT, 0, 0);
  EXPECT_EQ(Active(), a) << "after the last comes the first";
  SendMessage(gClient, WM_MDINEXT, 0, 1);
  EXPECT_EQ(Active(), c);
  SendMessage(gClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_EQ(Active(), b);
  EXPECT_EQ(List(), (std::vector<std::string>{"&1 A=5000", "&2 B*=5001", "&3 C=5002"}));
  SetWindowText(c, "Renamed");
  EXPECT_EQ(List()[2], "&3 Renamed=5002");
  // A Window-menu choice reaches the frame as WM_COMMAND and activates that child.
  SendMessage(frame_, WM_COMMAND, 5000, 0);
  EXPECT_EQ(Active(), a);
}

// Past nine windows the list names nine, the active one among them, and "More Windows..." lists
// every window for the user to choose from.
TEST_F(MdiClient, PastNineWindowsMoreWindowsListsEveryOne) {
  std::vector<HWND> kids;
  for (char name : std::string("ABCDEFGHIJK")) kids.push_back(Child(std::string(1, name).c_str()));
  std::vector<std::string> list = List();
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[8], "&9 K*=5008") << "the active eleventh takes the ninth place";
  EXPECT_EQ(list[9], "&More Windows...=5009");

  SendMessage(gClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(kids[1]), 0);
  list = List();
  EXPECT_EQ(list[1], "&2 B*=5001");
  EXPECT_EQ(list[8], "&9 I=5008");

  // The list is in the windows' order: End and Enter take the last.
  Key(VK_END);
  Key(VK_RETURN);
  SendMessage(frame_, WM_COMMAND, 5009, 0);
  EXPECT_EQ(Active(), kids[10]);
  // Headless with nothing typed the list is cancelled and nothing changes.
  SendMessage(frame_, WM_COMMAND, 5009, 0);
  EXPECT_EQ(Active(), kids[10]);

  // Back to nine, the item goes.
  DestroyWindow(kids[0]);
  DestroyWindow(kids[1]);
  list = List();
  ASSERT_EQ(list.size(), 9u);
  EXPECT_EQ(list[8], "&9 K*=5008");
}

TEST_F(MdiClient, ClickOnChildActivatesIt) {
  HWND a = Child("A");
  HWND b = Child("B");
  SendMessage(gClient, WM_MDITILE, MDITILE_VERTICAL, 0);
  UserPumpUntilIdle();
  ASSERT_EQ(Active(), b);
  RECT rc;
  GetClientRect(a, &rc);
  POINT pt = {rc.right / 2, rc.bottom / 2};
  ClientToScreen(a, &pt);
  UserInjectMouse(pt.x, pt.y, kMouseLeftDown);
  UserInjectMouse(pt.x, pt.y, kMouseLeftUp);
  UserPumpUntilIdle();
  EXPECT_EQ(Active(), a);
}

TEST_F(MdiClient, MaximisedChildSharesFrameTitleAndBar) {
  HWND a = Child("A");
  HWND b = Child("B");
  int items = GetMenuItemCount(bar_);
  SendMessage(gClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  BOOL max = FALSE;
  EXPECT_EQ(Active(&max), b);
  EXPECT_TRUE(max);
  EXPECT_TRUE(IsZoomed(b));
  EXPECT_EQ(Title(frame_), "Frame - [B]");
  ASSERT_EQ(GetMenuItemCount(bar_), items + 2) << "system box at the left, restore box at the right";
  EXPECT_EQ(GetSubMenu(bar_, 0), GetSystemMenu(b, FALSE));
  EXPECT_EQ(GetMenuItemID(bar_, items + 1), static_cast<UINT>(SC_RESTORE));
  RECT client, child;
  GetClientRect(gClient, &client);
  GetClientRect(b, &child);
  EXPECT_EQ(child.right, client.right) << "the maximised child's client fills the MDI client";
  EXPECT_EQ(child.bottom, client.bottom);

  // Another child activated while maximised is maximised in its place.
  SendMessage(gClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_TRUE(IsZoomed(a));
  EXPECT_FALSE(IsZoomed(b));
  EXPECT_EQ(Title(frame_), "Frame - [A]");
  EXPECT_EQ(GetSubMenu(bar_, 0), GetSystemMenu(a, FALSE));
  EXPECT_EQ(GetMenuItemCount(bar_), items + 2);
  SetWindowText(a, "A2");
  EXPECT_EQ(Title(frame_), "Frame - [A2]");
  SetWindowText(frame_, "App");
  EXPECT_EQ(Title(frame_), "App - [A2]");

  // The restore box on the bar sends SC_RESTORE to the child.
  Log().clear();
  SetActiveWindow(frame_);
  Key(VK_MENU);
  Key(VK_LEFT);  // from the child's system box to the frame's
  Key(VK_LEFT);  // and round to the restore box at the right end
  Key(VK_RETURN);
  UserPumpUntilIdle();
  EXPECT_FALSE(IsZoomed(a));
  EXPECT_EQ(Title(frame_), "App");
  EXPECT_EQ(GetMenuItemCount(bar_), items);
  max = TRUE;
  Active(&max);
  EXPECT_FALSE(max);
}

TEST_F(MdiClient, NewChildWhileMaximisedIsMaximised) {
  HWND a = Child("A");
  ShowWindow(a, SW_SHOWMAXIMIZED);  // straight through the window, not WM_MDIMAXIMIZE
  EXPECT_EQ(Title(frame_), "Frame - [A]");
  HWND b = Child("B");
  EXPECT_TRUE(IsZoomed(b));
  EXPECT_FALSE(IsZoomed(a));
  EXPECT_EQ(Title(frame_), "Frame - [B]");
}

// A child's own code posts WM_SIZE with "restored" and no size to lay itself out again; a maximised
// child stays maximised, its boxes on the bar and its title in the frame's.
TEST_F(MdiClient, ALayoutNudgeLeavesAMaximisedChildMaximised) {
  HWND a = Child("A", WS_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(a));
  const int items = GetMenuItemCount(bar_);
  for (WPARAM kind : {static_cast<WPARAM>(SIZE_RESTORED), static_cast<WPARAM>(SIZE_MAXIMIZED)}) {
    SCOPED_TRACE(kind);
    PostMessage(a, WM_SIZE, kind, 0);
    UserPumpUntilIdle();
    BOOL max = FALSE;
    EXPECT_EQ(Active(&max), a);
    EXPECT_TRUE(max);
    EXPECT_EQ(Title(frame_), "Frame - [A]");
    EXPECT_EQ(GetMenuItemCount(bar_), items);
    EXPECT_EQ(GetSubMenu(bar_, 0), GetSystemMenu(a, FALSE));
  }
  // Restored for real, it lets go of the bar and the title.
  ShowWindow(a, SW_RESTORE);
  EXPECT_EQ(Title(frame_), "Frame");
  EXPECT_EQ(GetMenuItemCount(bar_), items - 2);
}

TEST_F(MdiClient, ChildUncoveredByRestoreRedrawsItsFrame) {
  HWND a = Child("A");
  HWND b = Child("B");
  SendMessage(gClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  UserPumpUntilIdle();
  Log().clear();
  SendMessage(gClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(b), 0);
  UserPumpUntilIdle();
  EXPECT_FALSE(usertest::MessagesOf("A", {WM_NCPAINT}).empty())
      << "the caption of the child behind comes back";
  EXPECT_TRUE(IsWindowVisible(a));
}

TEST_F(MdiClient, AltMinusOpensTheActiveChildsSystemMenu) {
  HWND a = Child("A");
  SetActiveWindow(frame_);
  UserInjectKey(VK_MENU, true);
  Key(VK_OEM_MINUS);
  UserInjectKey(VK_MENU, false);
  UserPumpUntilIdle();
  bool childMenu = false;
  for (auto& e : Log()) {
    if (e.window == "A" && e.msg == WM_INITMENUPOPUP)
      childMenu = reinterpret_cast<HMENU>(e.wParam) == GetSystemMenu(a, FALSE);
  }
  EXPECT_TRUE(childMenu);
}

TEST_F(MdiClient, ChildSystemBoxClickChoosesClose) {
  HWND a = Child("A");
  HWND b = Child("B");
  UserPumpUntilIdle();
  RECT wr;
  GetWindowRect(b, &wr);
  int frame = GetSystemMetrics(SM_CXFRAME), box = GetSystemMetrics(SM_CXSIZE);
  POINT sysBox = {wr.left + frame + box / 2, wr.top + frame + box / 2};
  HMENU sys = GetSystemMenu(b, FALSE);
  int idles = 0;
  usertest::Override() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_ENTERIDLE && hwnd == b && idles++ == 0) {
      RECT rc;
      EXPECT_TRUE(GetMenuItemRect(b, sys, 6, &rc));  // "&Close\tCtrl+F4"
      UserInjectMouse((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, kMouseLeftDown);
      UserInjectMouse((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, kMouseLeftUp);
    }
    return false;
  };
  char close[32];
  GetMenuString(sys, SC_CLOSE, close, sizeof close, MF_BYCOMMAND);
  EXPECT_STREQ(close, "&Close\tCtrl+F4");
  UserInjectMouse(sysBox.x, sysBox.y, kMouseLeftDown);
  UserInjectMouse(sysBox.x, sysBox.y, kMouseLeftUp);
  UserPumpUntilIdle();
  usertest::Override() = nullptr;
  EXPECT_EQ(idles, 1);
  EXPECT_FALSE(IsWindow(b)) << "Close on the child's own system menu closes the child";
  EXPECT_EQ(Active(), a);
}

TEST_F(MdiClient, CascadeAndTile) {
  HWND a = Child("A");
  HWND b = Child("B");
  SendMessage(gClient, WM_MDICASCADE, 0, 0);
  RECT ra = Pos(a), rb = Pos(b);
  int step = rb.top - ra.top;
  EXPECT_GT(step, 0) << "the active child is cascaded last, in front";
  EXPECT_EQ(rb.left - ra.left, step);
  EXPECT_EQ(ra.right - ra.left, rb.right - rb.left);
  RECT client;
  GetClientRect(gClient, &client);
  EXPECT_EQ(rb.right, client.right);
  EXPECT_EQ(rb.bottom, client.bottom);

  SendMessage(gClient, WM_MDITILE, MDITILE_VERTICAL, 0);
  ra = Pos(a);
  rb = Pos(b);
  EXPECT_EQ(ra.top, 0);
  EXPECT_EQ(rb.top, 0);
  EXPECT_EQ(rb.right - rb.left, client.right / 2) << "side by side";
  EXPECT_EQ(rb.left == 0 ? ra.left : rb.left, client.right / 2);
  EXPECT_EQ(rb.bottom, client.bottom);

  SendMessage(gClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  ra = Pos(a);
  rb = Pos(b);
  EXPECT_EQ(ra.left, 0);
  EXPECT_EQ(rb.right, client.right);
  EXPECT_EQ(rb.bottom - rb.top, client.bottom / 2) << "one above the other";
  EXPECT_EQ(rb.top, 0) << "the active child takes the first place";
}

TEST_F(MdiClient, IconsGoToTheBottom) {
  HWND a = Child("A");
  HWND b = Child("B");
  ShowWindow(a, SW_MINIMIZE);
  ShowWindow(b, SW_MINIMIZE);
  SendMessage(gClient, WM_MDIICONARRANGE, 0, 0);
  RECT client;
  GetClientRect(gClient, &client);
  RECT ra = Pos(a), rb = Pos(b);
  EXPECT_EQ(ra.top, rb.top);
  EXPECT_GT(ra.top, client.bottom / 2);
  EXPECT_LE(ra.bottom, client.bottom);
  EXPECT_NE(ra.left, rb.left);
}

TEST_F(MdiClient, AMinimisedChildIsAnIconInTheClientAndOpensAsItWas) {
  HWND a = Child("A");
  HWND b = Child("B");
  SetWindowPos(a, nullptr, 30, 20, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT normal = Pos(a);
  UserPumpUntilIdle();
  SendMessage(a, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  UserPumpUntilIdle();
  ASSERT_TRUE(IsIconic(a));
  RECT client;
  GetClientRect(gClient, &client);
  RECT icon = Pos(a);
  EXPECT_EQ(icon.left, (GetSystemMetrics(SM_CXICONSPACING) - GetSystemMetrics(SM_CXICON)) / 2);
  EXPECT_LT(icon.bottom, client.bottom);
  EXPECT_GT(icon.top, client.bottom - GetSystemMetrics(SM_CYICONSPACING)) << "in the client's bottom row";
  RECT onScreen;
  GetWindowRect(a, &onScreen);
  const COLORREF workspace = GetSysColor(COLOR_APPWORKSPACE);
  EXPECT_EQ(usertest::PixelsUnlikeTheIcon(onScreen, GetSysColor(COLOR_WINDOW)), 0);
  // The title is a window of the client owned by the icon, so it is no MDI child of its own.
  HWND title = GetWindow(a, GW_HWNDPREV);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(GetWindow(title, GW_OWNER), a);
  EXPECT_EQ(GetParent(title), gClient);
  EXPECT_EQ(List().size(), 2u);
  RECT below = {onScreen.left - 16, onScreen.bottom, onScreen.right + 16, onScreen.bottom + 30};
  RECT text = usertest::NotBackground(below, workspace);
  EXPECT_FALSE(IsRectEmpty(&text)) << "the title's text";
  EXPECT_GT(text.top, onScreen.bottom);
  EXPECT_NEAR((text.left + text.right) / 2.0, (onScreen.left + onScreen.right) / 2.0, 2);

  UserAdvanceClock(2000);
  POINT mid = {(onScreen.left + onScreen.right) / 2, (onScreen.top + onScreen.bottom) / 2};
  for (int i = 0; i < 2; ++i) {
    UserInjectMouse(mid.x, mid.y, kMouseLeftDown);
    UserInjectMouse(mid.x, mid.y, kMouseLeftUp);
    UserAdvanceClock(50);
  }
  UserPumpUntilIdle();
  EXPECT_FALSE(IsIconic(a)) << "a double click opens the icon";
  EXPECT_FALSE(IsZoomed(a));
  RECT back = Pos(a);
  EXPECT_TRUE(EqualRect(&back, &normal));
  EXPECT_FALSE(IsWindow(title));

  // A maximised child comes back maximised, with its boxes on the frame's bar again.
  SendMessage(gClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  int items = GetMenuItemCount(bar_);
  Log().clear();
  SendMessage(b, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(b));
  EXPECT_EQ(GetMenuItemCount(bar_), items - 2) << "the child's boxes leave the bar";
  SendMessage(b, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(IsZoomed(b));
  EXPECT_EQ(GetMenuItemID(bar_, GetMenuItemCount(bar_) - 1), static_cast<UINT>(SC_RESTORE));
  std::vector<WPARAM> codes;
  for (const usertest::Entry& e : Log()) {
    if (e.window == "B" && e.msg == WM_SIZE) codes.push_back(e.wParam);
  }
  EXPECT_EQ(codes, (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_MAXIMIZED}));

  // The frame as an icon leaves its client and the maximised child as they are.
  RECT zoomed = Pos(b);
  Log().clear();
  ShowWindow(frame_, SW_MINIMIZE);
  ShowWindow(frame_, SW_RESTORE);
  EXPECT_EQ(usertest::MessagesOf("B", {WM_SIZE}), std::vector<UINT>{});
  RECT still = Pos(b);
  EXPECT_TRUE(EqualRect(&still, &zoomed));
  EXPECT_TRUE(IsZoomed(b));
}

TEST_F(MdiClient, DestroyActivatesNextAndRenumbers) {
  HWND a = Child("A");
  HWND b = Child("B");
  HWND c = Child("C");
  SendMessage(gClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
  SendMessage(gClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(Active(), c);
  EXPECT_EQ(GetDlgCtrlID(c), 5001);
  EXPECT_EQ(List(), (std::vector<std::string>{"&1 A=5000", "&2 C*=5001"}));
  // Closing goes through the client; destroying directly is noticed too.
  SendMessage(c, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(c));
  EXPECT_EQ(Active(), a);
  DestroyWindow(a);
  EXPECT_EQ(Active(), nullptr);
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(GetMenuItemCount(window_), 1) << "the separator goes with the last title";
}

TEST_F(MdiClient, SysAcceleratorsCloseAndCycle) {
  HWND a = Child("A");
  HWND b = Child("B");
  auto press = [](std::vector<UINT> keys) {
    for (UINT k : keys) UserInjectKey(k, true);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) UserInjectKey(*it, false);
    MSG msg;
    int taken = 0;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (TranslateMDISysAccel(gClient, &msg)) {
        ++taken;
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return taken;
  };
  EXPECT_EQ(press({VK_CONTROL, VK_F6}), 1);
  EXPECT_EQ(Active(), a);
  EXPECT_EQ(press({VK_CONTROL, VK_TAB}), 1);
  EXPECT_EQ(Active(), b);
  EXPECT_EQ(press({VK_F6}), 0);
  EXPECT_EQ(press({VK_CONTROL, VK_F4}), 1);
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(Active(), a);
}

TEST_F(MdiClient, SetMenuMovesTheList) {
  Child("A");
  HMENU bar2 = CreateMenu();
  HMENU win2 = CreatePopupMenu();
  AppendMenu(win2, MF_STRING, 3, "&Tile");
  AppendMenu(bar2, MF_POPUP, reinterpret_cast<UINT_PTR>(win2), "&Window");
  auto old = reinterpret_cast<HMENU>(
      SendMessage(gClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar2), reinterpret_cast<LPARAM>(win2)));
  EXPECT_EQ(old, bar_);
  EXPECT_EQ(GetMenu(frame_), bar2);
  EXPECT_TRUE(List().empty()) << "the old window menu is given back clean";
  EXPECT_EQ(GetMenuItemCount(window_), 1);
  ASSERT_EQ(GetMenuItemCount(win2), 3);
  EXPECT_EQ(GetMenuItemID(win2, 2), 5000u);
  SetMenu(frame_, bar_);
  DestroyMenu(bar2);
}

}  // namespace

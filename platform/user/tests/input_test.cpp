// Focus, activation, capture, enabling, injected mouse and keyboard input, and hooks.
#include "platform/user/tests/user_test_support.h"

using namespace usertest;

namespace {

class InputTest : public UserTest {
 protected:
  POINT Screen(HWND hwnd, int x, int y) {
    POINT pt = {x, y};
    ClientToScreen(hwnd, &pt);
    return pt;
  }
  void Click(POINT pt, UserMouseEvent down = kMouseLeftDown, UserMouseEvent up = kMouseLeftUp) {
    UserInjectMouse(pt.x, pt.y, down);
    UserInjectMouse(pt.x, pt.y, up);
    UserPumpUntilIdle();
  }
  const Entry* Find(const std::string& window, UINT msg) {
    for (const Entry& e : Log()) {
      if (e.window == window && e.msg == msg) return &e;
    }
    return nullptr;
  }
};

TEST_F(InputTest, FocusMovesWithKillAndSetFocus) {
  MakeFrame();
  SetFocus(a_);
  Log().clear();
  EXPECT_EQ(SetFocus(b_), a_);
  EXPECT_EQ(GetFocus(), b_);
  EXPECT_EQ(Sequence({WM_KILLFOCUS, WM_SETFOCUS}),
            (std::vector<std::string>{Tag("a", WM_KILLFOCUS), Tag("b", WM_SETFOCUS)}));
  EXPECT_EQ(reinterpret_cast<HWND>(Find("a", WM_KILLFOCUS)->wParam), b_);
  EXPECT_EQ(reinterpret_cast<HWND>(Find("b", WM_SETFOCUS)->wParam), a_);
  EXPECT_EQ(SetFocus(nullptr), b_);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(InputTest, HidingTheWindowThatHasTheFocusGivesTheKeyboardToItsParent) {
  MakeFrame();
  HWND inner = Make("inner", WS_CHILD | WS_VISIBLE, 1, 1, 10, 10, a_, 5);
  HWND button = Make("button", WS_CHILD | WS_VISIBLE, 1, 1, 5, 5, inner, 6);
  SetFocus(button);
  ShowWindow(b_, SW_HIDE);
  EXPECT_EQ(GetFocus(), button) << "another window hidden leaves the focus alone";
  ShowWindow(inner, SW_HIDE);
  EXPECT_EQ(GetFocus(), a_) << "hiding a window holding the focus below it";
  ShowWindow(inner, SW_SHOW);
  SetFocus(inner);
  ShowWindow(inner, SW_HIDE);
  EXPECT_EQ(GetFocus(), a_);
  ShowWindow(inner, SW_HIDE);
  EXPECT_EQ(GetFocus(), a_) << "hiding a hidden window moves nothing";
}

TEST_F(InputTest, DisablingMovesTheFocusAwayAndRefusesIt) {
  MakeFrame();
  HWND inner = Make("inner", WS_CHILD | WS_VISIBLE, 1, 1, 10, 10, a_, 5);
  SetFocus(inner);
  Log().clear();
  EXPECT_FALSE(EnableWindow(a_, FALSE)) << "was enabled";
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(MessagesOf("a", {WM_ENABLE}), std::vector<UINT>{WM_ENABLE});
  EXPECT_FALSE(IsWindowEnabled(a_));
  EXPECT_TRUE(IsWindowEnabled(inner)) << "its own style is untouched";
  EXPECT_EQ(SetFocus(inner), nullptr) << "inside a disabled window";
  EXPECT_NE(GetFocus(), inner);
  EXPECT_TRUE(EnableWindow(a_, FALSE)) << "already disabled";
  EXPECT_TRUE(EnableWindow(a_, TRUE));
  EXPECT_FALSE(EnableWindow(a_, TRUE));
  SetFocus(inner);
  EXPECT_EQ(GetFocus(), inner);
}

TEST_F(InputTest, ActivationSendsTheDocumentedMessages) {
  HWND one = Make("one", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  HWND two = Make("two", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 200);
  EXPECT_EQ(GetActiveWindow(), two) << "shown last, active";
  Log().clear();
  EXPECT_EQ(SetActiveWindow(one), two);
  EXPECT_EQ(GetActiveWindow(), one);
  EXPECT_EQ(GetFocus(), one) << "the default WM_ACTIVATE gives the window the focus";
  std::vector<std::string> seq = Sequence({WM_NCACTIVATE, WM_ACTIVATE});
  EXPECT_EQ(seq, (std::vector<std::string>{Tag("two", WM_NCACTIVATE), Tag("two", WM_ACTIVATE),
                                           Tag("one", WM_NCACTIVATE), Tag("one", WM_ACTIVATE)}));
  EXPECT_EQ(LOWORD(Find("two", WM_ACTIVATE)->wParam), WA_INACTIVE);
  EXPECT_EQ(LOWORD(Find("one", WM_ACTIVATE)->wParam), WA_ACTIVE);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), one) << "activation brings to the top";
  // Destroying the active window activates another.
  DestroyWindow(one);
  EXPECT_EQ(GetActiveWindow(), two);
  DestroyWindow(two);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(InputTest, MouseGoesToTheWindowUnderThePoint) {
  MakeFrame();
  POINT pt = Screen(b_, 7, 9);
  UserInjectMouse(pt.x, pt.y, kMouseLeftDown);
  UserPumpUntilIdle();
  std::vector<UINT> seq = MessagesOf("b", {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEACTIVATE, WM_LBUTTONDOWN});
  ASSERT_FALSE(seq.empty());
  EXPECT_EQ(seq.front(), static_cast<UINT>(WM_NCHITTEST));
  EXPECT_EQ(seq.back(), static_cast<UINT>(WM_LBUTTONDOWN));
  const Entry* down = Find("b", WM_LBUTTONDOWN);
  EXPECT_EQ(GET_X_LPARAM(down->lParam), 7);
  EXPECT_EQ(GET_Y_LPARAM(down->lParam), 9);
  EXPECT_EQ(down->wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_TRUE(MessagesOf("a", {WM_LBUTTONDOWN}).empty());
  const Entry* notify = Find("frame", WM_PARENTNOTIFY);
  ASSERT_NE(notify, nullptr) << "the parent hears of the click";
  EXPECT_EQ(LOWORD(notify->wParam), WM_LBUTTONDOWN);
  EXPECT_EQ(GET_X_LPARAM(notify->lParam), 150 + 7);
  EXPECT_EQ(GET_Y_LPARAM(notify->lParam), 10 + 9);
  EXPECT_TRUE(GetKeyState(VK_LBUTTON) < 0);
  UserInjectMouse(pt.x, pt.y, kMouseLeftUp);
  UserPumpUntilIdle();
  EXPECT_FALSE(GetKeyState(VK_LBUTTON) < 0);
  const Entry* up = Find("b", WM_LBUTTONUP);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->wParam & MK_LBUTTON, 0u);
  // The caption of the frame gets non-client messages with screen coordinates.
  Log().clear();
  RECT wr;
  GetWindowRect(frame_, &wr);
  UserInjectMouse(wr.left + 100, wr.top + 10, kMouseRightDown);
  UserPumpUntilIdle();
  const Entry* nc = Find("frame", WM_NCRBUTTONDOWN);
  ASSERT_NE(nc, nullptr);
  EXPECT_EQ(nc->wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(GET_X_LPARAM(nc->lParam), wr.left + 100);
  UserInjectMouse(wr.left + 100, wr.top + 10, kMouseRightUp);
  UserPumpUntilIdle();
}

TEST_F(InputTest, ClickingAnInactiveWindowActivatesIt) {
  MakeFrame();
  HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 200, 200);
  ASSERT_EQ(GetActiveWindow(), other);
  Log().clear();
  Click(Screen(a_, 5, 5));
  EXPECT_EQ(GetActiveWindow(), frame_);
  const Entry* ma = Find("a", WM_MOUSEACTIVATE);
  ASSERT_NE(ma, nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(ma->wParam), frame_);
  EXPECT_NE(Find("frame", WM_MOUSEACTIVATE), nullptr) << "the child asks its parent first";
  EXPECT_EQ(LOWORD(Find("frame", WM_ACTIVATE)->wParam), WA_CLICKACTIVE);
  EXPECT_NE(Find("a", WM_LBUTTONDOWN), nullptr);

  // MA_ACTIVATEANDEAT activates but swallows the click.
  SetActiveWindow(other);
  Override() = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (hwnd != frame_ || msg != WM_MOUSEACTIVATE) return false;
    *r = MA_ACTIVATEANDEAT;
    return true;
  };
  Log().clear();
  Click(Screen(a_, 5, 5));
  EXPECT_EQ(GetActiveWindow(), frame_);
  EXPECT_EQ(Find("a", WM_LBUTTONDOWN), nullptr);
  EXPECT_NE(Find("a", WM_LBUTTONUP), nullptr);
}

TEST_F(InputTest, CaptureTakesTheMouseWherever) {
  MakeFrame();
  EXPECT_EQ(SetCapture(a_), nullptr);
  EXPECT_EQ(GetCapture(), a_);
  POINT inB = Screen(b_, 10, 10);
  UserInjectMouse(inB.x, inB.y, kMouseMove);
  UserPumpUntilIdle();
  EXPECT_TRUE(MessagesOf("b", {WM_MOUSEMOVE, WM_NCHITTEST}).empty());
  const Entry* move = Find("a", WM_MOUSEMOVE);
  ASSERT_NE(move, nullptr);
  POINT rel = inB;
  ScreenToClient(a_, &rel);
  EXPECT_EQ(GET_X_LPARAM(move->lParam), rel.x);
  // Coordinates outside the window come as negative or large client coordinates.
  POINT far = Screen(a_, -30, -40);
  UserInjectMouse(far.x, far.y, kMouseMove);
  UserPumpUntilIdle();
  const Entry* last = nullptr;
  for (const Entry& e : Log()) {
    if (e.window == "a" && e.msg == WM_MOUSEMOVE) last = &e;
  }
  EXPECT_EQ(GET_X_LPARAM(last->lParam), -30);
  EXPECT_EQ(GET_Y_LPARAM(last->lParam), -40);
  Log().clear();
  EXPECT_EQ(SetCapture(b_), a_);
  EXPECT_EQ(MessagesOf("a", {WM_CAPTURECHANGED}).size(), 1u);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(MessagesOf("b", {WM_CAPTURECHANGED}).size(), 1u);
  // Destroying the capture window releases it.
  SetCapture(b_);
  DestroyWindow(b_);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, DisabledWindowsGetNoInput) {
  MakeFrame();
  EnableWindow(b_, FALSE);
  Log().clear();
  Click(Screen(b_, 10, 10));
  EXPECT_TRUE(MessagesOf("b", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NCHITTEST}).empty());
  EXPECT_NE(Find("frame", WM_LBUTTONDOWN), nullptr) << "the click falls through to the parent";

  // A disabled top-level window (the owner of a modal dialog) takes nothing and beeps.
  EnableWindow(b_, TRUE);
  HWND dialog = Make("dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 600, 400, 100, 80, frame_);
  EnableWindow(frame_, FALSE);
  SetFocus(dialog);
  int beeps = UserBeepCount();
  Log().clear();
  Click(Screen(a_, 5, 5));
  EXPECT_TRUE(MessagesOf("a", {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  EXPECT_TRUE(MessagesOf("frame", {WM_LBUTTONDOWN, WM_NCLBUTTONDOWN}).empty());
  EXPECT_GT(UserBeepCount(), beeps);
  EXPECT_EQ(GetActiveWindow(), dialog);
  UserInjectKey('K', true);
  UserInjectKey('K', false);
  UserPumpUntilIdle();
  EXPECT_EQ(MessagesOf("dialog", {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
            (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  EnableWindow(frame_, TRUE);
  DestroyWindow(dialog);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTimeAndDistance) {
  HWND frame = Make("dblframe", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  HWND dbl = Make("dbl", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, frame, 1, kDblClass);
  HWND plain = Make("plain", WS_CHILD | WS_VISIBLE, 150, 10, 100, 100, frame, 2);
  struct Case {
    HWND target;
    std::string name;
    DWORD gap;
    int dx;
    UINT second;
  } cases[] = {
      {dbl, "dbl", 100, 0, WM_LBUTTONDBLCLK},   {dbl, "dbl", 100, 1, WM_LBUTTONDBLCLK},
      {dbl, "dbl", 700, 0, WM_LBUTTONDOWN},     {dbl, "dbl", 100, 6, WM_LBUTTONDOWN},
      {plain, "plain", 100, 0, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    UserAdvanceClock(2000);  // forget earlier clicks
    Log().clear();
    Click(Screen(c.target, 20, 20));
    UserAdvanceClock(c.gap);
    Click(Screen(c.target, 20 + c.dx, 20));
    std::vector<UINT> downs = MessagesOf(c.name, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0], static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(downs[1], c.second) << c.name << " gap " << c.gap << " dx " << c.dx;
  }
  // A third quick click starts a new pair.
  UserAdvanceClock(2000);
  Log().clear();
  for (int i = 0; i < 3; ++i) {
    Click(Screen(dbl, 20, 20));
    UserAdvanceClock(50);
  }
  EXPECT_EQ(MessagesOf("dbl", {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, KeysGoToTheFocusOrAsSystemKeysToTheActiveWindow) {
  MakeFrame();
  SetFocus(b_);
  Log().clear();
  UserInjectKey(VK_F2, true);
  EXPECT_TRUE(GetAsyncKeyState(VK_F2) < 0) << "at once";
  EXPECT_FALSE(GetKeyState(VK_F2) < 0) << "not until the message is retrieved";
  UserPumpUntilIdle();
  EXPECT_TRUE(GetKeyState(VK_F2) < 0);
  UserInjectKey(VK_F2, false);
  UserPumpUntilIdle();
  EXPECT_EQ(MessagesOf("b", {WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
  const Entry* up = Find("b", WM_KEYUP);
  EXPECT_NE(up->lParam & (1u << 31), 0) << "transition bit";
  EXPECT_NE(up->lParam & (1 << 30), 0) << "previous state bit";
  SetFocus(nullptr);
  Log().clear();
  UserInjectKey(VK_F2, true);
  UserInjectKey(VK_F2, false);
  UserPumpUntilIdle();
  EXPECT_EQ(MessagesOf("frame", {WM_SYSKEYDOWN, WM_SYSKEYUP}),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYUP}));
  // Toggle keys flip their low bit.
  SHORT caps = static_cast<SHORT>(GetKeyState(VK_CAPITAL) & 1);
  UserInjectKey(VK_CAPITAL, true);
  UserInjectKey(VK_CAPITAL, false);
  UserPumpUntilIdle();
  EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, caps);
  UserInjectKey(VK_CAPITAL, true);
  UserInjectKey(VK_CAPITAL, false);
  UserPumpUntilIdle();
  // Typed characters go to the focus as WM_CHAR.
  SetFocus(a_);
  Log().clear();
  UserInjectChar(0xE9);
  UserPumpUntilIdle();
  ASSERT_NE(Find("a", WM_CHAR), nullptr);
  EXPECT_EQ(Find("a", WM_CHAR)->wParam, 0xE9u);
}

std::vector<std::pair<WPARAM, LPARAM>> gMenuCalls;

TEST_F(InputTest, AltAloneF10AndMnemonicsReachTheMenuLoop) {
  MakeFrame();
  SetFocus(a_);
  UserExtensions ext;
  ext.menuLoop = [](HWND, WPARAM command, LPARAM lParam) { gMenuCalls.push_back({command, lParam}); };
  UserSetExtensions(ext);
  gMenuCalls.clear();
  auto keys = [](const std::vector<std::pair<UINT, bool>>& seq) {
    for (auto [vk, down] : seq) UserInjectKey(vk, down);
    UserPumpUntilIdle();
  };
  keys({{VK_MENU, true}, {VK_MENU, false}});
  keys({{VK_F10, true}, {VK_F10, false}});
  keys({{VK_MENU, true}, {'F', true}, {'F', false}, {VK_MENU, false}});
  ASSERT_EQ(gMenuCalls.size(), 3u) << "Alt with a letter is not Alt alone";
  for (auto& call : gMenuCalls) EXPECT_EQ(call.first & 0xFFF0, static_cast<WPARAM>(SC_KEYMENU));
  EXPECT_EQ(gMenuCalls[0].second, 0);
  EXPECT_EQ(gMenuCalls[2].second, 'f');
  UserSetExtensions(UserExtensions{});
  int beeps = UserBeepCount();
  keys({{VK_MENU, true}, {'F', true}, {'F', false}, {VK_MENU, false}});
  EXPECT_EQ(UserBeepCount(), beeps + 1) << "no menu takes the mnemonic";
}

TEST_F(InputTest, AltF4ClosesTheFrame) {
  MakeFrame();
  SetFocus(frame_);
  UserInjectKey(VK_MENU, true);
  UserInjectKey(VK_F4, true);
  UserInjectKey(VK_F4, false);
  UserInjectKey(VK_MENU, false);
  UserPumpUntilIdle();
  EXPECT_FALSE(IsWindow(frame_));
}

// ---- Hooks ----

HHOOK gFirst = nullptr;
HHOOK gSecond = nullptr;
std::vector<std::string> gHookLog;

LRESULT CALLBACK DropQ(int code, WPARAM wParam, LPARAM lParam) {
  gHookLog.push_back("key " + std::to_string(wParam));
  if (wParam == 'Q') return 1;
  return CallNextHookEx(gFirst, code, wParam, lParam);
}

LRESULT CALLBACK SeeMessages(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (msg->message == WM_USER + 7) {
    gHookLog.push_back("get");
    msg->wParam = 99;  // the hook may change what is retrieved
  }
  return CallNextHookEx(gSecond, code, wParam, lParam);
}

LRESULT CALLBACK FilterOuter(int code, WPARAM wParam, LPARAM lParam) {
  gHookLog.push_back("outer");
  return CallNextHookEx(gFirst, code, wParam, lParam);
}

LRESULT CALLBACK FilterInner(int code, WPARAM, LPARAM) {
  gHookLog.push_back("inner " + std::to_string(code));
  return code == MSGF_DIALOGBOX;
}

TEST_F(InputTest, HooksSeeKeysMessagesAndFilters) {
  MakeFrame();
  SetFocus(a_);
  gHookLog.clear();
  gFirst = SetWindowsHookEx(WH_KEYBOARD, DropQ, nullptr, 0);
  ASSERT_NE(gFirst, nullptr);
  Log().clear();
  UserInjectKey('Q', true);
  UserInjectKey('W', true);
  UserPumpUntilIdle();
  EXPECT_EQ(MessagesOf("a", {WM_KEYDOWN}).size(), 1u) << "Q was dropped";
  EXPECT_TRUE(UnhookWindowsHookEx(gFirst));
  EXPECT_FALSE(UnhookWindowsHookEx(gFirst));
  UserInjectKey('Q', false);
  UserInjectKey('W', false);
  UserPumpUntilIdle();

  gSecond = SetWindowsHookEx(WH_GETMESSAGE, SeeMessages, nullptr, 0);
  PostMessage(a_, WM_USER + 7, 1, 0);
  Log().clear();
  UserPumpUntilIdle();
  EXPECT_EQ(Find("a", WM_USER + 7)->wParam, 99u);
  UnhookWindowsHookEx(gSecond);

  static std::vector<UINT> sent;
  sent.clear();
  HHOOK calls = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        sent.push_back(reinterpret_cast<CWPSTRUCT*>(lParam)->message);
        return CallNextHookEx(nullptr, code, wParam, lParam);
      },
      nullptr, 0);
  SendMessage(b_, WM_USER + 8, 0, 0);
  UnhookWindowsHookEx(calls);
  SendMessage(b_, WM_USER + 9, 0, 0);
  EXPECT_EQ(sent, std::vector<UINT>{WM_USER + 8}) << "sent messages pass the hook before the procedure";

  gSecond = SetWindowsHookEx(WH_MSGFILTER, FilterInner, nullptr, 0);
  gFirst = SetWindowsHookEx(WH_MSGFILTER, FilterOuter, nullptr, 0);
  MSG msg{};
  gHookLog.clear();
  EXPECT_TRUE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
  EXPECT_FALSE(CallMsgFilter(&msg, MSGF_MENU));
  EXPECT_EQ(gHookLog, (std::vector<std::string>{"outer", "inner 0", "outer", "inner 2"})) << "newest first";
  UnhookWindowsHookEx(gFirst);
  UnhookWindowsHookEx(gSecond);
  EXPECT_EQ(SetWindowsHookEx(12345, FilterInner, nullptr, 0), nullptr);
}

HHOOK gCbt = nullptr;
std::vector<int> gCbtCodes;

LRESULT CALLBACK Cbt(int code, WPARAM wParam, LPARAM lParam) {
  gCbtCodes.push_back(code);
  if (code == HCBT_CREATEWND) {
    auto* cbt = reinterpret_cast<CBT_CREATEWND*>(lParam);
    if (std::string(cbt->lpcs->lpszName) == "refuse") return 1;
    cbt->lpcs->cx = 77;  // the hook may change the creation parameters
  }
  return CallNextHookEx(gCbt, code, wParam, lParam);
}

TEST_F(InputTest, CbtHooksSeeCreationActivationFocusAndDestruction) {
  gCbtCodes.clear();
  gCbt = SetWindowsHookEx(WH_CBT, Cbt, nullptr, 0);
  ASSERT_NE(gCbt, nullptr);
  int before = UserLiveWindowCount();
  EXPECT_EQ(Make("refuse", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10), nullptr);
  EXPECT_EQ(UserLiveWindowCount(), before);
  EXPECT_TRUE(Log().empty()) << "a refused window hears nothing";
  HWND w = Make("cbt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  RECT rc;
  GetWindowRect(w, &rc);
  EXPECT_EQ(rc.right - rc.left, 77);
  DestroyWindow(w);
  UnhookWindowsHookEx(gCbt);
  auto has = [](int code) { return std::find(gCbtCodes.begin(), gCbtCodes.end(), code) != gCbtCodes.end(); };
  EXPECT_TRUE(has(HCBT_CREATEWND));
  EXPECT_TRUE(has(HCBT_ACTIVATE));
  EXPECT_TRUE(has(HCBT_SETFOCUS));
  EXPECT_TRUE(has(HCBT_DESTROYWND));
}

}  // namespace

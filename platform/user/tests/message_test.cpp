// The queue: order of sent, posted, input, paint and timer messages; filters; quit; translation.
#include "platform/user/tests/user_test_support.h"

using namespace usertest;

namespace {

// Checks the message queue from outside: windows are made, messages are sent, posted or produced
// by injected input and timers, and what arrives is compared with what is expected. Log() collects
// what the windows receive, and Override() can answer a message in their place. Tests therefore
// clear the log just before the part they measure. Time is moved by UserAdvanceClock, and due
// timers are then picked up by pumping or reading the queue.
class MessageTest : public UserTest {};

TEST_F(MessageTest, SendIsSynchronousAndNests) {
  MakeFrame();
  // Returning true means the message is answered and *r is its result; returning false leaves it
  // to the usual handling. The answer to WM_USER itself sends to a_, which makes the nested call.
  Override() = [this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
    if (msg == WM_USER && hwnd == frame_) {
      *r = SendMessage(a_, WM_USER + 1, wParam + 1, 0) + 1;
      return true;
    }
    if (msg == WM_USER + 1) {
      *r = static_cast<LRESULT>(wParam) * 10;
      return true;
    }
    return false;
  };
  // The 4 goes to a_ as 5, comes back as 5 * 10 = 50, and the outer handler adds 1 to give 51.
  // That is possible only if the inner send has finished before the outer one returns.
  EXPECT_EQ(SendMessage(frame_, WM_USER, 4, 0), 51);
  EXPECT_EQ(Sequence({WM_USER, WM_USER + 1}),
            (std::vector<std::string>{Tag("frame", WM_USER), Tag("a", WM_USER + 1)}));
  EXPECT_FALSE(InSendMessage());
}

TEST_F(MessageTest, PostedMessagesComeInOrderWithWin32Packing) {
  MakeFrame();
  PostMessage(frame_, WM_USER + 1, 1, 0);
  PostMessage(a_, WM_USER + 2, 2, 0);
  // The control id goes in the low word of wParam, the notification code in the high word, and the
  // control's handle fills lParam.
  PostMessage(frame_, WM_COMMAND, MAKEWPARAM(101, 5), reinterpret_cast<LPARAM>(a_));
  EXPECT_TRUE(Log().empty()) << "posting sends nothing";
  MSG msg;
  std::vector<UINT> order;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(msg.message);
    if (msg.message == WM_COMMAND) {
      EXPECT_EQ(LOWORD(msg.wParam), 101);
      EXPECT_EQ(HIWORD(msg.wParam), 5);
      EXPECT_EQ(reinterpret_cast<HWND>(msg.lParam), a_);
    }
    DispatchMessage(&msg);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_COMMAND}));
  // Three dispatches give three log entries, so taking a message from the queue does not log it by
  // itself; DispatchMessage delivers it.
  EXPECT_EQ(Log().size(), 3u);
}

TEST_F(MessageTest, PeekFiltersAndNoRemove) {
  MakeFrame();
  PostMessage(a_, WM_USER + 1, 0, 0);
  PostMessage(frame_, WM_USER + 2, 0, 0);
  PostMessage(b_, WM_USER + 3, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD));
  EXPECT_EQ(msg.message, WM_USER + 1u) << "still there";
  // The range includes both ends. It skips the older WM_USER + 1, which stays queued, and of the
  // two that match it takes the one posted first.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  // Zero for both limits means no message range, so only the window restricts this call.
  ASSERT_TRUE(PeekMessage(&msg, b_, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3u);
  // A window filter takes its descendants' messages too.
  ASSERT_TRUE(PeekMessage(&msg, frame_, WM_USER, WM_USER + 10, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a_);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
  PostMessage(nullptr, WM_USER + 9, 0, 0);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr) << "a message to the queue itself";
  // A handle that names no window matches nothing; it is not treated like the null filter, which
  // would accept messages for every window of the thread.
  EXPECT_FALSE(PeekMessage(&msg, reinterpret_cast<HWND>(0x77770001), 0, 0, PM_REMOVE));
}

// The quit request is held back until no posted message is left, so even WM_USER + 1, posted after
// PostQuitMessage, is delivered first.
TEST_F(MessageTest, QuitEndsGetMessageAfterPostedMessages) {
  MakeFrame();
  PostMessage(frame_, WM_USER, 0, 0);
  PostQuitMessage(3);
  PostMessage(frame_, WM_USER + 1, 0, 0);
  MSG msg;
  std::vector<UINT> got;
  while (GetMessage(&msg, nullptr, 0, 0)) got.push_back(msg.message);
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER, WM_USER + 1}));
  // GetMessage returns 0 for WM_QUIT but still fills in the MSG, and wParam carries the exit code
  // given to PostQuitMessage.
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  // The error result is -1, not 0, so a loop that tests only for non-zero would carry on after it.
  EXPECT_EQ(GetMessage(&msg, reinterpret_cast<HWND>(0x77770001), 0, 0), -1);
}

TEST_F(MessageTest, OrderIsPostedInputPaintTimer) {
  MakeFrame();
  SetTimer(frame_, 9, 50, nullptr);
  UserAdvanceClock(60);
  InvalidateRect(a_, nullptr, TRUE);
  SetFocus(frame_);
  // This uses up the first timer message, the paint of a_ and the focus messages, so that only
  // what is raised below is counted.
  UserPumpUntilIdle();
  Log().clear();
  // The four sources are raised in the reverse of the expected order, paint, timer, key, post, so
  // the result cannot come from order of arrival.
  InvalidateRect(b_, nullptr, TRUE);
  UserAdvanceClock(60);
  UserInjectKey('Q', true);
  PostMessage(frame_, WM_USER, 0, 0);
  MSG msg;
  std::vector<UINT> order;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(msg.message);
    // Dispatching is what lets the loop end: WM_PAINT keeps coming back until the window has
    // validated its update region. TranslateMessage is not called, so the key adds no WM_CHAR to
    // the order.
    DispatchMessage(&msg);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
  KillTimer(frame_, 9);
}

TEST_F(MessageTest, TranslateMakesCharacters) {
  MakeFrame();
  SetFocus(a_);
  UserPumpUntilIdle();
  Log().clear();
  // Each case lists key events as virtual key and down flag, then the characters they must yield.
  // Ctrl+C gives 3, the letter's place in the alphabet; an arrow key gives no character; Alt+F
  // arrives as WM_SYSCHAR.
  struct Case {
    std::vector<std::pair<UINT, bool>> keys;
    std::vector<WPARAM> chars;
    UINT charMsg;
  } cases[] = {
      {{{'A', true}, {'A', false}}, {'a'}, WM_CHAR},
      {{{VK_SHIFT, true}, {'A', true}, {'A', false}, {VK_SHIFT, false}}, {'A'}, WM_CHAR},
      {{{VK_SHIFT, true}, {'1', true}, {'1', false}, {VK_SHIFT, false}}, {'!'}, WM_CHAR},
      {{{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}}, {3}, WM_CHAR},
      {{{VK_RETURN, true}, {VK_RETURN, false}}, {'\r'}, WM_CHAR},
      {{{VK_LEFT, true}, {VK_LEFT, false}}, {}, WM_CHAR},
      {{{VK_MENU, true}, {'F', true}, {'F', false}, {VK_MENU, false}}, {'f'}, WM_SYSCHAR},
  };
  for (const Case& c : cases) {
    Log().clear();
    for (auto [vk, down] : c.keys) UserInjectKey(vk, down);
    // The pump has to translate key messages as well as dispatch them, since nothing here calls
    // TranslateMessage.
    UserPumpUntilIdle();
    std::vector<WPARAM> chars;
    for (const Entry& e : Log()) {
      if (e.window == "a" && (e.msg == WM_CHAR || e.msg == WM_SYSCHAR)) {
        EXPECT_EQ(e.msg, c.charMsg);
        chars.push_back(e.wParam);
      }
    }
    EXPECT_EQ(chars, c.chars) << c.keys.front().first;
  }
  // Alt turns the keys into system keys.
  Log().clear();
  UserInjectKey(VK_MENU, true);
  UserInjectKey('X', true);
  UserInjectKey('X', false);
  UserInjectKey(VK_MENU, false);
  UserPumpUntilIdle();
  // X is released while Alt is still down, so its release is a system key too, and so is the
  // release of Alt itself.
  EXPECT_EQ(MessagesOf("a", {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP}));
}

TEST_F(MessageTest, VkKeyScanFindsTheKeyOfACharacter) {
  // The low byte of the result is the virtual key and the high byte the shift state, 1 for Shift
  // and 2 for Ctrl. So '&' is '7' | 0x100, and character 3 is 'C' | 0x200.
  struct Case {
    char ch;
    SHORT expected;
  } cases[] = {{'a', 'A'},      {'A', 'A' | 0x100}, {'7', '7'},        {'&', '7' | 0x100},
               {' ', VK_SPACE}, {'/', VK_OEM_2},    {'\r', VK_RETURN}, {'\x03', 'C' | 0x200}};
  for (const Case& c : cases) EXPECT_EQ(VkKeyScan(c.ch), c.expected) << static_cast<int>(c.ch);
  EXPECT_EQ(VkKeyScan(static_cast<char>(0xE9)), -1);
}

TEST_F(MessageTest, DeferredMovesApplyTogether) {
  MakeFrame();
  HDWP batch = BeginDeferWindowPos(2);
  // The handle returned by each call replaces the one before. SWP_NOZORDER makes the null
  // insert-after window irrelevant.
  batch = DeferWindowPos(batch, a_, nullptr, 1, 2, 30, 40, SWP_NOZORDER);
  batch = DeferWindowPos(batch, b_, nullptr, 100, 2, 30, 40, SWP_NOZORDER);
  RECT rc;
  GetWindowRect(a_, &rc);
  EXPECT_NE(rc.right - rc.left, 30) << "nothing moves before the end";
  EXPECT_TRUE(EndDeferWindowPos(batch));
  GetWindowRect(a_, &rc);
  EXPECT_EQ(rc.right - rc.left, 30);
  GetWindowRect(b_, &rc);
  EXPECT_EQ(rc.bottom - rc.top, 40);
  EXPECT_FALSE(EndDeferWindowPos(batch)) << "a batch ends once";
  HDWP bad = BeginDeferWindowPos(1);
  // One bad window spoils the whole batch: the call returns null, and the batch can no longer be
  // ended.
  EXPECT_EQ(DeferWindowPos(bad, reinterpret_cast<HWND>(0x44440001), nullptr, 0, 0, 1, 1, 0), nullptr);
  EXPECT_FALSE(EndDeferWindowPos(bad));
}

TEST_F(MessageTest, RegisteredMessagesAreSharedByName) {
  UINT a = RegisterWindowMessage("VelquistTestMessage");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("velquisttestmessage"), a);
  EXPECT_NE(RegisterWindowMessage("AnotherTestMessage"), a);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST_F(MessageTest, MessageTimeAndPosition) {
  MakeFrame();
  UserAdvanceClock(1234);
  DWORD now = GetTickCount();
  PostMessage(frame_, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // The message carries the time of posting. The clock stands still between reading now and
  // posting, so the times can be compared exactly.
  EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), now);
  EXPECT_EQ(msg.time, now);
  UserInjectMouse(300, 250, kMouseMove);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELONG(300, 250)));
}

// ---- Timers ----

std::vector<std::pair<UINT_PTR, DWORD>> gCallbacks;
// Records each call in gCallbacks, which is global because a plain function pointer can carry no
// state of its own. A test using it clears the list first.
void CALLBACK TimerCallback(HWND, UINT msg, UINT_PTR id, DWORD time) {
  EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
  gCallbacks.push_back({id, time});
}

// Counts WM_TIMER entries in the log by id, which is in wParam. Timers with a callback do not show
// up here.
int CountTimers(UINT_PTR id) {
  int n = 0;
  for (const Entry& e : Log()) n += e.msg == WM_TIMER && e.wParam == id;
  return n;
}

TEST_F(MessageTest, TimersFireAtTheirIntervals) {
  MakeFrame();
  EXPECT_EQ(SetTimer(frame_, 1, 100, nullptr), 1u);
  EXPECT_EQ(SetTimer(frame_, 2, 250, nullptr), 2u);
  UserPumpUntilIdle();
  EXPECT_EQ(CountTimers(1), 0) << "nothing before the first interval";
  for (int step = 0; step < 10; ++step) {
    UserAdvanceClock(50);
    UserPumpUntilIdle();
  }
  // Ten steps of 50 make 500 ms: the 100 ms timer is due at 100, 200, 300, 400 and 500, the 250 ms
  // one at 250 and 500.
  EXPECT_EQ(CountTimers(1), 5);
  EXPECT_EQ(CountTimers(2), 2);
  // A long gap gives one message, not a burst.
  Log().clear();
  UserAdvanceClock(1000);
  UserPumpUntilIdle();
  EXPECT_EQ(CountTimers(1), 1);
  // Setting the same id again replaces the timer.
  Log().clear();
  SetTimer(frame_, 1, 400, nullptr);
  // The old 100 ms interval would have run out by now, so a count of zero shows that it is gone;
  // the new one is due at 400.
  UserAdvanceClock(300);
  UserPumpUntilIdle();
  EXPECT_EQ(CountTimers(1), 0);
  UserAdvanceClock(100);
  UserPumpUntilIdle();
  EXPECT_EQ(CountTimers(1), 1);
  EXPECT_TRUE(KillTimer(frame_, 1));
  EXPECT_FALSE(KillTimer(frame_, 1));
  EXPECT_TRUE(KillTimer(frame_, 2));
  Log().clear();
  UserAdvanceClock(1000);
  UserPumpUntilIdle();
  EXPECT_EQ(CountTimers(1) + CountTimers(2), 0);
}

TEST_F(MessageTest, CallbackTimersAndWindowlessTimers) {
  MakeFrame();
  gCallbacks.clear();
  SetTimer(a_, 5, 100, TimerCallback);
  // Without a window the id passed in is not used. The system picks a fresh one, and the returned
  // value is needed to kill the timer.
  UINT_PTR free1 = SetTimer(nullptr, 0, 100, TimerCallback);
  UINT_PTR free2 = SetTimer(nullptr, 0, 100, TimerCallback);
  EXPECT_NE(free1, 0u);
  EXPECT_NE(free1, free2);
  UserAdvanceClock(100);
  UserPumpUntilIdle();
  // One call comes from the timer of a_ and one from each windowless timer.
  EXPECT_EQ(gCallbacks.size(), 3u);
  EXPECT_EQ(CountTimers(5), 0) << "the callback takes it instead of the window";
  KillTimer(a_, 5);
  KillTimer(nullptr, free1);
  KillTimer(nullptr, free2);
}

TEST_F(MessageTest, TimersDieWithTheirWindow) {
  HWND w = Make("timed", WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 1, 100, nullptr);
  DestroyWindow(w);
  Log().clear();
  UserAdvanceClock(200);
  // The pump finds nothing to do, although the interval has passed twice.
  EXPECT_EQ(UserPumpUntilIdle(), 0);
  EXPECT_FALSE(KillTimer(w, 1));
}

TEST_F(MessageTest, WaitMessageUnderTheFakeClockMovesToTheNextTimer) {
  MakeFrame();
  SetTimer(frame_, 3, 500, nullptr);
  DWORD before = GetTickCount();
  MSG msg;
  // The queue is empty, so a real wait would block here. Instead the clock jumps exactly to the
  // 500 ms at which the timer is due.
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(GetTickCount() - before, 500u);
  KillTimer(frame_, 3);
}

}  // namespace

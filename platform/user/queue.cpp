// The message queue: sent, posted and input messages, retrieval order and dispatch.
#include <algorithm>

#include "display.h"
#include "kernel/atom.h"
#include "kernel/time.h"
#include "platform/user/user_private.h"

namespace user {
namespace {

// Keeps one queue for the whole program and turns it into the message stream a program reads.
// PeekOne looks for work in a fixed order: posted messages, input, quit, painting, timers. The
// last three are made up on the spot from flags and window state, not stored. GetMessage loops
// over PeekMessage and WaitMessage, and DispatchMessage passes the result to CallProc, while
// SendMessage goes to the window procedure without touching the queue. Window procedures and hooks
// may destroy windows, so code here looks a handle up again after running them.
struct Queue {
  std::deque<MSG> posted;
  std::deque<InputEvent> input;
  std::deque<MSG> cooked;  // input already turned into messages, waiting for retrieval
  bool quit = false;
  int quitCode = 0;
  DWORD lastPos = 0;
  DWORD lastTime = 0;
};

Queue& Q() {
  static Queue q;
  return q;
}

// A range of 0 to 0 means no filter, so every message passes.
bool InRange(UINT msg, UINT lo, UINT hi) {
  return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi);
}

bool RangeTouches(UINT lo, UINT hi, UINT a, UINT b) {
  return (lo == 0 && hi == 0) || (lo <= b && hi >= a);
}

// A null filter takes everything, including messages with no window; otherwise messages for the
// filter's children match too.
bool WindowMatches(HWND msgHwnd, HWND filter) {
  return !filter || msgHwnd == filter || IsChild(filter, msgHwnd);
}

bool InputRange(UINT lo, UINT hi) {
  return RangeTouches(lo, hi, WM_KEYFIRST, WM_KEYLAST) || RangeTouches(lo, hi, WM_MOUSEFIRST, WM_MOUSELAST) ||
         RangeTouches(lo, hi, WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK);
}

MSG Stamp(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT pt = CursorPos();
  MSG m{hwnd, msg, wParam, lParam, GetTickCount(), pt};
  return m;
}

bool PeekOne(MSG* out, HWND filter, UINT lo, UINT hi, UINT flags) {
  Queue& q = Q();
  bool remove = (flags & PM_REMOVE) != 0;
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!InRange(it->message, lo, hi) || !WindowMatches(it->hwnd, filter)) continue;
    *out = *it;
    if (remove) q.posted.erase(it);
    return true;
  }
  if (InputRange(lo, hi)) {
    // Input is converted one event at a time, and CookInput may yield nothing, so the loop runs
    // until a message appears or the input is used up. Even a peek without removal takes the raw
    // event; its message then waits in cooked.
    while (q.cooked.empty() && !q.input.empty()) {
      InputEvent e = q.input.front();
      q.input.pop_front();
      MSG m{};
      if (CookInput(e, &m)) q.cooked.push_back(m);
    }
    if (!q.cooked.empty()) {
      const MSG& m = q.cooked.front();
      // Only the front message is tested. One that fails the filter holds back those behind it,
      // which keeps input in order.
      if (InRange(m.message, lo, hi) && WindowMatches(m.hwnd, filter)) {
        *out = m;
        if (remove) {
          q.cooked.pop_front();
          // Key state follows removal, so merely peeking at a key message leaves it alone.
          SetKeyStateFromMessage(*out);
        }
        return true;
      }
    }
  }
  // Quit is reported only when no posted or input message matches, and removal clears the flag, so
  // one request gives one WM_QUIT.
  if (q.quit && InRange(WM_QUIT, lo, hi)) {
    *out = Stamp(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
    if (remove) q.quit = false;
    return true;
  }
  // Removal has no effect here: the window is found again until its need to paint is gone.
  if (InRange(WM_PAINT, lo, hi)) {
    if (Wnd* w = NextWindowToPaint(filter)) {
      *out = Stamp(w->handle, PaintMessageFor(w), 0, 0);
      return true;
    }
  }
  if (InRange(WM_TIMER, lo, hi)) {
    MSG m{};
    if (NextTimerMessage(filter, &m, remove)) {
      *out = m;
      return true;
    }
  }
  return false;
}

}  // namespace

LRESULT CallProc(Wnd* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Both are read before the call because the procedure may destroy the window; w is not used
  // afterwards.
  WNDPROC proc = w->proc;
  HWND hwnd = w->handle;
  if (!proc) return 0;
  ++gCallDepth;
  LRESULT r = proc(hwnd, msg, wParam, lParam);
  --gCallDepth;
  CollectGarbage();
  return r;
}

// TranslateMessage relies on this: the character is retrieved ahead of older posted messages and
// of any waiting input.
void PostFront(const MSG& msg) {
  Q().posted.push_front(msg);
}

void RemoveMessagesFor(HWND hwnd) {
  auto& posted = Q().posted;
  posted.erase(std::remove_if(posted.begin(), posted.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
               posted.end());
  auto& cooked = Q().cooked;
  cooked.erase(std::remove_if(cooked.begin(), cooked.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
               cooked.end());
}

void QueueInput(const InputEvent& e) {
  Q().input.push_back(e);
}

}  // namespace user

using user::Wnd;

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    // Handles are copied first, since a procedure may create or destroy top-level windows during
    // the walk. The nested call looks each one up afresh.
    std::vector<HWND> tops;
    for (Wnd* w : user::Desktop()->children) tops.push_back(w->handle);
    for (HWND h : tops) SendMessage(h, msg, wParam, lParam);
    return 0;
  }
  Wnd* w = user::FromHandle(hwnd);
  if (!w) return 0;
  if (user::HooksPresent(WH_CALLWNDPROC)) {
    CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
    user::CallHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
    // The hook may have destroyed the window. Changes it makes to cwp are not read back.
    if (!(w = user::FromHandle(hwnd))) return 0;
  }
  return user::CallProc(w, msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (Wnd* w : user::Desktop()->children)
      user::Q().posted.push_back(user::Stamp(w->handle, msg, wParam, lParam));
    return TRUE;
  }
  if (hwnd && !user::FromHandle(hwnd)) return FALSE;
  user::Q().posted.push_back(user::Stamp(hwnd, msg, wParam, lParam));
  return TRUE;
}

BOOL PostAppMessage(HINSTANCE, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessage(nullptr, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  // A flag, not a queued message: calling again before retrieval just replaces the exit code.
  user::Q().quit = true;
  user::Q().quitCode = exitCode;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT flags) {
  if (!msg) return FALSE;
  if (hwnd && !user::FromHandle(hwnd)) return FALSE;
  MSG m{};
  if (!user::PeekOne(&m, hwnd, filterMin, filterMax, flags)) {
    user::PresentIfDirty();
    // A real screen may have input waiting that nobody has read yet.
    if (DisplayIsHeadless() || !DisplayWaitEvents(0) ||
        !user::PeekOne(&m, hwnd, filterMin, filterMax, flags)) {
      return FALSE;
    }
  }
  // The hook works on the local copy before it is recorded and handed over, so its changes reach
  // the caller.
  if ((flags & PM_REMOVE) && user::HooksPresent(WH_GETMESSAGE)) {
    user::CallHooks(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&m));
  }
  if (flags & PM_REMOVE) {
    user::Q().lastPos = static_cast<DWORD>(MAKELONG(m.pt.x, m.pt.y));
    user::Q().lastTime = m.time;
  }
  *msg = m;
  return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg || (hwnd && !user::FromHandle(hwnd))) return -1;
  while (!PeekMessage(msg, hwnd, filterMin, filterMax, PM_REMOVE)) {
    // PeekMessage returns FALSE for a dead handle, so without this test the loop would never end
    // once the window is destroyed.
    if (hwnd && !user::FromHandle(hwnd)) return -1;
    WaitMessage();
  }
  return msg->message != WM_QUIT;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  BYTE ch = 0;
  bool sys = msg->message == WM_SYSKEYDOWN;
  if (!user::VirtualKeyToChar(static_cast<UINT>(msg->wParam), sys, &ch)) return FALSE;
  MSG c = *msg;
  c.message = sys ? WM_SYSCHAR : WM_CHAR;
  c.wParam = ch;
  user::PostFront(c);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a callback carries it in lParam and needs no window.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    user::CollectGarbage();
    return 0;
  }
  Wnd* w = user::FromHandle(msg->hwnd);
  if (!w) return 0;
  if (msg->message != WM_PAINT && msg->message != WM_PAINTICON)
    return user::CallProc(w, msg->message, msg->wParam, msg->lParam);
  // Cleared before the call so that the test below reflects this paint alone.
  w->painted = false;
  HWND hwnd = w->handle;
  LRESULT r = user::CallProc(w, msg->message, 0, 0);
  if ((w = user::FromHandle(hwnd))) {
    w->internalPaint = false;
    // A procedure that neither painted nor validated would be sent WM_PAINT for ever.
    if (!w->painted && w->update) ValidateRect(hwnd, nullptr);
  }
  return r;
}

BOOL WaitMessage() {
  MSG m;
  if (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  int next = user::MillisecondsToNextTimer();
  if (IsFakeClock()) {
    // Under the fake clock nothing sleeps; time jumps straight to the next timer.
    if (next > 0) AdvanceFakeClock(static_cast<DWORD>(next));
    return TRUE;
  }
  DisplayWaitEvents(next);
  return TRUE;
}

DWORD GetMessagePos() {
  return user::Q().lastPos;
}
LONG GetMessageTime() {
  return static_cast<LONG>(user::Q().lastTime);
}
LPARAM GetMessageExtraInfo() {
  return 0;
}
BOOL InSendMessage() {
  return FALSE;
}
BOOL SetMessageQueue(int size) {
  return size > 0;
}

DWORD GetQueueStatus(UINT flags) {
  user::Queue& q = user::Q();
  UINT now = 0;
  if (!q.posted.empty() || q.quit) now |= QS_POSTMESSAGE;
  for (const user::InputEvent& e : q.input) {
    if (e.kind == user::InputEvent::kMouse)
      now |= e.mouseEvent == kMouseMove ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
    else if (e.kind != user::InputEvent::kReset)
      now |= QS_KEY;
  }
  for (const MSG& m : q.cooked) {
    now |= (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ? QS_KEY : QS_MOUSEBUTTON;
  }
  if (user::AnythingToPaint()) now |= QS_PAINT;
  if (user::AnyTimerDue()) now |= QS_TIMER;
  now &= flags;
  // Both words carry the same bits: QS_KEY (1) with QS_TIMER (0x10) gives 0x00110011.
  return static_cast<DWORD>(MAKELONG(now, now));
}

BOOL GetInputState() {
  return (GetQueueStatus(QS_INPUT) & 0xFFFF) != 0;
}

UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || IS_INTRESOURCE(name)) return 0;
  ATOM atom = GlobalAddAtom(name);
  // Values below MAXINTATOM (0xC000) are integer atoms, which could clash with ordinary message
  // numbers.
  return atom >= MAXINTATOM ? atom : 0;
}

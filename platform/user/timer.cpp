// Window timers, callback timers and the layer's own system timers, all on GetTickCount's clock.
#include <algorithm>

#include "kernel/time.h"
#include "platform/user/user_private.h"

namespace user {
namespace {

// The shortest interval a timer runs at, as the system enforces it.
constexpr UINT kMinimumElapse = 10;

// One list holds all kinds of timer. A non-null system marks a system timer, which Find, KillTimer
// and KillWindowTimers pass over; otherwise a null hwnd marks a thread timer, whose id SetTimer
// picks.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  DWORD due;
  TIMERPROC proc;
  SystemTimerFn system;
};

std::vector<Timer>& Timers() {
  static std::vector<Timer> timers;
  return timers;
}

UINT_PTR gNextThreadTimerId = 1;
UINT_PTR gNextSystemTimerId = kSystemTimerBase;

// The signed difference keeps the test right when GetTickCount wraps: with due at 0xFFFFFFF6 and
// now at 5 the difference is 15, so the timer is due; the other way round it is -15 and the timer
// is not.
bool Due(const Timer& t, DWORD now) {
  return static_cast<LONG>(now - t.due) >= 0;
}

Timer* Find(HWND hwnd, UINT_PTR id) {
  for (Timer& t : Timers()) {
    if (t.hwnd == hwnd && t.id == id && !t.system) return &t;
  }
  return nullptr;
}

// Runs the system timers that are due; they never become messages.
void RunSystemTimers(DWORD now) {
  // Ids are gathered first and looked up again below because a timer function may set or kill
  // timers, which moves or removes entries of the list.
  std::vector<UINT_PTR> due;
  for (const Timer& t : Timers()) {
    if (t.system && Due(t, now)) due.push_back(t.id);
  }
  for (UINT_PTR id : due) {
    auto& timers = Timers();
    auto it =
        std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.system && t.id == id; });
    if (it == timers.end()) continue;
    // Re-armed, and the function copied out, before the call: the iterator may be invalid
    // afterwards, and a function that pumps messages must not find its own timer still due.
    it->due = now + it->elapse;
    SystemTimerFn fn = it->system;
    fn();
  }
}

}  // namespace

void KillWindowTimers(HWND hwnd) {
  auto& timers = Timers();
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [hwnd](const Timer& t) { return t.hwnd == hwnd && !t.system; }),
               timers.end());
}

bool NextTimerMessage(HWND filter, MSG* msg, bool remove) {
  DWORD now = GetTickCount();
  RunSystemTimers(now);
  Timer* best = nullptr;
  for (Timer& t : Timers()) {
    if (t.system || !Due(t, now)) continue;
    if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd)) continue;
    // The timer overdue longest wins. Once served it is due a whole interval later, so the others
    // get their turn.
    if (!best || static_cast<LONG>(t.due - best->due) < 0) best = &t;
  }
  if (!best) return false;
  *msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, CursorPos()};
  // Periods that went by unserved are not made up: one message, then a whole new interval.
  if (remove) best->due = now + best->elapse;
  return true;
}

bool AnyTimerDue() {
  DWORD now = GetTickCount();
  for (const Timer& t : Timers()) {
    if (Due(t, now)) return true;
  }
  return false;
}

int MillisecondsToNextTimer() {
  DWORD now = GetTickCount();
  int best = -1;
  for (const Timer& t : Timers()) {
    // The Due test comes first because the difference goes negative for an overdue timer, and a
    // negative answer means that there is no timer at all.
    int wait = Due(t, now) ? 0 : static_cast<int>(t.due - now);
    if (best < 0 || wait < best) best = wait;
  }
  return best;
}

UINT_PTR SetSystemTimer(UINT elapse, SystemTimerFn fn) {
  UINT_PTR id = gNextSystemTimerId++;
  elapse = std::max(elapse, kMinimumElapse);
  Timers().push_back({nullptr, id, elapse, GetTickCount() + elapse, nullptr, fn});
  return id;
}

void KillSystemTimer(UINT_PTR id) {
  auto& timers = Timers();
  timers.erase(
      std::remove_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.system && t.id == id; }),
      timers.end());
}

}  // namespace user

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !user::FromHandle(hwnd)) return 0;
  elapse = std::max(elapse, user::kMinimumElapse);
  DWORD now = GetTickCount();
  // Setting an existing timer again replaces its interval and procedure and starts the interval
  // afresh, instead of adding a second entry with the same id.
  if (user::Timer* t = user::Find(hwnd, id); t && (hwnd || id != 0)) {
    t->elapse = elapse;
    t->due = now + elapse;
    t->proc = proc;
    return hwnd ? id : t->id;
  }
  if (!hwnd) {
    // Timers without a window get an id of their own.
    do {
      id = user::gNextThreadTimerId++;
    } while (id == 0 || user::Find(nullptr, id));
  }
  user::Timers().push_back({hwnd, id, elapse, now + elapse, proc, nullptr});
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = user::Timers();
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const user::Timer& t) { return t.hwnd == hwnd && t.id == id && !t.system; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}

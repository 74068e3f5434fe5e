// The process's millisecond clock, real or fake.
#include "kernel/time.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {

struct Clock {
  bool fake = false;
  DWORD fakeNow = 0;
  // Real time is reported as an offset from this point, so switching back from the fake clock
  // continues from the value the fake clock reached.
  std::chrono::steady_clock::time_point base = std::chrono::steady_clock::now();
  DWORD baseValue = 0;
};

Clock& TheClock() {
  static Clock clock;
  return clock;
}

DWORD RealNow(const Clock& c) {
  auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - c.base);
  return static_cast<DWORD>(c.baseValue + static_cast<DWORD>(elapsed.count()));
}

}  // namespace

DWORD GetTickCount() {
  Clock& c = TheClock();
  return c.fake ? c.fakeNow : RealNow(c);
}

DWORD GetCurrentTime() {
  return GetTickCount();
}

void SetFakeClock(bool fake) {
  Clock& c = TheClock();
  if (fake == c.fake) return;
  if (fake) {
    c.fakeNow = RealNow(c);
  } else {
    c.base = std::chrono::steady_clock::now();
    c.baseValue = c.fakeNow;
  }
  c.fake = fake;
}

bool IsFakeClock() {
  return TheClock().fake;
}

void AdvanceFakeClock(DWORD ms) {
  Clock& c = TheClock();
  if (c.fake) c.fakeNow += ms;
}

namespace {
std::atomic<long long> g_cacheClockShift{0};
}  // namespace

long long CacheWallClock() {
  return static_cast<long long>(std::time(nullptr)) + g_cacheClockShift.load(std::memory_order_relaxed);
}

struct timespec CacheWallClockTime() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  now.tv_sec += static_cast<time_t>(g_cacheClockShift.load(std::memory_order_relaxed));
  return now;
}

void AdvanceCacheWallClockForTests(long long seconds) {
  g_cacheClockShift.fetch_add(seconds, std::memory_order_relaxed);
}

// The millisecond clock behind GetTickCount, message times and timers. Tests can replace it with a
// fake clock that moves only when told, so that timing behaviour is reproducible.
#pragma once

#include <ctime>

#include "wintypes.h"

// Milliseconds since the clock started (wraps after about 49.7 days, as the original does).
DWORD GetTickCount();
DWORD GetCurrentTime();

// With fake = true the clock stops at its current value and moves only by AdvanceFakeClock;
// with false it follows the real monotonic clock again (continuing from where it stood).
void SetFakeClock(bool fake);
bool IsFakeClock();
void AdvanceFakeClock(DWORD ms);

// The wall clock (seconds, as time()) by which the kernel's caches of settings files and folder
// listings judge whether a file changed too recently to be kept. A test moves it on rather than wait
// for a file it just wrote to settle; the files' own times are not touched. Not for program code.
long long CacheWallClock();
// The same clock to the nanosecond, for stamps finer than a second.
struct timespec CacheWallClockTime();
void AdvanceCacheWallClockForTests(long long seconds);

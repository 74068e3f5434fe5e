// What the grids' real-screen tests share: letting the screen and the program's queue run.
#pragma once

#include "display.h"
#include "user/testing.h"

namespace gridscreen {

// Rounds of waiting for the screen's events, the clock moved on, the queue emptied and the screen
// shown.
inline void Pump(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    DisplayWaitEvents(100);
    UserAdvanceClock(100);
    UserPumpUntilIdle();
    DisplayPresent(nullptr);
  }
}

}  // namespace gridscreen

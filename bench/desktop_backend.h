// The display a benchmark's windows are painted on: none (headless), or the desktop (SDL on the X
// display named by DISPLAY), where each paint's end shows what it painted.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "display.h"

namespace bench {

inline void UseHeadlessDisplay() {
  DisplaySetBackend(nullptr);
}

// False, with the benchmark skipped, where there is no X display to show windows on.
inline bool UseDesktopDisplay(benchmark::State& state) {
  if (!DisplayIsHeadless()) return true;
  DisplayBackend* backend = std::getenv("DISPLAY") ? DisplayCreateSdlBackend("bench") : nullptr;
  if (!backend) {
    state.SkipWithError("no X display: run under xvfb-run");
    return false;
  }
  DisplaySetBackend(backend);
  return true;
}

}  // namespace bench

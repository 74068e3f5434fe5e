// The benchmarks' stopwatch: seconds since a moment of the steady clock.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The processor seconds the process has used in its own code and in the system's on its behalf
// (writing back and syncing files, say): they tell a run's own work from the system's and its waits.
struct ProcessorSeconds {
  double user = 0;
  double system = 0;
};
inline ProcessorSeconds UsedProcessor() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return ProcessorSeconds{seconds(use.ru_utime), seconds(use.ru_stime)};
}

// The shortest of rounds runs of run (which answers whether it worked); a failed run ends the program.
template <typename F>
double BestOf(int rounds, F run) {
  double best = 1e30;
  for (int r = 0; r < rounds; ++r) {
    auto start = Clock::now();
    if (!run()) {
      std::fprintf(stderr, "a round failed\n");
      std::exit(1);
    }
    best = std::min(best, Seconds(start));
  }
  return best;
}

}  // namespace bench

// The registries' lock in one process: a take and leave of the lock biased to this thread beside the
// same by an atomic exchange (the lock as it was before its bias), and GlobalAlloc + GlobalFree pairs
// while the registry's lock is biased, then after a second thread has revoked its bias. Prints the
// best of N rounds (10 unless given), in nanoseconds a pair; the ratios do not depend on the
// machine's speed of the moment as much as the times do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "kernel/memory.h"
#include "spinlock.h"
#include "stopwatch.h"

namespace {

constexpr int kCalls = 200000;

// The lock before its bias: an exchange to take it, a release store to leave it.
class ExchangeLock {
 public:
  void lock() noexcept {
    while (held_.exchange(true, std::memory_order_acquire)) {
      while (held_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
  }
  void unlock() noexcept { held_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> held_{false};
};

// Nanoseconds of one take, add and leave of the lock.
template <class Lock>
[[gnu::noinline]] double TakeAndLeave(int rounds, Lock& lock) {
  long count = 0;
  const double best = bench::BestOf(rounds, [&] {
    for (int i = 0; i < kCalls; ++i) {
      lock.lock();
      benchmark::DoNotOptimize(++count);
      lock.unlock();
    }
    return true;
  });
  return best * 1e9 / kCalls;
}

// Nanoseconds of one GlobalAlloc of a moveable object of 100 bytes and its GlobalFree.
double AllocAndFree(int rounds) {
  const double best = bench::BestOf(rounds, [] {
    for (int i = 0; i < kCalls; ++i) {
      HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 100);
      benchmark::DoNotOptimize(h);
      if (h == nullptr || GlobalFree(h) != nullptr) return false;
    }
    return true;
  });
  return best * 1e9 / kCalls;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  ExchangeLock exchange;
  SpinLock biased;
  double byExchange = 1e30;
  double byBias = 1e30;
  // Each a round at a time, turn about, so that a change of the machine's speed falls on both.
  for (int r = 0; r < rounds; ++r) {
    byExchange = std::min(byExchange, TakeAndLeave(1, exchange));
    byBias = std::min(byBias, TakeAndLeave(1, biased));
  }
  std::printf("lock + unlock, exchange      %6.2f ns\n", byExchange);
  std::printf("lock + unlock, biased        %6.2f ns  ratio %.2f\n", byBias, byBias / byExchange);
  if (!biased.BiasedToThisThread()) std::printf("(no bias here: the system makes no process barrier)\n");

  const double pairsBiased = AllocAndFree(rounds);
  // One object made and freed by another thread revokes the registry's bias for good.
  std::thread([] { GlobalFree(GlobalAlloc(GMEM_MOVEABLE, 100)); }).join();
  const double pairsRevoked = AllocAndFree(rounds);
  std::printf("GlobalAlloc + GlobalFree, biased   %6.2f ns\n", pairsBiased);
  std::printf("GlobalAlloc + GlobalFree, revoked  %6.2f ns  biased/revoked %.2f\n", pairsRevoked,
              pairsBiased / pairsRevoked);
  return 0;
}

// A lock for the registries that every allocation and every lock of a memory object passes
// through: what they do under it is a handful of instructions, and an uncontended std::mutex
// spends two calls into the C library on each. A waiter spins a little, then gives the processor
// up to the holder until the lock is free. Not recursive.
#pragma once

#include <atomic>
#include <thread>

class SpinLock {
 public:
  // The wait is out of line: the lock is nearly always free, and a caller's path stays short.
  void lock() noexcept {
    if (held_.exchange(true, std::memory_order_acquire)) [[unlikely]]
      Wait();
  }
  bool try_lock() noexcept {
    return !held_.load(std::memory_order_relaxed) && !held_.exchange(true, std::memory_order_acquire);
  }
  void unlock() noexcept { held_.store(false, std::memory_order_release); }

 private:
  [[gnu::noinline, gnu::cold]] void Wait() noexcept {
    do {
      for (int spins = 0; held_.load(std::memory_order_relaxed); ++spins) {
        if (spins < kSpinsBeforeYield) {
          Pause();
        } else {
          std::this_thread::yield();
        }
      }
    } while (held_.exchange(true, std::memory_order_acquire));
  }
  static void Pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  static constexpr int kSpinsBeforeYield = 64;
  std::atomic<bool> held_{false};
};

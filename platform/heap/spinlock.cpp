// The lock's paths off its owner's: the choice of the owner, the revocation of the bias, and the
// lock taken by exchange when it is busy.
#include "spinlock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#if defined(__x86_64__) && defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

#if defined(__x86_64__) && defined(__linux__)
long Membarrier(int command) {
  return syscall(SYS_membarrier, command, 0, 0);
}

// Whether the process can make every one of its running threads pass a memory barrier; asked and
// registered for once, by the first lock taken.
bool BiasPossible() {
  static const bool possible = [] {
    const long commands = Membarrier(MEMBARRIER_CMD_QUERY);
    if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) return false;
    return Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
  }();
  return possible;
}

// Makes every running thread of the process pass a full memory barrier.
bool ProcessBarrier() {
  if (Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) return true;
  // A child made by fork where the registration did not come along with the memory: registering
  // again is enough, as the barrier covers every thread of the process however it began.
  return errno == EPERM && Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0 &&
         Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0;
}
#else
bool BiasPossible() {
  return false;
}
bool ProcessBarrier() {
  return false;
}
#endif

void Pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

constexpr int kSpinsBeforeYield = 64;

// Spins while busy() holds, a little, then giving the processor up.
template <class Busy>
void WaitWhile(Busy busy) noexcept {
  for (int spins = 0; busy(); ++spins) {
    if (spins < kSpinsBeforeYield) {
      Pause();
    } else {
      std::this_thread::yield();
    }
  }
}

}  // namespace

void SpinLock::LockShared() noexcept {
  const std::uintptr_t self = ThisThread();
  // A revoker sets revoking after it has seen the owner: whoever sees revoking sees the owner below.
  if (owner_.load(std::memory_order_relaxed) == 0 && !revoking_.load(std::memory_order_acquire)) {
    std::uintptr_t none = 0;
    if (!BiasPossible()) {
      revoking_.store(true, std::memory_order_relaxed);
      revoked_.store(true, std::memory_order_release);
    } else if (owner_.compare_exchange_strong(none, self, std::memory_order_acq_rel,
                                              std::memory_order_relaxed)) {
      ownerIn_.store(true, std::memory_order_relaxed);
      std::atomic_signal_fence(std::memory_order_seq_cst);
      if (!revoking_.load(std::memory_order_acquire)) return;
      ownerIn_.store(false, std::memory_order_release);
    }
  }
  // Any thread but the owner revokes the bias before it takes the lock by exchange. Two at once
  // both wait for the owner to be out, which is all a revocation is; the exchange then decides.
  const std::uintptr_t owner = owner_.load(std::memory_order_relaxed);
  if (owner != 0 && owner != self && !revoked_.load(std::memory_order_acquire)) Revoke();
  while (held_.exchange(true, std::memory_order_acquire)) {
    WaitWhile([this] { return held_.load(std::memory_order_relaxed); });
  }
}

void SpinLock::Revoke() noexcept {
  revoking_.store(true, std::memory_order_seq_cst);
  if (!ProcessBarrier()) {
    // The barrier worked when the owner was chosen; without it no wait here can know the owner out.
    std::fputs("heap: the system no longer makes a memory barrier for the process\n", stderr);
    std::abort();
  }
  // The owner's leaving, a release, passes what it did under the lock to this thread, and revoked
  // to those that see it.
  WaitWhile([this] { return ownerIn_.load(std::memory_order_acquire); });
  revoked_.store(true, std::memory_order_release);
}

// A lock for the registries that every allocation and every lock of a memory object passes
// through: what they do under it is a handful of instructions, and an uncontended std::mutex
// spends two calls into the C library on each. Not recursive.
//
// The program nearly always runs one thread, and an atomic exchange, draining the store buffer, is
// most of what a take of a lock costs then. So the lock is biased to the first thread that takes it,
// its owner: the owner marks itself in with a plain store and then checks that the bias still holds
// with a plain load. Any other thread revokes the bias once, for good: it sets revoking, makes every
// running thread of the process pass a full memory barrier (membarrier), waits for the owner to be
// out, then sets revoked. From then on every thread, the owner too, takes the held flag by an atomic
// exchange; a waiter spins a little, then gives the processor up to the holder until the lock is free.
//
// Why the owner's in-and-check is enough: it is Dekker's exclusion with one side's barrier made
// by the other side. Either the owner's mark was visible before the revoker's barrier reached the
// owner's processor, and the revoker sees it and waits; or the owner's check comes after that
// barrier, and sees revoking. The compiler fence keeps the mark before the check; on x86-64 a load
// is not passed by a later load or store, so what the owner does under the lock stays after the
// check. Where the system cannot make such a barrier (an old kernel, a filter on system calls), or
// on other processors, no thread is ever the owner.
#pragma once

#include <atomic>
#include <cstdint>

class SpinLock {
 public:
  void lock() noexcept {
    if (!try_lock()) LockShared();
  }
  // Takes the lock when that needs no wait and no call: by the bias, or by one exchange once the
  // bias is revoked; false otherwise (the lock busy, the bias not yet chosen or being revoked).
  // A path that calls nothing else then needs no registers saved for the lock's sake.
  bool try_lock() noexcept {
    if (owner_.load(std::memory_order_relaxed) == ThisThread()) [[likely]] {
      ownerIn_.store(true, std::memory_order_relaxed);
      std::atomic_signal_fence(std::memory_order_seq_cst);
      if (!revoking_.load(std::memory_order_acquire)) [[likely]]
        return true;
      ownerIn_.store(false, std::memory_order_release);
    }
    // Once revoked the owner is out for good, and the exchange is the whole of taking the lock.
    return revoked_.load(std::memory_order_acquire) && !held_.exchange(true, std::memory_order_acquire);
  }
  void unlock() noexcept {
    // No one holds the lock by exchange while the owner holds it by its bias: a revoker takes it so
    // only once the owner is out.
    if (held_.load(std::memory_order_relaxed)) {
      held_.store(false, std::memory_order_release);
    } else {
      ownerIn_.store(false, std::memory_order_release);
    }
  }

  // True when the lock is biased to the calling thread: for tests.
  bool BiasedToThisThread() const noexcept {
    return owner_.load(std::memory_order_relaxed) == ThisThread() &&
           !revoking_.load(std::memory_order_relaxed);
  }

 private:
  // An address unique to each live thread, never 0: its control block, which x86-64 keeps at
  // %fs:0. Reading it is one load, where a thread_local of a shared library can cost a call.
  static std::uintptr_t ThisThread() noexcept {
#if defined(__x86_64__) && defined(__linux__)
    std::uintptr_t self = 0;
    asm("mov %%fs:0, %0" : "=r"(self));
    return self;
#else
    return 1;  // never the owner: none is ever made here
#endif
  }

  // Out of line: the one-time choice of the owner and revocation of its bias, and the lock taken
  // by exchange when it is busy.
  [[gnu::noinline]] void LockShared() noexcept;
  void Revoke() noexcept;

  std::atomic<std::uintptr_t> owner_{0};  // set once, by its owner, when the bias is possible
  std::atomic<bool> ownerIn_{false};      // the owner holds the lock by its bias
  std::atomic<bool> revoking_{false};     // the owner takes the lock by its bias no more
  std::atomic<bool> revoked_{false};      // ... and is out: every thread takes it by exchange
  std::atomic<bool> held_{false};         // taken by exchange
};

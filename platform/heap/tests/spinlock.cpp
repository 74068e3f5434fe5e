// The registries' lock: biased to the first thread that takes it, it still excludes every other
// thread once one joins, from the first take on, and a child made by fork can take it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#if defined(__x86_64__) && defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#endif

#include "heap.h"
#include "spinlock.h"

namespace {

bool SystemMakesProcessBarriers() {
#if defined(__x86_64__) && defined(__linux__)
  const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
  return commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0;
#else
  return false;
#endif
}

// Adds to the count under the lock by a load and a store apart: two threads in at once lose adds.
void AddUnder(SpinLock& lock, long& count, int times) {
  for (int i = 0; i < times; ++i) {
    lock.lock();
    const long seen = count;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    count = seen + 1;
    lock.unlock();
  }
}

TEST(HeapSpinLock, TheFirstThreadToTakeItHoldsTheBias) {
  if (!SystemMakesProcessBarriers()) GTEST_SKIP() << "no process-wide memory barrier here";
  SpinLock lock;
  lock.lock();
  lock.unlock();
  EXPECT_TRUE(lock.BiasedToThisThread());
  bool other = true;
  std::thread([&] { other = lock.BiasedToThisThread(); }).join();
  EXPECT_FALSE(other);
}

// Stores that miss the caches, so that the owner's next stores wait in the store buffer behind
// them, as they would after a page of work: the moment a lock without its barrier lets two in.
void StoresThatMiss(std::vector<char>& far, unsigned& at) {
  for (int i = 0; i < 16; ++i) {
    at = at * 1103515245u + 12345u;
    far[(at >> 4) % far.size()] = static_cast<char>(at);
  }
}

// The owner adds on, each add after stores that miss, while a second thread takes the lock for the
// first time and revokes the bias in the middle of the owner's takes: each round a new lock, so
// that each has its revocation.
TEST(HeapSpinLock, ASecondThreadJoiningTheOwnerLosesNoAdd) {
  constexpr int kRounds = 300;
  constexpr int kAdds = 50;
  std::vector<char> far(std::size_t{32} << 20);
  int lost = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto lock = std::make_unique<SpinLock>();
    long count = 0;
    long owners = 0;
    std::atomic<bool> started{false};
    std::atomic<bool> joined{false};
    std::thread owner([&] {
      unsigned at = static_cast<unsigned>(round);
      AddUnder(*lock, count, 1);
      started.store(true, std::memory_order_release);
      while (!joined.load(std::memory_order_acquire)) {
        StoresThatMiss(far, at);
        AddUnder(*lock, count, 1);
        ++owners;
      }
    });
    while (!started.load(std::memory_order_acquire)) std::this_thread::yield();
    AddUnder(*lock, count, kAdds);
    joined.store(true, std::memory_order_release);
    owner.join();
    if (count != 1 + owners + kAdds) ++lost;
    EXPECT_FALSE(lock->BiasedToThisThread());
  }
  EXPECT_EQ(lost, 0) << "rounds of " << kRounds << " that lost adds";
}

// Revoked, the lock excludes all its threads, its former owner among them.
TEST(HeapSpinLock, ARevokedLockExcludesEveryThread) {
  SpinLock lock;
  long count = 0;
  AddUnder(lock, count, 1);
  std::thread(AddUnder, std::ref(lock), std::ref(count), 1).join();
  constexpr int kThreads = 4;
  constexpr int kAdds = 20000;
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(AddUnder, std::ref(lock), std::ref(count), kAdds);
  AddUnder(lock, count, kAdds);
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(count, 2 + (kThreads + 1) * kAdds);
}

// A take without a wait answers whether it took the lock: never while another thread holds it, by
// the bias or by exchange; always once it is free, but before the bias is chosen (that take is
// the waiting one's). Taken, the lock is held: another thread's try fails until the unlock.
TEST(HeapSpinLock, ATryTakesTheLockOnlyWhenItIsFreeAndNeedsNoWait) {
  auto triesElsewhere = [](SpinLock& lock) {
    bool took = true;
    std::thread([&] {
      took = lock.try_lock();
      if (took) lock.unlock();
    }).join();
    return took;
  };
  SpinLock fresh;
  EXPECT_FALSE(fresh.try_lock());  // no owner chosen yet: lock() chooses it
  for (const bool revoked : {false, true}) {
    SCOPED_TRACE(revoked ? "revoked" : "biased or never biased");
    SpinLock lock;
    lock.lock();
    lock.unlock();
    if (revoked) {
      std::thread([&] {
        lock.lock();
        lock.unlock();
      }).join();
    }
    ASSERT_TRUE(lock.try_lock());
    EXPECT_FALSE(triesElsewhere(lock));
    lock.unlock();
    if (revoked) {
      EXPECT_TRUE(triesElsewhere(lock));
    }
    ASSERT_TRUE(lock.try_lock());
    lock.unlock();
    // Held by another thread, the lock is no one else's to try.
    std::atomic<int> step{0};
    std::thread holder([&] {
      lock.lock();
      step = 1;
      while (step.load() != 2) std::this_thread::yield();
      lock.unlock();
    });
    while (step.load() != 1) std::this_thread::yield();
    EXPECT_FALSE(lock.try_lock());
    step = 2;
    holder.join();
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
  }
}

// A child made by fork takes the heap's locks from the thread that forked, owner or not, and from a
// thread of its own, which revokes the bias in the child.
TEST(HeapSpinLock, AForkedChildUsesTheHeap) {
  MemFreePtr(MemAllocPtr(MemDefaultPool(), 24, 0));  // the heap's lock biased to this thread
  for (const bool fromOwner : {true, false}) {
    SCOPED_TRACE(fromOwner ? "forked by the owner" : "forked by another thread");
    auto forkAndUse = [] {
      const pid_t child = fork();
      if (child == 0) {
        bool ok = true;
        auto use = [&ok] {
          for (int i = 0; i < 100; ++i) {
            void* p = MemAllocPtr(MemDefaultPool(), 40, MEM_ZEROINIT);
            ok = ok && p != nullptr && MemFreePtr(p);
          }
        };
        use();
        std::thread(use).join();
        use();
        _exit(ok ? 0 : 1);
      }
      return child;
    };
    pid_t child = -1;
    if (fromOwner) {
      child = forkAndUse();
    } else {
      std::thread([&] { child = forkAndUse(); }).join();
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

}  // namespace

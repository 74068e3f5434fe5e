// Global and local memory objects: zero fill, handles that outlive reallocation, interior pointers,
// lock counts, discarding, refused allocations and handles that are no object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#include "heap.h"
#include "kernel/memory.h"
#include "ownedblocks.h"
#include "platform/heap/tests/heap_testing.h"

namespace {

using heap_testing::AllZero;

// Numbers below a bound, the same run for the same seed.
class Draws {
 public:
  explicit Draws(std::uint32_t seed) : seed_(seed) {}
  std::uint32_t operator()(std::uint32_t below) {
    seed_ = seed_ * 1664525u + 1013904223u;
    return (seed_ >> 8) % below;
  }

 private:
  std::uint32_t seed_;
};

TEST(KernelMemory, MoveableHandleOutlivesReallocation) {
  HGLOBAL h = GlobalAlloc(GHND, 100);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 100u);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), h);
  EXPECT_TRUE(AllZero(p, 100));
  p[99] = 0x77;
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalReAlloc(h, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalSize(h), 100000u);
  p = static_cast<BYTE*>(GlobalLock(h));
  EXPECT_EQ(p[99], 0x77);
  EXPECT_TRUE(AllZero(p + 100, 100000 - 100));
  GlobalUnlock(h);
  EXPECT_EQ(GlobalReAlloc(h, 10, 0), h);  // shrinking
  EXPECT_EQ(GlobalSize(h), 10u);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(KernelMemory, GlobalHandleOfAnyPointerInside) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
  HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE, 64);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_EQ(GlobalHandle(p + 1), h);
  EXPECT_EQ(GlobalHandle(p + 63), h);
  EXPECT_NE(GlobalHandle(p + 64), h);
  int onStack = 0;
  EXPECT_EQ(GlobalHandle(&onStack), nullptr);
  EXPECT_EQ(GlobalHandle(nullptr), nullptr);
  // After growth the new data is found, whether or not it moved.
  GlobalUnlock(h);
  ASSERT_EQ(GlobalReAlloc(h, 70000, GMEM_MOVEABLE), h);
  p = static_cast<BYTE*>(GlobalLock(h));
  EXPECT_EQ(GlobalHandle(p + 69999), h);
  GlobalUnlock(h);
  GlobalFree(h);
  GlobalFree(other);
}

TEST(KernelMemory, LockCountsAndFlags) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_DDESHARE, 8);
  EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDABLE | GMEM_DDESHARE);
  GlobalLock(h);
  GlobalLock(h);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));  // not locked any more
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);

  // Discarding keeps the handle; the object comes back with new data.
  EXPECT_EQ(GlobalDiscard(h), h);
  EXPECT_TRUE(GlobalFlags(h) & GMEM_DISCARDED);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalReAlloc(h, 20, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 20));
  // A locked object is not discarded.
  EXPECT_EQ(GlobalDiscard(h), nullptr);
  GlobalUnlock(h);
  GlobalFree(h);

  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(GlobalFlags(empty) & GMEM_DISCARDED);
  GlobalFree(empty);

  // GMEM_MODIFY changes attributes only.
  HGLOBAL f = GlobalAlloc(GMEM_FIXED, 4);
  HGLOBAL m = GlobalReAlloc(f, 0, GMEM_MODIFY | GMEM_MOVEABLE | GMEM_DISCARDABLE);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GlobalSize(m), 4u);
  EXPECT_EQ(GlobalFlags(m), GMEM_DISCARDABLE);
  EXPECT_EQ(GlobalFree(m), nullptr);
}

// What an object made and locked shows, from its making to its free.
struct MadeLocked {
  bool handle = false;
  bool data = false;
  UINT flags = 0;
  DWORD size = 0;
  bool handleOfData = false;
  bool zeroed = false;
  BOOL unlock = FALSE;
  UINT flagsUnlocked = 0;
  bool freed = false;
  bool nothingLeft = false;
  bool operator==(const MadeLocked&) const = default;
};

// Made by GlobalAlloc and GlobalLock, or by GlobalAllocLocked; with heldFirst, an object of the
// size filled and freed just before, so that its data serves the new one. failAfter as for
// MemDebugFailAfter while the object is made.
MadeLocked MakeLocked(bool combined, UINT flags, DWORD bytes, bool heldFirst, long failAfter) {
  MemDebugFailureGuard guard;
  if (heldFirst && bytes != 0) {
    HGLOBAL before = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memset(GlobalLock(before), 0xCC, bytes);
    GlobalUnlock(before);
    GlobalFree(before);
  }
  const DWORD objects = GlobalDebugObjectCount();
  MemDebugFailAfter(failAfter);
  HGLOBAL h = nullptr;
  void* p = nullptr;
  if (combined) {
    p = reinterpret_cast<void*>(1);  // answered whatever happens
    h = GlobalAllocLocked(flags, bytes, &p);
  } else {
    h = GlobalAlloc(flags, bytes);
    p = GlobalLock(h);
  }
  MemDebugFailAfter(-1);
  MadeLocked m;
  m.handle = h != nullptr;
  m.data = p != nullptr;
  m.flags = GlobalFlags(h);
  m.size = GlobalSize(h);
  m.handleOfData =
      p != nullptr && GlobalHandle(p) == h && GlobalHandle(static_cast<BYTE*>(p) + bytes - 1) == h;
  m.zeroed = p != nullptr && (flags & GMEM_ZEROINIT) && AllZero(static_cast<BYTE*>(p), bytes);
  m.unlock = GlobalUnlock(h);
  m.flagsUnlocked = GlobalFlags(h);
  m.freed = GlobalFree(h) == nullptr;
  m.nothingLeft = GlobalDebugObjectCount() == objects;
  return m;
}

TEST(KernelMemory, AnObjectMadeLockedIsAsOneMadeAndThenLocked) {
  struct Case {
    UINT flags;
    DWORD bytes;
    bool heldFirst;
    long failAfter;
  };
  const Case cases[] = {
      {GMEM_MOVEABLE, 1, true, -1},
      {GMEM_MOVEABLE, 300, true, -1},
      {GHND, 300, true, -1},
      {GHND, 1024, true, -1},
      {GHND, 1025, true, -1},
      {GMEM_MOVEABLE, 4000, false, -1},
      {GMEM_MOVEABLE | GMEM_DISCARDABLE, 16384, true, -1},
      {GHND, 16385, false, -1},  // of no class
      {GHND, 70000, false, -1},
      {GMEM_MOVEABLE, 0, false, -1},  // discarded from the start: no data to lock
      {GMEM_FIXED, 100, false, -1},
      {GPTR, 100, true, -1},
      {GMEM_MOVEABLE, 300, true, 0},  // refused though held-back data would serve
      {GMEM_MOVEABLE, 300, false, 0},
      {GHND, 70000, false, 0},
      {GMEM_FIXED, 100, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", " << c.bytes << " bytes, held first "
                                    << c.heldFirst << ", fail after " << c.failAfter);
    const MadeLocked apart = MakeLocked(false, c.flags, c.bytes, c.heldFirst, c.failAfter);
    const MadeLocked combined = MakeLocked(true, c.flags, c.bytes, c.heldFirst, c.failAfter);
    EXPECT_EQ(combined, apart);
    EXPECT_EQ(combined.handle, c.failAfter != 0);
    EXPECT_EQ(combined.data, c.failAfter != 0 && !(c.bytes == 0 && (c.flags & GMEM_MOVEABLE)));
    EXPECT_EQ(combined.zeroed, combined.data && (c.flags & GMEM_ZEROINIT) != 0);
    EXPECT_EQ(combined.flags & GMEM_LOCKCOUNT, combined.data && (c.flags & GMEM_MOVEABLE) ? 1u : 0u);
    EXPECT_EQ(combined.flagsUnlocked & GMEM_LOCKCOUNT, 0u);
    EXPECT_TRUE(combined.nothingLeft);
  }
  // A second lock of an object made locked counts on from one.
  void* p = nullptr;
  HGLOBAL h = GlobalAllocLocked(GMEM_MOVEABLE, 64, &p);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_EQ(GlobalDiscard(h), nullptr);  // locked
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(KernelMemory, FixedHandleIsTheData) {
  HLOCAL h = LocalAlloc(LPTR, 12);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LocalLock(h), h);
  EXPECT_TRUE(AllZero(h, 12));
  EXPECT_EQ(LocalHandle(static_cast<BYTE*>(h) + 5), h);
  EXPECT_EQ(LocalFlags(h) & LMEM_LOCKCOUNT, 0u);
  EXPECT_FALSE(LocalUnlock(h));
  static_cast<BYTE*>(h)[11] = 9;
  // Growing without the moveable flag is refused, with it the object may move.
  EXPECT_EQ(LocalReAlloc(h, 5000, LMEM_ZEROINIT), nullptr);
  EXPECT_EQ(LocalSize(h), 12u);
  HLOCAL grown = LocalReAlloc(h, 5000, LMEM_MOVEABLE | LMEM_ZEROINIT);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(LocalSize(grown), 5000u);
  EXPECT_EQ(static_cast<BYTE*>(grown)[11], 9);
  EXPECT_TRUE(AllZero(static_cast<BYTE*>(grown) + 12, 5000 - 12));
  if (grown != h) {
    EXPECT_EQ(LocalSize(h), 0u) << "the old handle is gone";
  }
  EXPECT_EQ(LocalFree(grown), nullptr);
}

TEST(KernelMemory, LockedMoveableObjectGrowsOnlyWhenAllowedToMove) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  p[0] = 1;
  EXPECT_EQ(GlobalReAlloc(h, 100000, GMEM_ZEROINIT), nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(GlobalReAlloc(h, 100000, GMEM_MOVEABLE), h);
  p = static_cast<BYTE*>(GlobalLock(h));
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  GlobalFree(h);  // frees whatever the lock count
}

TEST(KernelMemory, HandlesThatAreNoObject) {
  int onStack = 0;
  HGLOBAL freed = GlobalAlloc(GHND, 4);
  GlobalFree(freed);
  HLOCAL local = LocalAlloc(LHND, 4);
  void* const bad[] = {&onStack, freed, local, reinterpret_cast<void*>(0x10)};
  for (void* h : bad) {
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
    EXPECT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), nullptr);
  }
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  EXPECT_EQ(LocalFlags(local), 0u);
  // Data of a moveable object is not its handle.
  void* data = LocalLock(local);
  EXPECT_EQ(LocalFree(data), data);
  LocalUnlock(local);
  EXPECT_EQ(LocalFree(local), nullptr);
}

TEST(KernelMemory, RefusedMemoryLeavesNothingBehind) {
  MemDebugFailureGuard off;
  HGLOBAL h = GlobalAlloc(GHND, 10);
  static_cast<BYTE*>(GlobalLock(h))[3] = 3;
  GlobalUnlock(h);
  const std::size_t blocks = MemDebugLiveBlocks();
  const DWORD objects = GlobalDebugObjectCount();
  MemDebugFailAfter(0);
  EXPECT_EQ(GlobalAlloc(GHND, 10), nullptr);
  EXPECT_EQ(LocalAlloc(LPTR, 10), nullptr);
  EXPECT_EQ(GlobalReAlloc(h, 1000, GMEM_MOVEABLE), nullptr);
  MemDebugFailAfter(-1);
  EXPECT_EQ(MemDebugLiveBlocks(), blocks);
  EXPECT_EQ(GlobalDebugObjectCount(), objects);
  EXPECT_EQ(GlobalSize(h), 10u);
  EXPECT_EQ(static_cast<BYTE*>(GlobalLock(h))[3], 3);
  GlobalUnlock(h);
  GlobalFree(h);
  EXPECT_EQ(GlobalDebugObjectCount(), objects - 1);
}

// Pointers into many objects made, grown, discarded and freed between the look-ups, against a
// record kept here of where each object's data lies.
TEST(KernelMemory, GlobalHandleFollowsObjectsMadeAndFreedBetweenLookUps) {
  struct Live {
    HGLOBAL handle;
    DWORD size;
  };
  std::vector<Live> live;
  Draws next(12345);
  auto check = [&live](std::size_t i) {
    auto* p = static_cast<BYTE*>(GlobalLock(live[i].handle));
    if (p == nullptr) {  // discarded: no data to point into
      EXPECT_EQ(GlobalSize(live[i].handle), 0u);
      return;
    }
    const DWORD size = live[i].size;
    EXPECT_EQ(GlobalHandle(p), live[i].handle);
    EXPECT_EQ(GlobalHandle(p + size / 2), live[i].handle);
    EXPECT_EQ(GlobalHandle(p + (size ? size - 1 : 0)), live[i].handle);
    GlobalUnlock(live[i].handle);
  };
  for (int step = 0; step < 3000; ++step) {
    const std::uint32_t what = next(10);
    if (what < 4 || live.empty()) {
      const DWORD size = 1 + next(5000);
      HGLOBAL h = GlobalAlloc(what % 2 ? GHND : GMEM_MOVEABLE | GMEM_DISCARDABLE, size);
      ASSERT_NE(h, nullptr);
      live.push_back({h, size});
    } else if (what < 6) {
      const std::size_t i = next(static_cast<std::uint32_t>(live.size()));
      ASSERT_EQ(GlobalFree(live[i].handle), nullptr);
      live[i] = live.back();
      live.pop_back();
    } else if (what < 7) {
      const std::size_t i = next(static_cast<std::uint32_t>(live.size()));
      const DWORD size = 1 + next(20000);
      if (GlobalReAlloc(live[i].handle, size, GMEM_MOVEABLE) == live[i].handle) live[i].size = size;
    } else if (what < 8) {
      const std::size_t i = next(static_cast<std::uint32_t>(live.size()));
      if (GlobalReAlloc(live[i].handle, 0, GMEM_MOVEABLE) == live[i].handle) live[i].size = 0;
    } else {
      check(next(static_cast<std::uint32_t>(live.size())));
    }
  }
  for (std::size_t i = 0; i < live.size(); ++i) check(i);
  for (const Live& l : live) GlobalFree(l.handle);
}

// The tables behind GlobalHandle and LocalHandle are filled only when a pointer is looked up, so
// an object's data may be in none, in the exact-start table alone or in both when it changes.
// Global and local, fixed and moveable objects made, grown, shrunk, discarded, given data again
// and freed, with look-ups of exact starts only, of inner bytes only, or none between, against a
// record kept here.
TEST(KernelMemory, DocplatHandlesOfPointersWhateverTheLookUpsBetweenChanges) {
  struct Live {
    void* handle;
    bool local;
    bool fixed;
    DWORD size;
  };
  std::vector<Live> live;
  Draws next(36);
  auto lock = [](const Live& l) {
    return static_cast<BYTE*>(l.local ? LocalLock(l.handle) : GlobalLock(l.handle));
  };
  auto unlock = [](const Live& l) { l.local ? LocalUnlock(l.handle) : GlobalUnlock(l.handle); };
  // Both kinds asked: only the object's own kind answers it.
  auto handleOf = [](const Live& l, const BYTE* p) -> void* {
    void* global = GlobalHandle(p);
    void* local = LocalHandle(p);
    if (l.local ? global != nullptr : local != nullptr) return nullptr;
    return l.local ? local : global;
  };
  auto check = [&](bool inner) {
    for (const Live& l : live) {
      BYTE* p = lock(l);
      if (p == nullptr) {
        EXPECT_EQ(l.size, 0u);
        continue;
      }
      EXPECT_EQ(handleOf(l, inner ? p + (l.size > 1 ? l.size - 1 : 0) : p), l.handle);
      unlock(l);
    }
  };
  for (int step = 0; step < 1500; ++step) {
    const std::uint32_t what = next(8);
    if (what < 3 || live.empty()) {
      const bool local = next(2) == 1;
      const bool fixed = next(3) == 0;
      const DWORD size = 1 + next(3000);
      const UINT flags = fixed ? GMEM_ZEROINIT : GMEM_MOVEABLE | GMEM_DISCARDABLE;
      void* h =
          local ? static_cast<void*>(LocalAlloc(flags, size)) : static_cast<void*>(GlobalAlloc(flags, size));
      ASSERT_NE(h, nullptr);
      live.push_back({h, local, fixed, size});
    } else {
      const std::size_t i = next(static_cast<std::uint32_t>(live.size()));
      Live& l = live[i];
      const bool discard = what == 5 && !l.fixed;
      const DWORD size = what == 3     ? 1 + next(40000)
                         : discard     ? 0
                         : l.size == 0 ? 1 + next(300)
                                       : 1 + l.size / 2;
      if (what < 6) {
        void* moved =
            l.local ? static_cast<void*>(LocalReAlloc(static_cast<HLOCAL>(l.handle), size, LMEM_MOVEABLE))
                    : static_cast<void*>(GlobalReAlloc(l.handle, size, GMEM_MOVEABLE));
        ASSERT_NE(moved, nullptr) << step;
        l.handle = moved;
        l.size = size;
      } else {
        if (l.local) {
          ASSERT_EQ(LocalFree(static_cast<HLOCAL>(l.handle)), nullptr);
        } else {
          ASSERT_EQ(GlobalFree(l.handle), nullptr);
        }
        live[i] = live.back();
        live.pop_back();
      }
    }
    if (step % 3 != 2) check(step % 3 == 1);
  }
  check(false);
  check(true);
  for (const Live& l : live) l.local ? LocalFree(static_cast<HLOCAL>(l.handle)) : GlobalFree(l.handle);
}

// A moveable object's handle is checked without the registry, against the record it names: a handle
// freed answers as no object even when its record serves a later object (of either kind), and so do
// values that differ from a live handle in any one bit or by a small offset, unless they are another
// live handle.
TEST(KernelMemory, PlatmemHandlesFreedOrForgedAreNoObjectWhateverTheirRecordServesNow) {
  struct Case {
    bool local;
    UINT flags;
    bool laterLocal;
  };
  const Case cases[] = {{false, GHND, false},
                        {false, GMEM_MOVEABLE, true},
                        {true, LHND, true},
                        {true, LMEM_MOVEABLE | LMEM_DISCARDABLE, false}};
  auto alloc = [](bool local, UINT flags, DWORD bytes) -> void* {
    return local ? static_cast<void*>(LocalAlloc(flags, bytes))
                 : static_cast<void*>(GlobalAlloc(flags, bytes));
  };
  auto isObject = [](void* h) {
    return GlobalFlags(h) != GMEM_INVALID_HANDLE || LocalFlags(static_cast<HLOCAL>(h)) != LMEM_INVALID_HANDLE;
  };
  auto answersAsNoObject = [](void* h) {
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(LocalLock(static_cast<HLOCAL>(h)), nullptr);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(LocalUnlock(static_cast<HLOCAL>(h)));
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFlags(h), GMEM_INVALID_HANDLE);
    EXPECT_EQ(LocalFlags(static_cast<HLOCAL>(h)), LMEM_INVALID_HANDLE);
    EXPECT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(LocalFree(static_cast<HLOCAL>(h)), h);
  };
  for (const Case& c : cases) {
    // Records freed last are served first: the later objects take the freed ones' records.
    std::vector<void*> freed(8);
    for (void*& h : freed) h = alloc(c.local, c.flags, 16);
    for (void* h : freed) c.local ? LocalFree(static_cast<HLOCAL>(h)) : GlobalFree(h);
    std::vector<void*> later;
    later.reserve(8);
    for (int i = 0; i < 8; ++i) {
      void* h = alloc(c.laterLocal, GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
      ASSERT_NE(h, nullptr);
      auto* p = static_cast<BYTE*>(c.laterLocal ? LocalLock(static_cast<HLOCAL>(h)) : GlobalLock(h));
      ASSERT_NE(p, nullptr);
      p[0] = static_cast<BYTE>(i + 1);
      later.push_back(h);
    }
    for (void* h : freed) answersAsNoObject(h);
    for (void* h : later) {
      for (int bit = 0; bit < 64; ++bit) {
        void* forged =
            reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(h) ^ (std::uintptr_t{1} << bit));
        if (std::find(later.begin(), later.end(), forged) == later.end()) answersAsNoObject(forged);
      }
      for (std::uintptr_t off :
           {std::uintptr_t{8}, std::uintptr_t{16}, std::uintptr_t{1024}, std::uintptr_t{1} << 20}) {
        void* forged = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(h) + off);
        if (std::find(later.begin(), later.end(), forged) == later.end()) answersAsNoObject(forged);
      }
    }
    // The later objects kept their bytes and their one lock each through all of that.
    for (std::size_t i = 0; i < later.size(); ++i) {
      void* h = later[i];
      ASSERT_TRUE(isObject(h));
      const UINT flags = c.laterLocal ? LocalFlags(static_cast<HLOCAL>(h)) : GlobalFlags(h);
      EXPECT_EQ(flags & GMEM_LOCKCOUNT, 1u);
      auto* p = static_cast<BYTE*>(c.laterLocal ? LocalLock(static_cast<HLOCAL>(h)) : GlobalLock(h));
      EXPECT_EQ(p[0], i + 1);
      c.laterLocal ? LocalFree(static_cast<HLOCAL>(h)) : GlobalFree(h);
    }
  }
}

// A fixed object made moveable answers to its new handle only; one made moveable and freed leaves
// neither handle behind.
TEST(KernelMemory, PlatmemAFixedObjectMadeMoveableAnswersToItsNewHandleOnly) {
  for (bool local : {false, true}) {
    void* fixed =
        local ? static_cast<void*>(LocalAlloc(LPTR, 24)) : static_cast<void*>(GlobalAlloc(GPTR, 24));
    ASSERT_NE(fixed, nullptr);
    static_cast<BYTE*>(fixed)[5] = 5;
    void* moveable =
        local ? static_cast<void*>(LocalReAlloc(static_cast<HLOCAL>(fixed), 0, LMEM_MODIFY | LMEM_MOVEABLE))
              : static_cast<void*>(GlobalReAlloc(fixed, 0, GMEM_MODIFY | GMEM_MOVEABLE));
    ASSERT_NE(moveable, nullptr);
    EXPECT_NE(moveable, fixed);
    if (local) {
      EXPECT_EQ(LocalFlags(static_cast<HLOCAL>(fixed)), LMEM_INVALID_HANDLE);
      EXPECT_EQ(LocalHandle(fixed), moveable);
      auto* p = static_cast<BYTE*>(LocalLock(static_cast<HLOCAL>(moveable)));
      EXPECT_EQ(p, fixed);
      EXPECT_EQ(LocalFlags(static_cast<HLOCAL>(moveable)) & LMEM_LOCKCOUNT, 1u);
      EXPECT_TRUE(LocalReAlloc(static_cast<HLOCAL>(moveable), 0, LMEM_MOVEABLE) == nullptr) << "locked";
      EXPECT_FALSE(LocalUnlock(static_cast<HLOCAL>(moveable)));
      EXPECT_EQ(LocalFree(static_cast<HLOCAL>(moveable)), nullptr);
      EXPECT_EQ(LocalFlags(static_cast<HLOCAL>(moveable)), LMEM_INVALID_HANDLE);
    } else {
      EXPECT_EQ(GlobalFlags(fixed), GMEM_INVALID_HANDLE);
      EXPECT_EQ(GlobalHandle(static_cast<BYTE*>(fixed) + 5), moveable);
      auto* p = static_cast<BYTE*>(GlobalLock(moveable));
      ASSERT_EQ(p, fixed);
      EXPECT_EQ(p[5], 5);
      EXPECT_EQ(GlobalFlags(moveable) & GMEM_LOCKCOUNT, 1u);
      EXPECT_EQ(GlobalDiscard(moveable), nullptr) << "locked";
      EXPECT_FALSE(GlobalUnlock(moveable));
      EXPECT_EQ(GlobalFree(moveable), nullptr);
      EXPECT_EQ(GlobalFlags(moveable), GMEM_INVALID_HANDLE);
    }
    EXPECT_EQ(local ? LocalFree(static_cast<HLOCAL>(fixed)) : GlobalFree(fixed), fixed);
  }
}

// An object's data is a block of the default pool that the heap keeps no record of: it counts among
// the live blocks and the default pool's blocks and bytes through every change, is no block to the
// heap's look-ups (so that a stray MemFreePtr cannot free it behind its object), and blocks given
// back serve later objects of every size (the edges of the kept classes, none kept and large ones,
// grown across them) as new ones: zero-filled when asked, never shared with a live object.
TEST(KernelMemory, PlatmemObjectsDataCountsAsTheDefaultPoolsAndServesLaterObjectsAsNew) {
  const std::size_t live = MemDebugLiveBlocks();
  MEM_POOL_INFO before{};
  ASSERT_TRUE(MemPoolInfo(MemDefaultPool(), nullptr, &before));
  struct Live {
    void* handle;
    bool local;
    bool fixed;
    DWORD size;
    BYTE mark;
  };
  std::vector<Live> objects;
  std::size_t bytes = 0;
  std::size_t blocks = 0;
  const DWORD sizes[] = {0, 1, 16, 17, 1024, 1025, 1100, 16384, 16385, 70000};
  auto lock = [](const Live& o) {
    return static_cast<BYTE*>(o.local ? LocalLock(static_cast<HLOCAL>(o.handle)) : GlobalLock(o.handle));
  };
  auto unlock = [](const Live& o) {
    o.local ? LocalUnlock(static_cast<HLOCAL>(o.handle)) : GlobalUnlock(o.handle);
  };
  auto counted = [&](int step) {
    EXPECT_EQ(MemDebugLiveBlocks(), live + blocks) << step;
    MEM_POOL_INFO info{};
    ASSERT_TRUE(MemPoolInfo(MemDefaultPool(), nullptr, &info));
    EXPECT_EQ(info.blockCount, before.blockCount + blocks) << step;
    EXPECT_EQ(info.totalSize, before.totalSize + bytes) << step;
  };
  auto intact = [&](const Live& o) {
    BYTE* p = lock(o);
    if (p == nullptr) return o.size == 0 && !o.fixed;
    bool same = true;
    for (DWORD i = 0; same && i < o.size; ++i) same = p[i] == o.mark;
    unlock(o);
    return same;
  };
  Draws next(52);
  for (int step = 0; step < 1200; ++step) {
    const std::uint32_t what = next(6);
    if (what < 3 || objects.empty()) {
      const bool local = next(2) == 1;
      const bool fixed = next(4) == 0;
      const DWORD size = sizes[next(std::size(sizes))];
      const UINT flags = (fixed ? GMEM_FIXED : GMEM_MOVEABLE) | GMEM_ZEROINIT;
      void* h =
          local ? static_cast<void*>(LocalAlloc(flags, size)) : static_cast<void*>(GlobalAlloc(flags, size));
      ASSERT_NE(h, nullptr);
      Live o{h, local, fixed, size, static_cast<BYTE>(1 + next(250))};
      BYTE* p = lock(o);
      if (size > 0 || fixed) {
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(AllZero(p, size)) << step;
        EXPECT_EQ(MemSizePtr(p), MEM_ERROR_RET);
        EXPECT_FALSE(MemPoolInfo(nullptr, p, nullptr));
        EXPECT_FALSE(MemFreePtr(p));
        std::memset(p, o.mark, size);
        unlock(o);
        ++blocks;
        bytes += size;
      }
      objects.push_back(o);
    } else {
      const std::size_t i = next(static_cast<std::uint32_t>(objects.size()));
      Live& o = objects[i];
      ASSERT_TRUE(intact(o)) << step;
      if (what == 3) {
        // Grown into another class (or none), the added bytes zero.
        const DWORD size = o.size + sizes[next(std::size(sizes))] + 1;
        void* moved = o.local
                          ? static_cast<void*>(LocalReAlloc(static_cast<HLOCAL>(o.handle), size,
                                                            LMEM_MOVEABLE | LMEM_ZEROINIT))
                          : static_cast<void*>(GlobalReAlloc(o.handle, size, GMEM_MOVEABLE | GMEM_ZEROINIT));
        ASSERT_NE(moved, nullptr);
        o.handle = moved;
        BYTE* p = lock(o);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(AllZero(p + o.size, size - o.size)) << step;
        std::memset(p + o.size, o.mark, size - o.size);
        unlock(o);
        if (o.size == 0 && !o.fixed) ++blocks;
        bytes += size - o.size;
        o.size = size;
      } else if (what == 4 && !o.fixed) {
        void* same = o.local
                         ? static_cast<void*>(LocalReAlloc(static_cast<HLOCAL>(o.handle), 0, LMEM_MOVEABLE))
                         : static_cast<void*>(GlobalReAlloc(o.handle, 0, GMEM_MOVEABLE));
        ASSERT_EQ(same, o.handle);
        if (o.size > 0) --blocks;
        bytes -= o.size;
        o.size = 0;
      } else {
        if (o.size > 0 || o.fixed) --blocks;
        bytes -= o.size;
        ASSERT_EQ(
            o.local ? static_cast<void*>(LocalFree(static_cast<HLOCAL>(o.handle))) : GlobalFree(o.handle),
            nullptr);
        objects[i] = objects.back();
        objects.pop_back();
      }
    }
    counted(step);
  }
  for (const Live& o : objects) {
    EXPECT_TRUE(intact(o));
    o.local ? LocalFree(static_cast<HLOCAL>(o.handle)) : GlobalFree(o.handle);
  }
  EXPECT_EQ(MemDebugLiveBlocks(), live);
}

// A handle of one kind is no object of the other: locking, unlocking, sizing and freeing it through
// the other kind's calls answer no object and leave it as it was, whether its record served the
// other kind before or not.
TEST(KernelMemory, PlatmemAHandleOfOneKindIsNoObjectOfTheOther) {
  for (int round = 0; round < 2; ++round) {
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, 40);
    HLOCAL local = LocalAlloc(LMEM_MOVEABLE, 40);
    ASSERT_NE(global, nullptr);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(GlobalLock(global), nullptr);
    ASSERT_NE(LocalLock(local), nullptr);
    EXPECT_EQ(LocalLock(static_cast<HLOCAL>(global)), nullptr);
    EXPECT_EQ(GlobalLock(static_cast<HGLOBAL>(local)), nullptr);
    EXPECT_FALSE(LocalUnlock(static_cast<HLOCAL>(global)));
    EXPECT_FALSE(GlobalUnlock(static_cast<HGLOBAL>(local)));
    EXPECT_EQ(LocalSize(static_cast<HLOCAL>(global)), 0u);
    EXPECT_EQ(GlobalSize(static_cast<HGLOBAL>(local)), 0u);
    EXPECT_EQ(LocalFree(static_cast<HLOCAL>(global)), global);
    EXPECT_EQ(GlobalFree(static_cast<HGLOBAL>(local)), local);
    // Each still has its one lock.
    EXPECT_EQ(GlobalFlags(global) & GMEM_LOCKCOUNT, 1u);
    EXPECT_EQ(LocalFlags(local) & LMEM_LOCKCOUNT, 1u);
    EXPECT_FALSE(GlobalUnlock(global));
    EXPECT_FALSE(LocalUnlock(local));
    // Freed in the order that has the next round's objects take the other kind's records.
    EXPECT_EQ(round == 0 ? GlobalFree(global) : LocalFree(local), nullptr);
    EXPECT_EQ(round == 0 ? LocalFree(local) : GlobalFree(global), nullptr);
  }
}

// A freed object's data is held back for the next object of its class: that object gets it as new
// data (zero-filled when asked, of its own size, found by its pointers, growing as any), under a
// handle the freed one's is not, and counted as the default pool's again. Data of no class goes
// back to the heap.
TEST(KernelMemory, PlatmemDataHeldBackFromAFreedObjectServesTheNextOfItsClassAsNew) {
  struct Case {
    UINT firstFlags;
    DWORD first;
    UINT secondFlags;
    DWORD second;
    bool held;
  };
  const Case cases[] = {
      {GMEM_MOVEABLE, 16, GHND, 1, true},
      {GMEM_MOVEABLE, 1, GHND, 16, true},
      {GMEM_FIXED, 0, GPTR, 0, true},
      {GMEM_MOVEABLE, 100, GHND, 97, true},
      {GMEM_FIXED, 1024, GHND, 1009, true},
      {GMEM_MOVEABLE, 1025, GPTR, 1280, true},
      {GMEM_MOVEABLE, 16384, GHND, 16129, true},
      {GMEM_MOVEABLE, 16385, GHND, 16385, false},
      {GMEM_MOVEABLE, 70000, GMEM_MOVEABLE, 70000, false},
  };
  const MemHeldBack& held = MemOwnedHeldBack();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
    const std::size_t live = MemDebugLiveBlocks();
    MEM_POOL_INFO before{};
    ASSERT_TRUE(MemPoolInfo(MemDefaultPool(), nullptr, &before));
    const DWORD objects = GlobalDebugObjectCount();

    HGLOBAL first = GlobalAlloc(c.firstFlags, c.first);
    auto* data = static_cast<BYTE*>(GlobalLock(first));
    ASSERT_NE(data, nullptr);
    std::memset(data, 0xCD, c.first);
    GlobalUnlock(first);
    const std::size_t heldBefore = held.blocks.load();
    ASSERT_EQ(GlobalFree(first), nullptr);
    // Held back, unless what is held back is at its bound (which the objects of tests run before
    // in the same process may have reached).
    const bool wasHeld = held.blocks.load() == heldBefore + 1;
    if (!c.held) {
      EXPECT_EQ(held.blocks.load(), heldBefore);
    }
    EXPECT_EQ(MemDebugLiveBlocks(), live);
    MEM_POOL_INFO info{};
    ASSERT_TRUE(MemPoolInfo(MemDefaultPool(), nullptr, &info));
    EXPECT_EQ(info.totalSize, before.totalSize);
    EXPECT_EQ(GlobalDebugObjectCount(), objects);
    // Held back, the data is no object's.
    EXPECT_EQ(GlobalHandle(data), nullptr);

    HGLOBAL second = GlobalAlloc(c.secondFlags, c.second);
    ASSERT_NE(second, nullptr);
    if (wasHeld) {
      EXPECT_EQ(held.blocks.load(), heldBefore);
    }
    auto* p = static_cast<BYTE*>(GlobalLock(second));
    ASSERT_NE(p, nullptr);
    if (wasHeld) {
      EXPECT_EQ(p, data);
    }
    EXPECT_EQ(GlobalSize(second), c.second);
    if (c.secondFlags & GMEM_ZEROINIT) {
      EXPECT_TRUE(AllZero(p, c.second));
    }
    EXPECT_EQ(GlobalHandle(p + (c.second ? c.second - 1 : 0)), second);
    EXPECT_EQ(MemDebugLiveBlocks(), live + 1);
    ASSERT_TRUE(MemPoolInfo(MemDefaultPool(), nullptr, &info));
    EXPECT_EQ(info.totalSize, before.totalSize + c.second);
    if (c.firstFlags & GMEM_MOVEABLE) {
      // The freed handle names nothing, though its record and data serve the new object.
      EXPECT_NE(second, first);
      EXPECT_EQ(GlobalLock(first), nullptr);
      EXPECT_EQ(GlobalSize(first), 0u);
      EXPECT_EQ(GlobalFree(first), first);
    }
    std::memset(p, 0x3C, c.second);
    GlobalUnlock(second);

    // Grown, it keeps its bytes and zero-fills the new ones; freed, everything is as it was.
    HGLOBAL grown = GlobalReAlloc(second, c.second + 3000, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(grown, nullptr);
    p = static_cast<BYTE*>(GlobalLock(grown));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(std::all_of(p, p + c.second, [](BYTE b) { return b == 0x3C; }));
    EXPECT_TRUE(AllZero(p + c.second, 3000));
    GlobalUnlock(grown);
    ASSERT_TRUE(MemPoolInfo(MemDefaultPool(), nullptr, &info));
    EXPECT_EQ(info.totalSize, before.totalSize + c.second + 3000);
    EXPECT_EQ(GlobalFree(grown), nullptr);
    EXPECT_EQ(MemDebugLiveBlocks(), live);
    ASSERT_TRUE(MemPoolInfo(MemDefaultPool(), nullptr, &info));
    EXPECT_EQ(info.totalSize, before.totalSize);
    EXPECT_EQ(GlobalDebugObjectCount(), objects);
  }
}

// A moveable object made of data held back answers for its own flags, size, lock count and bytes
// alone, whatever the freed object it came from was: locked when freed, of other flags, looked up
// by a pointer or not.
TEST(KernelMemory, PlatmemAnObjectOfHeldBackDataAnswersForItselfAlone) {
  struct Case {
    UINT firstFlags;
    UINT secondFlags;
    bool lockedAtFree;
    bool lookedUp;  // its data was found by a pointer before the free
  };
  const Case cases[] = {
      {GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_SHARE, GMEM_MOVEABLE, true, false},
      {GMEM_MOVEABLE, GHND | GMEM_DISCARDABLE, false, true},
      {GHND, GMEM_MOVEABLE | GMEM_SHARE, true, true},
      {GMEM_MOVEABLE | GMEM_SHARE, GHND, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstFlags << " then " << c.secondFlags << ", locked "
                                    << c.lockedAtFree << ", looked up " << c.lookedUp);
    const std::size_t live = MemDebugLiveBlocks();
    const DWORD objects = GlobalDebugObjectCount();
    HGLOBAL first = GlobalAlloc(c.firstFlags, 200);
    ASSERT_NE(first, nullptr);
    auto* data = static_cast<BYTE*>(GlobalLock(first));
    ASSERT_NE(data, nullptr);
    GlobalLock(first);
    std::memset(data, 0xEE, 200);
    if (c.lookedUp) {
      ASSERT_EQ(GlobalHandle(data + 150), first);
    }
    if (!c.lockedAtFree) {
      GlobalUnlock(first);
      GlobalUnlock(first);
    }
    ASSERT_EQ(GlobalFree(first), nullptr);
    EXPECT_EQ(GlobalHandle(data + 150), nullptr);
    EXPECT_EQ(GlobalDebugObjectCount(), objects);

    HGLOBAL second = GlobalAlloc(c.secondFlags, 190);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    UINT expected = 0;
    if (c.secondFlags & GMEM_DISCARDABLE) expected |= GMEM_DISCARDABLE;
    if (c.secondFlags & GMEM_SHARE) expected |= GMEM_DDESHARE;
    EXPECT_EQ(GlobalFlags(second), expected);
    EXPECT_EQ(GlobalSize(second), 190u);
    EXPECT_FALSE(GlobalUnlock(second));
    auto* p = static_cast<BYTE*>(GlobalLock(second));
    ASSERT_NE(p, nullptr);
    if (c.secondFlags & GMEM_ZEROINIT) {
      EXPECT_TRUE(AllZero(p, 190));
    }
    EXPECT_EQ(GlobalFlags(second) & GMEM_LOCKCOUNT, 1u);
    EXPECT_EQ(GlobalHandle(p + 189), second);
    EXPECT_EQ(GlobalLock(first), nullptr);
    EXPECT_FALSE(GlobalUnlock(first));
    EXPECT_EQ(MemDebugLiveBlocks(), live + 1);
    EXPECT_EQ(GlobalDebugObjectCount(), objects + 1);
    EXPECT_FALSE(GlobalUnlock(second));
    ASSERT_EQ(GlobalFree(second), nullptr);
    EXPECT_EQ(GlobalHandle(p + 189), nullptr);
    EXPECT_EQ(MemDebugLiveBlocks(), live);
    EXPECT_EQ(GlobalDebugObjectCount(), objects);
  }
}

// Data held back does not get past the failure hook: an object of its class is refused as any
// other, and counted against the hook when it is let through.
TEST(KernelMemory, PlatmemTheFailureHookRefusesObjectsThatDataHeldBackWouldServe) {
  MemDebugFailureGuard off;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 300);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(GlobalFree(h), nullptr);
  const std::size_t live = MemDebugLiveBlocks();
  const DWORD objects = GlobalDebugObjectCount();
  const std::size_t held = MemOwnedHeldBack().blocks.load();
  ASSERT_GT(held, 0u);

  MemDebugFailAfter(0);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 300), nullptr);
  EXPECT_EQ(LocalAlloc(LMEM_FIXED, 290), nullptr);
  EXPECT_EQ(MemDebugLiveBlocks(), live);
  EXPECT_EQ(GlobalDebugObjectCount(), objects);
  EXPECT_EQ(MemOwnedHeldBack().blocks.load(), held);

  MemDebugFailAfter(1);
  HGLOBAL let = GlobalAlloc(GMEM_MOVEABLE, 300);
  EXPECT_NE(let, nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 300), nullptr);
  MemDebugFailAfter(-1);
  HGLOBAL after = GlobalAlloc(GMEM_MOVEABLE, 300);
  EXPECT_NE(after, nullptr);
  GlobalFree(let);
  GlobalFree(after);
  EXPECT_EQ(MemDebugLiveBlocks(), live);
}

// What is held back is bounded: freeing many large objects at once gives most of their data back
// to the heap, and every count comes back.
TEST(KernelMemory, PlatmemDataHeldBackIsBounded) {
  const std::size_t live = MemDebugLiveBlocks();
  const std::size_t held = MemOwnedHeldBack().blocks.load();
  std::vector<HGLOBAL> objects(200);
  for (HGLOBAL& h : objects) h = GlobalAlloc(GMEM_MOVEABLE, 16000);
  for (HGLOBAL h : objects) ASSERT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(MemDebugLiveBlocks(), live);
  EXPECT_LE((MemOwnedHeldBack().blocks.load() - held) * MemOwnedRoom(MemOwnedClass(16000)),
            std::size_t{1024} * 1024);
}

// The registry is one for the process: objects made, locked, grown, found and freed by several
// threads at once each keep their own bytes and handles, and nothing is left behind.
TEST(KernelMemory, Docplat2ObjectsOfSeveralThreadsAtOnceStayTheirOwn) {
  const DWORD before = GlobalDebugObjectCount();
  constexpr int kThreads = 4;
  constexpr int kSteps = 3000;
  std::vector<int> faults(kThreads, 0);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &faults] {
      Draws next(100 + static_cast<std::uint32_t>(t));
      std::vector<HGLOBAL> mine;
      const BYTE mark = static_cast<BYTE>(0x11 * (t + 1));
      auto owned = [&](HGLOBAL h) {
        const DWORD size = GlobalSize(h);
        auto* p = static_cast<BYTE*>(GlobalLock(h));
        bool ok = p != nullptr && GlobalHandle(p + size / 2) == h;
        for (DWORD i = 0; ok && i < size; ++i) ok = p[i] == mark;
        if (p != nullptr) GlobalUnlock(h);
        return ok;
      };
      for (int step = 0; step < kSteps; ++step) {
        const std::uint32_t what = next(4);
        if (what < 2 || mine.empty()) {
          const DWORD size = 1 + next(700);
          HGLOBAL h = GlobalAlloc(next(2) == 0 ? GMEM_MOVEABLE : GMEM_FIXED, size);
          auto* p = h != nullptr ? static_cast<BYTE*>(GlobalLock(h)) : nullptr;
          if (p == nullptr) {
            ++faults[t];
            continue;
          }
          std::memset(p, mark, size);
          GlobalUnlock(h);
          mine.push_back(h);
          continue;
        }
        const std::size_t i = next(static_cast<std::uint32_t>(mine.size()));
        if (!owned(mine[i])) ++faults[t];
        if (what == 2) {
          const DWORD old = GlobalSize(mine[i]);
          HGLOBAL moved = GlobalReAlloc(mine[i], old + 1 + next(900), GMEM_MOVEABLE);
          if (moved == nullptr) {
            ++faults[t];
            continue;
          }
          auto* p = static_cast<BYTE*>(GlobalLock(moved));
          std::memset(p + old, mark, GlobalSize(moved) - old);
          GlobalUnlock(moved);
          mine[i] = moved;
        } else {
          if (GlobalFree(mine[i]) != nullptr) ++faults[t];
          mine[i] = mine.back();
          mine.pop_back();
        }
      }
      for (HGLOBAL h : mine) {
        if (!owned(h) || GlobalFree(h) != nullptr) ++faults[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
  EXPECT_EQ(GlobalDebugObjectCount(), before);
}

}  // namespace

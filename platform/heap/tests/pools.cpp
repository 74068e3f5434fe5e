// Pools and blocks: sizes, zero fill, which pool holds a pointer, freeing a pool with its blocks,
// refused allocations leaving everything as it was, and pointers that belong to no pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "heap.h"
#include "ownedblocks.h"
#include "platform/heap/tests/heap_testing.h"

namespace {

using heap_testing::AllZero;

TEST(HeapPools, BlocksKnowTheirPoolAndSize) {
  MEM_POOL a = MemPoolInit(MEM_POOL_DEFAULT);
  MEM_POOL b = MemPoolInit(MEM_POOL_SHARED);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  void* pa = MemAllocPtr(a, 40, MEM_ZEROINIT);
  void* pb = MemAllocPtr(b, 0, 0);
  ASSERT_NE(pa, nullptr);
  ASSERT_NE(pb, nullptr);
  EXPECT_TRUE(AllZero(pa, 40));
  EXPECT_EQ(MemSizePtr(pa), 40u);
  EXPECT_EQ(MemSizePtr(pb), 0u);

  MEM_POOL_INFO info{};
  ASSERT_TRUE(MemPoolInfo(nullptr, pa, &info));
  EXPECT_EQ(info.pool, a);
  EXPECT_EQ(info.blockCount, 1u);
  EXPECT_EQ(info.totalSize, 40u);
  ASSERT_TRUE(MemPoolInfo(nullptr, pb, &info));
  EXPECT_EQ(info.pool, b);
  EXPECT_EQ(info.flags, MEM_POOL_SHARED);
  EXPECT_TRUE(MemPoolInfo(a, pa, nullptr));
  EXPECT_FALSE(MemPoolInfo(b, pa, nullptr));
  EXPECT_TRUE(MemPoolInfo(a, nullptr, &info));
  EXPECT_EQ(info.pool, a);

  EXPECT_TRUE(MemPoolFree(a));
  EXPECT_TRUE(MemPoolFree(b));
}

TEST(HeapPools, FreeingAPoolFreesItsBlocks) {
  const std::size_t before = MemDebugLiveBlocks();
  MEM_POOL pool = MemPoolInit(0);
  ASSERT_NE(pool, nullptr);
  void* blocks[5];
  for (void*& p : blocks) p = MemAllocPtr(pool, 100, 0);
  EXPECT_EQ(MemPoolCount(pool), 5u);
  EXPECT_EQ(MemDebugLiveBlocks(), before + 5);
  EXPECT_TRUE(MemPoolFree(pool));
  EXPECT_EQ(MemDebugLiveBlocks(), before);
  // Everything about the dead pool and its blocks now answers failure.
  EXPECT_EQ(MemSizePtr(blocks[0]), MEM_ERROR_RET);
  EXPECT_FALSE(MemFreePtr(blocks[1]));
  EXPECT_FALSE(MemPoolInfo(nullptr, blocks[2], nullptr));
  EXPECT_FALSE(MemPoolFree(pool));
  EXPECT_EQ(MemAllocPtr(pool, 4, 0), nullptr);
  EXPECT_EQ(MemPoolCount(pool), 0u);
}

TEST(HeapPools, PointersFromNoPoolAnswerFailure) {
  int onStack = 0;
  static char global[16];
  void* freed = MemAllocPtr(MemDefaultPool(), 8, 0);
  ASSERT_TRUE(MemFreePtr(freed));
  const void* strangers[] = {&onStack, global, global + 3, freed, nullptr};
  for (const void* p : strangers) {
    MEM_POOL_INFO info{};
    info.pool = reinterpret_cast<MEM_POOL>(1);
    EXPECT_FALSE(MemPoolInfo(nullptr, p, &info));
    EXPECT_EQ(info.pool, reinterpret_cast<MEM_POOL>(1)) << "info written for a stranger";
    EXPECT_EQ(MemSizePtr(p), MEM_ERROR_RET);
    EXPECT_FALSE(MemFreePtr(const_cast<void*>(p)));
    EXPECT_EQ(MemReAllocPtr(const_cast<void*>(p), 10, 0), nullptr);
  }
  EXPECT_FALSE(MemPoolFree(MemDefaultPool()));  // the default pool lives as long as the program
}

TEST(HeapPools, ReallocationKeepsContentsAndZeroFillsTheGrowth) {
  MEM_POOL pool = MemPoolInit(0);
  auto* p = static_cast<BYTE*>(MemAllocPtr(pool, 10, 0));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5A, 10);
  p = static_cast<BYTE*>(MemReAllocPtr(p, 5000, MEM_ZEROINIT));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MemSizePtr(p), 5000u);
  EXPECT_EQ(p[9], 0x5A);
  EXPECT_TRUE(AllZero(p + 10, 4990));
  p = static_cast<BYTE*>(MemReAllocPtr(p, 3, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MemSizePtr(p), 3u);
  EXPECT_EQ(p[2], 0x5A);
  MEM_POOL_INFO info{};
  ASSERT_TRUE(MemPoolInfo(nullptr, p, &info));
  EXPECT_EQ(info.pool, pool);
  EXPECT_EQ(MemPoolCount(pool), 1u);
  MemPoolFree(pool);
}

// Blocks given back are served again to later requests, zero-filled when asked, of their size and
// pool, counted only while live; sizes at the edges of the kept range and reallocated blocks too.
TEST(HeapPools, BlocksGivenBackServeLaterRequestsAsNewOnes) {
  MEM_POOL pool = MemPoolInit(MEM_POOL_DEFAULT);
  ASSERT_NE(pool, nullptr);
  const std::size_t live = MemDebugLiveBlocks();
  const std::size_t sizes[] = {1024, 1025, 3520, 3600, 16384, 16385, 40000};
  for (int round = 0; round < 3; ++round) {
    std::vector<void*> blocks;
    for (std::size_t size : sizes) {
      for (int i = 0; i < 40; ++i) {
        void* p = MemAllocPtr(round == 1 ? MemDefaultPool() : pool, size, i % 2 ? MEM_ZEROINIT : 0);
        ASSERT_NE(p, nullptr);
        if (i % 2) {
          EXPECT_TRUE(AllZero(p, size)) << size << " " << round;
        }
        EXPECT_EQ(MemSizePtr(p), size);
        std::memset(p, 0xAB, size);
        blocks.push_back(p);
      }
    }
    EXPECT_EQ(MemDebugLiveBlocks(), live + blocks.size());
    // Some grown or shrunk first: they are given back at their new size.
    for (std::size_t i = 0; i < blocks.size(); i += 7) {
      const std::size_t old = MemSizePtr(blocks[i]);
      const std::size_t size = i % 2 ? old + 700 : old - 500;
      void* moved = MemReAllocPtr(blocks[i], size, MEM_ZEROINIT);
      ASSERT_NE(moved, nullptr);
      EXPECT_EQ(MemSizePtr(moved), size);
      blocks[i] = moved;
    }
    for (void* p : blocks) EXPECT_TRUE(MemFreePtr(p));
    EXPECT_EQ(MemDebugLiveBlocks(), live);
  }
  EXPECT_TRUE(MemPoolFree(pool));
}

// The blocks a pool is freed with are kept for their classes as blocks given back one by one are:
// the next pool's requests of those sizes take them, as new (zero-filled when asked), and nothing
// is counted live between.
TEST(HeapPools, PlatmemBlocksOfAFreedPoolServeTheNextPoolsRequestsAsNew) {
  const std::size_t live = MemDebugLiveBlocks();
  const std::size_t sizes[] = {0, 16, 300, 1024, 1025, 4000, 16384, 20000};
  MEM_POOL first = MemPoolInit(MEM_POOL_DEFAULT);
  ASSERT_NE(first, nullptr);
  std::set<void*> freed;
  for (std::size_t size : sizes) {
    void* p = MemAllocPtr(first, size, 0);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x5A, size);
    freed.insert(p);
  }
  ASSERT_TRUE(MemPoolFree(first));
  EXPECT_EQ(MemDebugLiveBlocks(), live);

  MEM_POOL second = MemPoolInit(MEM_POOL_DEFAULT);
  ASSERT_NE(second, nullptr);
  std::size_t taken = 0;
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    auto* p = static_cast<BYTE*>(MemAllocPtr(second, size, MEM_ZEROINIT));
    ASSERT_NE(p, nullptr);
    if (size <= kOwnedLargest) {
      taken += freed.count(p);
    }
    EXPECT_TRUE(AllZero(p, size));
    EXPECT_EQ(MemSizePtr(p), size);
    MEM_POOL_INFO info{};
    ASSERT_TRUE(MemPoolInfo(nullptr, p, &info));
    EXPECT_EQ(info.pool, second);
  }
  // Every size of a class found a block of the freed pool (unless what is kept was at its bound).
  EXPECT_EQ(taken, std::size(sizes) - 1);
  EXPECT_EQ(MemDebugLiveBlocks(), live + std::size(sizes));
  ASSERT_TRUE(MemPoolFree(second));
  EXPECT_EQ(MemDebugLiveBlocks(), live);
}

TEST(HeapPools, TheFailureHookCoversEveryAllocatingEntry) {
  MemDebugFailureGuard off;
  MEM_POOL pool = MemPoolInit(0);
  void* block = MemAllocPtr(pool, 16, 0);
  std::memset(block, 7, 16);
  const std::size_t before = MemDebugLiveBlocks();

  MemDebugFailAfter(0);
  EXPECT_EQ(MemPoolInit(0), nullptr);
  EXPECT_EQ(MemAllocPtr(pool, 1, 0), nullptr);
  EXPECT_EQ(MemReAllocPtr(block, 1000, 0), nullptr);
  EXPECT_EQ(MemMalloc(1), nullptr);
  EXPECT_EQ(MemCalloc(2, 3), nullptr);
  EXPECT_EQ(MemRealloc(nullptr, 3), nullptr);
  EXPECT_EQ(MemDebugLiveBlocks(), before);
  // The refused reallocation left the block as it was.
  EXPECT_EQ(MemSizePtr(block), 16u);
  EXPECT_EQ(static_cast<BYTE*>(block)[15], 7);
  // Freeing still works while allocation is refused.
  EXPECT_TRUE(MemFreePtr(block));

  MemDebugFailAfter(2);
  void* first = MemMalloc(1);
  void* second = MemMalloc(1);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(MemMalloc(1), nullptr);
  EXPECT_EQ(MemMalloc(1), nullptr) << "stays refused until turned off";
  MemDebugFailAfter(-1);
  void* third = MemMalloc(1);
  EXPECT_NE(third, nullptr);
  for (void* p : {first, second, third}) MemFree(p);
  MemPoolFree(pool);
}

TEST(HeapPools, DefaultPoolEntries) {
  MEM_POOL def = MemDefaultPool();
  EXPECT_EQ(MemDefaultPool(), def);
  auto* c = static_cast<BYTE*>(MemCalloc(4, 25));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(AllZero(c, 100));
  MEM_POOL_INFO info{};
  ASSERT_TRUE(MemPoolInfo(nullptr, c, &info));
  EXPECT_EQ(info.pool, def);
  c = static_cast<BYTE*>(MemRealloc(c, 200));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(MemSizePtr(c), 200u);
  MemFree(c);
  MemFree(nullptr);
  EXPECT_EQ(MemCalloc(static_cast<std::size_t>(-1) / 2, 4), nullptr);  // the product overflows
}

TEST(HeapPools, SetUpCalls) {
  EXPECT_TRUE(MemRegisterTask());
  for (int level : {2, 3, 4}) {
    EXPECT_TRUE(MemSetSafetyLevel(level));
    EXPECT_EQ(MemGetSafetyLevel(), level);
  }
  EXPECT_FALSE(MemSetSafetyLevel(1));
  EXPECT_FALSE(MemSetSafetyLevel(5));
  EXPECT_EQ(MemGetSafetyLevel(), 4);
  MemSetSafetyLevel(3);
  EXPECT_TRUE(MemPoolShrink(nullptr));
  EXPECT_TRUE(MemPoolShrink(MemDefaultPool()));
  EXPECT_TRUE(MemUnregisterTask());
}

TEST(HeapPools, LeakReportNamesTheAllocatingSource) {
  MEM_POOL pool = MemPoolInit(0);
  MemAllocPtr(pool, 3, 0);
  MemAllocPtr(pool, 4, 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MemReportLeaks(pool), 2u);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("pools.cpp"), std::string::npos) << report;
  MemPoolFree(pool);
}

// The default pool's blocks are found through the registry of every block, a made pool's through
// its own table too: through the same allocations, growths that move, shrinks and frees, both
// count their blocks and bytes alike, every block names its pool, and freeing the made pool takes
// none of the default pool's.
TEST(HeapPools, DocplatTheDefaultPoolKnowsItsBlocksAsAMadePoolDoes) {
  MEM_POOL made = MemPoolInit(0);
  ASSERT_NE(made, nullptr);
  MEM_POOL pools[2] = {MemDefaultPool(), made};
  MEM_POOL_INFO info{};
  ASSERT_TRUE(MemPoolInfo(pools[0], nullptr, &info));
  const std::size_t defaultCount = info.blockCount;
  const std::size_t defaultBytes = info.totalSize;
  ASSERT_EQ(MemPoolCount(pools[0]), defaultCount);
  std::map<void*, std::size_t> live[2];
  auto check = [&](int step) {
    for (int k = 0; k < 2; ++k) {
      std::size_t bytes = 0;
      for (const auto& [block, size] : live[k]) {
        bytes += size;
        MEM_POOL_INFO of{};
        ASSERT_TRUE(MemPoolInfo(nullptr, block, &of)) << step;
        ASSERT_EQ(of.pool, pools[k]) << step;
        ASSERT_EQ(MemSizePtr(block), size) << step;
      }
      const std::size_t wantCount = live[k].size() + (k == 0 ? defaultCount : 0);
      ASSERT_EQ(MemPoolCount(pools[k]), wantCount) << step << " pool " << k;
      ASSERT_TRUE(MemPoolInfo(pools[k], nullptr, &info)) << step;
      ASSERT_EQ(info.blockCount, wantCount) << step << " pool " << k;
      ASSERT_EQ(info.totalSize, bytes + (k == 0 ? defaultBytes : 0)) << step << " pool " << k;
    }
  };
  const std::size_t sizes[] = {0, 1, 24, 1024, 1025, 3500, 16384, 16385, 70000};
  std::mt19937 random(36);
  for (int step = 0; step < 600; ++step) {
    const int k = static_cast<int>(random() % 2);
    const std::size_t size = sizes[random() % std::size(sizes)];
    const unsigned action = random() % 4;
    if (live[k].empty() || action == 0) {
      void* block = MemAllocPtr(pools[k], size, step % 2 ? MEM_ZEROINIT : 0);
      ASSERT_NE(block, nullptr);
      live[k][block] = size;
    } else {
      auto it = std::next(live[k].begin(), static_cast<long>(random() % live[k].size()));
      void* block = it->first;
      live[k].erase(it);
      if (action == 1) {
        ASSERT_TRUE(MemFreePtr(block));
      } else {
        void* moved = MemReAllocPtr(block, size, 0);
        ASSERT_NE(moved, nullptr);
        live[k][moved] = size;
      }
    }
    if (step % 25 == 0) check(step);
  }
  check(-1);
  // A refused allocation enters its block in neither.
  MemDebugFailAfter(0);
  EXPECT_EQ(MemAllocPtr(pools[0], 40, 0), nullptr);
  MemDebugFailAfter(-1);
  check(-2);
  ASSERT_TRUE(MemPoolFree(made));
  for (const auto& [block, size] : live[0]) EXPECT_EQ(MemSizePtr(block), size);
  for (const auto& [block, size] : live[1]) EXPECT_EQ(MemSizePtr(block), MEM_ERROR_RET);
  for (const auto& [block, size] : live[0]) EXPECT_TRUE(MemFreePtr(block));
  EXPECT_EQ(MemPoolCount(pools[0]), defaultCount);
}

// A pool made after others were freed (which may hand it their emptied tables) holds only its own
// blocks, however many the freed pools held, and frees only those.
TEST(HeapPools, DocplatAPoolMadeAfterFreedOnesHoldsOnlyItsOwnBlocks) {
  const std::size_t live = MemDebugLiveBlocks();
  const std::size_t counts[] = {300, 3, 0, 5000, 40, 1};
  std::vector<void*> before;
  for (std::size_t round = 0; round < std::size(counts); ++round) {
    MEM_POOL pool = MemPoolInit(0);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(MemPoolCount(pool), 0u) << round;
    MEM_POOL_INFO info{};
    ASSERT_TRUE(MemPoolInfo(pool, nullptr, &info));
    EXPECT_EQ(info.blockCount, 0u) << round;
    EXPECT_EQ(info.totalSize, 0u) << round;
    for (void* old : before) EXPECT_FALSE(MemPoolInfo(pool, old, nullptr)) << round;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < counts[round]; ++i) {
      blocks.push_back(MemAllocPtr(pool, 8 + i % 50, 0));
      ASSERT_NE(blocks.back(), nullptr);
    }
    EXPECT_EQ(MemPoolCount(pool), counts[round]) << round;
    for (void* block : blocks) {
      ASSERT_TRUE(MemPoolInfo(nullptr, block, &info));
      EXPECT_EQ(info.pool, pool);
    }
    EXPECT_EQ(MemDebugLiveBlocks(), live + counts[round]) << round;
    ASSERT_TRUE(MemPoolFree(pool));
    EXPECT_EQ(MemDebugLiveBlocks(), live) << round;
    before = blocks;
  }
}

// Small blocks given back are kept too: served again at every small size (none, one byte, the
// edges of the 16-byte classes), zero-filled when asked, of their own size and pool, counted only
// while live, grown out of their class and freed with their pool.
TEST(HeapPools, DocplatSmallBlocksGivenBackServeLaterRequestsAsNewOnes) {
  MEM_POOL pool = MemPoolInit(0);
  ASSERT_NE(pool, nullptr);
  const std::size_t live = MemDebugLiveBlocks();
  const std::size_t sizes[] = {0, 1, 15, 16, 17, 31, 32, 33, 500, 1023, 1024};
  for (int round = 0; round < 4; ++round) {
    std::vector<std::pair<void*, std::size_t>> blocks;
    for (std::size_t size : sizes) {
      for (int i = 0; i < 80; ++i) {
        MEM_POOL from = (round + i) % 2 ? MemDefaultPool() : pool;
        void* p = MemAllocPtr(from, size, i % 2 ? MEM_ZEROINIT : 0);
        ASSERT_NE(p, nullptr);
        if (i % 2) {
          EXPECT_TRUE(AllZero(p, size)) << size << " " << round;
        }
        EXPECT_EQ(MemSizePtr(p), size);
        MEM_POOL_INFO info{};
        ASSERT_TRUE(MemPoolInfo(nullptr, p, &info));
        EXPECT_EQ(info.pool, from);
        std::memset(p, 0xCD, size);
        blocks.emplace_back(p, size);
      }
    }
    EXPECT_EQ(MemDebugLiveBlocks(), live + blocks.size());
    for (std::size_t i = 0; i < blocks.size(); i += 5) {
      const std::size_t size = blocks[i].second * 3 + 40;
      void* moved = MemReAllocPtr(blocks[i].first, size, MEM_ZEROINIT);
      ASSERT_NE(moved, nullptr);
      EXPECT_EQ(MemSizePtr(moved), size);
      EXPECT_TRUE(AllZero(static_cast<BYTE*>(moved) + blocks[i].second, size - blocks[i].second));
      blocks[i] = {moved, size};
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (i % 3 != 0) {
        EXPECT_TRUE(MemFreePtr(blocks[i].first));
      }
    }
    // The rest go with the pool or one by one.
    for (std::size_t i = 0; i < blocks.size(); i += 3) {
      MEM_POOL_INFO info{};
      ASSERT_TRUE(MemPoolInfo(nullptr, blocks[i].first, &info));
      if (info.pool != pool) {
        EXPECT_TRUE(MemFreePtr(blocks[i].first));
      }
    }
    ASSERT_TRUE(MemPoolFree(pool));
    EXPECT_EQ(MemDebugLiveBlocks(), live) << round;
    pool = MemPoolInit(0);
    ASSERT_NE(pool, nullptr);
  }
  EXPECT_TRUE(MemPoolFree(pool));
}

// Blocks of several pools live at once, made in turns, are each known with their own pool and size
// whichever pools were made before or after theirs and whichever of those are freed between: freed
// one by one, grown, or with their pool, in an order that is not the pools' order of making.
TEST(HeapPools, PlatmemBlocksOfManyLivePoolsAreKnownWhicheverPoolsGoBetween) {
  const std::size_t live = MemDebugLiveBlocks();
  constexpr int kPools = 6;
  struct Block {
    void* p;
    std::size_t size;
  };
  std::vector<MEM_POOL> pools;
  std::vector<std::vector<Block>> blocks(kPools + 1);  // the last: the default pool's
  for (int i = 0; i < kPools; ++i) {
    pools.push_back(MemPoolInit(0));
    ASSERT_NE(pools.back(), nullptr);
  }
  auto poolOf = [&](int i) { return i == kPools ? MemDefaultPool() : pools[i]; };
  for (int n = 0; n < 40; ++n) {
    for (int i = 0; i <= kPools; ++i) {
      const std::size_t size = 8 + static_cast<std::size_t>(n * 7 + i * 13);
      void* p = MemAllocPtr(poolOf(i), size, 0);
      ASSERT_NE(p, nullptr);
      std::memset(p, 0x40 + i, size);
      blocks[i].push_back({p, size});
    }
  }
  auto check = [&](int i, const char* when) {
    for (const Block& b : blocks[i]) {
      ASSERT_EQ(MemSizePtr(b.p), b.size) << when << " pool " << i;
      MEM_POOL_INFO info{};
      ASSERT_TRUE(MemPoolInfo(nullptr, b.p, &info)) << when << " pool " << i;
      EXPECT_EQ(info.pool, poolOf(i)) << when << " pool " << i;
      EXPECT_EQ(static_cast<const BYTE*>(b.p)[b.size - 1], 0x40 + i) << when << " pool " << i;
    }
    if (i < kPools) {
      EXPECT_EQ(MemPoolCount(pools[i]), blocks[i].size()) << when << " pool " << i;
    }
  };
  for (int i = 0; i <= kPools; ++i) check(i, "made");
  EXPECT_EQ(MemDebugLiveBlocks(), live + std::size_t{kPools + 1} * 40);
  // Every other block of each pool grown (and so perhaps moved) or freed.
  for (int i = 0; i <= kPools; ++i) {
    std::vector<Block> kept;
    for (std::size_t k = 0; k < blocks[i].size(); ++k) {
      Block b = blocks[i][k];
      if (k % 2 == 0) {
        ASSERT_TRUE(MemFreePtr(b.p));
        continue;
      }
      void* moved = MemReAllocPtr(b.p, b.size + 3000, 0);
      ASSERT_NE(moved, nullptr);
      std::memset(moved, 0x40 + i, b.size + 3000);
      kept.push_back({moved, b.size + 3000});
    }
    blocks[i] = kept;
  }
  for (int i = 0; i <= kPools; ++i) check(i, "grown");
  // Pools freed in an order of their own; the rest keep theirs.
  std::vector<bool> gone(kPools, false);
  for (const int i : {2, 0, 5, 3}) {
    const std::size_t before = MemDebugLiveBlocks();
    ASSERT_TRUE(MemPoolFree(pools[i]));
    gone[i] = true;
    EXPECT_EQ(MemDebugLiveBlocks(), before - blocks[i].size()) << i;
    EXPECT_FALSE(MemPoolFree(pools[i])) << "a pool is freed once";
    for (int j = 0; j <= kPools; ++j) {
      if (j == kPools || !gone[j]) check(j, "pool freed");
    }
    // A pool made now is found as well as those made before it.
    MEM_POOL fresh = MemPoolInit(0);
    ASSERT_NE(fresh, nullptr);
    void* p = MemAllocPtr(fresh, 24, MEM_ZEROINIT);
    ASSERT_NE(p, nullptr);
    MEM_POOL_INFO info{};
    ASSERT_TRUE(MemPoolInfo(nullptr, p, &info));
    EXPECT_EQ(info.pool, fresh);
    EXPECT_EQ(MemPoolCount(fresh), 1u);
    ASSERT_TRUE(MemFreePtr(p));
    EXPECT_EQ(MemPoolCount(fresh), 0u);
    ASSERT_TRUE(MemPoolFree(fresh));
  }
  for (const Block& b : blocks[kPools]) EXPECT_TRUE(MemFreePtr(b.p));
  for (int i = 0; i < kPools; ++i) {
    if (!gone[i]) {
      EXPECT_TRUE(MemPoolFree(pools[i]));
    }
  }
  EXPECT_EQ(MemDebugLiveBlocks(), live);
}

// Blocks freed in an order of no pool's, each pool's next to others', each leave their own pool
// (whichever pool made or took a block just before), and a pool freed just after one of its blocks
// went refuses what is asked of it afterwards.
TEST(HeapPools, PlatmemBlocksFreedAcrossPoolsInAnyOrderLeaveTheirOwnPool) {
  const std::size_t live = MemDebugLiveBlocks();
  MEM_POOL pools[] = {MemPoolInit(0), MemPoolInit(0), MemDefaultPool()};
  ASSERT_NE(pools[0], nullptr);
  ASSERT_NE(pools[1], nullptr);
  const std::size_t defaults = MemPoolCount(pools[2]);
  struct Block {
    void* p;
    int pool;
  };
  std::vector<Block> blocks;
  std::size_t counts[3] = {0, 0, 0};
  std::mt19937 draw(36);
  for (int n = 0; n < 90; ++n) {
    const int pool = static_cast<int>(draw() % 3);
    void* p = MemAllocPtr(pools[pool], 1 + draw() % 2000, 0);
    ASSERT_NE(p, nullptr);
    blocks.push_back({p, pool});
    ++counts[pool];
  }
  std::shuffle(blocks.begin(), blocks.end(), draw);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    // Now and then a block of another pool is made between the frees.
    if (i % 5 == 0) {
      ASSERT_TRUE(MemFreePtr(MemAllocPtr(pools[(b.pool + 1) % 3], 40, 0)));
    }
    ASSERT_TRUE(MemFreePtr(b.p)) << i;
    EXPECT_FALSE(MemFreePtr(b.p)) << "freed once " << i;
    --counts[b.pool];
    EXPECT_EQ(MemPoolCount(pools[0]), counts[0]) << i;
    EXPECT_EQ(MemPoolCount(pools[1]), counts[1]) << i;
    EXPECT_EQ(MemPoolCount(pools[2]), defaults + counts[2]) << i;
  }
  EXPECT_EQ(MemDebugLiveBlocks(), live);
  // The pool that took a block last, freed: nothing of it answers any more.
  void* last = MemAllocPtr(pools[0], 16, 0);
  ASSERT_TRUE(MemFreePtr(last));
  ASSERT_TRUE(MemPoolFree(pools[0]));
  EXPECT_EQ(MemAllocPtr(pools[0], 16, 0), nullptr);
  EXPECT_EQ(MemPoolCount(pools[0]), 0u);
  EXPECT_FALSE(MemPoolFree(pools[0]));
  ASSERT_TRUE(MemPoolFree(pools[1]));
  EXPECT_EQ(MemDebugLiveBlocks(), live);
}

// Owned blocks of every class edge come back zero-filled when asked after their class served
// others, and keep their bytes when moved to another class or none.
TEST(HeapPools, PlatmemOwnedBlocksOfEveryClassEdgeServeAgainAsNew) {
  const std::size_t live = MemDebugLiveBlocks();
  const std::size_t sizes[] = {0, 1, 16, 17, 1023, 1024, 1025, 1280, 1281, 16383, 16384, 16385, 40000};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    void* first = MemAllocOwned(size, false);
    ASSERT_NE(first, nullptr);
    std::memset(first, 0xE7, size);
    MemFreeOwned(first, size);
    auto* p = static_cast<BYTE*>(MemAllocOwned(size, true));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllZero(p, size));
    std::memset(p, 0x21, size);
    for (std::size_t to : {size + 1, size + 300, size + 20000}) {
      auto* moved = static_cast<BYTE*>(MemReAllocOwned(p, size, to));
      ASSERT_NE(moved, nullptr);
      EXPECT_TRUE(std::all_of(moved, moved + size, [](BYTE b) { return b == 0x21; })) << to;
      p = static_cast<BYTE*>(MemReAllocOwned(moved, to, size));
      ASSERT_NE(p, nullptr);
    }
    EXPECT_EQ(MemDebugLiveBlocks(), live + 1);
    MemFreeOwned(p, size);
    EXPECT_EQ(MemDebugLiveBlocks(), live);
  }
}

// Blocks an owner holds back count as given back in every count of the default pool until taken
// again, for any bytes of their class; the failure hook tells owners not to take them.
TEST(HeapPools, PlatmemOwnedBlocksHeldBackCountAsGivenBack) {
  MemDebugFailureGuard off;
  MemHeldBack& held = MemOwnedHeldBack();
  const std::size_t live = MemDebugLiveBlocks();
  MEM_POOL_INFO before{};
  ASSERT_TRUE(MemPoolInfo(MemDefaultPool(), nullptr, &before));
  const std::size_t count = MemPoolCount(MemDefaultPool());
  void* block = MemAllocOwned(100, false);
  ASSERT_NE(block, nullptr);
  auto counted = [&](std::size_t blocks, std::size_t bytes) {
    EXPECT_EQ(MemDebugLiveBlocks(), live + blocks);
    EXPECT_EQ(MemPoolCount(MemDefaultPool()), count + blocks);
    MEM_POOL_INFO info{};
    ASSERT_TRUE(MemPoolInfo(MemDefaultPool(), nullptr, &info));
    EXPECT_EQ(info.blockCount, before.blockCount + blocks);
    EXPECT_EQ(info.totalSize, before.totalSize + bytes);
  };
  counted(1, 100);
  // Held back at its 100 bytes, taken again for 90, given back at 90.
  held.blocks.store(held.blocks.load() + 1);
  held.bytes.store(held.bytes.load() + 100);
  counted(0, 0);
  held.blocks.store(held.blocks.load() - 1);
  held.bytes.store(held.bytes.load() - 90);
  counted(1, 90);
  MemFreeOwned(block, 90);
  counted(0, 0);

  EXPECT_FALSE(held.checked.load());
  MemDebugFailAfter(2);
  EXPECT_TRUE(held.checked.load());
  MemDebugFailAfter(0);
  EXPECT_TRUE(held.checked.load());
  MemDebugFailAfter(-1);
  EXPECT_FALSE(held.checked.load());
}

// Blocks of one size given back in the numbers a document frees them at once (its forms' records,
// its field arrays: 100 and more) all serve the next requests of that size again, zero-filled when
// asked, through the registered and the owned entries alike.
TEST(HeapPools, PlatmemManyBlocksOfOneSizeGivenBackAllServeTheNextRequests) {
  constexpr int kBlocks = 150;
  const std::size_t live = MemDebugLiveBlocks();
  for (const std::size_t size : {std::size_t{648}, std::size_t{3528}}) {
    for (const bool owned : {false, true}) {
      auto make = [&](bool zero) {
        return owned ? MemAllocOwned(size, zero)
                     : MemAllocPtr(MemDefaultPool(), size, zero ? MEM_ZEROINIT : 0);
      };
      auto give = [&](void* p) {
        if (owned) {
          MemFreeOwned(p, size);
        } else {
          EXPECT_TRUE(MemFreePtr(p));
        }
      };
      std::vector<void*> blocks;
      for (int i = 0; i < kBlocks; ++i) {
        void* p = make(false);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x5A, size);
        blocks.push_back(p);
      }
      const std::set<void*> givenBack(blocks.begin(), blocks.end());
      for (void* p : blocks) give(p);
      EXPECT_EQ(MemDebugLiveBlocks(), live);
      std::set<void*> again;
      for (int i = 0; i < kBlocks; ++i) {
        void* p = make(i % 2 != 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(givenBack.count(p), 1u) << size << " " << owned << " " << i;
        if (i % 2) {
          EXPECT_TRUE(AllZero(p, size)) << size << " " << owned << " " << i;
        }
        again.insert(p);
        std::memset(p, i, size);
      }
      EXPECT_EQ(again.size(), static_cast<std::size_t>(kBlocks)) << "none served twice";
      EXPECT_EQ(MemDebugLiveBlocks(), live + kBlocks);
      for (void* p : again) give(p);
    }
  }
  EXPECT_EQ(MemDebugLiveBlocks(), live);
}

// A block is freed once, from its own pool, whether or not that pool made or took a block last, and
// whatever its size: of a small class, of a middling one, past them (never kept), or of a class that
// keeps no more. Its pool's count goes down by one; the second free answers FALSE.
TEST(HeapPools, PlatmemABlockIsFreedOnceWhicheverPoolWentLastAndWhateverItsSize) {
  const std::size_t live = MemDebugLiveBlocks();
  MEM_POOL own = MemPoolInit(0);
  MEM_POOL other = MemPoolInit(0);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(other, nullptr);
  for (const std::size_t size : {std::size_t{0}, std::size_t{16}, std::size_t{1024}, std::size_t{1025},
                                 std::size_t{16384}, std::size_t{16385}, std::size_t{70000}}) {
    for (MEM_POOL pool : {own, MemDefaultPool()}) {
      for (const bool otherWentLast : {false, true}) {
        SCOPED_TRACE(testing::Message() << size << " bytes, default pool " << (pool == MemDefaultPool())
                                        << ", other pool last " << otherWentLast);
        const std::size_t count = MemPoolCount(pool);
        void* p = MemAllocPtr(pool, size, MEM_ZEROINIT);
        ASSERT_NE(p, nullptr);
        void* between = otherWentLast ? MemAllocPtr(other, 24, 0) : nullptr;
        EXPECT_EQ(MemPoolCount(pool), count + 1);
        EXPECT_TRUE(MemFreePtr(p));
        EXPECT_EQ(MemPoolCount(pool), count);
        EXPECT_EQ(MemSizePtr(p), MEM_ERROR_RET);
        EXPECT_FALSE(MemFreePtr(p));
        if (between != nullptr) {
          EXPECT_TRUE(MemFreePtr(between));
          EXPECT_FALSE(MemFreePtr(between));
        }
      }
    }
  }
  // Blocks of a class past what it keeps go back to the general allocator, each once.
  std::vector<void*> many(400);
  for (void*& p : many) p = MemAllocPtr(own, 16000, 0);
  for (void* p : many) ASSERT_NE(p, nullptr);
  for (void* p : many) EXPECT_TRUE(MemFreePtr(p));
  for (void* p : many) EXPECT_FALSE(MemFreePtr(p));
  EXPECT_EQ(MemPoolCount(own), 0u);
  ASSERT_TRUE(MemPoolFree(own));
  ASSERT_TRUE(MemPoolFree(other));
  EXPECT_EQ(MemDebugLiveBlocks(), live);
}

// The heap is one for the process: blocks made, grown, asked about and freed by several threads
// at once, from the default pool and from pools of their own, keep their bytes and their pools.
TEST(HeapPools, Docplat2BlocksOfSeveralThreadsAtOnceStayTheirOwn) {
  const std::size_t live = MemDebugLiveBlocks();
  constexpr int kThreads = 4;
  std::vector<int> faults(kThreads, 0);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &faults] {
      std::mt19937 draw(300 + static_cast<unsigned>(t));
      const int mark = 0x21 + t;
      MEM_POOL own = MemPoolInit(0);
      if (own == nullptr) {
        ++faults[t];
        return;
      }
      struct Block {
        void* p;
        std::size_t size;
        MEM_POOL pool;
      };
      std::vector<Block> mine;
      auto intact = [&](const Block& b) {
        MEM_POOL_INFO info{};
        if (MemSizePtr(b.p) != b.size || !MemPoolInfo(nullptr, b.p, &info) || info.pool != b.pool)
          return false;
        const auto* bytes = static_cast<const BYTE*>(b.p);
        for (std::size_t i = 0; i < b.size; ++i) {
          if (bytes[i] != mark) return false;
        }
        return true;
      };
      const std::size_t sizes[] = {1, 16, 100, 1000, 1024, 1500, 9000, 20000};
      for (int step = 0; step < 3000; ++step) {
        const unsigned what = draw() % 4;
        if (what < 2 || mine.empty()) {
          const std::size_t size = sizes[draw() % std::size(sizes)] + draw() % 7;
          MEM_POOL pool = draw() % 2 ? MemDefaultPool() : own;
          void* p = MemAllocPtr(pool, size, 0);
          if (p == nullptr) {
            ++faults[t];
            continue;
          }
          std::memset(p, mark, size);
          mine.push_back({p, size, pool});
          continue;
        }
        const std::size_t i = draw() % mine.size();
        if (!intact(mine[i])) ++faults[t];
        if (what == 2) {
          const std::size_t size = mine[i].size + 1 + draw() % 3000;
          void* moved = MemReAllocPtr(mine[i].p, size, 0);
          if (moved == nullptr) {
            ++faults[t];
            continue;
          }
          std::memset(moved, mark, size);
          mine[i].p = moved;
          mine[i].size = size;
        } else {
          if (!MemFreePtr(mine[i].p)) ++faults[t];
          mine[i] = mine.back();
          mine.pop_back();
        }
      }
      for (const Block& b : mine) {
        if (!intact(b)) ++faults[t];
        if (b.pool != own && !MemFreePtr(b.p)) ++faults[t];
      }
      if (!MemPoolFree(own)) ++faults[t];
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
  EXPECT_EQ(MemDebugLiveBlocks(), live);
}

}  // namespace

// The registry's node resource: a piece given back serves the next request of its size only, large
// and over-aligned requests keep their size and alignment, and containers over it keep their
// contents through many insertions and removals.
#include "recyclednodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <unordered_map>

namespace {

bool AlignedTo(const void* p, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

TEST(RecycledNodes, APieceGivenBackServesTheNextRequestOfItsSizeOnly) {
  RecycledNodes nodes;
  struct Case {
    std::size_t given;
    std::size_t asked;
    bool same;
  } cases[] = {
      {24, 24, true}, {24, 32, true}, {17, 32, true},  {32, 33, false},
      {1, 16, true},  {0, 8, true},   {48, 16, false}, {256, 256, true},
  };
  for (const Case& c : cases) {
    void* first = nodes.allocate(c.given, alignof(std::max_align_t));
    ASSERT_TRUE(AlignedTo(first, alignof(std::max_align_t)));
    nodes.deallocate(first, c.given, alignof(std::max_align_t));
    void* next = nodes.allocate(c.asked, alignof(std::max_align_t));
    EXPECT_EQ(next == first, c.same) << c.given << " then " << c.asked;
    nodes.deallocate(next, c.asked, alignof(std::max_align_t));
  }
}

TEST(RecycledNodes, LargeAndOverAlignedRequestsAreServedWhole) {
  RecycledNodes nodes;
  const std::size_t sizes[] = {257, 4096, 100000};
  for (std::size_t size : sizes) {
    auto* p = static_cast<unsigned char*>(nodes.allocate(size, 8));
    p[0] = 1;
    p[size - 1] = 2;  // the whole size is there (the sanitizers check)
    nodes.deallocate(p, size, 8);
  }
  const std::size_t alignments[] = {64, 256, 4096};
  for (std::size_t alignment : alignments) {
    void* p = nodes.allocate(24, alignment);
    EXPECT_TRUE(AlignedTo(p, alignment)) << alignment;
    nodes.deallocate(p, 24, alignment);
  }
}

TEST(RecycledNodes, ContainersOverItKeepTheirContents) {
  RecycledNodes nodes;
  std::pmr::unordered_map<int, int> hashed(&nodes);
  std::pmr::map<int, int> ordered(&nodes);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 2000; ++i) {
      hashed[i] = i * 3 + round;
      ordered[i] = i * 5 + round;
    }
    for (int i = 0; i < 2000; i += 2) {
      hashed.erase(i);
      ordered.erase(i);
    }
    ASSERT_EQ(hashed.size(), 1000u);
    ASSERT_EQ(ordered.size(), 1000u);
    for (int i = 1; i < 2000; i += 2) {
      ASSERT_EQ(hashed.at(i), i * 3 + round);
      ASSERT_EQ(ordered.at(i), i * 5 + round);
    }
  }
}

}  // namespace

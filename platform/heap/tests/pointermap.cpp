// The registries' address table: against a standard map through many entries and removals (some
// taking their value out) in an order that breaks runs apart, replaced values, the null key, a key
// entered again when the table is full, and a visit of every entry.
#include "pointermap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

TEST(PointerMap, KeepsWhatAStandardMapKeepsThroughEntriesAndRemovals) {
  // Neighbouring addresses, as blocks of one allocator are.
  std::vector<char> arena(std::size_t{4096} * 8);
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, arena.size() / 8 - 1);
  PointerMap<int> table;
  std::map<const void*, int> expected;
  for (int step = 0; step < 60000; ++step) {
    const void* key = &arena[pick(random) * 8];
    if (step % 6 == 2) {
      EXPECT_EQ(table.Erase(key), expected.erase(key) == 1) << step;
    } else if (step % 6 == 5) {
      int value = -1;
      const auto it = expected.find(key);
      EXPECT_EQ(table.Take(key, &value), it != expected.end()) << step;
      EXPECT_EQ(value, it != expected.end() ? it->second : -1) << step;
      if (it != expected.end()) expected.erase(it);
    } else {
      ASSERT_TRUE(table.Put(key, step));
      expected[key] = step;
    }
    if (step % 997 == 0) {
      ASSERT_EQ(table.size(), expected.size());
      for (const auto& [k, v] : expected) {
        const int* found = table.Find(k);
        ASSERT_NE(found, nullptr) << step;
        ASSERT_EQ(*found, v) << step;
      }
    }
  }
  // Everything left out is not found; every entry is visited once.
  for (std::size_t i = 0; i < arena.size() / 8; ++i) {
    const void* key = &arena[i * 8];
    EXPECT_EQ(table.Find(key) != nullptr, expected.count(key) == 1) << i;
  }
  std::map<const void*, int> visited;
  table.ForEach([&visited](void* key, int value) { EXPECT_TRUE(visited.emplace(key, value).second); });
  EXPECT_EQ(visited, expected);
  for (const auto& entry : expected) EXPECT_TRUE(table.Erase(entry.first));
  EXPECT_EQ(table.size(), 0u);
}

TEST(PointerMap, TheNullAddressIsNeverAKey) {
  PointerMap<int> table;
  EXPECT_FALSE(table.Put(nullptr, 1));
  EXPECT_EQ(table.Find(nullptr), nullptr);
  EXPECT_FALSE(table.Erase(nullptr));
  int a = 0;
  EXPECT_EQ(table.Find(&a), nullptr) << "an empty table";
  EXPECT_FALSE(table.Erase(&a));
  ASSERT_TRUE(table.Put(&a, 5));
  ASSERT_TRUE(table.Put(&a, 6));
  EXPECT_EQ(table.size(), 1u) << "a key entered again keeps one entry";
  EXPECT_EQ(*table.Find(&a), 6);
}

// A key entered again in a table holding all it has room for replaces its value in place: the
// table neither grows nor counts it twice.
TEST(PointerMap, DocplatAKeyEnteredAgainInAFullTableTakesNoRoom) {
  std::vector<char> arena(std::size_t{8} * 64);
  PointerMap<int> table;
  ASSERT_TRUE(table.Put(&arena[0], 0));
  const std::size_t room = table.capacity();
  for (std::size_t i = 1; i < room; ++i) ASSERT_TRUE(table.Put(&arena[i * 8], static_cast<int>(i)));
  ASSERT_EQ(table.size(), room);
  ASSERT_EQ(table.capacity(), room);
  for (std::size_t i = 0; i < room; ++i) {
    ASSERT_TRUE(table.Put(&arena[i * 8], static_cast<int>(100 + i)));
    EXPECT_EQ(table.capacity(), room) << i;
    EXPECT_EQ(table.size(), room) << i;
  }
  for (std::size_t i = 0; i < room; ++i) EXPECT_EQ(*table.Find(&arena[i * 8]), static_cast<int>(100 + i));
  ASSERT_TRUE(table.Put(&arena[room * 8], 7));
  EXPECT_GT(table.capacity(), room) << "a new key grows it";
  int taken = 0;
  EXPECT_TRUE(table.Take(&arena[room * 8], &taken));
  EXPECT_EQ(taken, 7);
  EXPECT_FALSE(table.Take(&arena[room * 8], &taken));
}

// A table emptied keeps no key, and serves again as a new one would, through as many keys as it
// held and more.
TEST(PointerMap, DocplatAClearedTableServesAsANewOne) {
  std::vector<char> arena(std::size_t{8} * 3000);
  PointerMap<int> table;
  for (std::size_t i = 0; i < 1000; ++i) ASSERT_TRUE(table.Put(&arena[i * 8], static_cast<int>(i)));
  const std::size_t room = table.capacity();
  EXPECT_GE(room, 1000u);
  table.Clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.capacity(), room) << "the room is kept";
  for (std::size_t i = 0; i < 1000; ++i) EXPECT_EQ(table.Find(&arena[i * 8]), nullptr) << i;
  int visits = 0;
  table.ForEach([&visits](void*, int) { ++visits; });
  EXPECT_EQ(visits, 0);
  EXPECT_FALSE(table.Erase(&arena[0]));
  std::map<const void*, int> expected;
  for (std::size_t i = 500; i < 3000; i += 2) {
    ASSERT_TRUE(table.Put(&arena[i * 8], static_cast<int>(i)));
    expected[&arena[i * 8]] = static_cast<int>(i);
  }
  for (std::size_t i = 0; i < 3000; ++i) {
    const int* found = table.Find(&arena[i * 8]);
    const auto it = expected.find(&arena[i * 8]);
    ASSERT_EQ(found != nullptr, it != expected.end()) << i;
    if (found != nullptr) {
      EXPECT_EQ(*found, it->second) << i;
    }
  }
  EXPECT_EQ(table.size(), expected.size());
}

// A table drained visits each key once with its value and is left as a cleared one: no key, its
// room kept, and ready for keys again.
TEST(PointerMap, PlatmemADrainedTableVisitsEveryKeyOnceAndKeepsNone) {
  std::vector<char> arena(std::size_t{8} * 700);
  PointerMap<int> table;
  std::map<const void*, int> expected;
  for (std::size_t i = 0; i < 700; i += 3) {
    ASSERT_TRUE(table.Put(&arena[i * 8], static_cast<int>(i)));
    expected[&arena[i * 8]] = static_cast<int>(i);
  }
  const std::size_t room = table.capacity();
  std::map<const void*, int> visited;
  table.Drain([&visited](void* key, int value) { EXPECT_TRUE(visited.emplace(key, value).second); });
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.capacity(), room);
  for (std::size_t i = 0; i < 700; ++i) EXPECT_EQ(table.Find(&arena[i * 8]), nullptr) << i;
  int visits = 0;
  table.ForEach([&visits](void*, int) { ++visits; });
  EXPECT_EQ(visits, 0);
  ASSERT_TRUE(table.Put(&arena[8], 1));
  EXPECT_EQ(*table.Find(&arena[8]), 1);
  EXPECT_EQ(table.size(), 1u);
}

// A drain after keys went one by one visits the keys left, wherever they lie, and none gone: the
// last key left may sit in the table's last slot.
TEST(PointerMap, ADrainAfterRemovalsVisitsExactlyTheKeysLeft) {
  std::vector<char> arena(std::size_t{16} * 500);
  for (const std::size_t keepEvery :
       {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{97}, std::size_t{499}}) {
    SCOPED_TRACE(keepEvery);
    PointerMap<int> table;
    std::map<const void*, int> left;
    for (std::size_t i = 0; i < 500; ++i) ASSERT_TRUE(table.Put(&arena[i * 16], static_cast<int>(i)));
    for (std::size_t i = 0; i < 500; ++i) {
      if (keepEvery != 0 && i % keepEvery == 0) {
        left[&arena[i * 16]] = static_cast<int>(i);
      } else {
        ASSERT_TRUE(table.Erase(&arena[i * 16]));
      }
    }
    std::map<const void*, int> visited;
    table.Drain([&visited](void* key, int value) { EXPECT_TRUE(visited.emplace(key, value).second); });
    EXPECT_EQ(visited, left);
    EXPECT_EQ(table.size(), 0u);
    for (const auto& [key, value] : left) EXPECT_EQ(table.Find(key), nullptr) << value;
  }
}

}  // namespace

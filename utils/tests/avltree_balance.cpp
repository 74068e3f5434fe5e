// Balanced trees of pool blocks: shape after known sequences, invariants after random inserts and
// deletes, and the marked-row set built on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "heap.h"
#include "utils/avltree.h"
#include "utils/markedrows.h"
#include "utils/submem.h"

namespace {

// Test nodes: the header, then a 32-bit key.
int g_compares = 0;

// Here the key travels by value in the low word and the high one is ignored. Both sides are
// compared as signed numbers, so -5 sorts before 3. The call counter lets a test see whether a
// search compared at all.
SHORT CompareInt(DWORD keyLow, DWORD, LPVOID node) {
  ++g_compares;
  LONG key = static_cast<LONG>(keyLow);
  LONG stored = static_cast<LONG>(ReadLE32(GetAvlData(node)));
  return static_cast<SHORT>(key < stored ? -1 : key > stored ? 1 : 0);
}

// The pool is made anew for each test and destroyed after it, so a test can drop a refused or
// deleted node, or reset root_, without releasing it.
class AvlTree : public ::testing::Test {
 protected:
  void SetUp() override { pool_ = CreateSubmemPool(0, 4096); }
  void TearDown() override { DestroySubmemPool(pool_); }

  LPVOID NewNode(LONG key) {
    auto* node = static_cast<BYTE*>(AllocSubmem(0x40, kAvlDataOffset + 4, pool_));
    WriteLE32(node + kAvlDataOffset, static_cast<DWORD>(key));
    return node;
  }
  // A node is made before the tree is asked, so with a key already present the result is 0 and the
  // new node stays unlinked.
  int Insert(LONG key) { return InsertAvlNode(&root_, NewNode(key), CompareInt, static_cast<DWORD>(key), 0); }
  int Delete(LONG key) { return DeleteAvlNode(&root_, CompareInt, static_cast<DWORD>(key), 0); }
  static LONG KeyOf(LPVOID node) { return static_cast<LONG>(ReadLE32(GetAvlData(node))); }

  // Height of the subtree; fails the test when a balance code, the order or the height rule is broken.
  int Check(LPVOID node, LONG low, LONG high, std::vector<LONG>* keys) {
    if (!node) return 0;
    LONG key = KeyOf(node);
    EXPECT_GT(key, low);
    EXPECT_LT(key, high);
    // The bounds are exclusive and narrow on the way down, so a key is checked against all its
    // ancestors, not just its parent. Adding the key between the two calls lists the keys in
    // ascending order.
    int left = Check(GetAvlLeft(node), low, key, keys);
    keys->push_back(key);
    int right = Check(GetAvlRight(node), key, high, keys);
    // The stored code is compared with one worked out from measured heights: left 2 and right 1
    // must read kAvlLeftHigher, and the subtree then counts as 3 high.
    int expected = left > right ? kAvlLeftHigher : left < right ? kAvlRightHigher : kAvlBalanced;
    EXPECT_EQ(GetAvlBalance(node), expected) << "at key " << key;
    EXPECT_LE(std::abs(left - right), 1) << "at key " << key;
    return 1 + std::max(left, right);
  }

  WORD pool_ = 0;
  LPVOID root_ = nullptr;
};

TEST_F(AvlTree, SequencesThatRotate) {
  struct Case {
    std::vector<LONG> keys;
    LONG root;
  };
  // Keys in a straight line (1, 2, 3 and 3, 2, 1) need one rotation, the bent orders (3, 1, 2 and
  // 1, 3, 2) need two, and 2, 1, 3 needs none. All end as 2 above 1 and 3.
  const Case cases[] = {{{1, 2, 3}, 2}, {{3, 2, 1}, 2}, {{3, 1, 2}, 2}, {{1, 3, 2}, 2}, {{2, 1, 3}, 2}};
  for (const Case& c : cases) {
    root_ = nullptr;
    for (LONG k : c.keys) Insert(k);
    ASSERT_NE(root_, nullptr);
    EXPECT_EQ(KeyOf(root_), c.root);
    EXPECT_EQ(GetAvlBalance(root_), kAvlBalanced);
    EXPECT_EQ(GetAvlBalance(GetAvlLeft(root_)), kAvlBalanced);
    EXPECT_EQ(GetAvlBalance(GetAvlRight(root_)), kAvlBalanced);
  }
}

TEST_F(AvlTree, EmptyTreeAndDuplicates) {
  g_compares = 0;
  EXPECT_EQ(FindAvlNode(nullptr, CompareInt, 5, 0), nullptr);
  // An empty tree must be answered without calling the comparison, which would have no node to
  // read.
  EXPECT_EQ(g_compares, 0);
  EXPECT_EQ(Delete(5), 0);

  EXPECT_EQ(Insert(5), 1);
  LPVOID second = NewNode(5);
  EXPECT_EQ(InsertAvlNode(&root_, second, CompareInt, 5, 0), 0);
  EXPECT_NE(root_, second);
  EXPECT_EQ(GetAvlLeft(root_), nullptr);
  EXPECT_EQ(GetAvlRight(root_), nullptr);
}

TEST_F(AvlTree, RandomInsertsAndDeletesKeepTheInvariants) {
  // The fixed seed gives the same sequence on each run, so a failing step number can be
  // reproduced.
  std::mt19937 random(1234);
  std::set<LONG> model;
  for (int step = 0; step < 4000; ++step) {
    // Keys run from -250 to 249. With 4000 steps over only 500 values, duplicate inserts and
    // deletes of present and absent keys all come up.
    LONG key = static_cast<LONG>(random() % 500) - 250;
    bool insert = (random() % 3) != 0;
    if (insert) {
      bool fresh = model.insert(key).second;
      LPVOID node = NewNode(key);
      InsertAvlNode(&root_, node, CompareInt, static_cast<DWORD>(key), 0);
      // The search must find the new node exactly when the key was new; for a duplicate it finds
      // the older node, which keeps its place.
      EXPECT_EQ(FindAvlNode(root_, CompareInt, static_cast<DWORD>(key), 0) == node, fresh);
    } else {
      bool present = model.erase(key) > 0;
      LPVOID before = FindAvlNode(root_, CompareInt, static_cast<DWORD>(key), 0);
      EXPECT_EQ(before != nullptr, present);
      Delete(key);
      EXPECT_EQ(FindAvlNode(root_, CompareInt, static_cast<DWORD>(key), 0), nullptr);
    }
    // The lookups above run at each step, the walk of the whole tree only at every 97th and at the
    // last, so the final state is always compared with the model.
    if (step % 97 == 0 || step == 3999) {
      std::vector<LONG> keys;
      Check(root_, -100000, 100000, &keys);
      ASSERT_EQ(keys, std::vector<LONG>(model.begin(), model.end())) << "after step " << step;
    }
  }
}

TEST_F(AvlTree, DeleteReportsWhenTheTreeGotLower) {
  for (LONG k : {2, 1, 3}) Insert(k);
  EXPECT_EQ(Delete(1), 0);  // 3 still holds the height
  // With 1 gone, 2 above 3 is still two levels high. Taking 3 away leaves one level, so the result
  // is 1, and taking 2 leaves an empty tree, which counts as lower too.
  EXPECT_EQ(Delete(3), 1);
  EXPECT_EQ(KeyOf(root_), 2);
  EXPECT_EQ(Delete(2), 1);
  EXPECT_EQ(root_, nullptr);
}

TEST_F(AvlTree, ARefusedInsertNamesTheNodeHoldingTheKey) {
  for (LONG k = 1; k <= 20; ++k) Insert(k);
  LPVOID held = FindAvlNode(root_, CompareInt, 9, 0);
  LPVOID existing = nullptr;
  EXPECT_EQ(InsertOrFindAvlNode(&root_, NewNode(9), CompareInt, 9, 0, &existing), 0);
  EXPECT_EQ(existing, held);
  // Cleared because the refused insert left a node in it; otherwise the null check below would
  // prove nothing about the second call.
  existing = nullptr;
  InsertOrFindAvlNode(&root_, NewNode(21), CompareInt, 21, 0, &existing);
  EXPECT_EQ(existing, nullptr) << "a new key is linked and names nothing";
  std::vector<LONG> keys;
  Check(root_, -1, 1000, &keys);
  EXPECT_EQ(keys.size(), 21u);
}

TEST_F(AvlTree, DeletingOneNodeLeavesAnotherOfTheSameKey) {
  std::vector<LONG> keys;
  for (LONG k = 1; k <= 40; ++k) Insert(k);
  // This node has key 17 but was never linked. The delete must go by the node's identity as well
  // as its key, so the linked 17 has to survive the first call.
  LPVOID stranger = NewNode(17);
  EXPECT_EQ(DeleteAvlNodeIf(&root_, CompareInt, 17, 0, stranger), 0);
  EXPECT_NE(FindAvlNode(root_, CompareInt, 17, 0), nullptr) << "the node in the tree stays";
  LPVOID held = FindAvlNode(root_, CompareInt, 17, 0);
  DeleteAvlNodeIf(&root_, CompareInt, 17, 0, held);
  EXPECT_EQ(FindAvlNode(root_, CompareInt, 17, 0), nullptr);
  EXPECT_EQ(DeleteAvlNodeIf(&root_, CompareInt, 99, 0, held), 0) << "a key in no node changes nothing";
  Check(root_, -1, 1000, &keys);
  EXPECT_EQ(keys.size(), 39u);
}

// Slices: status byte, then a 32-bit value and 2 more bytes.
std::vector<BYTE> Slice(LONG value, BYTE extra = 0) {
  // Byte 0 is the status, bytes 1 to 4 hold the value, byte 5 the extra and byte 6 stays 0; hence
  // the length 7 passed with each slice.
  std::vector<BYTE> s(7, 0);
  WriteLE32(s.data() + 1, static_cast<DWORD>(value));
  s[5] = extra;
  return s;
}

TEST(MarkedRows, MarkingTwiceCountsOnceAndPendingRowsMoveOver) {
  MarkedRowSet set{};
  auto a = Slice(10), b = Slice(11), c = Slice(12);
  // The set starts zeroed and without a pool; the first mark creates it.
  ASSERT_EQ(MarkRecordRow(&set, a.data(), 7, kRowMarked), 1);
  EXPECT_NE(set.pool, 0);
  EXPECT_EQ(MarkRecordRow(&set, a.data(), 7, kRowMarked), 1);
  EXPECT_EQ(set.count, 1);

  ASSERT_EQ(MarkRecordRow(&set, b.data(), 7, kRowPending), 1);
  ASSERT_EQ(MarkRecordRow(&set, c.data(), 7, kRowPending), 1);
  // Only marked rows are counted. Pending ones are in the tree as well, but are chained from first
  // to last in the order they came.
  EXPECT_EQ(set.count, 1);
  LPVOID nb = FindMarkedRow(&set, b.data(), 7);
  LPVOID nc = FindMarkedRow(&set, c.data(), 7);
  EXPECT_EQ(set.first, nb);
  EXPECT_EQ(set.last, nc);

  BYTE before = 9;
  // Moving b from pending to marked raises the count from 1 to 2 and takes it off the chain, which
  // leaves c as both first and last.
  ASSERT_EQ(MarkRecordRow(&set, b.data(), 7, kRowMarked, &before), 1);
  EXPECT_EQ(before, kRowPending);
  EXPECT_EQ(FindMarkedRow(&set, b.data(), 7), nb) << "the row keeps its node";
  EXPECT_EQ(set.count, 2);
  EXPECT_EQ(set.first, nc);
  EXPECT_EQ(set.last, nc);
  EXPECT_EQ(static_cast<BYTE*>(nb)[kMarkedRowStateOffset], kRowMarked);
  ASSERT_EQ(MarkRecordRow(&set, a.data(), 7, kRowPending, &before), 1);
  EXPECT_EQ(before, kRowMarked);
  EXPECT_EQ(set.count, 2) << "a marked row stays marked";
  auto d = Slice(13);
  ASSERT_EQ(MarkRecordRow(&set, d.data(), 7, kRowMarked, &before), 1);
  EXPECT_EQ(before, 0) << "a row not marked before";
  // Rows a, b and d are marked; c is still pending and not counted.
  EXPECT_EQ(set.count, 3);
  ClearMarkedRowSet(&set);
  EXPECT_EQ(set.pool, 0);
  EXPECT_EQ(set.root, nullptr);
}

TEST(MarkedRows, CountBetweenIsStrictAndSigned) {
  MarkedRowSet set{};
  EXPECT_EQ(CountMarkedRowsBetween(&set, Slice(0).data(), Slice(100).data()), 0u);
  for (LONG v : {-5, 9, 10, 11, 15, 19, 20, 21}) {
    auto s = Slice(v);
    ASSERT_EQ(MarkRecordRow(&set, s.data(), 7, kRowMarked), 1);
  }
  // Stored keys: a flag byte, then the value.
  EXPECT_EQ(CountMarkedRowsBetween(&set, Slice(10).data(), Slice(20).data()), 3u);
  // Between -10 and 10 lie -5 and 9; the stored 10 equals the bound and is left out. Compared as
  // unsigned, -5 would be larger than 10 and be missed.
  EXPECT_EQ(CountMarkedRowsBetween(&set, Slice(-10).data(), Slice(10).data()), 2u);
  ClearMarkedRowSet(&set);
}

TEST(MarkedRows, MemoryFailureLeavesTheSetUnchanged) {
  MarkedRowSet set{};
  auto a = Slice(1), b = Slice(2);
  ASSERT_EQ(MarkRecordRow(&set, a.data(), 7, kRowMarked), 1);
  {
    MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    EXPECT_EQ(MarkRecordRow(&set, b.data(), 7, kRowPending), 0);
  }
  EXPECT_EQ(set.count, 1);
  // A pending row would have been chained, so a null first shows that the failed call left no
  // half-linked row behind.
  EXPECT_EQ(set.first, nullptr);
  EXPECT_EQ(FindMarkedRow(&set, b.data(), 7), nullptr);
  ClearMarkedRowSet(&set);
}

// Value-cache nodes: the header, a record number (the key), a 1-byte memo marker.
struct PruneContext {
  DWORD keepRecord;
  int released;
};

// The context holds a last decimal digit: with 3, records 3, 13, 23 and so on are kept.
BOOL KeepRecord(LPVOID node, void* context) {
  return ReadLE32(GetAvlData(node)) % 10 == static_cast<PruneContext*>(context)->keepRecord;
}
void ReleaseNode(LPVOID node, void* context) {
  ++static_cast<PruneContext*>(context)->released;
  FreeSubmem(node);
}
// Unlike CompareInt, the two words together carry a pointer to the key, so the key's bytes must
// stay readable during the call. Record numbers are compared unsigned.
SHORT ComparePointedInt(DWORD keyLow, DWORD keyHigh, LPVOID node) {
  DWORD key = ReadLE32(AvlKeyPointer(keyLow, keyHigh));
  DWORD stored = ReadLE32(GetAvlData(node));
  return static_cast<SHORT>(key < stored ? -1 : key > stored ? 1 : 0);
}

TEST_F(AvlTree, PruningKeepsOnlyTheAcceptedNodesInABalancedTree) {
  for (LONG k = 0; k < 200; ++k) {
    LPVOID node = NewNode(k);
    // The key pointer leads into the new node's own data, so no separate copy of the key is
    // needed.
    InsertAvlNode(&root_, node, ComparePointedInt, AvlKeyLow(GetAvlData(node)), AvlKeyHigh(GetAvlData(node)));
  }
  PruneContext context{3, 0};
  PruneValueCache(&root_, KeepRecord, ReleaseNode, ComparePointedInt, kAvlDataOffset, &context);
  // Of the records 0 to 199, twenty end in 3, from 3 to 193; the other 180 must each be released
  // once.
  EXPECT_EQ(context.released, 180);
  std::vector<LONG> keys;
  Check(root_, -1, 1000, &keys);
  std::vector<LONG> expected;
  for (LONG k = 3; k < 200; k += 10) expected.push_back(k);
  EXPECT_EQ(keys, expected);
}

}  // namespace

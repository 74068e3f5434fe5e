// Lists: order through POSITIONs, insertion and removal at both ends and in the middle, node
// reuse from the block chain.
#include "classlib/list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/array.h"

namespace {

// Checks lists of strings, plain pointers and objects through their POSITION handles. Forward and
// Backward copy a string list into a vector, starting from opposite ends, so comparing both with
// one expected order tests the links in both directions. The other tests cover searching, removal,
// node reuse within a block, adding a list to itself and lists that span many blocks.
std::vector<std::string> Forward(const CStringList& l) {
  std::vector<std::string> v;
  for (POSITION pos = l.GetHeadPosition(); pos;) v.emplace_back(static_cast<LPCSTR>(l.GetNext(pos)));
  return v;
}

// Walks from the tail but inserts at the front of the vector, so the result is again in
// head-to-tail order and can be compared with the same vector as Forward.
std::vector<std::string> Backward(const CStringList& l) {
  std::vector<std::string> v;
  for (POSITION pos = l.GetTailPosition(); pos;) v.insert(v.begin(), static_cast<LPCSTR>(l.GetPrev(pos)));
  return v;
}

TEST(List, BuildsInOrderBothWays) {
  CStringList l;
  l.AddTail("b");
  l.AddHead("a");
  POSITION c = l.AddTail("d");
  l.InsertBefore(c, "c");
  l.InsertAfter(c, "e");
  // With a null position InsertBefore adds at the head and InsertAfter at the tail.
  l.InsertBefore(nullptr, "head");
  l.InsertAfter(nullptr, "tail");
  const std::vector<std::string> want = {"head", "a", "b", "c", "d", "e", "tail"};
  EXPECT_EQ(Forward(l), want);
  EXPECT_EQ(Backward(l), want);
  EXPECT_EQ(l.GetCount(), 7);
  EXPECT_STREQ(l.GetHead(), "head");
  EXPECT_STREQ(l.GetTail(), "tail");
}

TEST(List, RemovesAndFinds) {
  CStringList l;
  for (const char* s : {"x", "y", "z", "y"}) l.AddTail(s);
  POSITION y = l.Find("y");
  ASSERT_NE(y, nullptr);
  // A search with a start position begins behind it. It therefore finds the second "y" at index 3
  // and not the one it started from.
  EXPECT_EQ(l.Find("y", y), l.FindIndex(3));
  EXPECT_EQ(l.Find("w"), nullptr);
  EXPECT_EQ(l.FindIndex(4), nullptr);
  EXPECT_EQ(l.FindIndex(-1), nullptr);
  l.SetAt(y, "Y");
  l.RemoveAt(l.FindIndex(3));
  EXPECT_EQ(Forward(l), (std::vector<std::string>{"x", "Y", "z"}));
  EXPECT_STREQ(l.RemoveHead(), "x");
  EXPECT_STREQ(l.RemoveTail(), "z");
  EXPECT_EQ(Backward(l), (std::vector<std::string>{"Y"}));
  l.RemoveAt(l.GetHeadPosition());
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(l.GetHeadPosition(), nullptr);
  EXPECT_EQ(l.GetTailPosition(), nullptr);
}

TEST(List, FreedNodesAreReusedLowestAddressFirst) {
  // A block holds 4 nodes, so the four additions below fill exactly one.
  CPtrList l(4);
  int item = 0;
  void* value = &item;
  std::vector<POSITION> pos;
  pos.reserve(4);
  for (int i = 0; i < 4; ++i) pos.push_back(l.AddTail(value));
  for (int i = 1; i < 4; ++i) EXPECT_GT(pos[i], pos[i - 1]);  // one block, handed out upwards
  l.RemoveAt(pos[2]);
  EXPECT_EQ(l.AddHead(value), pos[2]);  // reused, no new block
  l.RemoveAll();
  EXPECT_EQ(l.GetCount(), 0);
  l.AddTail(value);
  EXPECT_EQ(l.GetCount(), 1);
}

TEST(List, AddsAnotherListOrItself) {
  CObList a, b;
  CPtrArray xItem, yItem;
  // The arrays serve merely as concrete CObjects. They live on the stack, so the lists must not
  // delete what they point to.
  CObject* x = &xItem;
  CObject* y = &yItem;
  a.AddTail(x);
  b.AddTail(y);
  a.AddTail(&b);
  a.AddHead(&b);
  EXPECT_EQ(a.GetCount(), 3);
  EXPECT_EQ(a.GetHead(), y);
  // Adding a list to itself has to stop at the elements it had at the start, or it would chase its
  // own tail. The list is y x y here, then 6 elements, then 12, so x stands at index 1 and again
  // at 1 + 6 = 7.
  a.AddTail(&a);
  EXPECT_EQ(a.GetCount(), 6);
  a.AddHead(&a);
  EXPECT_EQ(a.GetCount(), 12);
  EXPECT_EQ(a.GetAt(a.FindIndex(1)), x);
  EXPECT_EQ(a.GetAt(a.FindIndex(7)), x);
}

TEST(List, ManyElementsAcrossBlocks) {
  CStringList l(3);
  for (int i = 0; i < 1000; ++i) l.AddTail(std::to_string(i).c_str());
  // Find compares the text, so a temporary string is enough to locate the element. Removing the
  // even numbers leaves 1 to 999 in steps of two.
  for (int i = 0; i < 1000; i += 2) l.RemoveAt(l.Find(std::to_string(i).c_str()));
  EXPECT_EQ(l.GetCount(), 500);
  EXPECT_STREQ(l.GetHead(), "1");
  EXPECT_STREQ(l.GetTail(), "999");
}

}  // namespace

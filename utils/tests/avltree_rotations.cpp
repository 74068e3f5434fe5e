// The rotations of the balanced trees and the rebalancing of a subtree two levels higher on one side,
// by the balance of the higher child (and of its inner grandchild): links, balance codes, result.
#include <gtest/gtest.h>

#include "utils/avltree.h"

namespace {

struct Node {
  LPVOID left;
  LPVOID right;
  BYTE balance;
};
static_assert(offsetof(Node, balance) == kAvlBalanceOffset);

// Links one side of a node, the mirror image when mirrored.
struct Sides {
  bool mirrored;
  LPVOID& Near(Node& n) const { return mirrored ? n.left : n.right; }
  LPVOID& Far(Node& n) const { return mirrored ? n.right : n.left; }
  BYTE Code(BYTE rightSideCode) const {
    return mirrored && rightSideCode != kAvlBalanced ? static_cast<BYTE>(4 - rightSideCode) : rightSideCode;
  }
};

TEST(AvlRotations, RotatingLeftThenRightGivesTheTreeBack) {
  Node a{}, b{}, d{}, root{}, child{};
  root.left = &a;
  root.right = &child;
  child.left = &b;
  child.right = &d;
  root.balance = child.balance = 7;  // not the rotation's business
  LPVOID link = &root;
  RotateAvlLeft(&link);
  EXPECT_EQ(link, &child);
  EXPECT_EQ(child.left, &root);
  EXPECT_EQ(child.right, &d);
  EXPECT_EQ(root.left, &a);
  EXPECT_EQ(root.right, &b);
  RotateAvlRight(&link);
  EXPECT_EQ(link, &root);
  EXPECT_EQ(root.left, &a);
  EXPECT_EQ(root.right, &child);
  EXPECT_EQ(child.left, &b);
  EXPECT_EQ(child.right, &d);
  EXPECT_EQ(root.balance, 7);
  EXPECT_EQ(child.balance, 7);
}

// Balance codes are given as for a right-heavy root; the mirrored run uses their mirror images.
TEST(AvlRotations, RebalancingFollowsTheHigherChildsBalance) {
  struct Case {
    BYTE child;
    BYTE grand;  // 0 for a single rotation
    BYTE rootAfter;
    BYTE childAfter;
    int lower;
  } cases[] = {
      {kAvlRightHigher, 0, kAvlBalanced, kAvlBalanced, 1},
      {kAvlBalanced, 0, kAvlRightHigher, kAvlLeftHigher, 0},  // met only on deletion
      {kAvlLeftHigher, kAvlLeftHigher, kAvlBalanced, kAvlRightHigher, 1},
      {kAvlLeftHigher, kAvlBalanced, kAvlBalanced, kAvlBalanced, 1},
      {kAvlLeftHigher, kAvlRightHigher, kAvlLeftHigher, kAvlBalanced, 1},
  };
  for (bool mirrored : {false, true}) {
    const Sides s{mirrored};
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << (mirrored ? "left-heavy " : "right-heavy ") << int{c.child} << "/" << int{c.grand});
      Node outer{}, x{}, y{}, deep{}, root{}, child{}, grand{};
      s.Far(root) = &outer;
      s.Near(root) = &child;
      s.Near(child) = &deep;
      root.balance = s.Code(kAvlRightHigher);
      child.balance = s.Code(c.child);
      if (c.grand) {
        s.Far(child) = &grand;
        s.Far(grand) = &x;
        s.Near(grand) = &y;
        grand.balance = s.Code(c.grand);
      } else {
        s.Far(child) = &x;
      }
      LPVOID link = &root;
      const int lower = mirrored ? RebalanceAvlLeftHeavy(&link) : RebalanceAvlRightHeavy(&link);
      EXPECT_EQ(lower, c.lower);
      EXPECT_EQ(root.balance, s.Code(c.rootAfter));
      EXPECT_EQ(child.balance, s.Code(c.childAfter));
      if (!c.grand) {
        EXPECT_EQ(link, &child);
        EXPECT_EQ(s.Far(child), &root);
        EXPECT_EQ(s.Near(child), &deep);
        EXPECT_EQ(s.Far(root), &outer);
        EXPECT_EQ(s.Near(root), &x);
      } else {
        EXPECT_EQ(link, &grand);
        EXPECT_EQ(grand.balance, kAvlBalanced);
        EXPECT_EQ(s.Far(grand), &root);
        EXPECT_EQ(s.Near(grand), &child);
        EXPECT_EQ(s.Far(root), &outer);
        EXPECT_EQ(s.Near(root), &x);
        EXPECT_EQ(s.Far(child), &y);
        EXPECT_EQ(s.Near(child), &deep);
      }
    }
  }
}

}  // namespace

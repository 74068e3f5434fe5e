#include "utils/avltree.h"

#include <cstdint>
#include <cstring>

namespace {

LPVOID* LinkAt(LPVOID node, DWORD offset) {
  return reinterpret_cast<LPVOID*>(static_cast<BYTE*>(node) + offset);
}

void SetBalance(LPVOID node, BYTE balance) {
  static_cast<BYTE*>(node)[kAvlBalanceOffset] = balance;
}

// The side a comparison leads to, and its mirror image.
struct Side {
  DWORD near;  // the link the heavier subtree hangs on
  DWORD far;
  BYTE nearHigher;
  BYTE farHigher;
};
constexpr Side kLeft{kAvlLeftOffset, kAvlRightOffset, kAvlLeftHigher, kAvlRightHigher};
constexpr Side kRight{kAvlRightOffset, kAvlLeftOffset, kAvlRightHigher, kAvlLeftHigher};

// Single rotation: the child on the `s.near` side takes the root's place and its `s.far` subtree becomes
// the old root's `s.near` subtree. Answers the new root.
LPVOID Rotate(LPVOID* link, const Side& s) {
  LPVOID root = *link;
  LPVOID child = ReadNodeLink(root, s.near);
  WriteNodeLink(root, s.near, ReadNodeLink(child, s.far));
  WriteNodeLink(child, s.far, root);
  *link = child;
  return child;
}

// Rotation at a link whose `s.near` side is two levels higher.
int Rebalance(LPVOID* link, const Side& s) {
  LPVOID root = *link;
  LPVOID child = ReadNodeLink(root, s.near);
  BYTE childBalance = GetAvlBalance(child);
  if (childBalance != s.farHigher) {
    Rotate(link, s);
    if (childBalance == s.nearHigher) {
      SetBalance(root, kAvlBalanced);
      SetBalance(child, kAvlBalanced);
      return 1;
    }
    // A balanced child is met only on deletion: the subtree keeps its height.
    SetBalance(root, s.nearHigher);
    SetBalance(child, s.farHigher);
    return 0;
  }
  // Double rotation: the grandchild on the far side of the child rises over both.
  LPVOID grand = ReadNodeLink(child, s.far);
  BYTE grandBalance = GetAvlBalance(grand);
  Rotate(LinkAt(root, s.near), s.near == kAvlLeftOffset ? kRight : kLeft);
  Rotate(link, s);
  SetBalance(root, grandBalance == s.nearHigher ? s.farHigher : kAvlBalanced);
  SetBalance(child, grandBalance == s.farHigher ? s.nearHigher : kAvlBalanced);
  SetBalance(grand, kAvlBalanced);
  return 1;
}

// After the `s.near` subtree of the node at the link grew: 1 when the whole subtree grew.
int NearSideGrew(LPVOID* link, const Side& s) {
  LPVOID node = *link;
  BYTE balance = GetAvlBalance(node);
  if (balance == s.farHigher) {
    SetBalance(node, kAvlBalanced);
    return 0;
  }
  if (balance == kAvlBalanced) {
    SetBalance(node, s.nearHigher);
    return 1;
  }
  Rebalance(link, s);
  return 0;
}

// After the `s.near` subtree of the node at the link became lower: 1 when the whole subtree did.
int NearSideShrank(LPVOID* link, const Side& s) {
  LPVOID node = *link;
  BYTE balance = GetAvlBalance(node);
  if (balance == s.nearHigher) {
    SetBalance(node, kAvlBalanced);
    return 1;
  }
  if (balance == kAvlBalanced) {
    SetBalance(node, s.farHigher);
    return 0;
  }
  return Rebalance(link, s.near == kAvlLeftOffset ? kRight : kLeft);
}

// Unlinks the leftmost node of the subtree into *taken: 1 when the subtree became lower.
int RemoveLeftmost(LPVOID* link, LPVOID* taken) {
  LPVOID node = *link;
  LPVOID left = ReadNodeLink(node, kAvlLeftOffset);
  if (!left) {
    *taken = node;
    *link = ReadNodeLink(node, kAvlRightOffset);
    return 1;
  }
  if (!RemoveLeftmost(LinkAt(node, kAvlLeftOffset), taken)) return 0;
  return NearSideShrank(link, kLeft);
}

// Unlinks the node matching the key when it is `only` (any node when null): 1 when the subtree at the
// link became lower.
int DeleteMatching(LPVOID* link, AvlCompareProc compare, DWORD keyLow, DWORD keyHigh, LPCVOID only) {
  LPVOID node = *link;
  if (!node) return 0;
  SHORT order = compare(keyLow, keyHigh, node);
  if (order != 0) {
    const Side& s = order < 0 ? kLeft : kRight;
    if (!DeleteMatching(LinkAt(node, s.near), compare, keyLow, keyHigh, only)) return 0;
    return NearSideShrank(link, s);
  }
  if (only && node != only) return 0;
  LPVOID left = ReadNodeLink(node, kAvlLeftOffset);
  LPVOID right = ReadNodeLink(node, kAvlRightOffset);
  if (!left || !right) {
    *link = left ? left : right;
    return 1;
  }
  // Two children: the in-order successor takes the node's place, links and balance.
  LPVOID successor = nullptr;
  int lower = RemoveLeftmost(LinkAt(node, kAvlRightOffset), &successor);
  WriteNodeLink(successor, kAvlLeftOffset, ReadNodeLink(node, kAvlLeftOffset));
  WriteNodeLink(successor, kAvlRightOffset, ReadNodeLink(node, kAvlRightOffset));
  SetBalance(successor, GetAvlBalance(node));
  *link = successor;
  return lower ? NearSideShrank(link, kRight) : 0;
}

}  // namespace

LPVOID ReadNodeLink(LPCVOID node, DWORD offset) {
  LPVOID value;
  std::memcpy(&value, static_cast<const BYTE*>(node) + offset, sizeof value);
  return value;
}

void WriteNodeLink(LPVOID node, DWORD offset, LPVOID value) {
  std::memcpy(static_cast<BYTE*>(node) + offset, &value, sizeof value);
}

LPVOID GetAvlLeft(LPCVOID node) {
  return ReadNodeLink(node, kAvlLeftOffset);
}
LPVOID GetAvlRight(LPCVOID node) {
  return ReadNodeLink(node, kAvlRightOffset);
}
BYTE GetAvlBalance(LPCVOID node) {
  return static_cast<const BYTE*>(node)[kAvlBalanceOffset];
}
BYTE* GetAvlData(LPVOID node) {
  return static_cast<BYTE*>(node) + kAvlDataOffset;
}

DWORD AvlKeyLow(const void* key) {
  return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(key));
}
DWORD AvlKeyHigh(const void* key) {
  return static_cast<DWORD>(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) >> 32);
}
const BYTE* AvlKeyPointer(DWORD keyLow, DWORD keyHigh) {
  return reinterpret_cast<const BYTE*>(
      static_cast<std::uintptr_t>((static_cast<std::uint64_t>(keyHigh) << 32) | keyLow));
}

int InsertAvlNode(LPVOID* link, LPVOID node, AvlCompareProc compare, DWORD keyLow, DWORD keyHigh) {
  LPVOID existing = nullptr;
  return InsertOrFindAvlNode(link, node, compare, keyLow, keyHigh, &existing);
}

int InsertOrFindAvlNode(LPVOID* link, LPVOID node, AvlCompareProc compare, DWORD keyLow, DWORD keyHigh,
                        LPVOID* existing) {
  LPVOID here = *link;
  if (!here) {
    WriteNodeLink(node, kAvlLeftOffset, nullptr);
    WriteNodeLink(node, kAvlRightOffset, nullptr);
    SetBalance(node, kAvlBalanced);
    *link = node;
    return 1;
  }
  SHORT order = compare(keyLow, keyHigh, here);
  if (order == 0) {
    *existing = here;
    return 0;
  }
  const Side& s = order < 0 ? kLeft : kRight;
  if (!InsertOrFindAvlNode(LinkAt(here, s.near), node, compare, keyLow, keyHigh, existing)) return 0;
  return NearSideGrew(link, s);
}

LPVOID FindAvlNode(LPVOID root, AvlCompareProc compare, DWORD keyLow, DWORD keyHigh) {
  while (root) {
    SHORT order = compare(keyLow, keyHigh, root);
    if (order == 0) return root;
    root = ReadNodeLink(root, order < 0 ? kAvlLeftOffset : kAvlRightOffset);
  }
  return nullptr;
}

int DeleteAvlNode(LPVOID* link, AvlCompareProc compare, DWORD keyLow, DWORD keyHigh) {
  return DeleteMatching(link, compare, keyLow, keyHigh, nullptr);
}

int DeleteAvlNodeIf(LPVOID* link, AvlCompareProc compare, DWORD keyLow, DWORD keyHigh, LPCVOID node) {
  return DeleteMatching(link, compare, keyLow, keyHigh, node);
}

void RotateAvlLeft(LPVOID* link) {
  Rotate(link, kRight);
}
void RotateAvlRight(LPVOID* link) {
  Rotate(link, kLeft);
}

int RebalanceAvlLeftHeavy(LPVOID* link) {
  return Rebalance(link, kLeft);
}
int RebalanceAvlRightHeavy(LPVOID* link) {
  return Rebalance(link, kRight);
}

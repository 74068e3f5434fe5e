// Height-balanced (AVL) binary trees whose nodes are pool blocks. One implementation serves every cache
// that keeps rows or values in a tree: the caller supplies the comparison and a two-word key.
//
// A node begins with the links to its left and right child (null when none) and one balance byte; the
// owner's data follows directly. A tree is held as a root link, a variable holding the root or null.
#pragma once

#include "wintypes.h"

inline constexpr DWORD kAvlLeftOffset = 0;
inline constexpr DWORD kAvlRightOffset = sizeof(void*);
inline constexpr DWORD kAvlBalanceOffset = 2 * sizeof(void*);
inline constexpr DWORD kAvlDataOffset = kAvlBalanceOffset + 1;

// Balance codes.
inline constexpr BYTE kAvlLeftHigher = 1;
inline constexpr BYTE kAvlBalanced = 2;
inline constexpr BYTE kAvlRightHigher = 3;

// (key low word, key high word, node) -> negative when the key sorts before the node, 0 when it matches,
// positive when after. The two words are usually the halves of the key's address; callers on this
// platform pass the address through AvlKeyLow/AvlKeyHigh and take it back with AvlKeyPointer.
using AvlCompareProc = SHORT (*)(DWORD keyLow, DWORD keyHigh, LPVOID node);

// A pointer kept in a node at the offset (nodes are byte layouts, so no alignment is assumed).
LPVOID ReadNodeLink(LPCVOID node, DWORD offset);
void WriteNodeLink(LPVOID node, DWORD offset, LPVOID value);

LPVOID GetAvlLeft(LPCVOID node);
LPVOID GetAvlRight(LPCVOID node);
BYTE GetAvlBalance(LPCVOID node);
BYTE* GetAvlData(LPVOID node);

// A key address split into the two words a comparison receives, and joined again.
DWORD AvlKeyLow(const void* key);
DWORD AvlKeyHigh(const void* key);
const BYTE* AvlKeyPointer(DWORD keyLow, DWORD keyHigh);

// Links the caller-filled node into the tree: 1 when the subtree at the link grew higher, else 0. A key
// equal to a node's is refused (0) and the node stays the caller's.
int InsertAvlNode(LPVOID* link, LPVOID node, AvlCompareProc compare, DWORD keyLow, DWORD keyHigh);
// The same; a refused node leaves the node that holds the key in *existing (untouched otherwise).
int InsertOrFindAvlNode(LPVOID* link, LPVOID node, AvlCompareProc compare, DWORD keyLow, DWORD keyHigh,
                        LPVOID* existing);
// The node whose comparison gives 0, or null; an empty tree calls no comparison.
LPVOID FindAvlNode(LPVOID root, AvlCompareProc compare, DWORD keyLow, DWORD keyHigh);
// Unlinks the node whose comparison gives 0 (it is not freed): 1 when the subtree became lower. A key
// that is in no node changes nothing and gives 0.
int DeleteAvlNode(LPVOID* link, AvlCompareProc compare, DWORD keyLow, DWORD keyHigh);
// The same, but only when the node matching the key is this very node: one walk where a find and a
// delete would take two.
int DeleteAvlNodeIf(LPVOID* link, AvlCompareProc compare, DWORD keyLow, DWORD keyHigh, LPCVOID node);
// Rotations at a link: left, the right child takes the node's place and its left subtree becomes the
// node's right subtree; right, the mirror image. Balance codes are the caller's.
void RotateAvlLeft(LPVOID* link);
void RotateAvlRight(LPVOID* link);
// Single or double rotation at a link whose left (right) side is two levels higher: 1 when the subtree
// became lower.
int RebalanceAvlLeftHeavy(LPVOID* link);
int RebalanceAvlRightHeavy(LPVOID* link);

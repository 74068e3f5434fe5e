// The rows a user has marked in a view, and the pruning of a view's calculated-value cache: whole-tree
// routines over the balanced trees of pool blocks.
#pragma once

#include "utils/avltree.h"
#include "wintypes.h"

// The marked-row set of a view (its row marks): a zero-filled record made with the first marked row.
// Marked rows are hidden ones and are counted; pending rows (rows added since the set was made) are
// kept in the tree and, in the order they were added, in the pending list, but not counted. A set
// without a pool holds no rows.
struct MarkedRowSet {
  DWORD count;   // marked (hidden) rows: a big table may hide more than 65,535
  WORD pool;     // the nodes' pool (kind 0, size hint 4096), 0 until the first row
  LPVOID root;   // the tree
  LPVOID first;  // the pending list
  LPVOID last;
};

inline constexpr BYTE kRowMarked = 1;
inline constexpr BYTE kRowPending = 2;

// Marked-row node: the tree header, the state byte, the previous and next pending node, then a copy of
// the table's record slice (its status byte, then the record id, which is the node's key).
inline constexpr DWORD kMarkedRowStateOffset = kAvlDataOffset;
inline constexpr DWORD kMarkedRowPrevOffset = kMarkedRowStateOffset + 1;
inline constexpr DWORD kMarkedRowNextOffset = kMarkedRowPrevOffset + sizeof(void*);
inline constexpr DWORD kMarkedRowSliceOffset = kMarkedRowNextOffset + sizeof(void*);

// The tree's comparison: the record id the key points at against the node's, over the slice length
// last set with SetMarkedRowKeyLength, less its status byte. -1, 0 or 1. The set's routines set the
// length themselves; a caller walking the tree with it sets it first.
SHORT CompareMarkedRowKey(DWORD keyLow, DWORD keyHigh, LPVOID node);
void SetMarkedRowKeyLength(WORD sliceLength);

// Marks (mode 1) or keeps as pending (mode 2) the row whose record slice (status byte first) is given;
// the set's pool is made on the first row. A row marked twice counts once; a pending row marked in
// mode 1 leaves the pending list and is counted. 1, or 0 when memory ran out (the set unchanged, a
// newly made pool stays). sliceLength counts the status byte and must be at least 2.
// *before (when given) takes the row's state before the call, 0 when it was not marked.
int MarkRecordRow(MarkedRowSet* set, const BYTE* slice, WORD sliceLength, BYTE mode, BYTE* before = nullptr);
// The node of the row with that slice, or null.
LPVOID FindMarkedRow(const MarkedRowSet* set, const BYTE* slice, WORD sliceLength);
// A node's state (kRowMarked or kRowPending), its slice copy, and its neighbours in the pending list
// (null at the ends and for a marked row).
inline BYTE MarkedRowState(LPVOID node) {
  return static_cast<const BYTE*>(node)[kMarkedRowStateOffset];
}
inline BYTE* MarkedRowSlice(LPVOID node) {
  return static_cast<BYTE*>(node) + kMarkedRowSliceOffset;
}
inline LPVOID NextPendingRow(LPVOID node) {
  return ReadNodeLink(node, kMarkedRowNextOffset);
}
inline LPVOID PreviousPendingRow(LPVOID node) {
  return ReadNodeLink(node, kMarkedRowPrevOffset);
}
// Takes the row with that slice out of the set (out of the pending list, or off the count) and frees its
// node: 1, or 0 when the row is not in the set.
int UnmarkRecordRow(MarkedRowSet* set, const BYTE* slice, WORD sliceLength);
// Gives the row with the old slice's record id the new one, keeping its state and its place in the
// pending list; a row already under the new id gives way. 1, or 0 when the old row is not in the set.
int RekeyMarkedRow(MarkedRowSet* set, const BYTE* oldSlice, const BYTE* newSlice, WORD sliceLength);
// Takes every pending row out of the set and frees it; marked rows stay.
void DropPendingRows(MarkedRowSet* set, WORD sliceLength);
// Rows, marked or pending, whose first 32-bit slice value (after the status byte) lies strictly between
// those of the two stored keys (flag byte, then the value), in either order; signed comparison. 0 for a
// set with no rows.
DWORD CountMarkedRowsBetween(const MarkedRowSet* set, const BYTE* lowerKey, const BYTE* upperKey);
// Destroys the set's pool with every node and clears the set.
void ClearMarkedRowSet(MarkedRowSet* set);

// Keeps in the tree only the nodes `keep` accepts; every other node goes to `release` (which frees its
// memo value and the node). The kept nodes are inserted again with `compare`, keyed by their data from
// keyOffset. `context` is handed to both callbacks.
using AvlKeepProc = BOOL (*)(LPVOID node, void* context);
using AvlReleaseProc = void (*)(LPVOID node, void* context);
void PruneValueCache(LPVOID* root, AvlKeepProc keep, AvlReleaseProc release, AvlCompareProc compare,
                     DWORD keyOffset, void* context);

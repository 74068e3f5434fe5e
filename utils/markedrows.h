// The rows a user has marked in a view, and the pruning of a view's calculated-value cache: whole-tree
// routines over the balanced trees of pool blocks.
#pragma once

#include "utils/avltree.h"
#include "wintypes.h"

// The marked-row set of a view (its selection descriptor): a zero-filled record made with the first
// marked row. Pending rows are kept in the tree and in the pending list, but not counted.
struct MarkedRowSet {
  WORD count;    // marked rows
  WORD pool;     // the nodes' pool (kind 0, size hint 4096), 0 until the first row
  LPVOID root;   // the tree
  LPVOID first;  // the pending list
  LPVOID last;
};

inline constexpr BYTE kRowMarked = 1;
inline constexpr BYTE kRowPending = 2;

// Marked-row node: the tree header, the state byte, the previous and next pending node, then a copy of
// the table's record slice (its status byte, then the slice data, which is the node's key).
inline constexpr DWORD kMarkedRowStateOffset = kAvlDataOffset;
inline constexpr DWORD kMarkedRowPrevOffset = kMarkedRowStateOffset + 1;
inline constexpr DWORD kMarkedRowNextOffset = kMarkedRowPrevOffset + sizeof(void*);
inline constexpr DWORD kMarkedRowSliceOffset = kMarkedRowNextOffset + sizeof(void*);

// Marks (mode 1) or keeps as pending (mode 2) the row whose record slice (status byte first) is given;
// the set's pool is made on the first row. A row marked twice counts once; a pending row marked in
// mode 1 leaves the pending list and is counted. 1, or 0 when memory ran out (the set unchanged, a
// newly made pool stays). sliceLength counts the status byte and must be at least 2.
int MarkRecordRow(MarkedRowSet* set, const BYTE* slice, WORD sliceLength, BYTE mode);
// The node of the row with that slice, or null.
LPVOID FindMarkedRow(const MarkedRowSet* set, const BYTE* slice, WORD sliceLength);
// Takes the row with that slice out of the set (out of the pending list, or off the count) and frees its
// node: 1, or 0 when the row is not in the set.
int UnmarkRecordRow(MarkedRowSet* set, const BYTE* slice, WORD sliceLength);
// Rows whose first 32-bit slice value (after the status byte) lies strictly between those of the two
// stored keys (flag byte, then the value); signed comparison. 0 for a set with no rows.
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

#include "utils/markedrows.h"

#include <algorithm>
#include <cstring>

#include "utils/submem.h"

namespace {

// The record-id length the comparison uses; one thread, set before each tree operation.
WORD g_keyLength = 0;

const BYTE* RecordIdOf(LPVOID node) {
  return MarkedRowSlice(node) + 1;
}

bool HasRows(const MarkedRowSet* set) {
  return set && set->pool && set->root;
}

void UnlinkPending(MarkedRowSet* set, LPVOID node) {
  LPVOID prev = PreviousPendingRow(node);
  LPVOID next = NextPendingRow(node);
  if (prev)
    WriteNodeLink(prev, kMarkedRowNextOffset, next);
  else
    set->first = next;
  if (next)
    WriteNodeLink(next, kMarkedRowPrevOffset, prev);
  else
    set->last = prev;
  WriteNodeLink(node, kMarkedRowPrevOffset, nullptr);
  WriteNodeLink(node, kMarkedRowNextOffset, nullptr);
}

// Out of the tree, the pending list or the count, and freed.
void RemoveNode(MarkedRowSet* set, LPVOID node) {
  if (MarkedRowState(node) == kRowPending)
    UnlinkPending(set, node);
  else if (set->count)
    --set->count;
  const BYTE* id = RecordIdOf(node);
  DeleteAvlNode(&set->root, CompareMarkedRowKey, AvlKeyLow(id), AvlKeyHigh(id));
  FreeSubmem(node);
}

LONG FirstValue(const BYTE* bytes) {
  return static_cast<LONG>(ReadLE32(bytes));
}

DWORD CountBetween(LPVOID node, LONG low, LONG high) {
  DWORD n = 0;
  while (node) {
    LONG value = FirstValue(RecordIdOf(node));
    if (value > low && value < high) ++n;
    n += CountBetween(GetAvlLeft(node), low, high);
    node = GetAvlRight(node);
  }
  return n;
}

struct PruneChains {
  AvlKeepProc keep;
  void* context;
  LPVOID kept;
  LPVOID dropped;
};

}  // namespace

SHORT CompareMarkedRowKey(DWORD keyLow, DWORD keyHigh, LPVOID node) {
  int order = std::memcmp(AvlKeyPointer(keyLow, keyHigh), RecordIdOf(node), g_keyLength);
  return static_cast<SHORT>(order < 0 ? -1 : order > 0 ? 1 : 0);
}

void SetMarkedRowKeyLength(WORD sliceLength) {
  g_keyLength = sliceLength > 1 ? static_cast<WORD>(sliceLength - 1) : 0;
}

LPVOID FindMarkedRow(const MarkedRowSet* set, const BYTE* slice, WORD sliceLength) {
  if (!HasRows(set) || sliceLength < 2) return nullptr;
  SetMarkedRowKeyLength(sliceLength);
  return FindAvlNode(set->root, CompareMarkedRowKey, AvlKeyLow(slice + 1), AvlKeyHigh(slice + 1));
}

int UnmarkRecordRow(MarkedRowSet* set, const BYTE* slice, WORD sliceLength) {
  LPVOID node = FindMarkedRow(set, slice, sliceLength);
  if (!node) return 0;
  RemoveNode(set, node);
  return 1;
}

namespace {

// A row marked again keeps its node: a pending row marked in mode 1 leaves the pending list.
void MarkAgain(MarkedRowSet* set, LPVOID existing, BYTE mode, BYTE* before) {
  BYTE* state = static_cast<BYTE*>(existing) + kMarkedRowStateOffset;
  if (before) *before = *state;
  if (*state == kRowPending && mode == kRowMarked) {
    UnlinkPending(set, existing);
    *state = kRowMarked;
    ++set->count;
  }
}

}  // namespace

int MarkRecordRow(MarkedRowSet* set, const BYTE* slice, WORD sliceLength, BYTE mode, BYTE* before) {
  if (before) *before = 0;
  if (!set || sliceLength < 2 || (mode != kRowMarked && mode != kRowPending)) return 0;
  if (!set->pool) {
    set->pool = CreateSubmemPool(0, 4096);
    if (!set->pool) return 0;
  }
  DWORD size = kMarkedRowSliceOffset + sliceLength;
  if (size > 0xFFFF) return 0;
  // The node is made first and offered to the tree, which answers with the row's node when it has one:
  // a save that adds a row walks the tree once.
  LPVOID node = AllocSubmem(0x40, static_cast<WORD>(size), set->pool);
  if (!node) {
    LPVOID existing = FindMarkedRow(set, slice, sliceLength);
    if (!existing) return 0;
    MarkAgain(set, existing, mode, before);
    return 1;
  }
  std::memcpy(MarkedRowSlice(node), slice, sliceLength);
  SetMarkedRowKeyLength(sliceLength);
  const BYTE* id = RecordIdOf(node);
  LPVOID existing = nullptr;
  InsertOrFindAvlNode(&set->root, node, CompareMarkedRowKey, AvlKeyLow(id), AvlKeyHigh(id), &existing);
  if (existing) {
    FreeSubmem(node);
    MarkAgain(set, existing, mode, before);
    return 1;
  }
  static_cast<BYTE*>(node)[kMarkedRowStateOffset] = mode;
  if (mode == kRowPending) {
    WriteNodeLink(node, kMarkedRowPrevOffset, set->last);
    if (set->last)
      WriteNodeLink(set->last, kMarkedRowNextOffset, node);
    else
      set->first = node;
    set->last = node;
  } else {
    ++set->count;
  }
  return 1;
}

int RekeyMarkedRow(MarkedRowSet* set, const BYTE* oldSlice, const BYTE* newSlice, WORD sliceLength) {
  LPVOID node = FindMarkedRow(set, oldSlice, sliceLength);
  if (!node) return 0;
  if (std::memcmp(oldSlice + 1, newSlice + 1, sliceLength - 1u) == 0) return 1;
  if (LPVOID stale = FindMarkedRow(set, newSlice, sliceLength)) RemoveNode(set, stale);
  DeleteAvlNode(&set->root, CompareMarkedRowKey, AvlKeyLow(oldSlice + 1), AvlKeyHigh(oldSlice + 1));
  std::memcpy(MarkedRowSlice(node) + 1, newSlice + 1, sliceLength - 1u);
  const BYTE* id = RecordIdOf(node);
  InsertAvlNode(&set->root, node, CompareMarkedRowKey, AvlKeyLow(id), AvlKeyHigh(id));
  return 1;
}

void DropPendingRows(MarkedRowSet* set, WORD sliceLength) {
  if (!HasRows(set) || sliceLength < 2) return;
  SetMarkedRowKeyLength(sliceLength);
  while (set->first) RemoveNode(set, set->first);
}

DWORD CountMarkedRowsBetween(const MarkedRowSet* set, const BYTE* lowerKey, const BYTE* upperKey) {
  if (!HasRows(set)) return 0;
  LONG a = FirstValue(lowerKey + 1);
  LONG b = FirstValue(upperKey + 1);
  return CountBetween(set->root, std::min(a, b), std::max(a, b));
}

void ClearMarkedRowSet(MarkedRowSet* set) {
  if (!set) return;
  if (set->pool) DestroySubmemPool(set->pool);
  *set = MarkedRowSet{};
}

void PruneValueCache(LPVOID* root, AvlKeepProc keep, AvlReleaseProc release, AvlCompareProc compare,
                     DWORD keyOffset, void* context) {
  // Post order, so that a node's links are read before the node joins a chain through its first link.
  PruneChains chains{keep, context, nullptr, nullptr};
  struct Walker {
    static void Walk(LPVOID node, PruneChains* c) {
      if (!node) return;
      LPVOID left = GetAvlLeft(node);
      LPVOID right = GetAvlRight(node);
      Walk(left, c);
      Walk(right, c);
      LPVOID* chain = c->keep(node, c->context) ? &c->kept : &c->dropped;
      WriteNodeLink(node, kAvlLeftOffset, *chain);
      *chain = node;
    }
  };
  Walker::Walk(*root, &chains);
  *root = nullptr;
  for (LPVOID node = chains.dropped; node;) {
    LPVOID next = GetAvlLeft(node);
    release(node, context);
    node = next;
  }
  for (LPVOID node = chains.kept; node;) {
    LPVOID next = GetAvlLeft(node);
    std::memset(node, 0, kAvlDataOffset);
    const BYTE* key = static_cast<const BYTE*>(node) + keyOffset;
    InsertAvlNode(root, node, compare, AvlKeyLow(key), AvlKeyHigh(key));
    node = next;
  }
}

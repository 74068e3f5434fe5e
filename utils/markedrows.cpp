#include "utils/markedrows.h"

#include <cstring>

#include "utils/submem.h"

namespace {

// The key a marked-row comparison receives: the slice data after its status byte.
struct SliceKey {
  const BYTE* data;
  WORD length;
};

SHORT CompareMarkedRow(DWORD keyLow, DWORD keyHigh, LPVOID node) {
  const auto* key = reinterpret_cast<const SliceKey*>(AvlKeyPointer(keyLow, keyHigh));
  const BYTE* stored = static_cast<const BYTE*>(node) + kMarkedRowSliceOffset + 1;
  int order = std::memcmp(key->data, stored, key->length);
  return static_cast<SHORT>(order < 0 ? -1 : order > 0 ? 1 : 0);
}

void UnlinkPending(MarkedRowSet* set, LPVOID node) {
  LPVOID prev = ReadNodeLink(node, kMarkedRowPrevOffset);
  LPVOID next = ReadNodeLink(node, kMarkedRowNextOffset);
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

LONG FirstValue(const BYTE* bytes) {
  return static_cast<LONG>(ReadLE32(bytes));
}

DWORD CountBetween(LPVOID node, LONG low, LONG high) {
  DWORD n = 0;
  while (node) {
    LONG value = FirstValue(static_cast<const BYTE*>(node) + kMarkedRowSliceOffset + 1);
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

LPVOID FindMarkedRow(const MarkedRowSet* set, const BYTE* slice, WORD sliceLength) {
  if (!set || !set->root || sliceLength < 2) return nullptr;
  SliceKey key{slice + 1, static_cast<WORD>(sliceLength - 1)};
  return FindAvlNode(set->root, CompareMarkedRow, AvlKeyLow(&key), AvlKeyHigh(&key));
}

int UnmarkRecordRow(MarkedRowSet* set, const BYTE* slice, WORD sliceLength) {
  LPVOID node = FindMarkedRow(set, slice, sliceLength);
  if (!node) return 0;
  if (static_cast<const BYTE*>(node)[kMarkedRowStateOffset] == kRowPending)
    UnlinkPending(set, node);
  else if (set->count)
    --set->count;
  SliceKey key{slice + 1, static_cast<WORD>(sliceLength - 1)};
  DeleteAvlNode(&set->root, CompareMarkedRow, AvlKeyLow(&key), AvlKeyHigh(&key));
  FreeSubmem(node);
  return 1;
}

int MarkRecordRow(MarkedRowSet* set, const BYTE* slice, WORD sliceLength, BYTE mode) {
  if (!set || sliceLength < 2 || (mode != kRowMarked && mode != kRowPending)) return 0;
  if (!set->pool) {
    set->pool = CreateSubmemPool(0, 4096);
    if (!set->pool) return 0;
  }
  LPVOID existing = FindMarkedRow(set, slice, sliceLength);
  if (existing) {
    BYTE* state = static_cast<BYTE*>(existing) + kMarkedRowStateOffset;
    if (*state == kRowPending && mode == kRowMarked) {
      UnlinkPending(set, existing);
      *state = kRowMarked;
      ++set->count;
    }
    return 1;
  }
  DWORD size = kMarkedRowSliceOffset + sliceLength;
  if (size > 0xFFFF) return 0;
  LPVOID node = AllocSubmem(0x40, static_cast<WORD>(size), set->pool);
  if (!node) return 0;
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
  std::memcpy(static_cast<BYTE*>(node) + kMarkedRowSliceOffset, slice, sliceLength);
  SliceKey key{static_cast<const BYTE*>(node) + kMarkedRowSliceOffset + 1,
               static_cast<WORD>(sliceLength - 1)};
  InsertAvlNode(&set->root, node, CompareMarkedRow, AvlKeyLow(&key), AvlKeyHigh(&key));
  return 1;
}

DWORD CountMarkedRowsBetween(const MarkedRowSet* set, const BYTE* lowerKey, const BYTE* upperKey) {
  if (!set || !set->root) return 0;
  return CountBetween(set->root, FirstValue(lowerKey + 1), FirstValue(upperKey + 1));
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

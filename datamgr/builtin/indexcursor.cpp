// The index cursor: the current index checked against its slot, and the walk along the leaf chain.
#include "datamgr/builtin/indexcursor.h"

#include <algorithm>
#include <cstring>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/enginestatus.h"
#include "utils/memory.h"

namespace {

constexpr int kMaxRebuilds = 2;
constexpr size_t kMaxDepth = 40;

IndexWorkState& W() {
  return *GetIndexWorkState();
}

BOOL OnEntry() {
  IndexWorkState& w = W();
  return w.leafPage != kNoPage && w.group >= 0 && static_cast<size_t>(w.group) < w.leaf.groups.size() &&
         w.position < w.leaf.groups[w.group].records.size();
}

SHORT Hand(DWORD** reference) {
  IndexWorkState& w = W();
  if (reference != nullptr) *reference = &w.leaf.groups[w.group].records[w.position];
  return kEngineOk;
}

// Descends along the first or the last child to a leaf.
SHORT EdgeLeaf(BOOL last) {
  IndexWorkState& w = W();
  if (w.index == nullptr) return kNoSuchIndex;
  w.group = -1;
  w.path.clear();
  DWORD page = w.index->rootPage;
  for (;;) {
    if (w.path.size() >= kMaxDepth) return kIndexPageBad;
    BranchPage b;
    SHORT status = ReadBranchPage(page, &b);
    if (status != kEngineOk) return status;
    if (b.entries.empty()) return kEndOfIndex;
    w.path.push_back(page);
    page = last ? b.entries.back().child : b.entries.front().child;
    if (b.leafChildren) break;
  }
  SHORT status = ReadLeafPage(page, &w.leaf);
  if (status != kEngineOk) return status;
  w.leafPage = page;
  if (last) {
    // A branch names only the first leaf of a run of equal keys: the leaves that continue the last
    // run follow it on the chain.
    DWORD bound = IndexPageBound();
    for (DWORD steps = 0; w.leaf.next != kNoPage; ++steps) {
      page = w.leaf.next;
      if (steps > bound || page == w.leafPage) {
        w.leafPage = kNoPage;
        return kIndexPageBad;
      }
      status = ReadLeafPage(page, &w.leaf);
      if (status != kEngineOk) {
        w.leafPage = kNoPage;
        return status;
      }
      w.leafPage = page;
    }
  }
  if (w.leaf.groups.empty()) return kEndOfIndex;
  w.group = static_cast<SHORT>(last ? w.leaf.groups.size() - 1 : 0);
  w.position = last ? static_cast<WORD>(w.leaf.groups[w.group].records.size() - 1) : 0;
  return kEngineOk;
}

SHORT Step(BOOL forward, DWORD** reference) {
  IndexWorkState& w = W();
  if (w.index == nullptr) return kNoSuchIndex;
  if (!OnEntry()) return kEndOfIndex;
  if (forward) {
    if (w.position + 1u < w.leaf.groups[w.group].records.size()) {
      ++w.position;
      return Hand(reference);
    }
    if (static_cast<size_t>(w.group) + 1 < w.leaf.groups.size()) {
      ++w.group;
      w.position = 0;
      return Hand(reference);
    }
  } else {
    if (w.position > 0) {
      --w.position;
      return Hand(reference);
    }
    if (w.group > 0) {
      --w.group;
      w.position = static_cast<WORD>(w.leaf.groups[w.group].records.size() - 1);
      return Hand(reference);
    }
  }
  // Empty leaves are never kept, but a damaged chain may hold one: skip a bounded number of them.
  // The first leaf needs no bound, so a walk over sound leaves reads no companion header for it.
  DWORD bound = 0;
  for (DWORD steps = 0;; ++steps) {
    if (steps == 1) bound = IndexPageBound();
    DWORD page = forward ? w.leaf.next : w.leaf.previous;
    if (page == kNoPage) {
      w.group = -1;
      return kEndOfIndex;
    }
    if (steps > bound || page == w.leafPage) {
      w.group = -1;
      return kIndexPageBad;
    }
    SHORT status = ReadLeafPage(page, &w.leaf);
    if (status != kEngineOk) {
      w.group = -1;
      w.leafPage = kNoPage;
      return status;
    }
    w.leafPage = page;
    if (w.leaf.groups.empty()) continue;
    w.group = static_cast<SHORT>(forward ? 0 : w.leaf.groups.size() - 1);
    w.position = forward ? 0 : static_cast<WORD>(w.leaf.groups[w.group].records.size() - 1);
    return Hand(reference);
  }
}

// Whether the slot's stored key list reads whole (a failing read of the slot itself counts as sound:
// the caller's own read reports it).
BOOL StoredListSound(SHORT slot) {
  DWORD identity = 0;
  DWORD root = 0;
  WORD word = 0;
  WORD options = 0;
  BYTE* list = nullptr;
  SHORT status = ReadIndexSlot(slot, &identity, &root, &word, &options, &list);
  FreeGlobalBlock(list);
  if (status != kCompanionReadFailed) return TRUE;
  BYTE b[kIndexSlotSize];
  return ReadCompanion(kCxSlotTable + slot * kIndexSlotSize, b, sizeof b) != kEngineOk;
}

}  // namespace

SHORT ReadIndexSlot(SHORT slot, DWORD* identity, DWORD* root, WORD* word, WORD* options, BYTE** expression) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr || slot < 0 || static_cast<WORD>(slot) >= t->companionSlotCount)
    return kCompanionReadFailed;
  BYTE b[kIndexSlotSize];
  if (ReadCompanion(kCxSlotTable + slot * kIndexSlotSize, b, sizeof b) != kEngineOk)
    return kCompanionReadFailed;
  *identity = ReadLE32(b);
  *root = ReadLE32(b + 4);
  WORD kind = ReadLE16(b + 10);
  if (kind < 4) {
    *word = ReadLE16(b + 8);
    *options = kind;
    return kEngineOk;
  }
  *word = 0xFFFF;
  *options = static_cast<WORD>(kind & 3);
  if (expression == nullptr) return kEngineOk;
  WORD length = static_cast<WORD>(kind / 4);
  auto* list = static_cast<BYTE*>(AllocGlobalBlock(length + 1u));
  if (list == nullptr) return kOutOfMemory;
  // A list that is not whole counts as a read failure: the caller treats the index as changed and
  // builds it again rather than evaluating what the file holds.
  if (ReadCompanion(ReadLE16(b + 8), list, length) != kEngineOk || !StoredKeyListSound(list, length)) {
    FreeGlobalBlock(list);
    return kCompanionReadFailed;
  }
  if (*expression != nullptr && std::memcmp(*expression + 2, list + 2, length > 2 ? length - 2u : 0) == 0) {
    FreeGlobalBlock(list);
  } else {
    FreeGlobalBlock(*expression);
    *expression = list;
  }
  return kEngineOk;
}

namespace {

SHORT MakeUsable(IndexDescriptor* index, BOOL rebuild, BOOL goingOn) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  if (index == nullptr || index->state == kIndexFree) return kNoSuchIndex;
  SHORT status = OpenCompanionFile();
  if (status != kEngineOk) return status;
  status = CheckRecordCountStampOfRun(goingOn);
  if (status != kEngineOk) return status;
  int builds = 0;
  for (int attempt = 0; attempt <= kMaxRebuilds + 1; ++attempt) {
    if (index->state != kIndexUsable) {
      if (!rebuild || index->options != 1 || builds >= kMaxRebuilds) return kNoSuchIndex;
      ++builds;
      WORD position = 0;
      status = BuildIndex(index->fieldIndex, nullptr, 1, &position, index);
      if (status != kEngineOk) return status;
      status = OpenCompanionFile();
      if (status != kEngineOk) return status;
    }
    SetCurrentIndex(index);
    if (rebuild && t->lockingActive && LockIndexReader(t, index) != kEngineOk) return kEngineBusy;
    DWORD identity = 0;
    DWORD root = kNoPage;
    WORD word = 0;
    WORD options = 0;
    status = index->slot < 0 ? kNoSuchIndex
                             : ReadIndexSlot(index->slot, &identity, &root, &word, &options, nullptr);
    if (status == kEngineOk && identity == index->identity && index->keyKind == kExpressionKey &&
        !StoredListSound(index->slot)) {
      // The slot is readable but its key list is not: the slot and its tree are given up and the
      // index is made again from the list held.
      ReleaseIndexLock(t, index);
      if (DropIndexDescriptor(index) != kEngineOk) MarkIndexStale(index);
      continue;
    }
    if (status == kCompanionReadFailed || status == kOutOfMemory) {
      ReleaseIndexLock(t, index);
      return status;
    }
    if (status != kEngineOk || identity != index->identity) {
      index->state = kIndexStale;
      ReleaseIndexLock(t, index);
      continue;
    }
    index->options = options;
    index->rootPage = root;
    // A tree loaded from the companion is read only once it holds each record of the table once,
    // under its key; a damaged one leaves the page store in doubt, so the indexes start afresh (and
    // this one is made again when it may be). The check waits for a read: the key upkeep of a record
    // just written works on a tree that lacks it, and records still in buffers are not in the file.
    if (index->work == kTreeUnchecked && rebuild && t->bufferCount == 0) {
      status = CheckIndexTree(index);
      if (status == kIndexPageBad) {
        ReleaseIndexLock(t, index);
        status = ResetIndexArea(nullptr);
        if (status != kEngineOk) return status;
        continue;
      }
      if (status != kEngineOk) {
        ReleaseIndexLock(t, index);
        return status;
      }
      index->work = 0;
    }
    return kEngineOk;
  }
  return kNoSuchIndex;
}

}  // namespace

SHORT MakeIndexUsable(IndexDescriptor* index, BOOL rebuild) {
  return MakeUsable(index, rebuild, FALSE);
}

SHORT MakeIndexUsableGoingOn(IndexDescriptor* index) {
  return MakeUsable(index, TRUE, TRUE);
}

SHORT FirstIndexEntry(DWORD** reference) {
  SHORT status = EdgeLeaf(FALSE);
  return status == kEngineOk ? Hand(reference) : status;
}

SHORT LastIndexEntry(DWORD** reference) {
  SHORT status = EdgeLeaf(TRUE);
  return status == kEngineOk ? Hand(reference) : status;
}

SHORT NextIndexEntry(DWORD** reference) {
  return Step(TRUE, reference);
}

SHORT PrevIndexEntry(DWORD** reference) {
  return Step(FALSE, reference);
}

WORD TakeKeyRecords(BOOL backward, WORD most, std::vector<DWORD>* records) {
  IndexWorkState& w = W();
  if (w.index == nullptr || !OnEntry() || most == 0) return 0;
  const std::vector<DWORD>& group = w.leaf.groups[w.group].records;
  const WORD left =
      static_cast<WORD>(std::min<size_t>(backward ? w.position + 1u : group.size() - w.position, most));
  if (backward) {
    for (WORD i = 0; i < left; ++i) records->push_back(group[w.position - i]);
    w.position = static_cast<WORD>(w.position - (left - 1));
  } else {
    records->insert(records->end(), group.begin() + w.position, group.begin() + w.position + left);
    w.position = static_cast<WORD>(w.position + (left - 1));
  }
  return left;
}

SHORT CompareIndexEntry(const BYTE* key) {
  IndexWorkState& w = W();
  if (w.index == nullptr) return kNoSuchIndex;
  if (!OnEntry()) return kEndOfIndex;
  int c = CompareIndexKeys(w.index, key, w.leaf.groups[w.group].key.data());
  if (c == 0) return 0;
  if (c < 0) return 1;
  return 2;
}

SHORT NextAndCompare(const BYTE* key, DWORD** reference) {
  SHORT status = NextIndexEntry(reference);
  return status == kEngineOk ? CompareIndexEntry(key) : status;
}

SHORT PrevAndCompare(const BYTE* key, DWORD** reference) {
  SHORT status = PrevIndexEntry(reference);
  return status == kEngineOk ? CompareIndexEntry(key) : status;
}

BOOL RestoreIndexCursor(DWORD page, SHORT group, WORD reference, DWORD record) {
  IndexWorkState& w = W();
  if (w.index == nullptr || page == kNoPage || group < 0) return FALSE;
  if (w.leafPage != page && ReadLeafPage(page, &w.leaf) != kEngineOk) {
    w.leafPage = kNoPage;
    w.group = -1;
    return FALSE;
  }
  w.leafPage = page;
  w.group = group;
  w.position = reference;
  if (!OnEntry() || w.leaf.groups[group].records[reference] != record) {
    w.group = -1;
    return FALSE;
  }
  return TRUE;
}

void SetCursorPastEnd() {
  W().group = -1;
}

void GetIndexCursor(DWORD* page, SHORT* group, WORD* reference) {
  IndexWorkState& w = W();
  *page = w.leafPage;
  *group = w.group;
  *reference = w.position;
}

void MarkIndexStale(IndexDescriptor* index) {
  index->slot = -1;
  index->state = kIndexStale;
}

SHORT DropIndexDescriptor(IndexDescriptor* index) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  if (!t->companionReadOnly && index->slot >= 0) {
    IndexDescriptor* previous = GetCurrentIndex();
    BOOL locked = FALSE;
    if (t->lockingActive && !t->indexGroupAreaLocked && index->lockHeld == 0) {
      if (LockIndexWriter(t, index) != kEngineOk) return kEngineBusy;
      locked = TRUE;
    }
    SetCurrentIndex(index);
    DropIndex();
    if (locked) ReleaseIndexLock(t, index);
    SetCurrentIndex(previous == index ? nullptr : previous);
  }
  MarkIndexStale(index);
  return kEngineOk;
}

SHORT SetIndexOptions(IndexDescriptor* index, WORD options) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  if (t->companionReadOnly) return kEngineNoPermission;
  SHORT status = MakeIndexUsable(index, FALSE);
  if (status != kEngineOk) return status;
  if (t->lockingActive && LockIndexWriter(t, index) != kEngineOk) {
    UnlockMemoMarker(t);
    return kEngineBusy;
  }
  DWORD identity = 0;
  DWORD root = kNoPage;
  WORD word = 0;
  WORD old = 0;
  status = ReadIndexSlot(index->slot, &identity, &root, &word, &old, nullptr);
  if (status == kEngineOk && identity == index->identity) {
    WORD previous = index->options;
    index->options = options;
    // Only the option word changes: the stored expression stays where it is.
    BYTE b[2];
    BYTE slot[kIndexSlotSize];
    status = ReadCompanion(kCxSlotTable + index->slot * kIndexSlotSize, slot, sizeof slot);
    if (status == kEngineOk) {
      WriteLE16(b, static_cast<WORD>((ReadLE16(slot + 10) & ~3u) | (options & 3)));
      status = WriteCompanion(kCxSlotTable + index->slot * kIndexSlotSize + 10, b, 2);
    }
    if (status != kEngineOk) index->options = previous;
  } else if (status == kEngineOk) {
    ReleaseIndexLock(t, index);
    DropIndexDescriptor(index);
    status = kNoSuchIndex;
  }
  if (t->lockingActive) {
    UnlockMemoMarker(t);
    ReleaseIndexLock(t, index);
  }
  return status;
}

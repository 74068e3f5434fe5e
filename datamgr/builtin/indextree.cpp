// The index trees: pages, the page store, search, insertion, deletion, dropping and key upkeep.
// Pages are decoded into vectors and encoded back; every page read is checked so that a damaged page
// gives kIndexPageBad instead of a wild offset, and every walk is bounded by the number of blocks.
#include "datamgr/builtin/indextree.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indexcursor.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/enginestatus.h"
#include "expr/velqexpr.h"
#include "kernel/file.h"

namespace {

// The cursor shared by this file and the index cursor code: the current index, the decoded leaf
// with its page number, and the group and position inside it. Search sets it, and insertion and
// deletion work at the place it names, so nothing may move it between finding a place and changing
// it.
IndexWorkState g_work;
// The cap on branch levels in a descent and in the freeing recursion, so that child links forming
// a loop end in an error.
constexpr size_t kMaxDepth = 40;

using Key = std::vector<BYTE>;

OpenTableRecord* Table() {
  return GetCurrentTable();
}

// The page store a temporary index brings along (slot -1 with a store): its file, page sizes and
// free-list heads live with the scan, not in a companion file.
TempPageStore* TempStore() {
  IndexDescriptor* index = g_work.index;
  if (index == nullptr || index->slot >= 0 || index->pageStore == nullptr) return nullptr;
  return static_cast<TempPageStore*>(index->pageStore);
}

// Branch pages are one block long, and page numbers count blocks, so a page's file offset is its
// number times this size, for leaves too.
WORD BlockSize() {
  TempPageStore* store = TempStore();
  return store != nullptr ? store->blockSize : Table()->branchPageSize;
}
WORD LeafSize() {
  TempPageStore* store = TempStore();
  return store != nullptr ? store->leafSize : Table()->leafPageSize;
}
// Blocks that one leaf takes up: with blocks of 512 bytes and leaves of 2048 a leaf covers 4, and
// the next page number after leaf 20 is 24.
WORD LeafBlocks() {
  return static_cast<WORD>(LeafSize() / BlockSize());
}

HFILE PageFile() {
  TempPageStore* store = TempStore();
  if (store != nullptr) return store->file;
  OpenTableRecord* t = Table();
  return t != nullptr ? t->companionHandle : HFILE_ERROR;
}

// The handle is tested first because without a temporary store and without a table it comes back
// negative, and the size functions would then read through a null table. The upper limits match
// the 4096 and 8192 byte stack buffers of the page functions, and the lower limit keeps a zero
// block size away from the remainder.
BOOL SizesSane() {
  if (PageFile() < 0) return FALSE;
  WORD b = BlockSize();
  WORD l = LeafSize();
  return b >= 128 && b <= 4096 && l >= b && l <= 8192 && l % b == 0;
}

BOOL TextKeys(const IndexDescriptor* index) {
  return index->keyKind == kValueText;
}

// Copies just the bytes the key uses, so a text key carries no leftovers of its buffer into a page
// or into a comparison of two stored keys.
Key MakeKey(const IndexDescriptor* index, const BYTE* key) {
  return Key(key, key + IndexKeyLength(index, key));
}

// Negative when the stored key a stands before the sought key b. The order is that of the current
// index, so g_work.index must be set first.
int Compare(const Key& a, const BYTE* b) {
  return CompareIndexKeys(g_work.index, a.data(), b);
}

BOOL ReadAt(DWORD offset, BYTE* buffer, UINT count) {
  return ReadAtWithWait(PageFile(), offset, buffer, count) == kEngineOk;
}

// A read-only companion refuses every page write here, while a temporary store is written even
// then. A short write counts as a failure.
BOOL WriteAt(DWORD offset, const BYTE* buffer, UINT count) {
  if (TempStore() == nullptr && Table()->companionReadOnly) return FALSE;
  HFILE f = PageFile();
  return _llseek(f, static_cast<LONG>(offset), FILE_BEGIN) == static_cast<LONG>(offset) &&
         _lwrite(f, buffer, count) == count;
}

// --- Page store ------------------------------------------------------------------------------------

struct StoreHeader {
  // The first block number not handed out yet; new pages are taken from here when the free list
  // gives none.
  DWORD counter;
  // Head of the free list of one-block pages, which serve as branches.
  DWORD freeOne;
  // Head of the free list of leaf-sized pages, each LeafBlocks() blocks long. The two lists stay
  // apart because a freed page is only handed out again at its own size.
  DWORD freeFour;
};

// Takes a copy of the three values; a change to the copy counts only once WriteStore puts it back.
SHORT ReadStore(StoreHeader* h) {
  if (TempPageStore* store = TempStore()) {
    *h = {store->blockCounter, store->freeOneBlock, store->freeMultiBlock};
    return kEngineOk;
  }
  BYTE b[12];
  if (ReadCompanion(kCxBlockCounter, b, 12) != kEngineOk) return kCompanionReadFailed;
  h->counter = ReadLE32(b);
  h->freeOne = ReadLE32(b + 4);
  h->freeFour = ReadLE32(b + 8);
  return kEngineOk;
}

SHORT WriteStore(const StoreHeader& h) {
  if (TempPageStore* store = TempStore()) {
    store->blockCounter = h.counter;
    store->freeOneBlock = h.freeOne;
    store->freeMultiBlock = h.freeFour;
    return kEngineOk;
  }
  BYTE b[12];
  WriteLE32(b, h.counter);
  WriteLE32(b + 4, h.freeOne);
  WriteLE32(b + 8, h.freeFour);
  return WritePageStoreHeader(b);
}

// --- Slots -------------------------------------------------------------------------------------------

SHORT SetRoot(DWORD root) {
  g_work.index->rootPage = root;
  if (g_work.index->slot < 0) return kEngineOk;
  BYTE b[4];
  WriteLE32(b, root);
  return WriteCompanion(kCxSlotTable + g_work.index->slot * kIndexSlotSize + 4, b, 4);
}

// --- Branch maintenance by descent -------------------------------------------------------------------

// The first entry whose key is not below the key; the last when every key is below it.
size_t ChooseEntry(const BranchPage& b, const BYTE* key) {
  size_t low = 0;
  size_t high = b.entries.size() - 1;
  while (low < high) {
    size_t mid = (low + high) / 2;
    if (Compare(b.entries[mid].key, key) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

// Descends by key to the lowest branch level, recording the pages from the root.
SHORT DescendPath(const BYTE* key, std::vector<DWORD>* path, DWORD* leaf) {
  path->clear();
  DWORD page = g_work.index->rootPage;
  for (;;) {
    if (path->size() >= kMaxDepth) return kIndexPageFailed;
    BranchPage b;
    SHORT status = ReadBranchPage(page, &b);
    if (status != kEngineOk) return status;
    if (b.entries.empty()) return kEndOfIndex;
    path->push_back(page);
    page = b.entries[ChooseEntry(b, key)].child;
    if (b.leafChildren) break;
  }
  *leaf = page;
  return kEngineOk;
}

// The branch page at a level (0 the lowest) that holds the entry naming child, found by descending
// with that entry's key.
SHORT FindEntryPage(WORD level, const Key& key, DWORD child, DWORD* page, BranchPage* b, size_t* at,
                    BOOL* isRoot) {
  std::vector<DWORD> path;
  DWORD leaf = kNoPage;
  SHORT status = DescendPath(key.data(), &path, &leaf);
  if (status != kEngineOk) return status;
  if (level >= path.size()) return kNoPageAtLevel;
  // Levels count upwards from the lowest branch while the path counts down from the root: with
  // three pages in the path, level 0 is path[2] and level 2 is path[0], the root. Level 3 was
  // turned away above.
  size_t index = path.size() - 1 - level;
  *page = path[index];
  *isRoot = index == 0;
  status = ReadBranchPage(*page, b);
  if (status != kEngineOk) return status;
  // The key only leads to the page; the child number decides the entry. A caller must therefore
  // pass the key the branches hold now, not one it is about to store.
  for (size_t i = 0; i < b->entries.size(); ++i) {
    if (b->entries[i].child == child) {
      *at = i;
      return kEngineOk;
    }
  }
  return kIndexPageFailed;
}

SHORT ReplaceEntry(WORD level, DWORD oldChild, const Key& oldKey, DWORD newChild, const Key* newKey);
SHORT InsertEntry(WORD level, const BranchEntry& entry, DWORD anchor, const Key& anchorKey, BOOL after);

// Writes a changed branch page, splitting it when it no longer fits, and carries a change of its
// highest key to the parent.
SHORT StoreBranch(WORD level, DWORD page, BranchPage& b, const Key& oldLast, BOOL isRoot) {
  if (BranchFits(g_work.index, b)) {
    SHORT status = WriteBranchPage(page, b);
    if (status != kEngineOk || isRoot) return status;
    const Key& last = b.entries.back().key;
    if (last != oldLast) return ReplaceEntry(static_cast<WORD>(level + 1), page, oldLast, page, &last);
    return kEngineOk;
  }
  size_t n = b.entries.size();
  size_t split = n / 2;
  // Text keys differ in length, so the middle is sought in bytes, 6 for each entry's offset and
  // child included. The entry whose bytes reach half the total becomes the first of the upper
  // part.
  if (TextKeys(g_work.index)) {
    size_t used = 0;
    for (const BranchEntry& e : b.entries) used += e.key.size() + 6;
    size_t counted = 0;
    for (split = 0; split < n; ++split) {
      counted += b.entries[split].key.size() + 6;
      if (2 * counted >= used) break;
    }
  }
  // Leaves at least one entry on each side, which needs two entries or more; an empty half would
  // have no highest key to give its parent.
  split = std::clamp<size_t>(split, 1, n - 1);
  BranchPage lower;
  lower.leafChildren = b.leafChildren;
  // The lower part moves out and the upper part stays, so the parent's entry for this page still
  // names the page with the highest keys.
  lower.entries.assign(b.entries.begin(), b.entries.begin() + static_cast<long>(split));
  b.entries.erase(b.entries.begin(), b.entries.begin() + static_cast<long>(split));
  DWORD fresh = kNoPage;
  SHORT status = AllocIndexPage(&fresh, TRUE);
  if (status == kEngineOk) status = WriteBranchPage(fresh, lower);
  if (status == kEngineOk) status = WriteBranchPage(page, b);
  if (status != kEngineOk) return status;
  Key upperLast = b.entries.back().key;
  // A split root gains a new root above it with one entry for each half, and the tree is one level
  // deeper. The root is changed last, after the pages it leads to are written.
  if (isRoot) {
    BranchPage root;
    root.leafChildren = FALSE;
    root.entries.push_back({lower.entries.back().key, fresh});
    root.entries.push_back({upperLast, page});
    DWORD rootPage = kNoPage;
    status = AllocIndexPage(&rootPage, TRUE);
    if (status == kEngineOk) status = WriteBranchPage(rootPage, root);
    if (status == kEngineOk) status = SetRoot(rootPage);
    return status;
  }
  WORD up = static_cast<WORD>(level + 1);
  // The parent must know the page under its new highest key before the insertion below, which
  // descends with that key to find the page. Both steps start again at the root, since the first
  // may itself have split the parent.
  if (upperLast != oldLast) {
    status = ReplaceEntry(up, page, oldLast, page, &upperLast);
    if (status != kEngineOk) return status;
  }
  return InsertEntry(up, {lower.entries.back().key, fresh}, page, upperLast, FALSE);
}

// Turns the entry naming oldChild to newChild and, when a key is given, gives it that key.
SHORT ReplaceEntry(WORD level, DWORD oldChild, const Key& oldKey, DWORD newChild, const Key* newKey) {
  DWORD page = kNoPage;
  BranchPage b;
  size_t at = 0;
  BOOL isRoot = FALSE;
  SHORT status = FindEntryPage(level, oldKey, oldChild, &page, &b, &at, &isRoot);
  if (status != kEngineOk) return status;
  // Taken before the change, because StoreBranch needs the key under which the parent still knows
  // this page.
  Key oldLast = b.entries.back().key;
  b.entries[at].child = newChild;
  if (newKey != nullptr) b.entries[at].key = *newKey;
  return StoreBranch(level, page, b, oldLast, isRoot);
}

// The new entry goes next to the entry naming anchor, behind it when after is set and before it
// otherwise; anchorKey must be the key stored with the anchor. The caller picks the side that
// keeps the keys rising.
SHORT InsertEntry(WORD level, const BranchEntry& entry, DWORD anchor, const Key& anchorKey, BOOL after) {
  DWORD page = kNoPage;
  BranchPage b;
  size_t at = 0;
  BOOL isRoot = FALSE;
  SHORT status = FindEntryPage(level, anchorKey, anchor, &page, &b, &at, &isRoot);
  if (status != kEngineOk) return status;
  Key oldLast = b.entries.back().key;
  b.entries.insert(b.entries.begin() + static_cast<long>(after ? at + 1 : at), entry);
  return StoreBranch(level, page, b, oldLast, isRoot);
}

SHORT RemoveEntry(WORD level, DWORD child, const Key& key) {
  DWORD page = kNoPage;
  BranchPage b;
  size_t at = 0;
  BOOL isRoot = FALSE;
  SHORT status = FindEntryPage(level, key, child, &page, &b, &at, &isRoot);
  if (status != kEngineOk) return status;
  Key oldLast = b.entries.back().key;
  b.entries.erase(b.entries.begin() + static_cast<long>(at));
  // The shortened page is only written here. When the last entry went, the page on file still
  // holds it, and its key, oldLast, leads the removal one level up to the right parent entry.
  if (!b.entries.empty()) return StoreBranch(level, page, b, oldLast, isRoot);
  // Branch pages are never merged: an emptied page goes, and its own entry with it. The entry goes
  // first, while the page can still be passed through on the way down.
  status = isRoot ? SetRoot(kNoPage) : RemoveEntry(static_cast<WORD>(level + 1), page, oldLast);
  if (status != kEngineOk) return status;
  return FreeIndexPage(page, 1, TRUE);
}

// --- Leaves ------------------------------------------------------------------------------------------

BOOL PureContinuation(const LeafPage& leaf) {
  return leaf.groups.size() == 1 && (leaf.flags & kLeafContinuesPrevious);
}

// The page number is set only after a good read.
SHORT LoadLeaf(DWORD page) {
  SHORT status = ReadLeafPage(page, &g_work.leaf);
  if (status == kEngineOk) g_work.leafPage = page;
  return status;
}

SHORT Store() {
  return WriteLeafPage(g_work.leafPage, g_work.leaf);
}

// Changes a neighbour on file through a copy of its own, so it must not be used for the leaf held
// in g_work, whose next store would undo it. kNoPage, the end of the chain, is accepted and does
// nothing.
SHORT SetLeafLink(DWORD page, BOOL next, DWORD link) {
  if (page == kNoPage) return kEngineOk;
  LeafPage leaf;
  SHORT status = ReadLeafPage(page, &leaf);
  if (status != kEngineOk) return status;
  (next ? leaf.next : leaf.previous) = link;
  return WriteLeafPage(page, leaf);
}

// Bytes of a group in its page, its directory entry included.
size_t GroupBytes(const LeafGroup& g) {
  return g.key.size() + 4 * g.records.size() + 4;
}

// Splits the current leaf: the lower part moves to a new leaf before it.
SHORT SplitLeafPage() {
  LeafPage& old = g_work.leaf;
  DWORD oldPage = g_work.leafPage;
  size_t n = old.groups.size();
  size_t used = 0;
  for (const LeafGroup& g : old.groups) used += GroupBytes(g);
  size_t i = 0;
  size_t before = 0;
  // Finds the group in which the middle of the used bytes lies; before holds the bytes of the
  // groups in front of it.
  for (; i < n; ++i) {
    if (2 * (before + GroupBytes(old.groups[i])) >= used) break;
    before += GroupBytes(old.groups[i]);
  }
  if (i >= n) i = n - 1;
  size_t keyLength = old.groups[i].key.size();
  size_t count = old.groups[i].records.size();
  size_t wholeGroups = i;   // groups that move whole
  size_t splitRecords = 0;  // record numbers of group i that move with them
  if (count > 1) {
    // Splitting a group stores its key and directory entry twice, so the total to halve is used
    // plus keyLength plus 4. One group with a key of 10 bytes and 100 records uses 414: the share
    // is 428 / 2 = 214, and (214 - 10 - 4) / 4 = 50 records move.
    long share = static_cast<long>((keyLength + used + 4) / 2) - static_cast<long>(before);
    // A share too small for the key, a directory entry and one record is not worth a split: the
    // group stays whole in the upper leaf.
    if (share < static_cast<long>(keyLength + 8)) {
      wholeGroups = i;
    } else if (share < static_cast<long>(GroupBytes(old.groups[i]))) {
      splitRecords = static_cast<size_t>(share - static_cast<long>(keyLength) - 4) / 4;
      splitRecords = std::clamp<size_t>(splitRecords, 1, count - 1);
    } else {
      wholeGroups = i + 1;
    }
  } else {
    wholeGroups = i + 1;
  }
  // Both halves keep something.
  if (wholeGroups == 0 && splitRecords == 0) {
    if (old.groups[0].records.size() > 1)
      splitRecords = old.groups[0].records.size() / 2;
    else
      wholeGroups = 1;
  }
  // Everything would move, so the last group is held back. With a single group only its records
  // can be divided, and a group of one record cannot be split at all.
  if (wholeGroups >= n) {
    wholeGroups = n - 1;
    if (wholeGroups == 0) {
      if (old.groups[0].records.size() < 2) return kIndexPageFailed;
      splitRecords = old.groups[0].records.size() / 2;
    }
  }
  BOOL groupSplit = splitRecords > 0;
  // Both values describe the leaf as the branches know it, so they are taken before its groups and
  // flags change.
  BOOL hadEntry = !PureContinuation(old);
  Key oldLast = old.groups.back().key;

  LeafPage lower;
  lower.groups.assign(old.groups.begin(), old.groups.begin() + static_cast<long>(wholeGroups));
  if (groupSplit) {
    LeafGroup& g = old.groups[wholeGroups];
    lower.groups.push_back(
        {g.key, std::vector<DWORD>(g.records.begin(), g.records.begin() + static_cast<long>(splitRecords))});
    g.records.erase(g.records.begin(), g.records.begin() + static_cast<long>(splitRecords));
  }
  old.groups.erase(old.groups.begin(), old.groups.begin() + static_cast<long>(wholeGroups));
  DWORD fresh = kNoPage;
  SHORT status = AllocIndexPage(&fresh, FALSE);
  if (status != kEngineOk) return status;
  // The new leaf is linked in between the old leaf's predecessor and the old leaf. It inherits the
  // flag towards the previous leaf, since it now holds the old first group; the old leaf keeps its
  // flag towards the next one.
  lower.previous = old.previous;
  lower.next = oldPage;
  lower.flags = static_cast<WORD>(old.flags & kLeafContinuesPrevious);
  if (groupSplit) {
    lower.flags |= kLeafContinuesNext;
    old.flags |= kLeafContinuesPrevious;
  } else {
    // The old leaf now begins with a key of its own, whatever its first group was before.
    old.flags &= static_cast<WORD>(~kLeafContinuesPrevious);
  }
  DWORD previous = old.previous;
  old.previous = fresh;
  // Both halves are written before the predecessor is pointed at the new leaf, so the forward
  // chain does not lead to a page that has no content yet.
  status = WriteLeafPage(fresh, lower);
  if (status == kEngineOk) status = WriteLeafPage(oldPage, old);
  if (status == kEngineOk) status = SetLeafLink(previous, TRUE, fresh);
  if (status != kEngineOk) return status;

  // Branch level: the old page keeps its entry (its highest key stays); the new leaf gets one.
  if (hadEntry) {
    // When only the rest of the split group stays, the old leaf has become a continuation and
    // loses its entry: the entry passes to the new leaf under the same key. Otherwise the new leaf
    // gets an entry of its own, unless it merely continues the run before it.
    if (groupSplit && old.groups.size() == 1)
      status = ReplaceEntry(0, oldPage, oldLast, fresh, nullptr);
    else if (!PureContinuation(lower))
      status = InsertEntry(0, {lower.groups.back().key, fresh}, oldPage, oldLast, FALSE);
    if (status != kEngineOk) return status;
  }
  // The position follows the insertion point.
  SHORT moved = static_cast<SHORT>(wholeGroups);
  // Suppose 3 whole groups and 50 records of the next one moved. Group 3, position 49 then lies in
  // the new leaf with both numbers unchanged, while position 50 becomes group 0, position 0 of the
  // old leaf.
  if (g_work.group < moved ||
      (groupSplit && g_work.group == moved && g_work.position < static_cast<WORD>(splitRecords))) {
    g_work.leafPage = fresh;
    g_work.leaf = std::move(lower);
    return kEngineOk;
  }
  g_work.group = static_cast<SHORT>(g_work.group - moved);
  if (groupSplit && g_work.group == 0) g_work.position = static_cast<WORD>(g_work.position - splitRecords);
  return kEngineOk;
}

SHORT SetLeafFlag(DWORD page, WORD flag, BOOL on) {
  if (page == kNoPage) return kEngineOk;
  LeafPage leaf;
  SHORT status = ReadLeafPage(page, &leaf);
  if (status != kEngineOk) return status;
  leaf.flags = static_cast<WORD>(on ? (leaf.flags | flag) : (leaf.flags & ~flag));
  return WriteLeafPage(page, leaf);
}

// The caller starts steps at 0 and passes the same counter through the whole walk. A chain that
// loops exceeds the number of blocks and ends in kIndexPageFailed.
SHORT ReadStep(DWORD page, LeafPage* leaf, DWORD* steps) {
  if (++*steps > IndexPageBound()) return kIndexPageFailed;
  return ReadLeafPage(page, leaf);
}

}  // namespace

// --- Working state, keys, pages ----------------------------------------------------------------------

IndexWorkState* GetIndexWorkState() {
  return &g_work;
}

// A different index makes the held leaf and path meaningless, so they are dropped; setting the
// same index again keeps the cursor where it is. After switching away and back the old place is
// gone.
void SetCurrentIndex(IndexDescriptor* index) {
  if (g_work.index != index) {
    g_work.leafPage = kNoPage;
    g_work.group = -1;
    g_work.path.clear();
  }
  g_work.index = index;
}

IndexDescriptor* GetCurrentIndex() {
  return g_work.index;
}

// Hands out a copy of the whole state, decoded leaf included, which the caller gives to
// LeaveIndexWorkState when its own work is done.
IndexWorkState EnterIndexWorkState(IndexDescriptor* index) {
  IndexWorkState saved = g_work;
  SetCurrentIndex(index);
  return saved;
}

void LeaveIndexWorkState(IndexWorkState saved) {
  // When the work in between ended on the saved index, its pages may have changed. The saved leaf
  // is then not trusted and has to be read or searched again.
  if (saved.index == g_work.index) {
    saved.leafPage = kNoPage;
    saved.group = -1;
  }
  g_work = std::move(saved);
}

// For text the length comes from the key itself: 1 for a blank, whose flag byte stands alone, else
// the flag, the text and its zero byte, so "ABC" takes 5. The search for the zero byte is limited
// so that the result stays within kMaxKeyLength.
WORD IndexKeyLength(const IndexDescriptor* index, const BYTE* key) {
  if (index->keyKind == kValueText) {
    if (key[0] & 0x80) return 1;
    size_t n = strnlen(reinterpret_cast<const char*>(key + 1), kMaxKeyLength - 2);
    return static_cast<WORD>(n + 2);
  }
  if (index->keyKind >= 9) return static_cast<WORD>(index->keyKind - 7);
  return index->keyLength;
}

// The comparison must match the order in which the tree was built, since the binary searches rest
// on it. Expression keys compare by their list, lower kinds as values of their type, and kinds
// above kExpressionKey as keyKind - 7 plain bytes.
int CompareIndexKeys(const IndexDescriptor* index, const BYTE* a, const BYTE* b) {
  if (index->keyKind == kExpressionKey)
    return EXPRCMPVALS(a, b, reinterpret_cast<const ExprList*>(index->expression));
  if (index->keyKind < kExpressionKey) return CMPVALUES(a, b, index->keyKind, 0);
  WORD n = static_cast<WORD>(index->keyKind - 7);
  return std::memcmp(a, b, n);
}

// One more than the blocks in the store, so a walk that visits each page once stays within it. A
// failing header read gives 0, and walks that count their steps against it then stop at the first
// one.
DWORD IndexPageBound() {
  if (TempPageStore* store = TempStore()) return store->blockCounter + 1;
  BYTE b[4];
  if (ReadCompanion(kCxBlockCounter, b, 4) != kEngineOk) return 0;
  return ReadLE32(b) + 1;
}

// The decoding depends on the current index, which says whether keys vary in length. On an error
// code the output may be partly filled and must not be used. kNoPage answers kEndOfIndex, so an
// empty tree needs no test of its own.
SHORT ReadBranchPage(DWORD page, BranchPage* out) {
  if (page == kNoPage) return kEndOfIndex;
  if (!SizesSane()) return kIndexPageFailed;
  WORD size = BlockSize();
  BYTE buffer[4096];
  if (!ReadAt(page * size, buffer, size)) return kIndexPageFailed;
  WORD n = ReadLE16(buffer);
  WORD flag = ReadLE16(buffer + 2);
  if (flag > 1) return kIndexPageFailed;
  out->leafChildren = flag == 1;
  out->entries.clear();
  const IndexDescriptor* index = g_work.index;
  if (TextKeys(index)) {
    if (kBranchHeaderSize + 6u * n > size) return kIndexPageFailed;
    // Text keys are packed from the end of the page downwards and each one ends where the one
    // before it begins. In a 512-byte page the offsets 507 and 500 give keys of 5 bytes (507 to
    // 511) and 7 bytes (500 to 506).
    UINT end = size;
    for (WORD i = 0; i < n; ++i) {
      const BYTE* e = buffer + kBranchHeaderSize + std::ptrdiff_t{6} * i;
      WORD offset = ReadLE16(e);
      // Offsets must fall strictly and stay behind the directory; otherwise a key would be empty,
      // overlap another or run outside the buffer.
      if (offset < kBranchHeaderSize + 6u * n || offset >= end || end - offset > kMaxKeyLength)
        return kIndexPageFailed;
      out->entries.push_back({Key(buffer + offset, buffer + end), ReadLE32(e + 2)});
      end = offset;
    }
    return kEngineOk;
  }
  // The key argument plays no part here, because the length of a key that is not text comes from
  // the descriptor alone.
  UINT keyLength = IndexKeyLength(index, buffer);
  if (keyLength == 0 || kBranchHeaderSize + n * (keyLength + 4) > size) return kIndexPageFailed;
  for (WORD i = 0; i < n; ++i) {
    const BYTE* e = buffer + kBranchHeaderSize + static_cast<std::size_t>(i) * (keyLength + 4);
    out->entries.push_back({Key(e, e + keyLength), ReadLE32(e + keyLength)});
  }
  return kEngineOk;
}

BOOL BranchFits(const IndexDescriptor* index, const BranchPage& b) {
  size_t bytes = 0;
  for (const BranchEntry& e : b.entries) bytes += e.key.size() + (TextKeys(index) ? 6 : 4);
  // Ten bytes of the block are kept out of the count. In a block of 512 with fixed keys of 8 bytes
  // an entry takes 12, so 41 entries fit (492 + 10) and 42 do not (504 + 10).
  return bytes + 10 <= BlockSize();
}

// The page is encoded in full before the file is touched, so entries that do not fit leave the
// page on file as it was.
SHORT WriteBranchPage(DWORD page, const BranchPage& b) {
  if (page == kNoPage) return kEndOfIndex;
  BYTE buffer[4096];
  SHORT status = EncodeBranchPage(b, buffer);
  if (status != kEngineOk) return status;
  return WriteAt(page * BlockSize(), buffer, BlockSize()) ? kEngineOk : kIndexPageFailed;
}

// The counterpart of ReadBranchPage, for the current index; buffer must hold BlockSize() bytes.
// The sizes are checked before the buffer is cleared, since they decide how much is written into
// it.
SHORT EncodeBranchPage(const BranchPage& b, BYTE* buffer) {
  if (!SizesSane() || !BranchFits(g_work.index, b)) return kIndexPageFailed;
  WORD size = BlockSize();
  std::memset(buffer, 0, size);
  WriteLE16(buffer, static_cast<WORD>(b.entries.size()));
  WriteLE16(buffer + 2, b.leafChildren ? 1 : 0);
  if (TextKeys(g_work.index)) {
    UINT end = size;
    for (size_t i = 0; i < b.entries.size(); ++i) {
      const BranchEntry& e = b.entries[i];
      // The first key ends at the end of the page and each next one lies right below it, the
      // layout from which the reader derives the key lengths.
      end -= static_cast<UINT>(e.key.size());
      std::memcpy(buffer + end, e.key.data(), e.key.size());
      WriteLE16(buffer + kBranchHeaderSize + 6 * i, static_cast<WORD>(end));
      WriteLE32(buffer + kBranchHeaderSize + 6 * i + 2, e.child);
    }
  } else {
    BYTE* at = buffer + kBranchHeaderSize;
    for (const BranchEntry& e : b.entries) {
      std::memcpy(at, e.key.data(), e.key.size());
      WriteLE32(at + e.key.size(), e.child);
      at += e.key.size() + 4;
    }
  }
  return kEngineOk;
}

// A leaf holds its header, a directory of record count and offset for each group, and the groups
// packed from the end downwards, each with its key followed by its record numbers. On a failure
// only the groups decoded so far remain in the output.
SHORT ReadLeafPage(DWORD page, LeafPage* out) {
  if (page == kNoPage) return kEndOfIndex;
  if (!SizesSane()) return kIndexPageFailed;
  WORD size = LeafSize();
  BYTE buffer[8192];
  if (!ReadAt(page * BlockSize(), buffer, size)) return kIndexPageFailed;
  WORD n = ReadLE16(buffer);
  out->flags = ReadLE16(buffer + 2);
  out->previous = ReadLE32(buffer + 4);
  out->next = ReadLE32(buffer + 8);
  if (out->flags > 3 || kLeafHeaderSize + 4u * n > size) {
    out->groups.clear();
    return kIndexPageFailed;
  }
  // A walk reads leaf after leaf into the same page: the groups keep their storage from the last one.
  out->groups.resize(n);
  UINT end = size;
  const IndexDescriptor* index = g_work.index;
  for (WORD i = 0; i < n; ++i) {
    WORD count = ReadLE16(buffer + kLeafHeaderSize + std::ptrdiff_t{4} * i);
    WORD offset = ReadLE16(buffer + kLeafHeaderSize + std::ptrdiff_t{4} * i + 2);
    // The key length is not stored; it is what the record numbers leave over. With end 2048,
    // offset 2031 and 3 records it is 17 - 12 = 5. The subtraction is unsigned and may wrap on a
    // damaged page, but the tests that follow turn those cases away before the value is used.
    UINT keyLength = end - offset - 4u * count;
    if (offset < kLeafHeaderSize + 4u * n || offset >= end || count == 0 || end - offset <= 4u * count ||
        keyLength > kMaxKeyLength ||
        (!TextKeys(index) && keyLength != IndexKeyLength(index, buffer + offset))) {
      out->groups.resize(i);
      return kIndexPageFailed;
    }
    LeafGroup& g = out->groups[i];
    g.key.assign(buffer + offset, buffer + offset + keyLength);
    g.records.resize(count);
    for (WORD r = 0; r < count; ++r)
      g.records[r] = ReadLE32(buffer + offset + keyLength + std::ptrdiff_t{4} * r);
    end = offset;
  }
  return kEngineOk;
}

BOOL LeafFits(const LeafPage& leaf) {
  size_t bytes = kLeafHeaderSize;
  for (const LeafGroup& g : leaf.groups) bytes += GroupBytes(g);
  return bytes <= LeafSize();
}

SHORT WriteLeafPage(DWORD page, const LeafPage& leaf) {
  if (page == kNoPage) return kEndOfIndex;
  BYTE buffer[8192];
  SHORT status = EncodeLeafPage(leaf, buffer);
  if (status != kEngineOk) return status;
  return WriteAt(page * BlockSize(), buffer, LeafSize()) ? kEngineOk : kIndexPageFailed;
}

// The reverse of ReadLeafPage; buffer must hold LeafSize() bytes. A leaf that does not fit is
// refused, as the groups growing down would otherwise run into the directory growing up.
SHORT EncodeLeafPage(const LeafPage& leaf, BYTE* buffer) {
  if (!SizesSane() || !LeafFits(leaf)) return kIndexPageFailed;
  WORD size = LeafSize();
  std::memset(buffer, 0, size);
  WriteLE16(buffer, static_cast<WORD>(leaf.groups.size()));
  WriteLE16(buffer + 2, leaf.flags);
  WriteLE32(buffer + 4, leaf.previous);
  WriteLE32(buffer + 8, leaf.next);
  UINT end = size;
  for (size_t i = 0; i < leaf.groups.size(); ++i) {
    const LeafGroup& g = leaf.groups[i];
    end -= static_cast<UINT>(g.key.size() + 4 * g.records.size());
    std::memcpy(buffer + end, g.key.data(), g.key.size());
    for (size_t r = 0; r < g.records.size(); ++r)
      WriteLE32(buffer + end + g.key.size() + 4 * r, g.records[r]);
    WriteLE16(buffer + kLeafHeaderSize + 4 * i, static_cast<WORD>(g.records.size()));
    WriteLE16(buffer + kLeafHeaderSize + 4 * i + 2, static_cast<WORD>(end));
  }
  return kEngineOk;
}

// Writes pages the caller has already encoded, and several adjacent ones at once when count covers
// them; the content is not checked here.
SHORT WriteIndexPages(DWORD page, const BYTE* bytes, UINT count) {
  if (page == kNoPage || !SizesSane()) return kIndexPageFailed;
  return WriteAt(page * BlockSize(), bytes, count) ? kEngineOk : kIndexPageFailed;
}

// --- Page store --------------------------------------------------------------------------------------

SHORT AllocIndexPage(DWORD* page, BOOL oneBlock) {
  StoreHeader h;
  SHORT status = ReadStore(&h);
  if (status != kEngineOk) return status;
  DWORD& head = oneBlock ? h.freeOne : h.freeFour;
  WORD blocks = oneBlock ? 1 : LeafBlocks();
  BOOL taken = FALSE;
  if (head != kNoPage) {
    BYTE free[12];
    // A free page starts with two words of 0xFFFF. The readers refuse a branch flag above 1 and
    // leaf flags above 3, so a page in use does not look like this. The run must also end within
    // the blocks handed out.
    if (head < h.counter && ReadAt(head * BlockSize(), free, 12) && ReadLE16(free) == 0xFFFF &&
        ReadLE16(free + 2) == 0xFFFF && ReadLE32(free + 8) >= 1 &&
        head + DWORD{blocks} * ReadLE32(free + 8) <= h.counter) {
      DWORD run = ReadLE32(free + 8);
      // Pages are taken from the end of a run, so its first page can go on describing the rest.
      // With 4 blocks to a page, head 20 and run 3 give page 28 and then 24; the third call gives
      // 20 itself and moves the head to the next run.
      if (run > 1) {
        *page = head + blocks * (run - 1);
        WriteLE32(free + 8, run - 1);
        if (!WriteAt(head * BlockSize() + 8, free + 8, 4)) return kIndexPageFailed;
      } else {
        *page = head;
        head = ReadLE32(free + 4);
      }
      taken = TRUE;
    } else {
      head = kNoPage;  // a damaged list starts afresh
    }
  }
  if (!taken) {
    *page = h.counter;
    h.counter += blocks;
  }
  // The header is saved last. Until then neither the raised counter nor the new list head counts.
  return WriteStore(h);
}

SHORT FreeIndexPage(DWORD page, DWORD run, BOOL oneBlock) {
  StoreHeader h;
  SHORT status = ReadStore(&h);
  if (status != kEngineOk) return status;
  WORD blocks = oneBlock ? 1 : LeafBlocks();
  // A run at the end of the store is given back by lowering the counter instead of entering a
  // list: with counter 40, freeing the 4-block page 36 sets it to 36. A page already beyond the
  // counter changes nothing.
  if (page + DWORD{blocks} * run >= h.counter) {
    if (page < h.counter) h.counter = page;
    return WriteStore(h);
  }
  DWORD& head = oneBlock ? h.freeOne : h.freeFour;
  BYTE free[12];
  // The free record overwrites the first 12 bytes of the page, link fields included, so a caller
  // must have taken what it needs from the page before.
  WriteLE16(free, 0xFFFF);
  WriteLE16(free + 2, 0xFFFF);
  WriteLE32(free + 4, head);
  WriteLE32(free + 8, run);
  if (!WriteAt(page * BlockSize(), free, 12)) return kIndexPageFailed;
  head = page;
  return WriteStore(h);
}

// --- Search and positioning --------------------------------------------------------------------------

SHORT SearchIndexKey(const BYTE* key, DWORD** reference) {
  if (g_work.index == nullptr) return kNoSuchIndex;
  // Cleared first, so that a search that fails on the way leaves the cursor on no entry.
  g_work.group = -1;
  g_work.position = 0;
  DWORD leaf = kNoPage;
  SHORT status = DescendPath(key, &g_work.path, &leaf);
  if (status != kEngineOk) return status;
  status = LoadLeaf(leaf);
  if (status != kEngineOk) return status;
  std::vector<LeafGroup>& groups = g_work.leaf.groups;
  if (groups.empty()) return kEndOfIndex;
  size_t low = 0;
  size_t high = groups.size();
  while (low < high) {
    size_t mid = (low + high) / 2;
    if (Compare(groups[mid].key, key) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  SHORT result = 0;
  if (low == groups.size()) {
    g_work.group = static_cast<SHORT>(groups.size() - 1);
    g_work.position = static_cast<WORD>(groups.back().records.size() - 1);
    result = 2;
  } else {
    g_work.group = static_cast<SHORT>(low);
    result = Compare(groups[low].key, key) == 0 ? 0 : 1;
  }
  if (reference != nullptr) *reference = &groups[g_work.group].records[g_work.position];
  return result;
}

// Goes on from SearchIndexKey to the exact place for the record, with the same three results. The
// position may then lie one past the last record, so it is a place to insert at and need not be an
// entry.
SHORT LocateInsertPosition(const BYTE* key, DWORD record, DWORD* leafPage) {
  SHORT result = SearchIndexKey(key, nullptr);
  if (result < 0) return result;
  DWORD steps = 0;
  if (result == 2) {
    // A run of continuation leaves may follow the last group: the new key goes behind it.
    while (g_work.leaf.flags & kLeafContinuesNext) {
      DWORD next = g_work.leaf.next;
      SHORT status = ReadStep(next, &g_work.leaf, &steps);
      if (status != kEngineOk) return status;
      g_work.leafPage = next;
    }
    g_work.group = static_cast<SHORT>(g_work.leaf.groups.size() - 1);
    g_work.position = static_cast<WORD>(g_work.leaf.groups.back().records.size());
    *leafPage = g_work.leafPage;
    return 2;
  }
  if (result == 0) {
    // Record numbers ascend along the run of leaves that carry the key.
    for (;;) {
      LeafGroup& g = g_work.leaf.groups[g_work.group];
      BOOL lastGroup = static_cast<size_t>(g_work.group) + 1 == g_work.leaf.groups.size();
      // The walk moves on only when the next leaf begins at or below the record. If this leaf
      // holds 3 and 7 and the next 12 and 15, record 9 stays here at position 2 and record 12 goes
      // to the next leaf at position 0.
      if (!lastGroup || !(g_work.leaf.flags & kLeafContinuesNext) || record < g.records.back()) break;
      LeafPage next;
      SHORT status = ReadStep(g_work.leaf.next, &next, &steps);
      if (status != kEngineOk) return status;
      if (next.groups.empty() || record < next.groups[0].records[0]) break;
      g_work.leafPage = g_work.leaf.next;
      g_work.leaf = std::move(next);
      g_work.group = 0;
    }
    const std::vector<DWORD>& r = g_work.leaf.groups[g_work.group].records;
    g_work.position = static_cast<WORD>(std::lower_bound(r.begin(), r.end(), record) - r.begin());
  }
  *leafPage = g_work.leafPage;
  return result;
}

// On kEngineOk the cursor stands on the pair of key and record, ready for DeleteKeyEntry. Anything
// absent, the key or only the record under it, gives kEndOfIndex, which the key upkeep tells apart
// from a failing read.
SHORT FindKeyEntry(const BYTE* key, DWORD record) {
  DWORD leaf = kNoPage;
  SHORT result = LocateInsertPosition(key, record, &leaf);
  if (result < 0) return result;
  if (result != 0) return kEndOfIndex;
  const std::vector<DWORD>& r = g_work.leaf.groups[g_work.group].records;
  if (g_work.position >= r.size() || r[g_work.position] != record) return kEndOfIndex;
  return kEngineOk;
}

// Copies the bytes in use only and does not pad, so out needs room for the longest key.
SHORT CopyCurrentKey(BYTE* out) {
  if (g_work.index == nullptr || g_work.group < 0 ||
      static_cast<size_t>(g_work.group) >= g_work.leaf.groups.size())
    return kEndOfIndex;
  const Key& k = g_work.leaf.groups[g_work.group].key;
  std::memcpy(out, k.data(), k.size());
  return kEngineOk;
}

// --- Insertion ---------------------------------------------------------------------------------------

SHORT StartIndexTree(const BYTE* key, DWORD record) {
  if (g_work.index == nullptr) return kNoSuchIndex;
  DWORD leaf = kNoPage;
  DWORD root = kNoPage;
  SHORT status = AllocIndexPage(&leaf, FALSE);
  if (status == kEngineOk) status = AllocIndexPage(&root, TRUE);
  if (status != kEngineOk) return status;
  LeafPage page;
  page.groups.push_back({MakeKey(g_work.index, key), {record}});
  BranchPage branch;
  branch.leafChildren = TRUE;
  branch.entries.push_back({page.groups[0].key, leaf});
  status = WriteLeafPage(leaf, page);
  if (status == kEngineOk) status = WriteBranchPage(root, branch);
  if (status == kEngineOk) status = SetRoot(root);
  g_work.leafPage = leaf;
  g_work.leaf = page;
  g_work.group = 0;
  g_work.position = 0;
  g_work.path.assign(1, root);
  return status;
}

// The search result, the leaf and the cursor must come straight from LocateInsertPosition for the
// same key and record; group and position are used as they stand.
SHORT InsertKeyEntry(const BYTE* key, DWORD record, SHORT searchResult, DWORD leafPage) {
  if (g_work.index == nullptr) return kNoSuchIndex;
  if (g_work.leafPage != leafPage) {
    SHORT status = LoadLeaf(leafPage);
    if (status != kEngineOk) return status;
  }
  Key k = MakeKey(g_work.index, key);
  // One more record number takes 4 bytes. A new group takes its key, one record number and a
  // directory entry: a key of 9 bytes needs 17.
  size_t need = searchResult == 0 ? 4 : k.size() + 8;
  for (int splits = 0;; ++splits) {
    // The room is measured anew after each split, as the half that takes the key may still be too
    // full. SplitLeafPage moves the cursor along with the insertion point, so from here on
    // g_work.leafPage counts and not the parameter.
    size_t bytes = kLeafHeaderSize;
    for (const LeafGroup& g : g_work.leaf.groups) bytes += GroupBytes(g);
    if (bytes + need <= LeafSize()) break;
    if (splits > 8) return kIndexPageFailed;
    SHORT status = SplitLeafPage();
    if (status != kEngineOk) return status;
  }
  LeafPage& leaf = g_work.leaf;
  if (searchResult == 0) {
    std::vector<DWORD>& r = leaf.groups[g_work.group].records;
    r.insert(r.begin() + g_work.position, record);
    return Store();
  }
  // Only a key put behind the last group raises the highest key of the leaf; in the other cases
  // the branches stay as they are.
  BOOL appendLast = searchResult == 2 && static_cast<size_t>(g_work.group) + 1 == leaf.groups.size();
  if (!appendLast) {
    // For result 1 the cursor stands on the next greater key and the new group goes before it; for
    // result 2 it goes behind the group the cursor is on.
    size_t at = searchResult == 1 ? g_work.group : g_work.group + 1;
    leaf.groups.insert(leaf.groups.begin() + static_cast<long>(at), {k, {record}});
    g_work.group = static_cast<SHORT>(at);
    g_work.position = 0;
    return Store();
  }
  BOOL hadEntry = !PureContinuation(leaf);
  Key oldLast = leaf.groups.back().key;
  leaf.groups.push_back({k, {record}});
  g_work.group = static_cast<SHORT>(leaf.groups.size() - 1);
  g_work.position = 0;
  SHORT status = Store();
  if (status != kEngineOk) return status;
  if (hadEntry) return ReplaceEntry(0, g_work.leafPage, oldLast, g_work.leafPage, &k);
  // The leaf was a continuation without an entry of its own: it gets one behind the entry of the
  // leaf where its run began.
  DWORD anchor = leaf.previous;
  LeafPage walk;
  DWORD steps = 0;
  for (;;) {
    // Goes back over the leaves without entries to the one where the run begins. Its entry carries
    // its last key, the run's key, so that key finds the anchor in the branches.
    status = ReadStep(anchor, &walk, &steps);
    if (status != kEngineOk) return status;
    if (!PureContinuation(walk)) break;
    anchor = walk.previous;
  }
  return InsertEntry(0, {k, g_work.leafPage}, anchor, walk.groups.back().key, TRUE);
}

// Adding a pair the index already holds changes nothing and succeeds, so repeating an insertion
// does no harm. An index without a root gets its first two pages here.
SHORT AddIndexKey(const BYTE* key, DWORD record) {
  if (g_work.index == nullptr) return kNoSuchIndex;
  if (g_work.index->rootPage == kNoPage) return StartIndexTree(key, record);
  DWORD leaf = kNoPage;
  SHORT result = LocateInsertPosition(key, record, &leaf);
  if (result < 0) return result;
  if (result == 0) {
    const std::vector<DWORD>& r = g_work.leaf.groups[g_work.group].records;
    if (g_work.position < r.size() && r[g_work.position] == record) return kEngineOk;
  }
  return InsertKeyEntry(key, record, result, leaf);
}

// --- Deletion ----------------------------------------------------------------------------------------

SHORT DeleteKeyEntry() {
  if (g_work.index == nullptr) return kNoSuchIndex;
  LeafPage& x = g_work.leaf;
  DWORD page = g_work.leafPage;
  if (g_work.group < 0 || static_cast<size_t>(g_work.group) >= x.groups.size()) return kEndOfIndex;
  LeafGroup& g = x.groups[g_work.group];
  if (g_work.position >= g.records.size()) return kEndOfIndex;
  // The key stays in the leaf, so neither flags nor branches are concerned.
  if (g.records.size() >= 2) {
    g.records.erase(g.records.begin() + g_work.position);
    return Store();
  }
  BOOL hadEntry = !PureContinuation(x);
  Key oldLast = x.groups.back().key;
  SHORT status = kEngineOk;
  if (x.groups.size() == 1) {
    // The leaf goes; its neighbours are linked to each other.
    LeafPage previous;
    LeafPage next;
    // Both neighbours are read before anything is written, so a neighbour that cannot be read
    // leaves the tree as it was.
    if (x.previous != kNoPage && (status = ReadLeafPage(x.previous, &previous)) != kEngineOk) return status;
    if (x.next != kNoPage && (status = ReadLeafPage(x.next, &next)) != kEngineOk) return status;
    if (hadEntry) {
      // The run goes on in the next leaf, which had no entry while this leaf was the first of the
      // run. It takes over this one's entry, whose key is the same. A next leaf with more groups
      // already has its own entry.
      if ((x.flags & kLeafContinuesNext) && next.groups.size() == 1) {
        status = ReplaceEntry(0, page, oldLast, x.next, nullptr);
      } else {
        status = RemoveEntry(0, page, oldLast);
      }
      if (status != kEngineOk) return status;
    }
    if (x.previous != kNoPage) {
      previous.next = x.next;
      // Inside a run, with both flags set, the neighbours stay joined as parts of the same run.
      // Where the run ended at this leaf, the previous leaf no longer continues.
      if (!(x.flags & kLeafContinuesNext)) previous.flags &= static_cast<WORD>(~kLeafContinuesNext);
      if ((status = WriteLeafPage(x.previous, previous)) != kEngineOk) return status;
    }
    if (x.next != kNoPage) {
      next.previous = x.previous;
      if (!(x.flags & kLeafContinuesPrevious)) next.flags &= static_cast<WORD>(~kLeafContinuesPrevious);
      if ((status = WriteLeafPage(x.next, next)) != kEngineOk) return status;
    }
    g_work.group = -1;
    g_work.leafPage = kNoPage;
    // The page is freed last, when neither a branch nor a neighbour refers to it any more; freeing
    // may overwrite its start.
    return FreeIndexPage(page, 1, FALSE);
  }
  size_t removed = static_cast<size_t>(g_work.group);
  BOOL wasLast = removed + 1 == x.groups.size();
  x.groups.erase(x.groups.begin() + static_cast<long>(removed));
  // The removed group was the tail of a run that began in an earlier leaf. That run now ends
  // there, so the flags on both sides are cleared together.
  if (removed == 0 && (x.flags & kLeafContinuesPrevious)) {
    x.flags &= static_cast<WORD>(~kLeafContinuesPrevious);
    if ((status = SetLeafFlag(x.previous, kLeafContinuesNext, FALSE)) != kEngineOk) return status;
  }
  // The removed group was continued in the next leaf, which from now on begins the run and may
  // need an entry of its own.
  BOOL continued = wasLast && (x.flags & kLeafContinuesNext);
  LeafPage next;
  if (continued) {
    x.flags &= static_cast<WORD>(~kLeafContinuesNext);
    if ((status = ReadLeafPage(x.next, &next)) != kEngineOk) return status;
    next.flags &= static_cast<WORD>(~kLeafContinuesPrevious);
    if ((status = WriteLeafPage(x.next, next)) != kEngineOk) return status;
  }
  if ((status = Store()) != kEngineOk) return status;
  g_work.position = 0;
  if (static_cast<size_t>(g_work.group) >= x.groups.size())
    g_work.group = static_cast<SHORT>(x.groups.size() - 1);
  // The highest key is unchanged, so the branch entry still holds.
  if (!wasLast) return kEngineOk;
  Key newLast = x.groups.back().key;
  // Two groups have become one that belongs to the run of the previous leaf, so this leaf may keep
  // no entry. If the next leaf now starts the removed key's run and holds nothing else, it takes
  // the entry over under the old key.
  if (PureContinuation(x)) {
    if (continued && next.groups.size() == 1) return ReplaceEntry(0, page, oldLast, x.next, nullptr);
    return RemoveEntry(0, page, oldLast);
  }
  // This leaf's entry is lowered first. Then the next leaf, if it holds only the rest of the
  // removed key, gets its entry behind it; the insertion finds its place by the lowered key.
  status = ReplaceEntry(0, page, oldLast, page, &newLast);
  if (status == kEngineOk && continued && next.groups.size() == 1)
    status = InsertEntry(0, {next.groups[0].key, x.next}, page, newLast, TRUE);
  return status;
}

SHORT RemoveIndexKey(const BYTE* key, DWORD record) {
  SHORT status = FindKeyEntry(key, record);
  if (status != kEngineOk) return status;
  return DeleteKeyEntry();
}

// --- Dropping ----------------------------------------------------------------------------------------

namespace {

// Frees the children before their parent, whose entries are held decoded meanwhile. Leaves are not
// freed here, since the branches do not name them all; only the first one is handed back, as the
// start of the chain.
SHORT FreeBranches(DWORD page, size_t depth, DWORD* firstLeaf, DWORD* visited) {
  if (depth > kMaxDepth || ++*visited > IndexPageBound()) return kIndexPageFailed;
  BranchPage b;
  SHORT status = ReadBranchPage(page, &b);
  if (status != kEngineOk) return status;
  for (size_t i = 0; i < b.entries.size(); ++i) {
    if (b.leafChildren) {
      if (i == 0 && *firstLeaf == kNoPage) *firstLeaf = b.entries[0].child;
    } else if ((status = FreeBranches(b.entries[i].child, depth + 1, firstLeaf, visited)) != kEngineOk) {
      return status;
    }
  }
  return FreeIndexPage(page, 1, TRUE);
}

// Cuts a dropped index's expression out of the key-expression area and moves the others down.
SHORT CutExpression(const IndexDescriptor* index) {
  BYTE slot[kIndexSlotSize];
  if (ReadCompanion(kCxSlotTable + index->slot * kIndexSlotSize, slot, sizeof slot) != kEngineOk)
    return kCompanionReadFailed;
  WORD kind = ReadLE16(slot + 10);
  // Below 4 the value is the option bits of a single-field index, which has no stored list; from 4
  // on it is the list's length times 4 plus the option bits.
  if (kind < 4) return kEngineOk;
  WORD at = ReadLE16(slot + 8);
  WORD length = static_cast<WORD>(kind / 4);
  BYTE area[4];
  if (ReadCompanion(kCxKeyArea, area, 4) != kEngineOk) return kCompanionReadFailed;
  WORD start = ReadLE16(area);
  WORD used = ReadLE16(area + 2);
  if (at < start || at + length > start + used) return kEngineOk;
  // Say the area starts at 800 with 60 bytes used, and the list lies at 820 with 20 bytes: the 20
  // bytes from 840 move down to 820, the used count becomes 40, and a slot that pointed to 840 is
  // set to 820 below.
  std::vector<BYTE> rest(start + used - (at + length));
  if (!rest.empty() && ReadCompanion(at + length, rest.data(), static_cast<UINT>(rest.size())) != kEngineOk)
    return kCompanionReadFailed;
  if (!rest.empty() && WriteCompanion(at, rest.data(), static_cast<UINT>(rest.size())) != kEngineOk)
    return kEngineWriteFailed;
  BYTE newUsed[2];
  WriteLE16(newUsed, static_cast<WORD>(used - length));
  if (WriteCompanion(kCxKeyUsed, newUsed, 2) != kEngineOk) return kEngineWriteFailed;
  OpenTableRecord* t = Table();
  for (WORD k = 0; k < t->companionSlotCount; ++k) {
    BYTE other[kIndexSlotSize];
    if (k == index->slot ||
        ReadCompanion(kCxSlotTable + k * kIndexSlotSize, other, sizeof other) != kEngineOk)
      continue;
    WORD otherAt = ReadLE16(other + 8);
    // Skips cleared slots, single-field slots and lists that lay in front of the cut, none of
    // which moved.
    if (ReadLE32(other) == 0 || ReadLE16(other + 10) < 4 || otherAt <= at) continue;
    WriteLE16(other + 8, static_cast<WORD>(otherAt - length));
    if (WriteCompanion(kCxSlotTable + k * kIndexSlotSize, other, sizeof other) != kEngineOk)
      return kEngineWriteFailed;
  }
  return kEngineOk;
}

}  // namespace

// Works on the current index. The slot is cleared even when freeing the pages or cutting the
// expression failed, so it does not go on naming a tree that is partly freed; the first failure is
// still the one reported.
SHORT DropIndex() {
  IndexDescriptor* index = g_work.index;
  if (index == nullptr) return kNoSuchIndex;
  SHORT status = kEngineOk;
  if (index->rootPage != kNoPage) {
    DWORD leaf = kNoPage;
    DWORD visited = 0;
    status = FreeBranches(index->rootPage, 0, &leaf, &visited);
    DWORD steps = 0;
    DWORD bound = IndexPageBound();
    while (status == kEngineOk && leaf != kNoPage) {
      if (++steps > bound) {
        status = kIndexPageFailed;
        break;
      }
      LeafPage page;
      // The link to the next leaf is taken from the decoded copy, because freeing the page may
      // overwrite the link on file.
      status = ReadLeafPage(leaf, &page);
      if (status == kEngineOk) status = FreeIndexPage(leaf, 1, FALSE);
      leaf = page.next;
    }
  }
  g_work.leafPage = kNoPage;
  g_work.group = -1;
  index->rootPage = kNoPage;
  if (index->slot < 0) return status;
  // Must come before the slot is cleared, as the place and length of the list are read from the
  // slot.
  SHORT cut = CutExpression(index);
  BYTE empty[kIndexSlotSize] = {};
  SHORT cleared = WriteCompanion(kCxSlotTable + index->slot * kIndexSlotSize, empty, sizeof empty);
  if (status == kEngineOk) status = cut;
  return status == kEngineOk ? cleared : status;
}

// --- Key upkeep of records ---------------------------------------------------------------------------

namespace {

// The key of the index over a raw record (recordImage or recordImage2).
SHORT RecordKey(IndexDescriptor* index, const BYTE* record, BYTE* key) {
  if (index->keyKind == kExpressionKey) {
    BYTE* value = nullptr;
    // The record image goes along as the context, so the fields are taken from the image given:
    // the same function makes the old key and the new one. No value at all counts as a failure,
    // not as a blank key.
    SHORT status = EXPREVALS(reinterpret_cast<const ExprList*>(index->expression), &RecordFieldValue,
                             reinterpret_cast<ExprContext>(const_cast<BYTE*>(record)), &value);
    if (status != 0 || value == nullptr) return status != 0 ? status : kEngineCannotServe;
    std::memcpy(key, value, std::min<WORD>(index->keyLength, kMaxKeyLength));
    return kEngineOk;
  }
  return BuildFieldKeyFrom(index->fieldIndex, record, key);
}

// For a field the stored bytes are compared and no key is made. For an expression both keys are
// evaluated, and one that cannot be evaluated counts as changed, so the upkeep goes on and meets
// the error itself.
BOOL KeyUnchanged(IndexDescriptor* index, const BYTE* oldRecord, const BYTE* newRecord) {
  OpenTableRecord* t = Table();
  if (index->keyKind != kExpressionKey) {
    FieldEntry f;
    LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(index->fieldIndex) * kFieldEntrySize, &f);
    return std::memcmp(oldRecord + f.fileOffset, newRecord + f.fileOffset, f.width) == 0;
  }
  BYTE a[kMaxKeyLength];
  BYTE b[kMaxKeyLength];
  if (RecordKey(index, oldRecord, a) != kEngineOk || RecordKey(index, newRecord, b) != kEngineOk)
    return FALSE;
  return std::memcmp(a, b, std::min<WORD>(index->keyLength, kMaxKeyLength)) == 0;
}

// Drops an index that an update could not keep and marks it stale.
void GiveUpIndex(OpenTableRecord* t, IndexDescriptor* index) {
  BOOL locked = t->openedShared && LockIndexWriter(t, index) == kEngineOk;
  // The failure may have come before the index was made current: drop this one, not another.
  SetCurrentIndex(index);
  DropIndex();
  if (locked) ReleaseIndexLock(t, index);
  MarkIndexStale(index);
}

// Brings the usable indexes of the current table in line with one record: recordImage holds it as
// it was, recordImage2 as it is now. With removeOld FALSE the old image is ignored and the new key
// is only added.
SHORT UpkeepKeys(DWORD record, BOOL removeOld) {
  OpenTableRecord* t = Table();
  if (t == nullptr) return kEngineNoTable;
  const BYTE* oldRecord = t->recordImage;
  const BYTE* newRecord = t->recordImage2;
  BOOL newDeleted = newRecord[0] == '*';
  IndexDescriptor* saved = g_work.index;
  SHORT result = kEngineOk;
  for (WORD i = 0; i < t->indexCount; ++i) {
    IndexDescriptor* index = &t->indexEntries[i];
    if (index->state != kIndexUsable) continue;
    // A record now marked deleted is not skipped even with the same key, because its entry has to
    // go.
    if (removeOld && !newDeleted && KeyUnchanged(index, oldRecord, newRecord)) continue;
    SHORT status = MakeIndexUsable(index, FALSE);
    if (status == kCompanionUnavailable) continue;
    BYTE key[kMaxKeyLength];
    if (status == kEngineOk && removeOld) {
      status = RecordKey(index, oldRecord, key);
      if (status == kEngineOk) status = FindKeyEntry(key, record);
      // The old key is not in the tree, so index and table disagree. The whole index area is reset
      // instead of this one index, and the loop ends because the other indexes are covered by
      // that.
      if (status == kEndOfIndex) {
        result = ResetIndexArea(nullptr);
        break;
      }
      if (status == kEngineOk) status = DeleteKeyEntry();
    }
    if (status == kEngineOk && !newDeleted) {
      status = RecordKey(index, newRecord, key);
      if (status == kEngineOk) status = AddIndexKey(key, record);
    }
    // Other failures cost only this index, and the result stays kEngineOk, so the caller does not
    // see them. kNoSuchIndex needs nothing more, as the index was found stale or unusable already.
    if (status != kEngineOk && status != kNoSuchIndex) GiveUpIndex(t, index);
  }
  // Puts back the index that was current, but not its place in the leaf.
  SetCurrentIndex(saved);
  return result;
}

constexpr size_t kMaxTreeDepth = 40;
constexpr DWORD kNoGroup = 0xFFFFFFFF;

// The leaves the branches name, in key order: kIndexPageBad for a page reached twice or a tree
// deeper than any the engine makes.
SHORT NamedLeaves(DWORD page, size_t depth, std::vector<bool>* seen, std::vector<DWORD>* leaves) {
  if (depth >= kMaxTreeDepth || page >= seen->size() || (*seen)[page]) return kIndexPageBad;
  (*seen)[page] = true;
  BranchPage b;
  SHORT status = ReadBranchPage(page, &b);
  if (status != kEngineOk) return status;
  for (const BranchEntry& e : b.entries) {
    if (!b.leafChildren) {
      status = NamedLeaves(e.child, depth + 1, seen, leaves);
      if (status != kEngineOk) return status;
    } else if (e.child >= seen->size() || (*seen)[e.child]) {
      return kIndexPageBad;
    } else {
      (*seen)[e.child] = true;
      leaves->push_back(e.child);
    }
  }
  return kEngineOk;
}

// What the leaf chain holds: each key once (padded to the longest key), and for each record the
// key it stands under.
struct ChainEntries {
  // The numbers in groupOf are positions in this list, so a record leads straight to the key it
  // was found under.
  std::vector<std::vector<BYTE>> keys;
  std::vector<DWORD> groupOf;  // by record up to the count, kNoGroup for a record the chain does not hold
  std::vector<DWORD> records;  // in chain order
  // Limits the second reading of the record count to one for the whole walk.
  BOOL recounted = FALSE;
};

// Follows the leaf chain from the first named leaf: it reaches the named leaves in their order,
// and a leaf they do not name lies on no other path and continues the run of equal keys of the one
// before it. Keys rise along the chain, each key's group once (a search, or a read going on from a
// key, would pass records by or deliver them again), but where a group continues on the next leaf;
// a key's records rise.
SHORT WalkLeafChain(IndexDescriptor* index, const std::vector<DWORD>& named, std::vector<bool>* seen,
                    ChainEntries* out) {
  size_t next = 0;
  DWORD previous = kNoPage;
  WORD previousFlags = 0;
  for (DWORD page = named.empty() ? kNoPage : named.front(); page != kNoPage;) {
    // The named leaves were marked already by NamedLeaves, so a mark counts against a page only
    // when it is not the next named one. A chain that returns to a leaf is caught by this too,
    // since next has moved on by then.
    const BOOL isNamed = next < named.size() && named[next] == page;
    if (page >= seen->size() || (!isNamed && (*seen)[page])) return kIndexPageBad;
    (*seen)[page] = true;
    LeafPage leaf;
    SHORT status = ReadLeafPage(page, &leaf);
    if (status != kEngineOk) return status;
    if (isNamed)
      ++next;
    else if ((leaf.flags & kLeafContinuesPrevious) == 0 || (previousFlags & kLeafContinuesNext) == 0)
      return kIndexPageBad;
    if (leaf.previous != previous || leaf.groups.empty()) return kIndexPageBad;
    for (size_t g = 0; g < leaf.groups.size(); ++g) {
      const LeafGroup& group = leaf.groups[g];
      std::vector<BYTE> key = group.key;
      key.resize(std::max<size_t>(key.size(), kMaxKeyLength), 0);
      const int order = out->keys.empty() ? -1 : CompareIndexKeys(index, out->keys.back().data(), key.data());
      // An equal key is accepted only in the first group of a leaf flagged as a continuation. An
      // equal key elsewhere, or a smaller one anywhere, means the keys do not rise.
      const BOOL continued = g == 0 && order == 0 && (leaf.flags & kLeafContinuesPrevious) != 0;
      if (group.records.empty() || (order >= 0 && !continued)) return kIndexPageBad;
      for (size_t r = 0; r < group.records.size(); ++r) {
        // The record to compare with is the one before it in the group or, at the start of a
        // continued group, the last one of the previous leaf, so the order is checked across the
        // leaf boundary as well.
        const DWORD* before = r > 0                                ? &group.records[r - 1]
                              : continued && !out->records.empty() ? &out->records.back()
                                                                   : nullptr;
        if (before != nullptr && *before >= group.records[r]) return kIndexPageBad;
      }
      if (!continued) out->keys.push_back(std::move(key));
      for (DWORD r : group.records) {
        // A record past the count may have been appended since by another program: the count is
        // read again once.
        if (r >= out->groupOf.size() && !out->recounted) {
          DWORD count = 0;
          status = ReadRecordCount(Table(), &count);
          if (status != kEngineOk) return status;
          out->groupOf.resize(std::max<std::size_t>(out->groupOf.size(), count + 1u), kNoGroup);
          out->recounted = TRUE;
        }
        // Records count from 1, so 0 is refused, as is one past the count. A record seen before is
        // refused too, even under another key: each has one place in an index.
        if (r == 0 || r >= out->groupOf.size() || out->groupOf[r] != kNoGroup) return kIndexPageBad;
        out->groupOf[r] = static_cast<DWORD>(out->keys.size() - 1);
        out->records.push_back(r);
      }
    }
    previous = page;
    previousFlags = leaf.flags;
    page = leaf.next;
  }
  // A chain that ends before it has reached the leaves the branches name is damaged, even if each
  // page on it was sound.
  return next == named.size() ? kEngineOk : kIndexPageBad;
}

// Reads the table's records as the file holds them now: each live one must be in the chain under
// the key it has, and no deleted one or one past the count may be (a shared table's records only
// within the count, which never falls).
SHORT MatchTableRecords(IndexDescriptor* index, const ChainEntries& chain) {
  OpenTableRecord* t = Table();
  DWORD count = 0;
  SHORT status = ReadRecordCount(t, &count);
  if (status != kEngineOk) return status;
  if (t->openedShared) return kEngineOk;
  // The walk may have widened groupOf after reading a higher count; a table that has fewer records
  // now no longer matches it.
  if (chain.groupOf.size() > count + 1u) return kIndexPageBad;
  const WORD length = t->fileRecordLength;
  // About 64 KB are read at a time: records of 200 bytes give 327 to a read. The lower limit of 1
  // keeps the loop moving.
  const DWORD perRead = std::max<DWORD>(1, 65536u / std::max<WORD>(length, 1));
  std::vector<BYTE> run(static_cast<std::size_t>(perRead) * length);
  BYTE key[kMaxKeyLength];
  for (DWORD first = 1; first <= count; first += perRead) {
    const UINT n = static_cast<UINT>(std::min<DWORD>(perRead, count - first + 1));
    UINT got = 0;
    status = ReadAtWithWait(t->dbfHandle, t->headerLength + (first - 1) * DWORD{length}, run.data(),
                            n * UINT{length}, &got);
    if (status != kEngineOk && status != kEngineNothingDone) return kEngineFileError;
    // A partial read is judged by the whole records it brought: fewer than the count promises
    // means that the index cannot be matched.
    if (got / length < n) return kIndexPageBad;
    for (UINT k = 0; k < n; ++k) {
      const DWORD r = first + k;
      const BYTE* image = run.data() + static_cast<std::size_t>(k) * length;
      const DWORD group = r < chain.groupOf.size() ? chain.groupOf[r] : kNoGroup;
      if (image[0] == '*') {
        if (group != kNoGroup) return kIndexPageBad;
        continue;
      }
      if (group == kNoGroup) return kIndexPageBad;
      // Cleared for each record because RecordKey fills only the bytes of the key, while the keys
      // of the chain are padded with zeros.
      std::memset(key, 0, sizeof key);
      status = RecordKey(index, image, key);
      if (status != kEngineOk) return status;
      if (CompareIndexKeys(index, key, chain.keys[group].data()) != 0) return kIndexPageBad;
    }
  }
  return kEngineOk;
}

}  // namespace

// The index must be the current one, since the page readers decode by g_work.index. The branches
// are walked first, as the chain walk needs their leaves and marks. An index without a root gives
// an empty chain, which in a table not opened shared passes only when no live record exists.
SHORT CheckIndexTree(IndexDescriptor* index) {
  std::vector<bool> seen(IndexPageBound(), false);
  std::vector<DWORD> named;
  if (index->rootPage != kNoPage) {
    SHORT status = NamedLeaves(index->rootPage, 0, &seen, &named);
    if (status != kEngineOk) return status;
  }
  ChainEntries chain;
  DWORD count = 0;
  SHORT status = ReadRecordCount(Table(), &count);
  if (status != kEngineOk) return status;
  chain.groupOf.assign(count + 1u, kNoGroup);
  status = WalkLeafChain(index, named, &seen, &chain);
  return status == kEngineOk ? MatchTableRecords(index, chain) : status;
}

// Both record images must be in place, the old in recordImage and the new in recordImage2. A
// record newly marked deleted only loses its keys.
SHORT UpdateRecordKeys(DWORD record) {
  return UpkeepKeys(record, TRUE);
}

SHORT AddRecordKeys(DWORD record) {
  OpenTableRecord* t = Table();
  if (t == nullptr) return kEngineNoTable;
  // Only the insertion half: the old image plays no part.
  SHORT status = UpkeepKeys(record, FALSE);
  // The lock on the index group area is given up here whether or not the keys could be added, so a
  // caller does not release it again after a failure.
  if (t->openedShared) UnlockIndexGroupArea(t);
  return status;
}

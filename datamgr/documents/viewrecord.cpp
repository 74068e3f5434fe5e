#include "datamgr/documents/viewrecord.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "datamgr/documents/clearrecord.h"
#include "datamgr/documents/documentparts.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "utils/handlelist.h"
#include "utils/memory.h"

namespace {

constexpr size_t RoundedToAlignment(size_t size) {
  return (size + kViewDataAlignment - 1) / kViewDataAlignment * kViewDataAlignment;
}

inline constexpr size_t kDataHead = RoundedToAlignment(sizeof(ViewDataBlock));
// A view's handle holds its record, then its first block: the room a view of one page takes as it
// is read (its working table, its page, its main layout and the room for its objects), so that
// most views are one allocation.
inline constexpr size_t kRecordRoom = RoundedToAlignment(sizeof(ViewRecord));
inline constexpr size_t kFirstBlockRoom = RoundedToAlignment(kPanelTableFirstBytes + sizeof(ViewObjectTable) +
                                                             sizeof(BandLayout) + kViewReadObjectRoom);
// The first block suits a page of small objects and stays a small request to the heap; later
// blocks double, up to the largest.
inline constexpr size_t kFirstDataRoom = 1024 - kDataHead - 32;
inline constexpr size_t kLargestDataRoom = 16384;

// Object kinds are 16-bit; the registry is one table of handlers.
ObjectHandler g_handlers[0x10000];

// The blocks made apart from the handle; the first block, when the handle holds it, goes with it.
// The record goes right after, so its pointers to them are left as they are.
void FreeObjectData(const ViewRecord* v) {
  const bool firstInHandle = (v->inViewBlock & kViewFirstBlockInHandle) != 0;
  for (ViewDataBlock* block = v->objectData; block;) {
    ViewDataBlock* const next = block->next;
    if (firstInHandle && !next) break;
    ::operator delete(block);
    block = next;
  }
}

// One of the view's own layouts: one that lies in the view's blocks with no children, parent or
// attached data leaves nothing to free.
inline void FreeViewLayout(BandLayout* layout) {
  if (layout &&
      (!layout->inViewBlock || layout->childCount || layout->children || layout->parent || layout->extra))
    FreeBandLayoutTree(layout);
}

}  // namespace

void FreeBandLayoutTree(BandLayout* layout) {
  if (!layout) return;
  // The children go first, first one first; each is this layout's, so none needs unlinking.
  for (WORD i = 0; i < layout->childCount; ++i) {
    layout->children[i]->parent = nullptr;
    FreeBandLayoutTree(layout->children[i]);
  }
  FreeMemory(layout->children);
  if (BandLayout* parent = layout->parent) {
    for (WORD i = 0; i < parent->childCount; ++i) {
      if (parent->children[i] != layout) continue;
      std::copy(parent->children + i + 1, parent->children + parent->childCount, parent->children + i);
      --parent->childCount;
      break;
    }
  }
  if (layout->extra) GlobalFree(layout->extra);
  if (!layout->inViewBlock) FreeMemory(layout);
}

void SetBandLayoutSort(BandLayout* layout, ExprList* sort) {
  if (!layout) return;
  if (layout->extra) GlobalFree(layout->extra);
  // The layout keeps the list's block unlocked, as it stores it.
  layout->extra = sort ? sort->handle : nullptr;
  layout->extraLength = sort ? sort->size : 0;
  if (layout->extra) GlobalUnlock(layout->extra);
}

ArchiveStream* StreamWritePanelAttributes(ArchiveStream* stream, const PanelAttributes& a) {
  StreamWriteLong(stream, a.lineColour);
  StreamWriteLong(stream, a.fillColour);
  StreamWriteLong(stream, a.textColour);
  StreamWriteLong(stream, a.shadowColour);
  StreamWriteWord(stream, a.lineWidth);
  return StreamWriteWord(stream, a.lineStyle);
}

ArchiveStream* StreamWriteDrawAttributes(ArchiveStream* stream, const DrawAttributes& a) {
  StreamWritePanelAttributes(stream, PanelAttributesOf(a));
  StreamWriteLong(stream, a.font.size);
  StreamWriteWord(stream, a.font.face);
  return StreamWriteWord(stream, a.font.flags);
}

DocumentInput* StreamReadDrawAttributes(DrawAttributes* a, DocumentInput* input) {
  StreamReadLong(&a->lineColour, input);
  StreamReadLong(&a->fillColour, input);
  StreamReadLong(&a->textColour, input);
  StreamReadLong(&a->shadowColour, input);
  StreamReadWord(&a->lineWidth, input);
  StreamReadWord(&a->lineStyle, input);
  StreamReadLong(&a->font.size, input);
  StreamReadWord(&a->font.face, input);
  return StreamReadWord(&a->font.flags, input);
}

ObjectHandler RegisterObjectKind(WORD kind, ObjectHandler handler) {
  ObjectHandler previous = g_handlers[kind];
  g_handlers[kind] = handler;
  return previous;
}

ObjectHandler GetObjectHandler(WORD kind) {
  return g_handlers[kind];
}

HANDLE NewViewRecord() {
  ViewRecord* v = nullptr;
  HANDLE view = NewViewRecord(&v);
  UnlockViewRecord(view);
  return view;
}

HANDLE NewViewRecord(ViewRecord** locked, size_t zeroedRoom) {
  static_assert(kViewFirstRoomZeroable <= kFirstBlockRoom);
  *locked = nullptr;
  LPVOID data = nullptr;
  HANDLE view = GlobalAllocLocked(GMEM_MOVEABLE, kRecordRoom + kDataHead + kFirstBlockRoom, &data);
  auto* bytes = static_cast<BYTE*>(data);
  if (!bytes) {
    if (view) GlobalFree(view);
    return nullptr;
  }
  // The record is zeroed, and the room the caller asked for; the rest of the block's room is zeroed
  // by whoever asks for it zeroed. With room asked for, the block's head between is filled too (and
  // written below): one fill. The size is hidden from the compiler, whose string store for it is
  // slower than the library's fill.
  size_t zeroedBytes = zeroedRoom ? kRecordRoom + kDataHead + std::min(zeroedRoom, kViewFirstRoomZeroable)
                                  : sizeof(ViewRecord);
  asm("" : "+r"(zeroedBytes));
  std::memset(bytes, 0, zeroedBytes);
  auto* v = reinterpret_cast<ViewRecord*>(bytes);
  auto* block = reinterpret_cast<ViewDataBlock*>(bytes + kRecordRoom);
  block->next = nullptr;
  v->roomFree = bytes + kRecordRoom + kDataHead;
  v->roomEnd = v->roomFree + kFirstBlockRoom;
  block->end = v->roomEnd;
  v->objectData = block;
  v->inViewBlock = kViewFirstBlockInHandle;
  *locked = v;
  return view;
}

void FreeViewRecordData(HANDLE view) {
  ViewRecord* v = LockViewRecord(view);
  if (!v) return;
  // The main layout's fields its free tests, long out of the cache, come in while the objects go.
  if (const BandLayout* main = v->mainLayout) {
    __builtin_prefetch(&main->extra);
    __builtin_prefetch(&main->inViewBlock);
  }
  {
    CurrentViewScope current(v);
    ViewObjectTable* pages = v->pages;
    const WORD pageCount = pages ? v->pageCount : 0;
    // Destroying its data changes no object's page: the bounds are read once.
    for (ViewObjectTable* page = pages; page != pages + pageCount; ++page) {
      ViewObjectEntry* const entries = page->entries;
      ViewObjectEntry* const end = entries + page->count;
      // Two objects a step: the branch back is taken half as often, which measured faster.
#pragma GCC unroll 2
      for (ViewObjectEntry* e = entries; e != end; ++e)
        if (e->handler) e->handler(e, kObjectDestroy, 0, 0);
      if (!page->entriesInViewBlock) delete[] entries;
    }
  }
  if (!(v->inViewBlock & kViewPagesInBlock)) delete[] v->pages;
  FreeViewLayout(v->mainLayout);
#pragma GCC unroll 3
  for (BandLayout* layout : v->pageAreaLayouts) FreeViewLayout(layout);
  if (v->printerSetup) GlobalFree(v->printerSetup);
  if (!(v->inViewBlock & kViewPanelTableInBlock)) FreeMemory(v->panelTable);
  // Last: the pieces above may lie in these blocks.
  FreeObjectData(v);
  // Freed as it is, locked: a block goes whatever its lock count.
  GlobalFree(view);
}

namespace {

size_t RoundedRoom(size_t size) {
  return RoundedToAlignment(std::max<size_t>(size, 1));
}

// The view's newest block when it has rounded bytes free, else a new one that has; null without memory.
ViewDataBlock* BlockWithRoom(ViewRecord* v, size_t rounded) {
  ViewDataBlock* block = v->objectData;
  if (block && static_cast<size_t>(v->roomEnd - v->roomFree) >= rounded) return block;
  const size_t last =
      block ? static_cast<size_t>(block->end - reinterpret_cast<BYTE*>(block)) - kDataHead : 0;
  size_t room = block ? std::min(last * 2, kLargestDataRoom) : kFirstDataRoom;
  room = std::max(room, rounded);
  if (room > SIZE_MAX - kDataHead) return nullptr;
  block = static_cast<ViewDataBlock*>(::operator new(kDataHead + room, std::nothrow));
  if (!block) return nullptr;
  block->next = v->objectData;
  v->roomFree = reinterpret_cast<BYTE*>(block) + kDataHead;
  v->roomEnd = v->roomFree + room;
  block->end = v->roomEnd;
  v->objectData = block;
  return block;
}

}  // namespace

void* TakeViewRoomFromNewBlock(ViewRecord* v, size_t size) {
  if (!v) return nullptr;
  const size_t rounded = RoundedRoom(size);
  if (rounded < size) return nullptr;
  ViewDataBlock* block = BlockWithRoom(v, rounded);
  if (!block) return nullptr;
  BYTE* data = v->roomFree;
  v->roomFree += rounded;
  return data;
}

void* NewViewPiece(ViewRecord* v, size_t size) {
  void* room = TakeViewRoom(v, size);
  if (room) std::memset(room, 0, size);
  return room;
}

bool ReserveViewRoomInNewBlock(ViewRecord* v, size_t bytes) {
  if (!v) return false;
  const size_t rounded = RoundedRoom(bytes);
  return rounded >= bytes && BlockWithRoom(v, rounded) != nullptr;
}

ViewRecord* viewrecord_internal::g_currentView = nullptr;

void ForEachViewObject(DocumentData* document, ViewObjectVisitor visit, void* context) {
  if (!document || !document->views) return;
  for (HandleListNode* node = document->views->head; node; node = node->next) {
    auto view = reinterpret_cast<HANDLE>(node->value);
    ViewRecord* v = LockViewRecord(view);
    if (!v) continue;
    bool more = true;
    {
      CurrentViewScope current(v);
      for (WORD p = 0; more && v->pages && p < v->pageCount; ++p) {
        ViewObjectTable& page = v->pages[p];
        for (WORD i = page.drawTail; more && i; i = page.entries[i - 1].previous)
          more = visit(v, &page.entries[i - 1], context);
      }
    }
    UnlockViewRecord(view);
    if (!more) return;
  }
}

namespace {

inline void AppendToTabChain(ViewObjectTable* page, WORD index) {
  ViewObjectEntry& entry = page->entries[index - 1];
  entry.nextTab = 0;
  entry.previousTab = static_cast<SHORT>(page->tabTail);
  if (page->tabTail)
    page->entries[page->tabTail - 1].nextTab = index;
  else
    page->tabHead = index;
  page->tabTail = index;
}

}  // namespace

void AppendObjectToTabChain(ViewObjectTable* page, WORD index) {
  AppendToTabChain(page, index);
}

namespace {

// Calls visit with the index of every object of the page in drawing order.
template <class Visit>
void VisitDrawn(const ViewObjectTable& page, Visit visit) {
  for (WORD i = page.drawTail; i; i = page.entries[i - 1].previous) visit(i);
}

// Whether the drawing chain runs through every entry in index order, as a page just read has it.
// Its loads wait on none before them, where a walk of the chain waits on each link: the entries
// come into the cache together.
bool DrawnInIndexOrder(const ViewObjectTable& page) {
  const DWORD count = page.count;
  if (count == 0) return page.drawTail == 0;
  if (page.drawTail != 1) return false;
  DWORD stray = 0;
  for (DWORD i = 1; i < count; ++i) stray |= page.entries[i - 1].previous ^ (i + 1);
  return stray == 0 && page.entries[count - 1].previous == 0;
}

// Eight holders as one value at any address, and which of eight are empty.
typedef WORD EightHolders __attribute__((vector_size(16), aligned(2), may_alias));
static_assert(alignof(EightHolders) == alignof(WORD));
using EightFound = short __attribute__((vector_size(16)));

// Whether any of the n holders from the first is empty: eight at a time, the last eight ending at
// the nth (so overlapping the eight before); fewer than eight are taken as eight, the lanes past n
// left out. The eight holders from the first are always cleared or filled.
bool AnyEmpty(const WORD* first, DWORD n) {
  EightFound empty{};
  if (n < 8) {
    const EightFound lanes = {0, 1, 2, 3, 4, 5, 6, 7};
    empty = (*reinterpret_cast<const EightHolders*>(first) == 0) & (lanes < static_cast<short>(n));
  } else {
    const WORD* const last = first + n - 8;
    for (const WORD* at = first; at < last; at += 8) empty |= *reinterpret_cast<const EightHolders*>(at) == 0;
    empty |= *reinterpret_cast<const EightHolders*>(last) == 0;
  }
  std::uint64_t halves[2];
  std::memcpy(halves, &empty, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace

TabPositionHolders::TabPositionHolders(DWORD count) : m_count(count), m_within(std::bit_ceil(count + 1) - 1) {
  static_assert(kInPiece * sizeof(WORD) == kRecordPiece);
  // A page too large for the holders goes the general way, and needs none cleared. GCC makes a
  // fill of a few dozen bytes `rep stos`, which costs more to start than these pieces.
  if (count > kTabChainBuffer) return;
  for (DWORD k = 0; k < m_within + 2; k += kInPiece) ZeroRecordPiece(m_holder + k);
}

// A page as a document holds it after reading: its nonzero positions run from 1 to the highest,
// each held once. Each object's links are then the holders of the positions either side of its own,
// written in one walk of the array. False for any other page.
bool TabPositionHolders::Link(ViewObjectTable* page) {
  const DWORD count = m_count;
  if (count == 0 || count > kTabChainBuffer || m_positions > m_within) return false;
  WORD* const holder = m_holder;
  ViewObjectEntry* const entries = page->entries;
  ViewObjectEntry* const end = entries + count;
  holder[0] = 0;
  DWORD unchained = 0;
#pragma GCC unroll 2
  for (ViewObjectEntry* e = entries; e != end; ++e) {
    if (const WORD* at = holder + e->tabPosition; at != holder) {
      e->previousTab = static_cast<SHORT>(at[-1]);
      e->nextTab = at[1];
    } else {
      e->previousTab = -1;
      e->nextTab = 0;
      ++unchained;
    }
  }
  // As many holders filled from 1 as objects that have a position: each was held once, and the
  // holder after the last is empty (no object has its position).
  const DWORD positioned = count - unchained;
  if (AnyEmpty(holder + 1, positioned)) return false;
  page->tabHead = holder[1];
  page->tabTail = holder[positioned];
  return true;
}

void TabPositionHolders::BuildTabChain(ViewObjectTable* page) {
  if (page->count != m_count || !Link(page)) RebuildTabChain(page);
}

namespace {

// A page drawn in index order, its objects' positions held in a walk that confirms that order.
// False for any other page, whose drawn objects (all of them, for a page drawn in index order) the
// general way relinks.
bool RebuildDrawnInOrderOnce(ViewObjectTable* page) {
  const DWORD count = page->count;
  if (count == 0 || count > kTabChainBuffer || page->drawTail != 1) return false;
  const ViewObjectEntry* const entries = page->entries;
  const ViewObjectEntry* const end = entries + count;
  TabPositionHolders held(count);
  DWORD stray = end[-1].previous;
  held.Hold(1, entries->tabPosition);
  // Each object's position with the link to it from the one before.
  DWORD index = 2;
#pragma GCC unroll 2
  for (const ViewObjectEntry* e = entries + 1; e != end; ++e, ++index) {
    stray |= e[-1].previous ^ index;
    held.Hold(index, e->tabPosition);
  }
  return stray == 0 && held.Link(page);
}

}  // namespace

void RebuildTabChain(ViewObjectTable* page) {
  if (RebuildDrawnInOrderOnce(page)) return;
  page->tabHead = 0;
  page->tabTail = 0;
  ViewObjectEntry* entries = page->entries;
  // Every object unchained; how many there are and how many have a position, their highest
  // position, and each small position's last object in holder[p]. Positions past the page's count
  // cannot run 1 to n: they share the holder at count + 1, so only the holders up to it are cleared.
  const WORD past = static_cast<WORD>(std::min(page->count, kTabChainBuffer) + 1);
  WORD holder[kTabChainBuffer + 2];
  std::fill_n(holder, past + 1, WORD{0});
  DWORD objects = 0;
  DWORD positioned = 0;
  WORD highest = 0;
  const bool inOrder = DrawnInIndexOrder(*page);
  auto visitDrawn = [page, inOrder](auto visit) {
    if (!inOrder) return VisitDrawn(*page, visit);
    for (DWORD i = 1; i <= page->count; ++i) visit(static_cast<WORD>(i));
  };
  visitDrawn([&](WORD i) {
    ViewObjectEntry& entry = entries[i - 1];
    entry.previousTab = -1;
    entry.nextTab = 0;
    const WORD position = entry.tabPosition;
    highest = std::max(highest, position);
    holder[std::min(position, past)] = i;
    positioned += position != 0;
    ++objects;
  });
  // Smallest position first; objects of one position keep their drawing order.
  if (objects > kTabChainBuffer || highest > kTabChainBuffer) {
    std::vector<WORD> chained;
    chained.reserve(objects);
    visitDrawn([&](WORD i) {
      if (entries[i - 1].tabPosition) chained.push_back(i);
    });
    std::stable_sort(chained.begin(), chained.end(), [entries](WORD a, WORD b) {
      return entries[a - 1].tabPosition < entries[b - 1].tabPosition;
    });
    for (WORD i : chained) AppendToTabChain(page, i);
    return;
  }
  if (!positioned) return;
  // As many positions as objects that have one: when these are 1 to highest, each once, the holders
  // are the chain. A position found empty shows that two share one; the chain is then made below,
  // which sets every link this may have set.
  if (positioned == highest && highest < past) {
    // Up to the first empty holder, which is at highest + 1 at the latest.
    WORD previous = 0;
    WORD current = holder[1];
    DWORD p = 1;
    while (current) {
      const WORD following = holder[++p];
      ViewObjectEntry& entry = entries[current - 1];
      entry.previousTab = static_cast<SHORT>(previous);
      entry.nextTab = following;
      previous = current;
      current = following;
    }
    if (p > highest) {
      page->tabHead = holder[1];
      page->tabTail = previous;
      return;
    }
  }
  // A few objects of small positions, in the order of their positions: read off the holders, which
  // hold every positioned object when no two share a position; else by a counting sort. No step
  // tests how the positions fall.
  WORD order[kTabChainBuffer + 1];
  WORD chained = 0;
  if (highest >= past) {
    // Each position its own holder again.
    std::fill_n(holder, highest + 1, WORD{0});
    visitDrawn([&](WORD i) { holder[entries[i - 1].tabPosition] = i; });
  }
  for (WORD p = 1; p <= highest; ++p) {
    order[chained] = holder[p];
    chained = static_cast<WORD>(chained + (holder[p] != 0));
  }
  if (chained != positioned) {
    // start[p] becomes the place of the first object of position p; position 0 comes first and
    // stays out of the chain.
    WORD start[kTabChainBuffer + 2];
    std::fill_n(start, highest + 2, WORD{0});
    visitDrawn([&](WORD i) { ++start[entries[i - 1].tabPosition + 1]; });
    for (WORD p = 1; p <= highest; ++p) start[p + 1] = static_cast<WORD>(start[p + 1] + start[p]);
    WORD sorted[kTabChainBuffer];
    visitDrawn([&](WORD i) { sorted[start[entries[i - 1].tabPosition]++] = i; });
    chained = static_cast<WORD>(positioned);
    std::copy_n(sorted + start[0], chained, order);
  }
  order[chained] = 0;
  WORD previous = 0;
  for (WORD k = 0; k < chained; ++k) {
    ViewObjectEntry& entry = entries[order[k] - 1];
    entry.previousTab = static_cast<SHORT>(previous);
    entry.nextTab = order[k + 1];
    previous = order[k];
  }
  page->tabHead = order[0];
  page->tabTail = previous;
}

namespace {

// The entry array made for capacity entries, those in use moved over; false without memory. An
// array in the view's blocks is left there.
bool SizeEntries(ViewObjectTable* page, WORD capacity) {
  auto* entries = new (std::nothrow) ViewObjectEntry[capacity]();
  if (!entries) return false;
  if (page->count) std::memcpy(entries, page->entries, sizeof(ViewObjectEntry) * page->count);
  if (!page->entriesInViewBlock) delete[] page->entries;
  page->entriesInViewBlock = 0;
  page->entries = entries;
  page->capacity = capacity;
  return true;
}

}  // namespace

bool ReserveViewObjects(ViewObjectTable* page, WORD count) {
  const DWORD wanted = DWORD{page->count} + count;
  if (wanted <= page->capacity) return true;
  return SizeEntries(page, static_cast<WORD>(wanted > 0xFFFF ? 0xFFFF : wanted));
}

bool GrowViewObjects(ViewObjectTable* page) {
  if (page->count == 0xFFFF) return false;
  const DWORD capacity = DWORD{page->capacity} + kObjectEntryGrowth;
  return SizeEntries(page, static_cast<WORD>(capacity > 0xFFFF ? 0xFFFF : capacity));
}

int AllocObjectTable(ViewObjectTable* page, WORD capacity) {
  if (!page) return 0;
  *page = ViewObjectTable{};
  const WORD room = static_cast<WORD>((capacity ? capacity : kDefaultObjectTableCapacity) - 1);
  if (room == 0) return 1;
  page->entries = new (std::nothrow) ViewObjectEntry[room]();
  if (!page->entries) return 0;
  page->capacity = room;
  return 1;
}

void FreeObjectTable(ViewObjectTable* page) {
  if (!page) return;
  // A damaged chain ends after as many steps as there are objects.
  WORD steps = 0;
  for (WORD i = page->drawHead; i && i <= page->count && steps++ < page->count;
       i = page->entries[i - 1].next) {
    ViewObjectEntry& entry = page->entries[i - 1];
    if (entry.handler) entry.handler(&entry, kObjectDestroy, 0, 0);
  }
  if (!page->entriesInViewBlock) delete[] page->entries;
  *page = ViewObjectTable{};
}

int SelectViewObjectList(ViewRecord* view, WORD page) {
  if (!view || !view->pages || page < 1 || page > view->pageCount) return 0;
  ViewObjectTable& table = view->pages[page - 1];
  if (!table.entries && !AllocObjectTable(&table, 0)) return 0;
  view->currentPage = page;
  return 1;
}

// The record selection block, its sorted key index and the record frames.
#include "winmgr/views/recordselection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/joinedslices.h"
#include "gdi.h"
#include "kernel.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"

namespace {

constexpr DWORD kFirstCapacity = 5;
constexpr COLORREF kFrameColour = RGB(0, 0, 255);
constexpr int kFramePixels = 2;

// The block: this header, capacity entries of entrySize bytes in the order they were added, then
// capacity index slots sorted by the entries' keys. A slot carries its key's first bytes, so that a
// search reads the dense slots and not the entries (only keys longer than the prefix compare on).
struct SelectionHeader {
  DWORD capacity;
  DWORD count;
  WORD entrySize;
  WORD allSelected;
  const BandLayout* layout;
  WORD table;
  WORD keyLength;
  DWORD keyOffset;     // where the table's slice lies in a record
  DWORD summaryValid;  // the summary of every kSummaryStride-th slot is up to date
};

// Behind the slots, a copy of every kSummaryStride-th one: a search runs over the summary, which
// stays in the cache while a page is painted, and then over one stride of slots.
constexpr DWORD kSummaryStride = 32;

struct IndexSlot {
  std::uint64_t prefix;  // the key's first bytes, the first the most significant
  DWORD position;        // the entry's number, from 0
  DWORD present;         // the slice holds a record: it orders after every slice without one
};

// A record's key as a slot compares it: a slice without a record is the same as any other such.
IndexSlot SlotOf(const SelectionHeader* h, const BYTE* record, DWORD position) {
  const BYTE* key = record + h->keyOffset;
  IndexSlot slot{0, position, key[0] == kSlicePresent ? 1U : 0U};
  if (!slot.present) return slot;
  const WORD bytes = std::min<WORD>(h->keyLength, sizeof slot.prefix);
  for (std::size_t i = 0; i < sizeof slot.prefix; ++i)
    slot.prefix = (slot.prefix << 8) | (i < bytes ? key[i] : 0);
  return slot;
}

BYTE* EntryAt(SelectionHeader* h, DWORD i) {
  return reinterpret_cast<BYTE*>(h + 1) + std::size_t{i} * h->entrySize;
}

// The entries' room, rounded up so that the slots behind it stay aligned.
std::size_t EntriesBytes(DWORD capacity, WORD entrySize) {
  return (std::size_t{capacity} * entrySize + alignof(IndexSlot) - 1) / alignof(IndexSlot) *
         alignof(IndexSlot);
}

IndexSlot* SlotsAt(SelectionHeader* h, DWORD capacity) {
  return reinterpret_cast<IndexSlot*>(reinterpret_cast<BYTE*>(h + 1) + EntriesBytes(capacity, h->entrySize));
}

IndexSlot* SortedSlots(SelectionHeader* h) {
  return SlotsAt(h, h->capacity);
}

IndexSlot* SummaryOf(SelectionHeader* h) {
  return SortedSlots(h) + h->capacity;
}

// Behind the summary, one bit per key hash (eight bits for each entry the block has room for): a
// clear bit answers "not selected" from a few cache lines, without a search.
std::size_t FilterBytes(DWORD capacity) {
  return std::size_t{capacity} + sizeof(std::uint64_t);
}

BYTE* FilterOf(SelectionHeader* h) {
  return reinterpret_cast<BYTE*>(SummaryOf(h) + h->capacity / kSummaryStride + 1);
}

std::size_t FilterBit(const SelectionHeader* h, const IndexSlot& key) {
  // The prefix's bits mixed (its low bytes are often its most varied) over the filter's bits.
  const std::uint64_t mixed = (key.prefix ^ (key.prefix >> 29) ^ key.present) * 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>((mixed >> 20) % (FilterBytes(h->capacity) * 8));
}

std::size_t BlockSize(DWORD capacity, WORD entrySize) {
  return sizeof(SelectionHeader) + EntriesBytes(capacity, entrySize) +
         (std::size_t{capacity} + capacity / kSummaryStride + 1) * sizeof(IndexSlot) + FilterBytes(capacity);
}

// The summary and the filter made again after a change.
void EnsureSummary(SelectionHeader* h) {
  if (h->summaryValid) return;
  const IndexSlot* slots = SortedSlots(h);
  IndexSlot* summary = SummaryOf(h);
  const DWORD strides = (h->count + kSummaryStride - 1) / kSummaryStride;
  for (DWORD k = 0; k < strides; ++k) summary[k] = slots[std::size_t{k} * kSummaryStride];
  BYTE* filter = FilterOf(h);
  std::memset(filter, 0, FilterBytes(h->capacity));
  for (DWORD i = 0; i < h->count; ++i) {
    const std::size_t bit = FilterBit(h, slots[i]);
    filter[bit / 8] = static_cast<BYTE>(filter[bit / 8] | (1U << (bit % 8)));
  }
  h->summaryValid = 1;
}

// Slots order by presence, then prefix, then (for keys longer than the prefix) the rest of the key.
int CompareSlot(SelectionHeader* h, const IndexSlot& slot, const IndexSlot& key, const BYTE* keyRecord) {
  if (slot.present != key.present) return slot.present < key.present ? -1 : 1;
  if (slot.prefix != key.prefix) return slot.prefix < key.prefix ? -1 : 1;
  if (!slot.present || h->keyLength <= sizeof slot.prefix) return 0;
  return std::memcmp(EntryAt(h, slot.position) + h->keyOffset, keyRecord + h->keyOffset, h->keyLength);
}

// The first slot of [low, high) not before the key.
DWORD SearchSlots(SelectionHeader* h, const IndexSlot* slots, DWORD low, DWORD high, const IndexSlot& key,
                  const BYTE* record) {
  while (low < high) {
    const DWORD mid = low + (high - low) / 2;
    if (CompareSlot(h, slots[mid], key, record) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

// Where the record's key would stand among the sorted slots, and whether it is there. A selection
// being changed (records added or taken out one after another) is searched over its slots alone:
// its summary and filter are made again only when a page asks, not after every change.
DWORD LowerBound(SelectionHeader* h, const BYTE* record, bool* found) {
  const IndexSlot* slots = SortedSlots(h);
  const IndexSlot key = SlotOf(h, record, 0);
  DWORD low = 0;
  DWORD high = h->count;
  if (h->summaryValid) {
    const IndexSlot* summary = SummaryOf(h);
    const DWORD strides = (h->count + kSummaryStride - 1) / kSummaryStride;
    // The first stride whose first slot is not before the key: the answer lies in the stride before
    // it (after that stride's first slot) or is that first slot.
    const DWORD k = SearchSlots(h, summary, 0, strides, key, record);
    low = k == 0 ? 0 : (k - 1) * kSummaryStride + 1;
    high = std::max(low, std::min(h->count, k * kSummaryStride + 1));
  }
  const DWORD at = SearchSlots(h, slots, low, high, key, record);
  *found = at < h->count && CompareSlot(h, slots[at], key, record) == 0;
  return at;
}

class LockedSelection {
 public:
  explicit LockedSelection(HGLOBAL block)
      : block_(block), header_(block ? static_cast<SelectionHeader*>(GlobalLock(block)) : nullptr) {}
  ~LockedSelection() {
    if (header_) GlobalUnlock(block_);
  }
  LockedSelection(const LockedSelection&) = delete;
  LockedSelection& operator=(const LockedSelection&) = delete;
  SelectionHeader* operator->() const { return header_; }
  SelectionHeader* get() const { return header_; }

 private:
  HGLOBAL block_;
  SelectionHeader* header_;
};

// A new block for the layout's records.
HGLOBAL NewSelection(const BandLayout* layout) {
  const WORD size = GetCompositeRecordSize(0);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, BlockSize(kFirstCapacity, size));
  if (!block) return nullptr;
  auto* h = static_cast<SelectionHeader*>(GlobalLock(block));
  std::vector<BYTE> probe(size, 0);
  InitCompositeRecord(probe.data(), 0);
  const WORD table = layout ? layout->tableId : WORD{0};
  const BYTE* slice = GetCurrentRecordSlice(probe.data(), table);
  const TableDescriptor* descriptor = GetTableDescriptor(GetCurrentDocumentData(), table);
  h->capacity = kFirstCapacity;
  h->entrySize = size;
  h->layout = layout;
  h->table = table;
  h->keyOffset = slice ? static_cast<DWORD>(slice - probe.data()) : 0;
  h->keyLength = descriptor ? static_cast<WORD>(descriptor->sliceLength) : WORD{1};
  GlobalUnlock(block);
  return block;
}

// Doubles the block's room, the sorted positions moved behind the new entries' room.
HGLOBAL Grow(HGLOBAL block) {
  DWORD capacity = 0;
  WORD size = 0;
  {
    const LockedSelection h(block);
    capacity = h->capacity;
    size = h->entrySize;
  }
  const DWORD wider = capacity * 2;
  HGLOBAL grown = GlobalReAlloc(block, BlockSize(wider, size), GMEM_MOVEABLE);
  if (!grown) return nullptr;
  const LockedSelection h(grown);
  const IndexSlot* oldSlots = SlotsAt(h.get(), capacity);
  h->capacity = wider;
  h->summaryValid = 0;
  std::memmove(SortedSlots(h.get()), oldSlots, sizeof(IndexSlot) * h->count);
  return grown;
}

bool IsCurrentInstance(const ViewState* state, const BYTE* record, const BandLayout* layout) {
  return state->currentRecord && layout == state->currentLayout &&
         IsSameRecord(record, state->currentRecord, layout ? layout->tableId : GetViewRootTable(state));
}

bool IsForm(const ViewRecord* view) {
  return !view || ViewKindOf(view->kindFlags) == kViewForm;
}

// The frame of the record line of an instance at point, inverting.
void DrawFrameAt(HDC dc, const RecordPoint& point, WORD bandMask, const BandLayout* layout) {
  const ViewPoint origin = RecordPointToView(point);
  LongRect line{origin.x, origin.y, 0, 0};
  GetBandRect(layout, kPlacementRepeatedBody, bandMask, &line);
  RECT r = ScaleViewRectToDc(line);
  const int pixel = TwipsPerPixel > 0 ? TwipsPerPixel : 1;
  InflateRect(&r, pixel, pixel);
  // The frame is held inside the view's client area. One wholly outside it draws nothing, and one
  // whose drawable part (inside the context's own clip: the window's, in the pane) lies in that area
  // needs no clip of its own: saving the device context and combining its clip costs more than the
  // frame, and a report's record line is often wider than the pane.
  const RECT client = GetViewClientRect();
  RECT shown{};
  if (!IntersectRect(&shown, &r, &client)) return;
  RECT box{};
  RECT drawable = r;
  if (GetClipBox(dc, &box) != ERROR && !IntersectRect(&drawable, &r, &box)) return;
  RECT drawableShown{};
  IntersectRect(&drawableShown, &drawable, &client);
  const bool inside = EqualRect(&drawableShown, &drawable) != FALSE;
  const int saved = inside ? 0 : SaveDC(dc);
  if (!inside) IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  HPEN pen = CreatePen(PS_INSIDEFRAME, kFramePixels * pixel, kFrameColour);
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const int oldMix = SetROP2(dc, R2_NOTXORPEN);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SetROP2(dc, oldMix);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  if (!inside) RestoreDC(dc, saved);
  DeleteObject(pen);
}

// The band mask of row index of the page, 0 when it has none.
WORD RowMask(WORD page, WORD index) {
  BYTE* rows = GetPageRows(page);
  if (!rows) return 0;
  const WORD mask = index < RowListCount(rows) ? GetPageRow(rows, index).bandMask : WORD{0};
  ReleasePageRows(page, FALSE);
  return mask;
}

int NoObjects(WORD, WalkContext*) {
  return 1;
}

}  // namespace

DWORD FindRecordInSelection(HGLOBAL block, const BYTE* record, BYTE** entry) {
  if (!block || !record) return 0;
  const LockedSelection h(block);
  if (!h.get()) return 0;
  EnsureSummary(h.get());
  const std::size_t bit = FilterBit(h.get(), SlotOf(h.get(), record, 0));
  if (!(FilterOf(h.get())[bit / 8] & (1U << (bit % 8)))) return 0;
  bool found = false;
  const DWORD at = LowerBound(h.get(), record, &found);
  if (!found) return 0;
  const DWORD position = SortedSlots(h.get())[at].position;
  if (entry) *entry = EntryAt(h.get(), position);
  return position + 1;
}

int AddRecordToSelection(const BYTE* record, BOOL all, const BandLayout* layout) {
  ViewState* state = GetCurrentViewState();
  if (!state) return 0;
  if (!all && (!record || IsCurrentInstance(state, record, layout))) return 0;
  if (!state->recordSelection) {
    const ViewRecord* view = CurrentViewRecord();
    state->recordSelection = NewSelection(layout ? layout : (view ? view->mainLayout : nullptr));
    if (!state->recordSelection) return 0;
  }
  if (all) {
    const LockedSelection h(state->recordSelection);
    h->allSelected = 1;
    h->count = 0;
    h->summaryValid = 0;
    return 1;
  }
  {
    const LockedSelection h(state->recordSelection);
    bool found = false;
    const DWORD at = LowerBound(h.get(), record, &found);
    IndexSlot* slots = SortedSlots(h.get());
    if (found) {
      // Taken out: the later entries move up one place, and so do their positions.
      const DWORD position = slots[at].position;
      std::memmove(EntryAt(h.get(), position), EntryAt(h.get(), position + 1),
                   std::size_t{h->count - position - 1} * h->entrySize);
      std::memmove(slots + at, slots + at + 1, sizeof(IndexSlot) * (h->count - at - 1));
      --h->count;
      h->summaryValid = 0;
      for (DWORD i = 0; i < h->count; ++i)
        if (slots[i].position > position) --slots[i].position;
      return 1;
    }
  }
  bool full = false;
  {
    const LockedSelection h(state->recordSelection);
    full = h->count >= h->capacity;
  }
  if (full) {
    HGLOBAL grown = Grow(state->recordSelection);
    if (!grown) return 0;
    state->recordSelection = grown;
  }
  const LockedSelection h(state->recordSelection);
  bool found = false;
  const DWORD at = LowerBound(h.get(), record, &found);
  IndexSlot* slots = SortedSlots(h.get());
  std::memcpy(EntryAt(h.get(), h->count), record, h->entrySize);
  std::memmove(slots + at + 1, slots + at, sizeof(IndexSlot) * (h->count - at));
  slots[at] = SlotOf(h.get(), record, h->count);
  ++h->count;
  h->summaryValid = 0;
  return 1;
}

int IsRecordSelected(HGLOBAL block, const BYTE* record) {
  if (!block) {
    const ViewState* state = GetCurrentViewState();
    block = state ? state->recordSelection : nullptr;
  }
  if (!block || !record) return 0;
  const bool present = FindRecordInSelection(block, record, nullptr) != 0;
  const LockedSelection h(block);
  return (h.get() && h->allSelected) ? !present : present;
}

void FreeRecordSelection(ViewState* state) {
  if (!state || !state->recordSelection) return;
  GlobalFree(state->recordSelection);
  state->recordSelection = nullptr;
}

void ClearRecordSelection(BOOL repaint) {
  ViewState* state = GetCurrentViewState();
  if (!state || !state->recordSelection || !(state->modeWord & kViewModeBrowse)) return;
  if (repaint) {
    RepaintSelectedRecords();
    DrawRecordFrame(nullptr, nullptr, nullptr);
  }
  FreeRecordSelection(state);
}

DWORD NextSelectedRecord(BYTE* record, DWORD position) {
  const ViewState* state = GetCurrentViewState();
  if (!state || !state->recordSelection || !record) return 0;
  bool all = false;
  const BandLayout* layout = nullptr;
  {
    const LockedSelection h(state->recordSelection);
    if (!h->allSelected) {
      if (position >= h->count) return 0;
      std::memcpy(record, EntryAt(h.get(), position), h->entrySize);
      return position + 1;
    }
    all = true;
    layout = h->layout;
  }
  if (!all || !layout) return 0;
  // Every record of the table but the excepted ones.
  bool reached = false;
  if (position == 0) {
    InitCompositeRecord(record, 0);
    const ViewPartSlice part{layout->tableId, FALSE, TRUE};
    reached = ReadObjectSlice(record, &part) != 0;
  } else {
    reached = FetchLayoutRecord(record, layout) != 0;
  }
  while (reached && FindRecordInSelection(state->recordSelection, record, nullptr))
    reached = FetchLayoutRecord(record, layout) != 0;
  return reached ? position + 1 : 0;
}

LONG CountSelectedRecords() {
  const ViewState* state = GetCurrentViewState();
  if (!state || !state->recordSelection) return 0;
  LONG count = 0;
  bool all = false;
  {
    const LockedSelection h(state->recordSelection);
    count = static_cast<LONG>(h->count);
    all = h->allSelected != 0;
  }
  if (!all) return count;
  LONG records = -1;
  if (!GetViewRecordCount(&records, FALSE) || records < 0) return -1;
  return records - count;
}

void RepaintSelectedRecords() {
  HWND pane = CurrentViewWindow;
  if (!pane || !CurrentViewDC) return;
  RECT client{};
  GetClientRect(pane, &client);
  DPtoLP(CurrentViewDC, reinterpret_cast<POINT*>(&client), 2);
  PaintViewArea(client, &NoObjects, kWalkRecordFrames, TRUE);
}

void DrawRecordFrame(const BYTE* record, const RecordPoint* point, const BandLayout* layout) {
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || IsForm(view)) return;
  if (!record) record = state->currentRecord;
  const RecordPoint at = point ? *point : state->currentPoint;
  if (!layout) layout = static_cast<const BandLayout*>(state->currentLayout);
  HDC dc = DrawingDC ? DrawingDC : CurrentViewDC;
  if (!record || !layout || !dc || layout != view->mainLayout) return;
  const RECT client = GetViewClientRect();
  const WORD first = DcPointToRecordPoint(POINT{client.left, client.top}).page;
  const WORD last = DcPointToRecordPoint(POINT{client.right, client.bottom}).page;
  if (at.page < first || at.page > last) return;
  RecordPoint placed{at.page, 0, 0, 0};
  POINT bottomRight{};
  std::vector<BYTE> copy(record, record + GetCompositeRecordSize(0));
  if (!GetRecordInstanceRect(&placed, &bottomRight, layout, copy.data())) return;
  DrawFrameAt(dc, placed, RowMask(placed.page, placed.instance), layout);
}

void FrameInstanceIfSelected(const BYTE* record, const RecordPoint& point, WORD bandMask) {
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view || IsForm(view) || (state->modeWord & kViewModeDesign) || !DrawingDC) return;
  const bool current = state->currentLayout == view->mainLayout && state->currentRecord &&
                       IsSameRecord(record, state->currentRecord, GetViewRootTable(state));
  if (current || IsRecordSelected(nullptr, record)) DrawFrameAt(DrawingDC, point, bandMask, view->mainLayout);
}

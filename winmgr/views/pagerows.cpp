#include "winmgr/views/pagerows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/summarysortkeys.h"
#include "datamgr/records/summaryview.h"
#include "datamgr/records/tableaccess.h"
#include "kernel.h"
#include "resource/framework/progress.h"
#include "user.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/growth.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"

namespace {

LONG Width(const LongRect& r) {
  return r.right - r.left;
}
LONG Height(const LongRect& r) {
  return r.bottom - r.top;
}

bool IsLabelView(const ViewRecord* view) {
  return ViewKindOf(view->kindFlags) == kViewMailingLabels;
}

WORD MainTableOf(const ViewState* state) {
  return GetViewRootTable(state);
}

// A page's start as the store holds it, copied out: the store may move its entries at the next call.
struct StartCopy {
  bool exists = false;
  bool holdsStart = false;
  PageStart head{};
  std::vector<BYTE> record;
};

StartCopy ReadStart(WORD page) {
  StartCopy copy;
  BYTE* entry = GetPageEntry(page);
  if (!entry) return copy;
  const ViewState* state = GetCurrentViewState();
  copy.exists = true;
  copy.head = ReadPageStart(entry);
  copy.holdsStart = PageEntryHoldsStart(entry);
  const BYTE* record = PageStartRecord(entry);
  copy.record.assign(record, record + (state->pageTable.entrySize - kPageEntryHead));
  UnlockPageTable();
  return copy;
}

// Writes the page's start; its row block stays the entry's own.
void WriteStart(WORD page, const BYTE* record, LONG carriedOffset, WORD carriedCount) {
  BYTE* entry = GetPageEntry(page);
  if (!entry) return;
  const ViewState* state = GetCurrentViewState();
  PageStart head = ReadPageStart(entry);
  head.carriedOffset = carriedOffset;
  head.carriedCount = carriedCount;
  WritePageStart(entry, head);
  std::memcpy(PageStartRecord(entry), record, state->pageTable.entrySize - kPageEntryHead);
  UnlockPageTable();
}

// The page's rows no longer hold: its row block, when it has one, is emptied.
void EmptyRows(WORD page) {
  BYTE* entry = GetPageEntry(page);
  if (!entry) return;
  const bool has = ReadPageStart(entry).rowBlock != 0;
  UnlockPageTable();
  if (!has) return;
  if (BYTE* rows = AllocPageRowBlock(page)) {
    SetRowListCount(rows, 0);
    ReleasePageRows(page, FALSE);
  }
}

// Whether the page's start record is still one of the record set's rows in the main table's cursor,
// which the page's records are stepped from.
bool StartInCursor(const StartCopy& start, WORD table) {
  if (!start.holdsStart) return false;
  std::vector<BYTE> record = start.record;
  return CountRowsBetween(record.data(), record.data(), table) != -1;
}

// A page's start the cursor let go of (it keeps the rows in use alone) is found again: from the
// first record on by the records between, which must lead to the same record. The page then starts
// at it as found. False when it is no longer where it was (it left the set, or the set changed).
bool FindStartAgain(WORD page, StartCopy* start, WORD table) {
  if (!start->holdsStart) return false;
  std::vector<BYTE> found(start->record.size(), 0);
  const ViewPartSlice part{table, FALSE, TRUE};
  if (!ReadObjectSlice(found.data(), &part)) return false;
  const DWORD at = ReadRecordPosition(start->record.data(), table);
  const DWORD first = ReadRecordPosition(found.data(), table);
  if (at < first) return false;
  const LONG distance = static_cast<LONG>(at - first);
  if (distance > 0 && MoveByRecords(found.data(), table, distance) != distance) return false;
  if (!IsSameRecord(found.data(), start->record.data(), table)) return false;
  WriteStart(page, found.data(), start->head.carriedOffset, start->head.carriedCount);
  *start = ReadStart(page);
  return true;
}

// The page's start in the cursor, found again when the cursor let it go.
bool StartReachable(WORD page, StartCopy* start, WORD table) {
  return StartInCursor(*start, table) || FindStartAgain(page, start, table);
}

// The band of slot i as the summaries see it, for the due test.
SummaryObjectBreak BandBreak(const BandLayout* layout, WORD slot) {
  return SummaryObjectBreak{kObjectBreakBand, layout, FindLayoutBand(layout, layout->bands[slot].bandId), 0,
                            layout->tableId};
}

// Moves the point down its page by the height, on to the following pages for what does not fit.
void MoveDown(RecordPoint* point, LONG height) {
  point->y += height;
  for (int guard = 0; guard < 0xFFFF; ++guard) {
    const LongRect content = GetViewContentRect(point->page);
    if (point->y <= content.bottom) return;
    const LongRect following = GetViewContentRect(static_cast<WORD>(point->page + 1));
    const LONG over = point->y - content.bottom;
    point->page = static_cast<WORD>(point->page + 1);
    point->y = following.top + over;
    // A page with no content holds nothing: one page on is all it can give.
    if (Height(following) <= 0) return;
  }
}

RecordPoint After(const RecordPoint& position, LONG width, LONG height) {
  RecordPoint next = position;
  next.x += width;
  MoveDown(&next, height);
  return next;
}

// A row block holding at least one row more than count: the same block grown, a new one with the
// rows copied, or null (the old one still locked) when neither can be had.
BYTE* RoomForRow(WORD page, BYTE* rows, WORD count) {
  if (count < RowListCapacity(rows)) return rows;
  return GrowPageRowBlock(page, rows, static_cast<WORD>(count + kRowBlockFirstCapacity));
}

}  // namespace

BYTE DueBands(const BandLayout* layout, BYTE* record) {
  if (!layout || !record) return 0;
  BYTE mask = 0;
  const WORD count = std::min(layout->bandCount, kMaxBands);
  for (WORD i = 0; i < count; ++i) {
    const SummaryObjectBreak b = BandBreak(layout, i);
    const BOOL trailing = (layout->bands[i].summaryFlags & kBandTrailing) ? TRUE : FALSE;
    if (b.band && IsGroupBoundary(record, &b, trailing)) mask |= static_cast<BYTE>(1u << i);
  }
  return mask;
}

int FetchLayoutRecord(BYTE* record, const BandLayout* layout) {
  if (!record || !layout) return 0;
  const ViewState* state = GetCurrentViewState();
  const WORD table = layout->parent ? layout->tableId : MainTableOf(state);
  if (!layout->parent) return FetchTableRecord(record, table, 0);
  return ReadJoinedRow(record, table, kJoinedNext, 0);
}

namespace {

// The instance's extent with each panel grown by what growth gives for its kind (the record line,
// a band): the layout's size (one line of a repeating panel), the bands not shown taken off, and no
// height left for the record line when the bands hidden leave it no width.
template <typename Growth>
void MeasureInstance(const BandLayout* layout, WORD bandMask, LongRect* rect, Growth growth) {
  LONG width = Width(layout->rect);
  LONG height = Height(layout->rect);
  if ((layout->layoutFlags & kLayoutFixedLines) && layout->lineCount) height /= layout->lineCount;
  height += growth(kPlacementRepeatedBody);
  LONG line = height;
  const WORD count = std::min(layout->bandCount, kMaxBands);
  for (WORD i = 0; i < count; ++i) {
    const BandEntry& band = layout->bands[i];
    const auto size = static_cast<LONG>(band.size);
    const bool horizontal = IsHorizontalBand(band.summaryFlags);
    if (horizontal) line -= size;
    if (bandMask & (1u << i)) {
      if (horizontal) height += growth(band.bandId);
    } else if (horizontal) {
      height -= size;
    } else if (IsVerticalBand(band.summaryFlags)) {
      width -= size;
    }
  }
  if (width <= kNarrowestInstance) height -= line;
  rect->right = rect->left + width;
  rect->bottom = rect->top + height;
}

}  // namespace

void MeasurePlainInstance(const BandLayout* layout, WORD bandMask, LongRect* rect) {
  if (!layout || !rect) return;
  MeasureInstance(layout, bandMask, rect, [](WORD) { return LONG{0}; });
}

CursorRowInUse::CursorRowInUse(const BYTE* record, WORD table)
    : record_(record), table_(table), taken_(false) {
  const ViewState* state = GetCurrentViewState();
  taken_ = record && state && !state->directRead && AdjustRowUseCount(record, table, 1) != 0;
}

namespace {

// The joined tables whose fields the objects of the line (its record line and bands, not its
// repeating panels) show, each after the tables its join path passes through from root.
std::vector<WORD> TablesShownInLine(const BandLayout* line, WORD root) {
  std::vector<WORD> tables;
  const ViewObjectTable* page = ShownPage(CurrentViewRecord());
  for (WORD i = 0; page && page->entries && i < page->count; ++i) {
    ViewObjectEntry* object = &page->entries[i];
    if (!object->handler || object->placement.layout != line) continue;
    const auto field =
        static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
    std::vector<WORD> path;
    for (WORD t = field ? FieldTable(field) : WORD{0}; t && t != root && GetJoinParent(root, t);
         t = GetJoinParent(root, t))
      path.insert(path.begin(), t);
    for (WORD t : path)
      if (std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
  }
  return tables;
}

}  // namespace

CursorRowInUse::CursorRowInUse(BYTE* record, WORD table, const BandLayout* line)
    : record_(record), table_(table), taken_(false) {
  const ViewState* state = GetCurrentViewState();
  if (!record || !state || state->directRead) return;
  const WORD root = GetViewRootTable(state);
  if (line && !line->parent && table == root && !IsFindMode(state)) {
    joined_ = TablesShownInLine(line, root);
    for (WORD t : joined_)
      if (GetCurrentRecordSlice(record, t)[0] == kSliceNotRead) ReadJoinedSlice(record, t);
  }
  copy_.assign(record, record + GetCompositeRecordSize(0));
  record_ = copy_.data();
  taken_ = AdjustRowUseCount(record_, table, 1) != 0;
  std::erase_if(joined_, [this](WORD t) {
    return GetCurrentRecordSlice(copy_.data(), t)[0] != kSlicePresent ||
           AdjustRowUseCount(record_, t, 1) == 0;
  });
}

CursorRowInUse::~CursorRowInUse() {
  for (auto t = joined_.rbegin(); t != joined_.rend(); ++t) AdjustRowUseCount(record_, *t, -1);
  if (taken_) AdjustRowUseCount(record_, table_, -1);
}

void MeasureRecordInstance(const BandLayout* layout, WORD bandMask, LongRect* rect, BYTE* record) {
  const ViewState* state = GetCurrentViewState();
  if (!layout || !rect) return;
  if (!HasGrowthTable() && !IsFindMode(state)) {
    MeasurePlainInstance(layout, bandMask, rect);
    return;
  }
  {
    const CursorRowInUse inUse(record, MainTableOf(state), layout);
    ComputeGrownObjects(layout, record, bandMask);
  }
  auto* grown = const_cast<BandLayout*>(layout);
  MeasureInstance(layout, bandMask, rect, [grown](WORD kind) {
    return PanelGrowth(PanelPlacement{kind, grown});
  });
}

namespace {

bool IsLater(const RecordPoint& a, const RecordPoint& b) {
  return a.page > b.page || (a.page == b.page && a.y > b.y);
}

bool HoldsNoRecord(BYTE* record, WORD table) {
  const BYTE* slice = GetCurrentRecordSlice(record, table);
  return !slice || slice[0] == kSliceNoRecord;
}

}  // namespace

RecordPoint LayOutPanelLines(const RecordPoint& start, const BandLayout* panel, BYTE* record) {
  RecordPoint at = start;
  if (!panel) return at;
  if (panel->layoutFlags & kLayoutFixedLines) {
    MoveDown(&at, Height(panel->rect));
    return at;
  }
  if (panel->tableId == kViewNoMainTable) return at;
  std::vector<BYTE> work(GetCompositeRecordSize(0), 0);
  if (record) std::memcpy(work.data(), record, work.size());
  bool more = ReadJoinedRow(work.data(), panel->tableId, kJoinedFirst, kJoinedAcceptMissing) != 0 &&
              !HoldsNoRecord(work.data(), panel->tableId);
  WORD line = 0;
  while (more && line < 0xFFFF) {
    RecordPoint next = at;
    BYTE mask = 0;
    LayoutRecordInstance(&at, &next, panel, work.data(), &mask);
    // Each line starts where the one before ended, at the panel's left.
    at = RecordPoint{next.page, ++line, start.x, next.y};
    more = FetchLayoutRecord(work.data(), panel) != 0 && !HoldsNoRecord(work.data(), panel->tableId);
  }
  return at;
}

namespace {

// In the paged layout outside find mode each repeating panel of the layout takes as many lines as
// the record has related records (a panel of fixed lines its rectangle): the instance placed at
// position ends below the panel's last line by what the layout holds under the panel, when that
// is later than next.
void ExtendByPanels(const RecordPoint& position, RecordPoint* next, const BandLayout* layout, BYTE* record) {
  const ViewState* state = GetCurrentViewState();
  if (!ShowsPagedLayout(state) || IsFindMode(state) || !layout->children) return;
  for (WORD c = 0; c < layout->childCount; ++c) {
    const BandLayout* panel = layout->children[c];
    if (!panel) continue;
    RecordPoint at{position.page, 0, position.x + panel->rect.left - layout->rect.left, position.y};
    MoveDown(&at, panel->rect.top - layout->rect.top);
    RecordPoint end = LayOutPanelLines(at, panel, record);
    MoveDown(&end, layout->rect.bottom - panel->rect.bottom);
    if (IsLater(end, *next)) *next = RecordPoint{end.page, next->instance, next->x, end.y};
  }
}

}  // namespace

void LayoutRecordInstance(RecordPoint* position, RecordPoint* next, const BandLayout* layout, BYTE* record,
                          BYTE* bandMask) {
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!position || !next || !layout || !state || !view) return;
  const bool main = layout == view->mainLayout;
  if (!main && bandMask) *bandMask = DueBands(layout, record);
  const WORD mask = bandMask ? *bandMask : WORD{0};
  LongRect extent{0, 0, 0, 0};
  MeasureRecordInstance(layout, mask, &extent, record);
  const LONG w = extent.right;
  const LONG h = extent.bottom;
  *next = After(*position, w, h);

  const LongRect content = GetViewContentRect(position->page);
  if (main) {
    const WORD count = std::min(layout->bandCount, kMaxBands);
    for (WORD i = 0; i < count; ++i) {
      const WORD flags = layout->bands[i].summaryFlags;
      if (!(mask & (1u << i)) || !(flags & kBandPageBreakAfter) || (flags & kBandTrailing)) continue;
      // A leading band that breaks the page starts its group on the next one; the caller drops the
      // row from this page.
      if (position->y != content.top) {
        const LongRect following = GetViewContentRect(static_cast<WORD>(position->page + 1));
        *next = After(RecordPoint{static_cast<WORD>(position->page + 1), position->instance, following.left,
                                  following.top},
                      w, h);
      }
    }
  }

  // Keep together: an instance that would run over the page break starts on the next page, unless it
  // may break there (then only one starting at the very bottom moves), it starts at the top already
  // or it is taller than a page (laid out at the next page's top it still runs over).
  ExtendByPanels(*position, next, layout, record);
  if (next->page > position->page && position->y != content.top) {
    const bool mayBreak = (layout->layoutFlags & kLayoutBreakRecords) != 0;
    if (!mayBreak || position->y == content.bottom) {
      const LongRect following = GetViewContentRect(static_cast<WORD>(position->page + 1));
      const RecordPoint moved{static_cast<WORD>(position->page + 1), position->instance, position->x,
                              following.top};
      RecordPoint movedNext = After(moved, w, h);
      ExtendByPanels(moved, &movedNext, layout, record);
      if (movedNext.page == moved.page) {
        *position = moved;
        *next = movedNext;
      }
    }
  }
}

BYTE* BuildPageRows(WORD p, BOOL recompute, BOOL keepLocked) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !view->mainLayout || p == 0) return nullptr;
  ViewPageTable& t = state->pageTable;
  if (!EnsurePageTable()) return nullptr;
  const BandLayout* layout = view->mainLayout;
  const WORD table = MainTableOf(state);
  const bool labels = IsLabelView(view);
  const WORD copies = labels && state->labelCopies > 1 ? state->labelCopies : WORD{1};
  if (t.lastPage && p > t.lastPage) return nullptr;

  if (!t.lastPage && p > 1 && t.pagesBuilt < p) {
    for (WORD q = std::max<WORD>(t.pagesBuilt, 1); q < p && !t.lastPage; ++q) {
      if (!BuildPageRows(q, recompute, FALSE)) return nullptr;
    }
    if (t.lastPage && t.lastPage < p) return nullptr;
  }

  bool r = recompute != 0;
  StartCopy start = ReadStart(p);
  if (!start.exists) return nullptr;
  const WORD size = GetCompositeRecordSize(0);
  if (p == 1) {
    // Page 1 always starts at the first record of the main layout.
    std::vector<BYTE> first(size, 0);
    const ViewPartSlice part{table, FALSE, TRUE};
    ReadObjectSlice(first.data(), &part);
    if (!start.holdsStart || !IsSameRecord(first.data(), start.record.data(), table) ||
        start.head.carriedOffset != 0 || start.head.carriedCount != 0) {
      WriteStart(1, first.data(), 0, 0);
      start = ReadStart(1);
      r = true;
    }
  }

  if (p < t.pagesBuilt || p == 1) {
    const StartCopy following = ReadStart(static_cast<WORD>(p + 1));
    std::vector<BYTE> from = start.record;
    std::vector<BYTE> to = following.record;
    if (following.holdsStart && CountRowsBetween(from.data(), to.data(), table) != -1) {
      if (keepLocked) MarkCursorRows(from.data(), to.data(), table, 0);
    } else {
      r = true;
    }
  }

  if (p == t.pagesBuilt || r) {
    if (p > 1 && !StartReachable(p, &start, table)) {
      // The page's start left the set: the pages before it, from the last whose start is still in
      // the set (page 1 always is), decide where it starts now.
      WORD from = static_cast<WORD>(p - 1);
      for (StartCopy earlier = ReadStart(from); from > 1 && !StartReachable(from, &earlier, table);)
        earlier = ReadStart(--from);
      for (WORD q = from; q < p; ++q) {
        if (!BuildPageRows(q, TRUE, FALSE)) return nullptr;
        if (t.lastPage && t.lastPage < p) return nullptr;
      }
      start = ReadStart(p);
      if (!start.holdsStart) return nullptr;
    }
    r = true;
  }

  BYTE* rows = AllocPageRowBlock(p);
  if (!rows) return nullptr;
  if (RowListCount(rows) == 0 || r) {
    // The start stays in the cursor while the page's records are read after it: a reclaim taking rows
    // for them would otherwise let it go, and the page's records are stepped from it again when drawn.
    const CursorRowInUse keepStart(start.record.data(), table);
    std::vector<BYTE> work = start.record;
    const LongRect content = GetViewContentRect(p);
    const LONG carried = start.head.carriedOffset;
    const LONG firstRowTop = content.top - carried;
    RecordPoint position{p, 0, content.left, firstRowTop};
    RecordPoint next = position;
    WORD copiesLeft =
        static_cast<WORD>(copies > start.head.carriedCount ? copies - start.head.carriedCount : 1);
    // A page with no room for content shows one record, so that every page takes a record on.
    const bool noContent = Height(content) <= 0;
    bool forceBreak = false;
    bool trailingBreak = false;
    bool remain = true;
    bool continues = false;
    WORD column = 0;
    WORD count = 0;
    const bool paged = ShowsPagedLayout(state) || IsFindMode(state);
    while (next.page == p && remain) {
      BYTE mask = 0;
      UpdateRunningSummaries(work.data());
      if (paged) {
        const WORD bands = std::min(layout->bandCount, kMaxBands);
        mask = DueBands(layout, work.data());
        for (WORD i = 0; i < bands; ++i) {
          const WORD flags = layout->bands[i].summaryFlags;
          if (!(mask & (1u << i)) || !(flags & kBandPageBreakAfter)) continue;
          if (flags & kBandTrailing)
            trailingBreak = true;
          else if (count > 0 || carried != 0)
            forceBreak = true;
        }
      }
      LayoutRecordInstance(&position, &next, layout, work.data(), &mask);
      if (noContent) trailingBreak = true;
      PageRow row{position.x, position.y, next.x, next.y, mask, 0};
      bool oversized = false;
      if (next.page != position.page && position.page == p) {
        const LongRect following = GetViewContentRect(next.page);
        oversized = content.bottom - position.y + next.y - following.top > Height(content);
      }
      const bool mayBreak = (layout->layoutFlags & kLayoutBreakRecords) != 0 || oversized;
      continues = next.page != position.page && position.page == p && mayBreak && !forceBreak;
      if (labels && view->columnCount > 0) {
        const WORD last = std::min<WORD>(view->columnCount, kMaxViewColumns);
        // The sheet's labels lie a gap apart down the page as well as across it.
        const LONG gap = view->labelGaps[1];
        if (view->secondFlags & kViewLabelsAcross) {
          if (column < last && next.page == position.page) {
            position.x = view->columnStarts[++column];
          } else {
            column = 0;
            position = RecordPoint{next.page, 0, view->columnStarts[0], next.y + gap};
          }
        } else if ((position.page != p || next.page != p) && column < last) {
          // Down first: a label that runs off the page (kept together, it was moved to the next one
          // whole) goes to the top of the next column instead.
          position = RecordPoint{p, 0, view->columnStarts[++column], firstRowTop};
          LayoutRecordInstance(&position, &next, layout, work.data(), &mask);
          row = PageRow{position.x, position.y, next.x, next.y, mask, 0};
          position.page = next.page;
          position.y = next.y + gap;
        } else {
          position.page = next.page;
          position.y = next.y + gap;
        }
      } else if (!continues) {
        position.page = next.page;
        position.y = next.y;
      }
      if (forceBreak || trailingBreak) {
        const LongRect following = GetViewContentRect(static_cast<WORD>(p + 1));
        next = RecordPoint{static_cast<WORD>(p + 1), 0, following.left, following.top};
      }
      SetPageRow(rows, count, row);
      ++count;
      SetRowListCount(rows, count);
      if (BYTE* grown = RoomForRow(p, rows, count)) {
        rows = grown;
      } else {
        // No room for another row: the page ends here and the rest goes on the next.
        trailingBreak = true;
        const LongRect following = GetViewContentRect(static_cast<WORD>(p + 1));
        next = RecordPoint{static_cast<WORD>(p + 1), 0, following.left, following.top};
      }
      if (next.page == p || (trailingBreak && position.page == p)) {
        if (--copiesLeft == 0) {
          remain = FetchLayoutRecord(work.data(), layout) != 0;
          copiesLeft = copies;
        }
      }
    }
    // The last row goes when its instance was put on the next page.
    const bool drop = !noContent && (forceBreak || (trailingBreak && position.page > p) ||
                                     (remain && position.page != p && !continues));
    if (drop && count > 0) SetRowListCount(rows, --count);

    const WORD nextPage = static_cast<WORD>(p + 1);
    if (remain) {
      const LONG carry = continues && !forceBreak && !trailingBreak ? content.bottom - position.y : 0;
      const WORD carriedCount = static_cast<WORD>(copies - copiesLeft);
      const StartCopy old = ReadStart(nextPage);
      if (nextPage > t.pagesBuilt) {
        WriteStart(nextPage, work.data(), carry, carriedCount);
        EmptyRows(nextPage);
        t.pagesBuilt = nextPage;
        t.lastPage = 0;
      } else if (!old.holdsStart || !IsSameRecord(old.record.data(), work.data(), table) ||
                 old.head.carriedOffset != carry || old.head.carriedCount != carriedCount) {
        WriteStart(nextPage, work.data(), carry, carriedCount);
        EmptyRows(nextPage);
        FreePageRowsAfter(state, nextPage);
        t.lastPage = 0;
      }
    } else {
      t.lastPage = p;
      FreePageRowsAfter(state, p);
      WriteStart(nextPage, work.data(), 0, 0);
    }
  }
  if (!keepLocked) ReleasePageRows(p, FALSE);
  return rows;
}

int GetPageRowRecord(WORD page, WORD row, BYTE* record) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view || !record) return 0;
  BYTE* rows = BuildPageRows(page, FALSE, TRUE);
  if (!rows) return 0;
  const bool exists = row < RowListCount(rows);
  ReleasePageRows(page, FALSE);
  if (!exists) return 0;
  const StartCopy start = ReadStart(page);
  if (!start.holdsStart) return 0;
  std::memcpy(record, start.record.data(), start.record.size());
  const ViewState* state = GetCurrentViewState();
  const WORD copies = IsLabelView(view) && state->labelCopies > 1 ? state->labelCopies : WORD{1};
  // The rows of a label view place each record copies times, the first ones carried over.
  DWORD steps = row;
  if (copies > 1) steps = (DWORD{row} + start.head.carriedCount) / copies;
  for (DWORD i = 0; i < steps; ++i)
    if (!FetchLayoutRecord(record, view->mainLayout)) return 0;
  return 1;
}

namespace {

// Last Record in a view of several records: every page laid out, the last instance of the last page
// made current and shown.
int GoToLastInstance() {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return 0;
  if (view->kindFlags & kViewForm) {
    if (!state->currentRecord) return 0;
    std::vector<BYTE> copy(state->currentRecord, state->currentRecord + GetCompositeRecordSize(0));
    if (StepMainRecord(copy.data(), GetViewRootTable(state), kStepLast))
      std::memcpy(state->currentRecord, copy.data(), copy.size());
    return 1;
  }
  ShowHourglass();
  ViewPageTable& t = state->pageTable;
  for (WORD p = std::max<WORD>(t.pagesBuilt, 1); !t.lastPage && p < 0xFFFF; ++p)
    if (!BuildPageRows(p, FALSE, FALSE)) break;
  const WORD last = t.lastPage ? t.lastPage : t.pagesBuilt;
  BYTE* rows = last ? BuildPageRows(last, FALSE, TRUE) : nullptr;
  int done = 0;
  if (rows) {
    const WORD count = RowListCount(rows);
    if (count > 0) {
      const PageRow row = GetPageRow(rows, static_cast<WORD>(count - 1));
      if (!state->currentRecord) state->currentRecord = AllocRecord(0);
      if (state->currentRecord &&
          GetPageRowRecord(last, static_cast<WORD>(count - 1), state->currentRecord)) {
        state->currentPoint = RecordPoint{last, static_cast<WORD>(count - 1), row.x, row.y};
        done = 1;
      }
    }
    ReleasePageRows(last, FALSE);
    state->scrollPosition.page = last;
    state->scrollPosition.y = 0;
    ApplyScrollPosition();
  }
  HideHourglass();
  return done;
}

LONG PageRecordDistance() {
  ViewState* state = GetCurrentViewState();
  if (!state || !state->currentRecord) return -1;
  BYTE* entry = GetPageEntry(state->currentPoint.page);
  if (!entry) return -1;
  std::vector<BYTE> start(PageStartRecord(entry),
                          PageStartRecord(entry) + (state->pageTable.entrySize - kPageEntryHead));
  const bool holds = PageEntryHoldsStart(entry);
  UnlockPageTable();
  if (!holds) return -1;
  return CountRowsBetween(start.data(), state->currentRecord, GetViewRootTable(state));
}

}  // namespace

void InstallPageRows() {
  SetLastRecordView(&GoToLastInstance);
  SetPageRecordDistanceProc(&PageRecordDistance);
}

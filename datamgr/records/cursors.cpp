#include "datamgr/records/cursors.h"

#include <cstring>
#include <new>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/viewstate.h"
#include "heap.h"
#include "kernel/file.h"
#include "kernel/memory.h"
#include "utils/dosfile.h"
#include "utils/submem.h"

namespace {

StepBackOneRecordProc gStepBack = nullptr;

constexpr DWORD Aligned(DWORD size) {
  return (size + alignof(CursorRow) - 1) & ~DWORD{alignof(CursorRow) - 1};
}

void ResetRowLinks(const TableCursor* c, CursorRow* row) {
  row->left = nullptr;
  row->right = nullptr;
  row->previous = RowLinkUnknown();
  row->next = RowLinkUnknown();
  row->newer = RowLinkEnd();
  row->older = RowLinkEnd();
  row->values = nullptr;
  row->valueState = kRowValuesNone;
  row->position = kRowPositionUnknown;
  row->childLinks = c->children
                        ? reinterpret_cast<ChildRowLinks*>(reinterpret_cast<BYTE*>(row) + c->childLinkOffset)
                        : nullptr;
  for (WORD i = 0; i < c->children; ++i) row->childLinks[i] = {RowLinkUnknown(), RowLinkUnknown()};
}

// A new row in the pool, with the next file slot unless it is the edit row.
CursorRow* AllocCursorRow(TableCursor* c, bool withSlot) {
  auto* row = static_cast<CursorRow*>(AllocSubmem(GMEM_ZEROINIT, c->rowSize, c->pool));
  if (!row) return nullptr;
  ResetRowLinks(c, row);
  if (withSlot) {
    row->fileSlot = c->nextFileSlot;
    c->nextFileSlot += c->table->recordLength;
  }
  return row;
}

// Puts count new rows on the free list, each with the next file slot: one pool block for all of them
// (rows never go back to the pool before the cursor does), else a single row.
void GrowRows(TableCursor* c, DWORD count) {
  const SubmemPoolEntry* entry = GetSubmemPoolEntry(c->pool);
  auto* rows =
      count > 1 && entry
          ? static_cast<BYTE*>(MemAllocPtr(entry->pool, std::size_t{count} * c->rowSize, MEM_ZEROINIT))
          : nullptr;
  if (!rows) {
    count = 1;
    rows = reinterpret_cast<BYTE*>(AllocCursorRow(c, false));
    if (!rows) return;
  }
  for (DWORD i = 0; i < count; ++i) {
    auto* row = reinterpret_cast<CursorRow*>(rows + std::size_t{i} * c->rowSize);
    ResetRowLinks(c, row);
    row->fileSlot = c->nextFileSlot;
    c->nextFileSlot += c->table->recordLength;
    row->left = c->freeRows;
    c->freeRows = row;
  }
}

bool AllocValueBlockInto(TableCursor* c) {
  auto* block = static_cast<RowValueBlock*>(AllocSubmem(GMEM_ZEROINIT, c->valueBlockSize, c->pool));
  if (!block) return false;
  block->newer = ValueBlockEnd();
  block->owner = nullptr;
  block->older = c->freeValueBlocks;
  c->freeValueBlocks = block;
  return true;
}

void PushNewestRow(TableCursor* c, CursorRow* row) {
  row->newer = RowLinkEnd();
  row->older = c->newestRow;
  if (IsRealRow(c->newestRow)) c->newestRow->newer = row;
  c->newestRow = row;
}

void DropPool(TableCursor* c) {
  if (c->pool) DestroySubmemPool(c->pool);
  c->pool = 0;
  c->freeRows = nullptr;
  c->freeValueBlocks = ValueBlockEnd();
  c->editRow = nullptr;
  c->newestRow = RowLinkEnd();
  c->keyTable = nullptr;
}

// Rows, value blocks and the edit row of one cursor, as many as memory gives.
void FillCursor(TableCursor* c) {
  const DWORD rowSize = DWORD{c->childLinkOffset} + DWORD{c->children} * sizeof(ChildRowLinks);
  const DWORD blockSize = sizeof(RowValueBlock) + DWORD{c->table->recordLength};
  if (rowSize > 0xFFFF || blockSize > 0xFFFF) return;
  c->rowSize = static_cast<WORD>(rowSize);
  c->valueBlockSize = static_cast<WORD>(blockSize);
  const DWORD wanted = DWORD{kValueBlocksPerCursor} * (rowSize + blockSize) + kCursorPoolReserve;
  c->pool = CreateSubmemPool(1, static_cast<WORD>(wanted < kCursorPoolCap ? wanted : kCursorPoolCap));
  if (!c->pool) return;
  if (!AllocValueBlockInto(c) || !(c->editRow = AllocCursorRow(c, false)) || !CreateRowKeyTable(c)) {
    DropPool(c);
    return;
  }
  c->editRow->useCount = 1;
  PushNewestRow(c, c->editRow);
  for (WORD i = 0; i < kCursorRowsAtStart; ++i) {
    CursorRow* row = AllocCursorRow(c, true);
    if (!row) break;
    row->left = c->freeRows;
    c->freeRows = row;
  }
  for (WORD i = 1; i < kValueBlocksPerCursor; ++i) {
    if (!AllocValueBlockInto(c)) break;
  }
}

void FreeCursor(TableCursor* c) {
  FreeSpillRowRun(&c->spillRun);
  if (c->tempFile != HFILE_ERROR) {
    _lclose(c->tempFile);
    DosDelete(c->tempFileName);
    c->tempFile = HFILE_ERROR;
  }
  c->tempFileName[0] = '\0';
  DropPool(c);
}

}  // namespace

int BuildCursors() {
  ViewState* state = GetCurrentViewState();
  if (!state) return 0;
  if (state->cursors) FreeCursors(state->cursors, state->cursorCount);
  state->cursors = nullptr;
  state->cursorCount = 0;
  DocumentData* d = state->document ? state->document : GetCurrentDocumentData();
  if (!d) return 0;
  const WORD n = d->tableCount;
  if (n == 0) return 1;
  auto* cursors = static_cast<TableCursor*>(MemCalloc(n, sizeof(TableCursor)));
  if (!cursors) return 0;
  const WORD root = GetViewRootTable(state);
  for (WORD t = 1; t <= n; ++t) {
    TableCursor* c = &cursors[t - 1];
    c->tableId = t;
    c->table = &d->tables[t - 1];
    c->parent = t == root ? WORD{0} : GetJoinParent(root, t);
    if (c->parent > n || c->parent == t) c->parent = 0;
    // Tables come in increasing id, so a child's index is its parent's count so far.
    if (c->parent) c->childIndex = cursors[c->parent - 1].children++;
    c->freeRows = nullptr;
    c->freeValueBlocks = ValueBlockEnd();
    c->newestValueBlock = ValueBlockEnd();
    c->oldestValueBlock = ValueBlockEnd();
    c->newestRow = RowLinkEnd();
    c->currentRow = RowLinkUnknown();
    c->topFirst = RowLinkUnknown();
    c->topLast = RowLinkUnknown();
    c->tempFile = HFILE_ERROR;
    c->childLinkOffset = static_cast<WORD>(Aligned(sizeof(CursorRow) + DWORD{c->table->sliceLength}));
  }
  for (WORD t = 1; t <= n; ++t) FillCursor(&cursors[t - 1]);
  state->cursors = cursors;
  state->cursorCount = n;
  if (const BYTE* flags = GetEditTableFlags()) {
    BYTE* pending = GetPendingEditRecord();
    for (WORD t = 1; t <= n && pending; ++t) {
      if (flags[t - 1] & kEditTablePending) LoadEditRow(t, GetCurrentRecordSlice(pending, t));
    }
  }
  return 1;
}

void FreeCursors(TableCursor* block, WORD count) {
  if (!block) return;
  for (WORD t = 0; t < count; ++t) FreeCursor(&block[t]);
  MemFree(block);
}

TableCursor* GetTableCursor(WORD tableId) {
  ViewState* state = GetCurrentViewState();
  if (!state || !state->cursors || tableId < 1 || tableId > state->cursorCount) return nullptr;
  return &state->cursors[tableId - 1];
}

namespace {

// Takes a row from the free list for the image (null: a gap row), growing the rows when none is
// free; without values a record's row takes no value block. A record cached already gives null, with
// its row in *cached when the caller asks for it.
CursorRow* TakeRowFor(TableCursor* block, TableCursor* c, const BYTE* image, CursorRow** cached,
                      BOOL withValues) {
  const WORD tableId = static_cast<WORD>(c - block + 1);
  if (!c->pool || !c->editRow) return nullptr;
  if (!c->freeRows) ReclaimUnusedRows(block, tableId);
  if (!c->freeRows) {
    // Nothing unused: grow by a quarter of the rows made so far, so that a long walk holding its rows
    // does not walk every list again for each row it takes.
    const DWORD made = c->table->recordLength ? c->nextFileSlot / c->table->recordLength : 0;
    GrowRows(c, made / 4 > 1 ? made / 4 : 1);
    if (!c->freeRows) return nullptr;
  }
  CursorRow* row = c->freeRows;
  CursorRow* nextFree = row->left;
  // A row freed from a record keeps its file slot, its place in the hash under that record's id and,
  // unless another row took it meanwhile, its value block: the new record takes them over in place.
  const DWORD slot = row->fileSlot;
  CursorRow* const chain = row->right;
  RowValueBlock* const kept = row->valueState == kRowValuesRetired ? row->values : nullptr;
  ResetRowLinks(c, row);
  row->fileSlot = slot;
  row->right = chain;
  const WORD sliceLength = c->table->sliceLength;
  BYTE* slice = GetRowSlice(row);
  auto putBack = [&]() {
    row->left = nextFree;
    row->values = kept;
    row->valueState = kept ? kRowValuesRetired : kRowValuesNone;
    return nullptr;
  };
  if (image) {
    CursorRow* existing = nullptr;
    if (!KeyTakenRow(c, row, image, &existing)) {
      if (cached) *cached = existing;
      return putBack();
    }
  } else {
    UnkeyTakenRow(c, row);
    slice[0] = kSliceNoRecord;
    std::memset(slice + 1, 0, sliceLength - 1u);
  }
  if (image && !withValues) {
    if (kept) FreeValueBlock(c, kept);
    c->freeRows = nextFree;
    PushNewestRow(c, row);
    row->useCount = -1;
    return row;
  }
  RowValueBlock* values = TakeRowValueBlock(c, kept);
  if (!values) {
    if (image) {
      RemoveKeyedRow(c, row);
      slice[0] = kSliceNoRecord;
    }
    return putBack();
  }
  c->freeRows = nextFree;
  PushNewestRow(c, row);
  row->useCount = -1;
  values->owner = row;
  row->values = values;
  BYTE* record = GetValueImage(values);
  const WORD recordLength = c->table->recordLength;
  if (image) {
    record[0] = withValues == kValuesSomeFields ? kSliceSomeFields : kSlicePresent;
    std::memcpy(record + 1, image, recordLength - 1u);
    row->valueState = kRowValuesInBlock;
  } else {
    std::memset(record, 0, recordLength);
    record[0] = kSliceNoRecord;
  }
  return row;
}

}  // namespace

CursorRow* NewCursorRow(TableCursor* block, WORD tableId, const BYTE* image) {
  ViewState* state = GetCurrentViewState();
  if (!block || !state || block != state->cursors || tableId < 1 || tableId > state->cursorCount)
    return nullptr;
  return TakeRowFor(block, &block[tableId - 1], image, nullptr, TRUE);
}

CursorRow* EnterRowOf(TableCursor* block, TableCursor* c, const BYTE* image, BOOL withValues, bool* fresh) {
  // With a free row at hand one look into the hash either links the new row or finds the cached
  // one; without, the cached row is looked for first, so that making room cannot evict it.
  CursorRow* cached = c->freeRows ? nullptr : FindKeyedRow(c, image);
  *fresh = false;
  if (!cached) {
    if (CursorRow* row = TakeRowFor(block, c, image, &cached, withValues)) {
      *fresh = true;
      return row;
    }
  }
  if (!cached) return nullptr;
  if (cached->useCount == 0) cached->useCount = -1;
  return cached;
}

int EnterCursorRow(TableCursor* block, TableCursor* c, const BYTE* image, BOOL withValues) {
  bool fresh = false;
  return EnterRowOf(block, c, image, withValues, &fresh) ? 1 : 0;
}

WORD EnterBatchRows(const BYTE* images, const BYTE* /*record*/, WORD tableId, WORD count) {
  ViewState* state = GetCurrentViewState();
  TableCursor* c = GetTableCursor(tableId);
  if (!state || !c || !images) return 0;
  const WORD imageLength = c->table->recordLength - 1;
  WORD entered = 0;
  while (entered < count && EnterCursorRow(state->cursors, c, images + std::size_t{entered} * imageLength))
    ++entered;
  return entered;
}

void ReclaimUnusedRows(TableCursor* block, WORD tableId) {
  ViewState* state = GetCurrentViewState();
  if (!block || !state || tableId < 1 || tableId > state->cursorCount) return;
  TableCursor* c = &block[tableId - 1];
  if (!c->parent) {
    PruneChildRowList(block, &c->topFirst, &c->topLast, tableId);
    return;
  }
  TableCursor* parent = &block[c->parent - 1];
  for (CursorRow* p = parent->newestRow; IsRealRow(p); p = p->older) {
    if (!p->childLinks) continue;
    ChildRowLinks& links = p->childLinks[c->childIndex];
    if (IsRealRow(links.first)) PruneChildRowList(block, &links.first, &links.last, tableId);
  }
  for (CursorRow* row = c->newestRow; IsRealRow(row);) {
    CursorRow* older = row->older;
    if (row != c->editRow && row->useCount == 0) {
      const bool unlinkedGap =
          IsGapRow(row) && row->previous == RowLinkUnknown() && row->next == RowLinkUnknown();
      if (!IsGapRow(row) || unlinkedGap) RemoveCachedRow(row, tableId, FALSE);
    }
    row = older;
  }
}

void AppendOrderRow(TableCursor* c, CursorRow* row) {
  if (!c || !IsRealRow(row)) return;
  row->next = RowLinkEnd();
  if (IsRealRow(c->topLast)) {
    c->topLast->next = row;
    row->previous = c->topLast;
  } else {
    row->previous = RowLinkEnd();
    c->topFirst = row;
  }
  c->topLast = row;
}

CursorRow* FirstRowOfRun(CursorRow* row, BOOL crossGaps) {
  if (!IsRealRow(row)) return row;
  for (CursorRow* p = row->previous; IsRealRow(p) && (crossGaps || !IsGapRow(p)); p = row->previous) row = p;
  return row;
}

CursorRow* LastRowOfRun(CursorRow* row, BOOL crossGaps) {
  if (!IsRealRow(row)) return row;
  for (CursorRow* p = row->next; IsRealRow(p) && (crossGaps || !IsGapRow(p)); p = row->next) row = p;
  return row;
}

int ForEachCachedRow(CursorRow** link, CachedRowProc visitor, void* data) {
  CursorRow* row = link ? *link : nullptr;
  int result = 1;
  while (IsRealRow(row)) {
    CursorRow* next = row->next;
    result = visitor(row, 1, data);
    if (!result) break;
    row = next;
  }
  return result;
}

int LocateCursorRow(const BYTE* record, WORD tableId, BOOL tryEditRow) {
  TableCursor* c = GetTableCursor(tableId);
  if (!c || !record) return 0;
  const BYTE* slice = GetCurrentRecordSlice(const_cast<BYTE*>(record), tableId);
  CursorRow** first = &c->topFirst;
  if (c->parent) {
    TableCursor* parent = GetTableCursor(c->parent);
    if (!parent || !LocateCursorRow(record, c->parent, TRUE) || !IsRealRow(parent->currentRow) ||
        !parent->currentRow->childLinks) {
      c->currentRow = RowLinkUnknown();
      return 0;
    }
    first = &parent->currentRow->childLinks[c->childIndex].first;
  }
  if (tryEditRow && c->editRowHoldsSlice && c->editRow &&
      SlicesEqual(slice, GetRowSlice(c->editRow), tableId)) {
    c->currentRow = c->editRow;
    return 1;
  }
  // Stepping asks mostly for the row it stands on: the current row answers before the key tree.
  CursorRow* row = slice && slice[0] == kSlicePresent ? FindCachedRow(c, tableId, slice) : nullptr;
  // The main table has one list, which holds every row linked into it; a joined row belongs to the
  // list whose true first row its own run leads back to. Neither test walks from the list's front, so
  // a step deep into a long list costs no more than one near its start.
  const bool inList = row && (c->parent ? FirstRowOfRun(row, TRUE) == FirstRowOfRun(*first, TRUE)
                                        : row == c->topFirst || row == c->topLast ||
                                              IsRealRow(row->previous) || IsRealRow(row->next));
  c->currentRow = inList ? row : RowLinkUnknown();
  return inList ? 1 : 0;
}

void AddRowUse(CursorRow* row, WORD tableId, SHORT delta) {
  if (!IsRealRow(row)) return;
  const int count = row->useCount + delta;
  // A fresh row (-1) may stay fresh; only a release may not take a count below 0.
  if (count < 0 && delta < 0) {
    ReportCallerError("AddRowUse", tableId);
    row->useCount = 0;
    return;
  }
  row->useCount = static_cast<SHORT>(count);
}

int AdjustRowUseCount(const BYTE* record, WORD tableId, SHORT delta) {
  if (!LocateCursorRow(record, tableId, FALSE)) return 0;
  CursorRow* row = GetTableCursor(tableId)->currentRow;
  if (delta == 0) {
    if (row->useCount == 0) row->useCount = 1;
  } else {
    AddRowUse(row, tableId, delta);
  }
  return 1;
}

namespace {

struct OutsideWalk {
  CursorRow* row;  // the record's row
  WORD tableId;
  WORD side;
  bool met;
};

int ReleaseRowVisitor(CursorRow* row, WORD /*one*/, void* data) {
  auto* walk = static_cast<OutsideWalk*>(data);
  if (row == walk->row) {
    walk->met = true;
    return walk->side == kRowsBefore ? 0 : 1;
  }
  const bool outside = walk->side == kRowsBefore ? !walk->met : walk->met;
  if (outside && row->useCount != 0) {
    if (row->useCount == 1) {
      row->useCount = 0;
    } else {
      ReportCallerError("ReleaseRowsOutside", walk->tableId);
    }
  }
  return 1;
}

}  // namespace

void ReleaseRowsOutside(const BYTE* record, WORD tableId, WORD side) {
  if (!LocateCursorRow(record, tableId, FALSE)) return;
  CursorRow* row = GetTableCursor(tableId)->currentRow;
  OutsideWalk walk{row, tableId, side, false};
  CursorRow* start = FirstRowOfRun(row, TRUE);
  ForEachCachedRow(&start, ReleaseRowVisitor, &walk);
}

int MarkCursorRows(const BYTE* from, const BYTE* to, WORD tableId, WORD flags) {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!state || !d || !from) return 0;
  if (IsFindMode(state)) return 1;
  if ((state->flagWord & kViewFindRunning) && !(flags & kMarkRowsSettle)) return 1;
  const bool backward = (flags & kMarkRowsBackward) != 0;
  // Walking backward the stretch runs the other way: what lies outside it swaps sides.
  const WORD beforeFrom = backward ? kRowsAfter : kRowsBefore;
  const WORD afterTo = backward ? kRowsBefore : kRowsAfter;
  const std::size_t recordSize = GetCompositeRecordSize(0);
  BYTE* movedTo = nullptr;
  auto finish = [&](int result) {
    if (movedTo) MemFree(movedTo);
    return result;
  };
  if (to && GetCurrentRecordSlice(const_cast<BYTE*>(to), tableId)[0] == kSlicePendingNew) {
    if (to == from) {
      if (flags & kMarkRowsRelease) ReleaseRowsOutside(from, tableId, beforeFrom);
      return 1;
    }
    // A pending new record is in no list: stop at the record before it, or nowhere.
    movedTo = static_cast<BYTE*>(MemMalloc(recordSize));
    if (movedTo) std::memcpy(movedTo, to, recordSize);
    to = movedTo && gStepBack && gStepBack(movedTo, tableId) ? movedTo : nullptr;
  }
  const BYTE* fromSlice = GetCurrentRecordSlice(const_cast<BYTE*>(from), tableId);
  if (fromSlice[0] == kSliceNoRecord) return finish(1);
  if (!LocateCursorRow(from, tableId, FALSE)) {
    ReportCallerError("MarkCursorRows", tableId);
    return finish(0);
  }
  const BYTE* toSlice = to ? GetCurrentRecordSlice(const_cast<BYTE*>(to), tableId) : nullptr;
  const SHORT settleFrom = (flags & kMarkRowsSettle) ? SHORT{-1} : SHORT{0};
  for (CursorRow* row = GetTableCursor(tableId)->currentRow; IsRealRow(row) && !IsGapRow(row);
       row = backward ? row->previous : row->next) {
    if (row->useCount == settleFrom) ++row->useCount;
    if (toSlice && SlicesEqual(GetRowSlice(row), toSlice, tableId)) break;
  }
  if (flags & kMarkRowsRelease) {
    ReleaseRowsOutside(from, tableId, beforeFrom);
    if (to) ReleaseRowsOutside(to, tableId, afterTo);
  }
  return finish(1);
}

int ReleaseCachedRow(CursorRow* row, WORD /*one*/, void* data) {
  auto* context = static_cast<ReleaseRowContext*>(data);
  if (!IsRealRow(row) || !context) return 1;
  if (row->useCount > 0)
    AddRowUse(row, context->tableId, static_cast<SHORT>(context->dropAll ? -row->useCount : -1));
  if (row->useCount == 0) UnlinkCachedRow(row, context->block, context->tableId, TRUE);
  return 1;
}

void ReleaseRowOfRecord(WORD tableId, const BYTE* slice) {
  ViewState* state = GetCurrentViewState();
  TableCursor* c = GetTableCursor(tableId);
  if (!state || !c || !slice) return;
  CursorRow* row = FindCachedRow(c, tableId, slice);
  if (!row) return;
  ReleaseRowContext context{state->cursors, tableId, FALSE};
  ReleaseCachedRow(row, 1, &context);
}

void ReleaseChildRows(const BYTE* record, WORD tableId, WORD mode) {
  ViewState* state = GetCurrentViewState();
  TableCursor* c = GetTableCursor(tableId);
  if (!state || !c || !c->parent || !LocateCursorRow(record, c->parent, TRUE)) return;
  CursorRow* parentRow = GetTableCursor(c->parent)->currentRow;
  if (!IsRealRow(parentRow) || !parentRow->childLinks) return;
  ChildRowLinks& links = parentRow->childLinks[c->childIndex];
  if (mode) {
    ReleaseRowContext context{state->cursors, tableId, TRUE};
    ForEachCachedRow(&links.first, ReleaseCachedRow, &context);
  } else {
    PruneChildRowList(state->cursors, &links.first, &links.last, tableId);
  }
}

StepBackOneRecordProc SetStepBackOneRecord(StepBackOneRecordProc proc) {
  StepBackOneRecordProc previous = gStepBack;
  gStepBack = proc;
  return previous;
}

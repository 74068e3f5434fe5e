#include "datamgr/records/cursors.h"

#include <cstring>
#include <new>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/viewstate.h"
#include "heap.h"
#include "kernel/file.h"
#include "kernel/memory.h"
#include "utils/avltree.h"
#include "utils/submem.h"

namespace {

// The end markers are rows of their own that no cursor holds.
CursorRow gBeforeFirst{};
CursorRow gNone{};

// Rows are made 64 at a time: one heap block for many rows.
constexpr WORD kRowsPerSlab = 64;

constexpr DWORD Aligned(DWORD size) {
  return (size + alignof(std::max_align_t) - 1) & ~DWORD{alignof(std::max_align_t) - 1};
}

// The pool a cursor's rows and blocks come from, asked for room for 100 rows and 100 value blocks and
// the rest of the cursor's needs; the pool grows beyond the hint as the blocks require.
WORD PoolHint(DWORD rowAllocSize, DWORD blockSize) {
  const DWORD wanted = kValueBlocksPerCursor * (rowAllocSize + blockSize) + 1656;
  return static_cast<WORD>(wanted > 0xFFFF ? 0xFFFF : wanted);
}

SHORT CompareRowNode(DWORD keyLow, DWORD keyHigh, LPVOID node) {
  return CompareRowKey(AvlKeyPointer(keyLow, keyHigh), static_cast<const CursorRow*>(node));
}

void ResetRow(TableCursor* c, CursorRow* row) {
  const DWORD spill = row->spillPosition;
  std::memset(static_cast<void*>(row), 0, c->rowAllocSize);
  row->spillPosition = spill;
  row->previous = RowNone();
  row->next = RowNone();
  if (c->childCount) {
    row->childLinks = reinterpret_cast<ChildRowLinks*>(reinterpret_cast<BYTE*>(row) + Aligned(c->rowSize));
    for (WORD i = 0; i < c->childCount; ++i) row->childLinks[i] = {RowNone(), RowNone()};
  }
}

CursorRow* MakeRow(TableCursor* c) {
  CursorRow* row = c->freeRows;
  if (row) {
    c->freeRows = row->cachedNext;
  } else {
    if (!c->slabLeft) {
      const SubmemPoolEntry* entry = GetSubmemPoolEntry(c->pool);
      void* slab =
          entry ? MemAllocPtr(entry->pool, std::size_t{kRowsPerSlab} * c->rowAllocSize, MEM_FIXED) : nullptr;
      if (!slab) return nullptr;
      c->slabNext = static_cast<BYTE*>(slab);
      c->slabLeft = kRowsPerSlab;
    }
    row = reinterpret_cast<CursorRow*>(c->slabNext);
    c->slabNext += c->rowAllocSize;
    --c->slabLeft;
    row->spillPosition = c->nextSpillPosition;
    c->nextSpillPosition += c->table->recordLength;
  }
  ResetRow(c, row);
  return row;
}

void FreeCursor(TableCursor* c) {
  if (c->spillFile != HFILE_ERROR) {
    _lclose(c->spillFile);
    DosDelete(c->spillFileName);
    c->spillFile = HFILE_ERROR;
  }
  c->spillFileName[0] = '\0';
  if (c->pool) DestroySubmemPool(c->pool);
  c->pool = 0;
}

bool BuildCursor(TableCursor* c, WORD tableId, TableDescriptor* table, WORD parent, WORD childIndex,
                 WORD childCount) {
  c->tableId = tableId;
  c->table = table;
  c->parentTable = parent;
  c->childIndex = childIndex;
  c->childCount = childCount;
  c->spillFile = HFILE_ERROR;
  c->rowSize = sizeof(CursorRow) + table->sliceLength;
  c->rowAllocSize = Aligned(c->rowSize) + DWORD{childCount} * sizeof(ChildRowLinks);
  c->blockSize = Aligned(sizeof(ValueBlock) + table->recordLength);
  c->firstRow = RowNone();
  c->lastRow = RowNone();
  c->currentRow = RowNone();
  c->pool = CreateSubmemPool(1, PoolHint(c->rowAllocSize, c->blockSize));
  const SubmemPoolEntry* entry = c->pool ? GetSubmemPoolEntry(c->pool) : nullptr;
  if (!entry) return false;
  // All 100 blocks now, whatever the record length: none is made later.
  auto* blocks = static_cast<BYTE*>(
      MemAllocPtr(entry->pool, std::size_t{kValueBlocksPerCursor} * c->blockSize, MEM_ZEROINIT));
  if (!blocks) return false;
  c->blocks = reinterpret_cast<ValueBlock*>(blocks);
  for (WORD i = kValueBlocksPerCursor; i-- > 0;) {
    auto* block = new (blocks + std::size_t{i} * c->blockSize) ValueBlock{};
    block->next = c->freeBlocks;
    c->freeBlocks = block;
  }
  c->editRow = MakeRow(c);
  return c->editRow != nullptr;
}

}  // namespace

CursorRow* RowBeforeFirst() {
  return &gBeforeFirst;
}

CursorRow* RowNone() {
  return &gNone;
}

bool IsRealRow(const CursorRow* row) {
  return row && row != &gBeforeFirst && row != &gNone;
}

BYTE* GetRowSlice(CursorRow* row) {
  return reinterpret_cast<BYTE*>(row) + sizeof(CursorRow);
}

const BYTE* GetRowSlice(const CursorRow* row) {
  return reinterpret_cast<const BYTE*>(row) + sizeof(CursorRow);
}

BYTE* GetRowRecordId(CursorRow* row) {
  return GetRowSlice(row) + 1;
}

BYTE* GetValueImage(ValueBlock* block) {
  return reinterpret_cast<BYTE*>(block) + sizeof(ValueBlock);
}

int BuildTableCursors(ViewState* state) {
  if (!state) return 0;
  FreeTableCursors(state);
  DocumentData* d = state->document ? state->document : GetCurrentDocumentData();
  if (!d) return 0;
  const WORD n = d->tableCount;
  if (n == 0) return 1;
  auto* cursors = static_cast<TableCursor*>(MemCalloc(n, sizeof(TableCursor)));
  if (!cursors) return 0;
  const WORD main = state->mainTable;
  auto parentOf = [&](WORD t) -> WORD { return t == main ? WORD{0} : GetJoinParent(main, t); };
  bool ok = true;
  for (WORD t = 1; t <= n && ok; ++t) {
    const WORD parent = parentOf(t);
    WORD index = 0;
    WORD children = 0;
    for (WORD s = 1; s <= n; ++s) {
      if (s != t && parentOf(s) == t) ++children;
      if (s < t && parent && parentOf(s) == parent) ++index;
    }
    ok = BuildCursor(&cursors[t - 1], t, &d->tables[t - 1], parent, parent ? index : WORD{0}, children);
  }
  if (!ok) {
    for (WORD t = 0; t < n; ++t) FreeCursor(&cursors[t]);
    MemFree(cursors);
    return 0;
  }
  state->cursors = cursors;
  state->cursorCount = n;
  return 1;
}

void FreeTableCursors(ViewState* state) {
  if (!state || !state->cursors) return;
  for (WORD t = 0; t < state->cursorCount; ++t) FreeCursor(&state->cursors[t]);
  MemFree(state->cursors);
  state->cursors = nullptr;
  state->cursorCount = 0;
}

int BuildCursors() {
  return BuildTableCursors(GetCurrentViewState());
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

CursorRow* NewCursorRow(TableCursor* c, const BYTE* slice) {
  if (!c || !slice) return nullptr;
  CursorRow* row = MakeRow(c);
  if (!row) return nullptr;
  std::memcpy(GetRowSlice(row), slice, c->table->sliceLength);
  if (slice[0] != kSliceNoRecord) {
    SetRowKeyTable(c->table);
    const BYTE* id = GetRowRecordId(row);
    // Linking a node gives it a balance code; a refused node (its key cached already) keeps the 0.
    row->balance = 0;
    InsertAvlNode(&c->keyTree, row, CompareRowNode, AvlKeyLow(id), AvlKeyHigh(id));
    if (row->balance == 0) {
      row->cachedNext = c->freeRows;
      c->freeRows = row;
      return nullptr;
    }
  }
  row->cachedNext = c->cachedRows;
  if (c->cachedRows) c->cachedRows->cachedPrevious = row;
  c->cachedRows = row;
  return row;
}

void AppendOrderRow(TableCursor* c, CursorRow* row) {
  if (!c || !IsRealRow(row)) return;
  row->next = RowBeforeFirst();
  if (IsRealRow(c->lastRow)) {
    c->lastRow->next = row;
    row->previous = c->lastRow;
  } else {
    row->previous = RowBeforeFirst();
    c->firstRow = row;
  }
  c->lastRow = row;
}

void AddRowUse(CursorRow* row, WORD tableId, SHORT delta) {
  if (!row) return;
  const int count = row->useCount + delta;
  if (count < 0) {
    ReportCallerError("AddRowUse", tableId);
    row->useCount = 0;
    return;
  }
  row->useCount = static_cast<SHORT>(count);
}

int ForEachCachedRow(CursorRow** link, CachedRowProc callback, void* data) {
  CursorRow* row = link ? *link : nullptr;
  while (IsRealRow(row)) {
    CursorRow* next = row->next;
    const int result = callback(row, 1, data);
    if (result) return result;
    row = next;
  }
  return 0;
}

void InvalidateJoinedSlices(BYTE* record, WORD tableId) {
  DocumentData* d = GetCurrentDocumentData();
  ViewState* state = GetCurrentViewState();
  if (!record || !d || !state) return;
  const WORD main = state->mainTable;
  for (WORD s = 1; s <= d->tableCount; ++s) {
    if (s == tableId || s == main) continue;
    // Up the join path from s: it lies below the table when the path meets it.
    WORD p = GetJoinParent(main, s);
    for (WORD steps = 0; p && steps <= d->tableCount; ++steps) {
      if (p == tableId) {
        GetCurrentRecordSlice(record, s)[0] = kSliceNotRead;
        break;
      }
      if (p == main) break;
      p = GetJoinParent(main, p);
    }
  }
}

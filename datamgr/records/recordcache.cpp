#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordset.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/viewstate.h"
#include "kernel/file.h"
#include "kernel/memory.h"
#include "utils/avltree.h"
#include "utils/dosfile.h"
#include "utils/submem.h"

namespace {

const TableDescriptor* gKeyTable = nullptr;
RowReaderProc gRowReader = nullptr;
JoinKeyCompareProc gJoinKeyCompare = nullptr;

SHORT CompareRowNode(DWORD keyLow, DWORD keyHigh, LPVOID node) {
  return CompareRowKey(AvlKeyPointer(keyLow, keyHigh), static_cast<const CursorRow*>(node));
}

TableCursor* Cursors() {
  ViewState* state = GetCurrentViewState();
  return state ? state->cursors : nullptr;
}

WORD CursorCount() {
  ViewState* state = GetCurrentViewState();
  return state && state->cursors ? state->cursorCount : 0;
}

void UnlinkBlock(TableCursor* c, ValueBlock* block) {
  if (block->previous) {
    block->previous->next = block->next;
  } else if (c->useHead == block) {
    c->useHead = block->next;
  }
  if (block->next) {
    block->next->previous = block->previous;
  } else if (c->useTail == block) {
    c->useTail = block->previous;
  }
  block->previous = nullptr;
  block->next = nullptr;
}

void PushBlockHead(TableCursor* c, ValueBlock* block) {
  block->previous = nullptr;
  block->next = c->useHead;
  if (c->useHead) c->useHead->previous = block;
  c->useHead = block;
  if (!c->useTail) c->useTail = block;
}

// FNV-1a over a record image: a read-back that does not give what was written is no read-back.
DWORD ImageDigest(const BYTE* image, UINT length) {
  DWORD h = 2166136261u;
  for (UINT i = 0; i < length; ++i) h = (h ^ image[i]) * 16777619u;
  return h;
}

bool IsInUseList(const TableCursor* c, const ValueBlock* block) {
  return block->previous || block->next || c->useHead == block;
}

// Gives the row its values in a block at the head of the use list: its own block, its spill slot read
// back, or (for a write, or through the row reader) values from outside. Null when none can be had:
// the row then holds no values.
ValueBlock* MakeValuesPresent(TableCursor* c, CursorRow* row, bool forWrite) {
  if (row->values) {
    TouchValueBlock(c, row->values);
    return row->values;
  }
  ValueBlock* block = AllocValueBlock(c);
  if (!block) return nullptr;
  block->row = row;
  row->values = block;
  bool present = forWrite;
  if (!present && row->valueState == kRowValuesSpilled) present = ReadSpilledValues(c, block) != 0;
  if (!present && gRowReader) present = gRowReader(c->tableId, GetRowSlice(row), GetValueImage(block)) != 0;
  if (!present) {
    // Never serve what the block held for its last row.
    FreeValueBlock(c, block);
    row->values = nullptr;
    row->valueState = kRowValuesNone;
    return nullptr;
  }
  row->valueState = kRowValuesInBlock;
  return block;
}

void ReKeyRow(TableCursor* c, CursorRow* row, const BYTE* newSlice) {
  const WORD idLength = c->table->sliceLength - 1;
  SetRowKeyTable(c->table);
  const BYTE* oldId = GetRowRecordId(row);
  DeleteAvlNode(&c->keyTree, CompareRowNode, AvlKeyLow(oldId), AvlKeyHigh(oldId));
  const BYTE* newId = newSlice + 1;
  // A row cached under the new key stood for the record before its key was given away.
  auto* stale =
      static_cast<CursorRow*>(FindAvlNode(c->keyTree, CompareRowNode, AvlKeyLow(newId), AvlKeyHigh(newId)));
  if (stale) RemoveCachedRow(stale, c->tableId, FALSE);
  std::memcpy(GetRowRecordId(row), newId, idLength);
  row->left = nullptr;
  row->right = nullptr;
  row->balance = kAvlBalanced;
  SetRowKeyTable(c->table);
  const BYTE* id = GetRowRecordId(row);
  InsertAvlNode(&c->keyTree, row, CompareRowNode, AvlKeyLow(id), AvlKeyHigh(id));
}

}  // namespace

RowReaderProc SetRowReader(RowReaderProc reader) {
  RowReaderProc previous = gRowReader;
  gRowReader = reader;
  return previous;
}

JoinKeyCompareProc SetJoinKeyCompare(JoinKeyCompareProc compare) {
  JoinKeyCompareProc previous = gJoinKeyCompare;
  gJoinKeyCompare = compare;
  return previous;
}

void SetRowKeyTable(const TableDescriptor* table) {
  gKeyTable = table;
}

SHORT CompareRowKey(const BYTE* recordId, const CursorRow* row) {
  const WORD length = gKeyTable && gKeyTable->sliceLength ? gKeyTable->sliceLength - 1 : 0;
  const BYTE* other = GetRowSlice(row) + 1;
  // Record ids are a few bytes: a plain loop beats a call.
  for (WORD i = 0; i < length; ++i) {
    if (recordId[i] != other[i]) return static_cast<SHORT>(recordId[i] < other[i] ? -1 : 1);
  }
  return 0;
}

void TouchValueBlock(TableCursor* c, ValueBlock* block) {
  if (!c || !block) return;
  if (c->useHead == block) return;
  if (IsInUseList(c, block)) UnlinkBlock(c, block);
  PushBlockHead(c, block);
}

void FreeValueBlock(TableCursor* c, ValueBlock* block) {
  if (!c || !block) return;
  if (IsInUseList(c, block)) UnlinkBlock(c, block);
  block->row = nullptr;
  block->next = c->freeBlocks;
  c->freeBlocks = block;
}

int SpillValueBlock(TableCursor* c, ValueBlock* block) {
  CursorRow* row = block ? block->row : nullptr;
  if (!c || !row) return 1;
  const UINT length = c->table->recordLength;
  if (c->spillFile == HFILE_ERROR) c->spillFile = CreateRowSpillFile(length, c->spillFileName);
  const bool written = c->spillFile != HFILE_ERROR &&
                       WriteSpillRow(c->spillFile, row->spillPosition, GetValueImage(block), length);
  // Unwritten values are lost to the cache: the row is read again from its table when next needed.
  row->valueState = written ? kRowValuesSpilled : kRowValuesNone;
  if (written) row->spillCheck = ImageDigest(GetValueImage(block), length);
  row->values = nullptr;
  block->row = nullptr;
  return written ? 1 : 0;
}

ValueBlock* AllocValueBlock(TableCursor* c) {
  if (!c) return nullptr;
  ValueBlock* block = c->freeBlocks;
  if (block) {
    c->freeBlocks = block->next;
    block->next = nullptr;
  } else {
    block = c->useTail;
    if (!block) return nullptr;
    SpillValueBlock(c, block);
    UnlinkBlock(c, block);
  }
  block->row = nullptr;
  PushBlockHead(c, block);
  return block;
}

int ReadSpilledValues(TableCursor* c, ValueBlock* block) {
  CursorRow* row = block ? block->row : nullptr;
  if (!c || !row || c->spillFile == HFILE_ERROR) return 0;
  const UINT length = c->table->recordLength;
  BYTE* image = GetValueImage(block);
  return ReadSpillRow(c->spillFile, row->spillPosition, image, length) &&
                 ImageDigest(image, length) == row->spillCheck
             ? 1
             : 0;
}

CursorRow* FindCursorRow(TableCursor* c, WORD tableId, const BYTE* slice) {
  if (!c || !slice) return nullptr;
  CursorRow* current = c->currentRow;
  if (IsRealRow(current) && current != c->editRow && SlicesEqual(slice, GetRowSlice(current), tableId)) {
    return current;
  }
  SetRowKeyTable(c->table);
  const BYTE* id = slice + 1;
  return static_cast<CursorRow*>(FindAvlNode(c->keyTree, CompareRowNode, AvlKeyLow(id), AvlKeyHigh(id)));
}

int AccessRowCache(const BYTE* slice, WORD tableId, BYTE* buffer, WORD operation) {
  ViewState* state = GetCurrentViewState();
  TableCursor* c = GetTableCursor(tableId);
  if (!state || !c || !buffer) return 0;
  CursorRow* row = FindCursorRow(c, tableId, slice);
  if (!row) return 0;
  ValueBlock* block = MakeValuesPresent(c, row, operation == kRowCacheWrite);
  if (!block) return 0;
  if (row->useCount < 0 || (row->useCount == 0 && !state->directRead)) {
    ReportCallerError("AccessRowCache", tableId);
    if (tableId == state->mainTable) AddRowUse(row, tableId, 1);
  }
  BYTE* image = GetValueImage(block);
  const WORD length = c->table->recordLength;
  switch (operation) {
    case kRowCacheRead:
      std::memcpy(buffer, image, length);
      return 1;
    case kRowCacheCompare:
      return std::memcmp(buffer, image, length) == 0 ? 1 : 0;
    case kRowCacheWrite:
      break;
    default:
      return 0;
  }
  std::memcpy(image, buffer, length);
  ResetChildLinks(Cursors(), row, tableId);
  const WORD sliceLength = c->table->sliceLength;
  // The image begins with its record's slice: a changed record id (a key edited) moves the row.
  if (sliceLength > 1 && buffer[0] == kSlicePresent &&
      std::memcmp(buffer + 1, GetRowRecordId(row), sliceLength - 1u) != 0) {
    if (c->table->typeId == 8 && row == c->lastRow && tableId == state->mainTable) {
      if (!c->rekeyedSlices) {
        c->rekeyedSlices =
            static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(2u * sliceLength), c->pool));
      }
      if (c->rekeyedSlices) {
        std::memcpy(c->rekeyedSlices, buffer, sliceLength);
        std::memcpy(c->rekeyedSlices + sliceLength, GetRowSlice(row), sliceLength);
      }
    }
    ReKeyRow(c, row, buffer);
  }
  return 1;
}

void RemoveCachedRow(CursorRow* row, WORD tableId, BOOL flag) {
  TableCursor* c = GetTableCursor(tableId);
  if (!c || !IsRealRow(row) || row == c->editRow) {
    ReportCallerError("RemoveCachedRow", tableId);
    return;
  }
  if (row->useCount < 0) {
    ReportCallerError("RemoveCachedRow", tableId);
  } else if (row->useCount > 0) {
    AddRowUse(row, tableId, static_cast<SHORT>(-row->useCount));
  }
  if (row->values) {
    FreeValueBlock(c, row->values);
    row->values = nullptr;
  }
  row->valueState = kRowValuesNone;
  if (row->cachedPrevious) {
    row->cachedPrevious->cachedNext = row->cachedNext;
  } else if (c->cachedRows == row) {
    c->cachedRows = row->cachedNext;
  }
  if (row->cachedNext) row->cachedNext->cachedPrevious = row->cachedPrevious;
  row->cachedPrevious = nullptr;
  UnlinkSiblingRow(row, Cursors(), tableId, flag);
  if (GetRowSlice(row)[0] != kSliceNoRecord) {
    SetRowKeyTable(c->table);
    const BYTE* id = GetRowRecordId(row);
    // Only this very row leaves the tree (a re-keyed row may share no key with another).
    if (FindAvlNode(c->keyTree, CompareRowNode, AvlKeyLow(id), AvlKeyHigh(id)) == row) {
      DeleteAvlNode(&c->keyTree, CompareRowNode, AvlKeyLow(id), AvlKeyHigh(id));
    }
  }
  row->left = nullptr;
  row->right = nullptr;
  row->cachedNext = c->freeRows;
  c->freeRows = row;
  if (c->currentRow == row) c->currentRow = RowNone();
  ResetCalcValueCache();
}

void DropCachedRow(const BYTE* record, WORD tableId) {
  TableCursor* c = GetTableCursor(tableId);
  if (!c || !record) return;
  CursorRow* row = FindCursorRow(c, tableId, GetCurrentRecordSlice(const_cast<BYTE*>(record), tableId));
  if (row) RemoveCachedRow(row, tableId, FALSE);
}

void UnlinkSiblingRow(CursorRow* row, TableCursor* cursors, WORD tableId, BOOL flag) {
  if (!IsRealRow(row) || !cursors || tableId < 1 || tableId > CursorCount()) return;
  auto kept = [flag](CursorRow* link) { return flag && link == RowBeforeFirst() ? RowNone() : link; };
  CursorRow* previous = row->previous;
  CursorRow* next = row->next;
  if (IsRealRow(previous)) previous->next = kept(next);
  if (IsRealRow(next)) next->previous = kept(previous);
  row->previous = RowNone();
  row->next = RowNone();
  row->attached = kRowUnlinked;
  row->unlinkedWord = 0x8000;
  CursorRow* before = IsRealRow(previous) ? previous : RowNone();
  CursorRow* after = IsRealRow(next) ? next : RowNone();
  TableCursor* c = &cursors[tableId - 1];
  if (c->parentTable) {
    TableCursor* parent = &cursors[c->parentTable - 1];
    auto fix = [&](CursorRow* p) {
      if (!p || !p->childLinks) return;
      ChildRowLinks& links = p->childLinks[c->childIndex];
      if (links.first == row) links.first = after;
      if (links.last == row) links.last = before;
    };
    for (CursorRow* p = parent->cachedRows; p; p = p->cachedNext) fix(p);
    if (parent->editRowInUse) fix(parent->editRow);
  } else {
    if (c->firstRow == row) c->firstRow = after;
    if (c->lastRow == row) c->lastRow = before;
  }
}

void ResetChildLinkEntry(TableCursor* cursors, CursorRow* row, WORD childTableId) {
  if (!cursors || !row || !row->childLinks || childTableId < 1 || childTableId > CursorCount()) return;
  row->childLinks[cursors[childTableId - 1].childIndex] = {RowNone(), RowNone()};
}

void ResetChildLinks(TableCursor* cursors, CursorRow* row, WORD tableId) {
  const WORD n = CursorCount();
  if (!cursors || !row) return;
  for (WORD s = 1; s <= n; ++s) {
    if (s != tableId && cursors[s - 1].parentTable == tableId) ResetChildLinkEntry(cursors, row, s);
  }
}

void ResetEditRowChildLinks(WORD tableId, WORD childTableId) {
  TableCursor* c = GetTableCursor(tableId);
  if (c && c->editRowInUse) ResetChildLinkEntry(Cursors(), c->editRow, childTableId);
}

void ReleaseEditRow(WORD tableId) {
  TableCursor* c = GetTableCursor(tableId);
  if (!c) return;
  if (c->editRowInUse && c->childCount) ResetChildLinks(Cursors(), c->editRow, tableId);
  c->editRowInUse = 0;
}

void SetEditRow(WORD tableId, const BYTE* slice) {
  TableCursor* c = GetTableCursor(tableId);
  if (!c || !slice) return;
  if (c->editRowInUse) ReleaseEditRow(tableId);
  c->editRowInUse = 1;
  CursorRow* edit = c->editRow;
  BYTE* own = GetRowSlice(edit);
  const WORD sliceLength = c->table->sliceLength;
  own[0] = slice[0];
  CursorRow* cached = nullptr;
  if (slice[0] == kSlicePresent) {
    if (sliceLength > 1) std::memcpy(own + 1, slice + 1, sliceLength - 1u);
    cached = FindCursorRow(c, tableId, slice);
  } else if (sliceLength > 1) {
    std::memset(own + 1, 0, sliceLength - 1u);
  }
  if (cached) {
    edit->attached = cached->attached;
    if (c->childCount)
      std::memcpy(edit->childLinks, cached->childLinks, c->childCount * sizeof(ChildRowLinks));
  } else {
    for (WORD i = 0; i < c->childCount; ++i) edit->childLinks[i] = {RowNone(), RowNone()};
  }
}

namespace {

int DropUnusedChild(CursorRow* row, WORD /*one*/, void* data) {
  const WORD table = *static_cast<const WORD*>(data);
  if (row->useCount > 0) AddRowUse(row, table, static_cast<SHORT>(-row->useCount));
  if (row->useCount == 0) RemoveCachedRow(row, table, FALSE);
  return 0;
}

void DropChildRows(WORD parentTableId, const BYTE* image, WORD childTableId, bool withNoRecord) {
  TableCursor* a = GetTableCursor(parentTableId);
  TableCursor* cc = GetTableCursor(childTableId);
  if (!a || !cc || cc->parentTable != parentTableId) return;
  const WORD index = cc->childIndex;
  auto drop = [&](CursorRow* p) {
    ChildRowLinks& links = p->childLinks[index];
    WORD child = childTableId;
    ForEachCachedRow(&links.first, DropUnusedChild, &child);
    links = {RowNone(), RowNone()};
  };
  auto matches = [&](CursorRow* p) {
    CursorRow* first = p->childLinks[index].first;
    if (!IsRealRow(first)) return false;
    if (GetRowSlice(first)[0] == kSliceNoRecord && !withNoRecord) return false;
    ValueBlock* block = MakeValuesPresent(cc, first, false);
    return block && gJoinKeyCompare &&
           gJoinKeyCompare(parentTableId, image, childTableId, GetValueImage(block));
  };
  if (a->editRowInUse && a->editRow->childLinks) drop(a->editRow);
  for (CursorRow* p = a->cachedRows; p;) {
    CursorRow* next = p->cachedNext;
    if (p->childLinks && matches(p)) drop(p);
    p = next;
  }
}

}  // namespace

void DropChildRowsForKey(WORD parentTableId, const BYTE* image, WORD childTableId) {
  DropChildRows(parentTableId, image, childTableId, false);
}

void DropChildRowsForKeyAll(WORD parentTableId, const BYTE* image, WORD childTableId) {
  DropChildRows(parentTableId, image, childTableId, true);
}

LONG CountRowsBetween(const BYTE* from, const BYTE* to, WORD tableId) {
  ViewState* state = GetCurrentViewState();
  if (!state || !from || !to) return -1;
  if (IsFindMode(state)) {
    const std::size_t at = 1 + std::size_t{4} * (tableId - 1u);
    const auto p = static_cast<SHORT>(from[at] | (from[at + 1] << 8));
    const auto q = static_cast<SHORT>(to[at] | (to[at + 1] << 8));
    return LONG{q} - LONG{p};
  }
  TableCursor* c = GetTableCursor(tableId);
  if (!c) return -1;
  const BYTE* p = GetCurrentRecordSlice(const_cast<BYTE*>(from), tableId);
  const BYTE* q = GetCurrentRecordSlice(const_cast<BYTE*>(to), tableId);
  if (!p || !q) return -1;
  CursorRow* row = p[0] == kSlicePendingNew ? c->lastRow : FindCursorRow(c, tableId, p);
  if (!IsRealRow(row)) return -1;
  c->currentRow = row;
  const bool toPending = q[0] == kSlicePendingNew;
  SetRowKeyTable(c->table);
  LONG count = 0;
  for (; IsRealRow(row); row = row->next) {
    if (!toPending && CompareRowKey(q + 1, row) == 0) return count;
    ++count;
  }
  return toPending ? count : -1;
}

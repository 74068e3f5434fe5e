/*
 * Keeps a view's pending edit in one global block: a header of area pointers, the composite
 * record, the flag bytes and each table's pending and read values. The view state owns the block,
 * and the header's pointers lead into it, except the pseudo-table's read values, which are the
 * document's own work record. GetEditBufferSlice makes the block on first need, while the plain
 * getters answer null or 0 without one. ApplyPendingSlices draws instead on the view's anchor
 * record and flags.
 */
#include "datamgr/records/editbuffer.h"

#include <cstddef>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/viewstate.h"
#include "utils/memory.h"

namespace {

EditBufferBlock* CurrentBuffer() {
  ViewState* state = GetCurrentViewState();
  return state ? reinterpret_cast<EditBufferBlock*>(state->editBuffer) : nullptr;
}

// The extra entry is the pseudo-table's: 3 tables take 4 entries.
DWORD HeaderSize(WORD tableCount) {
  return static_cast<DWORD>(offsetof(EditBufferBlock, tables) +
                            (std::size_t{tableCount} + 1) * sizeof(EditTableAreas));
}

// The entry index of a table id (the pseudo-table's after the tables), or -1 for a bad id.
int EntryIndex(const EditBufferBlock* b, WORD tableId) {
  if (tableId == kPseudoTableId) return b->tableCount;
  if (tableId >= 1 && tableId <= b->tableCount) return tableId - 1;
  return -1;
}

// Read byte by byte, low byte first, so the address need not be even: 0x34 0x12 gives 0x1234.
WORD ReadWord(const BYTE* p) {
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

}  // namespace

int EditBuffer() {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!state || !d || !d->pseudoTable) return 0;
  if (state->editBuffer) return 1;  // one buffer a view
  const WORD n = d->tableCount;
  for (WORD t = 0; t < n; ++t) {
    TableDescriptor& table = d->tables[t];
    for (WORD i = 0; i < table.fieldCount; ++i)
      table.fields[i].marks &= static_cast<WORD>(~kMarkValueEntered);
  }
  const WORD recordSize = GetDocumentRecordSize(d, 0);
  // The sum must match the carving below piece for piece. The n + 2 flag bytes are one a table,
  // the pseudo-table's and the change mark: with 3 tables, flags 0 to 2, then 3, then 4.
  DWORD size = HeaderSize(n) + recordSize + n + 2u + d->pseudoTable->workLength;
  for (WORD t = 0; t < n; ++t) size += DWORD{d->tables[t].workLength} + d->tables[t].recordLength;
  auto* block = static_cast<BYTE*>(AllocGlobalBlock(size));
  if (!block) return 0;
  // A memo handle number of 0 means nothing to release, so clearing also works on a table that was
  // never edited.
  std::memset(block, 0, size);
  state->editBuffer = block;
  auto* b = reinterpret_cast<EditBufferBlock*>(block);
  b->tableCount = n;
  BYTE* at = block + HeaderSize(n);
  b->record = at;
  InitEmptyRecord(b->record, d, 0);
  at += recordSize;
  b->flags = at;
  at += n + 2u;
  for (WORD t = 0; t < n; ++t) {
    b->tables[t].pending = at;
    at += d->tables[t].workLength;
    b->tables[t].readValues = at;
    at += d->tables[t].recordLength;
  }
  b->tables[n].pending = at;
  b->tables[n].readValues = d->pseudoTable->workRecord;
  return 1;
}

int GetEditBufferSlice(WORD tableId, BYTE** slice, BYTE** pending, BYTE** flag) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d || (tableId != kPseudoTableId && (tableId < 1 || tableId > d->tableCount))) {
    ReportCallerError("GetEditBufferSlice", tableId);
    return 0;
  }
  // The id was checked before this, so a bad one makes no buffer.
  if (!CurrentBuffer() && !EditBuffer()) return 0;
  EditBufferBlock* b = CurrentBuffer();
  const int index = EntryIndex(b, tableId);
  if (slice) *slice = GetRecordSlice(b->record, d, tableId);
  if (pending) *pending = b->tables[index].pending;
  if (flag) *flag = b->flags + index;
  return 1;
}

BYTE* GetPendingEditRecord() {
  EditBufferBlock* b = CurrentBuffer();
  return b ? b->record : nullptr;
}

BYTE* GetEditTableFlags() {
  EditBufferBlock* b = CurrentBuffer();
  return b ? b->flags : nullptr;
}

BYTE* GetEditReadValues(WORD tableId) {
  EditBufferBlock* b = CurrentBuffer();
  const int index = b ? EntryIndex(b, tableId) : -1;
  return index >= 0 ? b->tables[index].readValues : nullptr;
}

BYTE* GetEditPendingArea(WORD tableId) {
  EditBufferBlock* b = CurrentBuffer();
  const int index = b ? EntryIndex(b, tableId) : -1;
  return index >= 0 ? b->tables[index].pending : nullptr;
}

void SetEditBufferMark(BYTE value) {
  EditBufferBlock* b = CurrentBuffer();
  if (b) b->flags[b->tableCount + 1u] = value;
}

BYTE GetRecordChangeMark() {
  const EditBufferBlock* b = CurrentBuffer();
  return b ? b->flags[b->tableCount + 1u] : BYTE{0};
}

void CopyPendingEditRecord(BYTE* record) {
  const BYTE* pending = GetPendingEditRecord();
  if (record && pending) CopyRecordBody(record, pending, GetCurrentDocumentData());
}

BYTE* GetEditMemoRecord(BYTE* pending, const TableDescriptor* table, WORD fieldIndex) {
  if (!pending || !table || fieldIndex >= table->fieldCount) return nullptr;
  // One memo record a field, memo or not, follows the record image, so the field index alone gives
  // the place: field 2 of a 40-byte record is at 40 + 2 * kMemoRecordSize.
  return pending + table->recordLength + std::size_t{kMemoRecordSize} * fieldIndex;
}

void ClearPendingTable(WORD tableId) {
  EditBufferBlock* b = CurrentBuffer();
  DocumentData* d = GetCurrentDocumentData();
  if (!b || !d) return;
  if (tableId == kPseudoTableId) {
    std::memset(b->tables[b->tableCount].pending, 0, d->pseudoTable->workLength);
    return;
  }
  if (tableId < 1 || tableId > b->tableCount) return;
  TableDescriptor* t = &d->tables[tableId - 1];
  BYTE* pending = b->tables[tableId - 1].pending;
  for (WORD i = 0; i < t->fieldCount; ++i) {
    // The handles go before the area is zeroed, which wipes the numbers needed to release them.
    const WORD number = ReadWord(GetEditMemoRecord(pending, t, i) + kMemoRecordHandleOffset);
    if (number) ReleaseMemoHandle(number);
  }
  b->flags[tableId - 1] = 0;
  std::memset(pending, 0, t->workLength);
  std::memset(b->tables[tableId - 1].readValues, 0, t->recordLength);
  // The part is empty again: no record stands behind it.
  std::memset(GetRecordSlice(b->record, d, tableId), 0, t->sliceLength);
  // The table's buffer is read again; "no record" would keep the written record's id as gone.
  if (t->workRecord) t->workRecord[0] = kSliceEmpty;
  ReleaseEditRow(tableId);
}

void ClearAllPendingTables() {
  EditBufferBlock* b = CurrentBuffer();
  if (!b) return;
  for (WORD t = 1; t <= b->tableCount; ++t) ClearPendingTable(t);
  ClearPendingTable(kPseudoTableId);
}

void FreeEditBuffer() {
  ViewState* state = GetCurrentViewState();
  if (!state || !state->editBuffer) return;
  // Must come while the view state still points at the block, since clearing finds it there.
  ClearAllPendingTables();
  FreeGlobalBlock(state->editBuffer);
  state->editBuffer = nullptr;
  ReleaseEditAnchor();
}

// Finds the nearest table, from tableId up through its join parents, whose anchor flag is set, and
// copies the anchor's slices from there up to the main table. With table 4 joined under 2, 2 under
// main table 1, and only 2 flagged, a call for 4 copies slices 2 and 1 and returns 2. With a null
// record nothing is copied, but the answer is the same.
WORD ApplyPendingSlices(BYTE* record, WORD tableId) {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!state || !d) return 0;
  const WORD main = state->mainTable;
  if (record) InvalidateJoinedSlices(record, main);
  if (!state->anchorRecord || !state->anchorFlags) return main;
  auto copyUp = [&](WORD from) {
    // The step limit ends the climb even if the parent links never reach the main table.
    for (WORD t = from, steps = 0; t && steps <= d->tableCount; ++steps) {
      if (record) CopyRecordSlice(GetRecordSlice(record, d, t), GetRecordSlice(state->anchorRecord, d, t), t);
      if (t == main) break;
      t = GetJoinParent(main, t);
    }
  };
  WORD t = tableId == kPseudoTableId ? main : tableId;
  for (WORD steps = 0; t >= 1 && t <= d->tableCount && steps <= d->tableCount; ++steps) {
    if (state->anchorFlags[t - 1]) {
      copyUp(t);
      return t;
    }
    if (t == main) break;
    t = GetJoinParent(main, t);
  }
  // No flag was met on the way up, so the main table's slice alone is copied.
  if (main >= 1 && main <= d->tableCount) copyUp(main);
  return main;
}

BYTE* GetPendingNewSlice(WORD tableId) {
  ViewState* state = GetCurrentViewState();
  // Tested first, because GetEditBufferSlice would make a buffer just to answer.
  if (!state || !state->editBuffer) return nullptr;
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  if (!GetEditBufferSlice(tableId, &slice, &pending, &flag) || !slice || slice[0] != kSlicePendingNew)
    return nullptr;
  return slice;
}

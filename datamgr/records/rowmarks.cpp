/*
 * Keeps the added and hidden marks of rows in one block hung on the current view state, found by
 * the row's slice. The first mark creates the block; lookups, steps and counts read it. Marking
 * can also lower the row count of the view's record set, and a discard or a successful flush of
 * the main table can remove the block again.
 */
#include "datamgr/records/rowmarks.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "utils/markedrows.h"
#include "utils/memory.h"

namespace {

// The view's marks, null while it has none; a block without pool holds no rows.
MarkedRowSet* ViewMarks() {
  ViewState* state = GetCurrentViewState();
  return state ? static_cast<MarkedRowSet*>(state->markedRows) : nullptr;
}

// The slice length of a table whose rows can be marked, 0 for any other.
WORD MarkedSliceLength(WORD tableId) {
  const TableDescriptor* td = DocumentTable(GetCurrentDocumentData(), tableId);
  return td && td->sliceLength >= 2 ? td->sliceLength : 0;
}

BYTE* SliceOf(const BYTE* record, WORD tableId) {
  return GetCurrentRecordSlice(const_cast<BYTE*>(record), tableId);
}

// A set made by a Find Special pass counts its rows itself; a row marked in it is one row fewer.
void LowerSpecialRowCount(ViewState* state) {
  RecordSet* set = state->recordSet;
  DocumentData* d = GetCurrentDocumentData();
  // The stored find is numbered from 1, with 0 for none, so both ends are checked before it
  // indexes the finds. The count never drops below 0.
  if (!set || !d || set->storedFind == 0 || set->storedFind > d->findCount || set->rowCount <= 0) return;
  if (d->finds[set->storedFind - 1].specialKeys) --set->rowCount;
}

}  // namespace

int AddRowMark(const BYTE* record, WORD tableId, BYTE mark) {
  ViewState* state = GetCurrentViewState();
  const WORD length = MarkedSliceLength(tableId);
  if (!state || !record || !length) return 0;
  auto* marks = static_cast<MarkedRowSet*>(state->markedRows);
  // The new block is attached before the row is marked, so it stays with the view, empty, even if
  // the marking fails.
  if (!marks) {
    marks = static_cast<MarkedRowSet*>(AllocZeroMemory(sizeof(MarkedRowSet)));
    if (!marks) return 0;
    state->markedRows = marks;
  }
  const BYTE* slice = SliceOf(record, tableId);
  BYTE before = 0;
  if (!MarkRecordRow(marks, slice, length, mark, &before)) return 0;
  // Lowers the count once per row that leaves it: an unmarked row getting its first mark, or an
  // added row becoming hidden. Hiding an already hidden row changes nothing.
  if (before == 0 || (before == kRowMarkAdded && mark == kRowMarkHidden)) LowerSpecialRowCount(state);
  return 1;
}

BYTE GetRowMark(const BYTE* record, WORD tableId) {
  const WORD length = MarkedSliceLength(tableId);
  if (!record || !length) return 0;
  LPVOID node = FindMarkedRow(ViewMarks(), SliceOf(record, tableId), length);
  return node ? MarkedRowState(node) : 0;
}

// Moves the record's slice to an added row. Next and previous start from the row the record stands
// on and need it to be marked added itself; otherwise the answer is 0. The slice is written only
// when a row was found, so a failed step leaves the record as it was.
int StepAddedRow(BYTE* record, WORD tableId, WORD which) {
  MarkedRowSet* marks = ViewMarks();
  const WORD length = MarkedSliceLength(tableId);
  if (!marks || !marks->pool || !record || !length) return 0;
  BYTE* slice = SliceOf(record, tableId);
  LPVOID node = nullptr;
  if (which == kAddedFirst) {
    node = marks->first;
  } else if (which == kAddedLast) {
    node = marks->last;
  } else if (which == kAddedNext || which == kAddedPrevious) {
    LPVOID here = FindMarkedRow(marks, slice, length);
    if (here && MarkedRowState(here) == kRowMarkAdded)
      node = which == kAddedNext ? NextPendingRow(here) : PreviousPendingRow(here);
  }
  if (!node) return 0;
  std::memcpy(slice, MarkedRowSlice(node), length);
  return 1;
}

LONG CountMarkedRowsBetween(const BYTE* fromSlice, const BYTE* toSlice, WORD tableId) {
  if (!fromSlice || !toSlice || MarkedSliceLength(tableId) < 5) return 0;
  return static_cast<LONG>(CountMarkedRowsBetween(ViewMarks(), fromSlice, toSlice));
}

void RekeyRowMark(const BYTE* oldSlice, const BYTE* newSlice, WORD tableId) {
  const WORD length = MarkedSliceLength(tableId);
  if (oldSlice && newSlice && length) RekeyMarkedRow(ViewMarks(), oldSlice, newSlice, length);
}

void ClearMarkedRows() {
  // Find mode keeps no marks aside in the view state yet, so only the view's own block goes.
  ViewState* state = GetCurrentViewState();
  auto* marks = state ? static_cast<MarkedRowSet*>(state->markedRows) : nullptr;
  if (!marks) return;
  // The set's contents go before the block that holds them, and the view's pointer is reset so
  // that a later mark starts a new block.
  ClearMarkedRowSet(marks);
  FreeMemory(marks);
  state->markedRows = nullptr;
}

// Discard removes the whole block, while merge drops only the pending rows and keeps it. Either
// way the main table's present item count becomes the set's own count. Without marks, or in
// another mode, nothing changes.
void ResetRowMarks(WORD mode) {
  ViewState* state = GetCurrentViewState();
  MarkedRowSet* marks = ViewMarks();
  if (!marks || (mode != kRowMarksDiscard && mode != kRowMarksMerge)) return;
  if (mode == kRowMarksDiscard)
    ClearMarkedRows();
  else
    DropPendingRows(marks, MarkedSliceLength(state->mainTable));
  if (RecordSetEntry* entry =
          state->recordSet ? GetRecordSetEntry(state->recordSet, state->mainTable) : nullptr)
    entry->itemsOfSet = entry->items;
}

// The cached row is dropped only once the mark is stored. The answer is 1 even when nothing could
// be marked, so it does not tell whether the row is hidden.
int HideRecord(BYTE* record, WORD tableId) {
  if (record && MarkedSliceLength(tableId) && SliceOf(record, tableId)[0] == kSlicePresent &&
      AddRowMark(record, tableId, kRowMarkHidden))
    DropCachedRow(record, tableId);
  return 1;
}

// Mode 0 holds the open tables; modes 2, 4 and 8 flush them, and others do nothing. The main table
// gets the mode itself and the rest the mode plus one, so mode 4 sends 4 and 5.
void HoldOrFlushTables(WORD mode) {
  DocumentData* d = GetCurrentDocumentData();
  const ViewState* state = GetCurrentViewState();
  const bool flush = mode == 2 || mode == 4 || mode == 8;
  if (!d || !state || (mode != 0 && !flush)) return;
  bool mainFlushed = false;
  for (WORD t = 1; t <= d->tableCount; ++t) {
    OpenTableHead* open = d->tables[t - 1].openTable;
    if (!open || open == PseudoOpenTable()) continue;
    const bool main = t == state->mainTable;
    if (!flush)
      CallHold(open, main ? 1 : 2);
    else if (CallFlush(open, static_cast<WORD>(main ? mode : mode + 1)) == 0 && main)
      mainFlushed = true;
  }
  // Marks go only after the main table's flush answered 0; a failure there, or mode 2, keeps them.
  if (mainFlushed && mode != 2) ClearMarkedRows();
}

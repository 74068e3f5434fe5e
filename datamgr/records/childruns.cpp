#include "datamgr/records/childruns.h"

#include <algorithm>
#include <cstring>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/finds/findevaluation.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"
#include "utils/status.h"

namespace {

WORD ViewRoot() {
  return GetViewRootTable(GetCurrentViewState());
}

BYTE* SliceOf(BYTE* record, WORD tableId) {
  return GetCurrentRecordSlice(record, tableId);
}

void WritePosition(BYTE* record, WORD tableId, DWORD position) {
  BYTE* p = record + RecordPositionOffset(tableId);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(position >> (8 * i));
}

// The tables of the set joined right below the table, in table-id order.
std::vector<WORD> TablesBelow(RecordSet* set, WORD tableId) {
  std::vector<WORD> out;
  const WORD root = ViewRoot();
  for (WORD c = 1; c <= set->tableCount; ++c) {
    const RecordSetEntry* e = GetRecordSetEntry(set, c);
    if (c != tableId && e && e->flags && e->recordList && GetJoinParent(root, c) == tableId) out.push_back(c);
  }
  return out;
}

// A row's runs below it are its own: what earlier rows of the table left there must not count for it.
void ClearRunStartsBelow(ChildRowRunContext* context, WORD tableId) {
  const WORD root = ViewRoot();
  for (WORD i = 1; i <= context->set->tableCount; ++i)
    if (IsJoinAncestor(root, tableId, i)) context->runStarts[i] = 0;
}

SHORT Failed(WORD tableId, SHORT status) {
  ReportNavigationReadFailure(tableId, status);
  return status;
}

// Builds the run of table c for the context's current row.
SHORT AppendRunBelow(ChildRowRunContext* context, WORD c, BOOL parentHasNoRecord) {
  ChildRowRunContext nested{};
  nested.record = context->record;
  nested.tableId = c;
  nested.set = context->set;
  nested.parentHasNoRecord = parentHasNoRecord;
  nested.runStarts = context->runStarts;
  nested.conditions = context->conditions;
  nested.batchLimit = TRUE;
  nested.parentKey = GetRecordSetEntry(context->set, c)->items + 1;
  return AppendChildRows(&nested);
}

// The record's rows of the table and the tables above it take a use while their values are read (a row
// read for a run is not yet in use by the view); the tables whose row took one.
std::vector<WORD> KeepPathRows(BYTE* record, WORD tableId) {
  std::vector<WORD> kept;
  const WORD root = ViewRoot();
  const DocumentData* d = GetCurrentDocumentData();
  WORD t = tableId;
  for (WORD steps = 0; t && steps < d->tableCount; ++steps) {
    if (SliceOf(record, t)[0] == kSlicePresent && AdjustRowUseCount(record, t, 1)) kept.push_back(t);
    if (t == root) break;
    t = GetJoinParent(root, t);
  }
  return kept;
}

void ReleasePathRows(BYTE* record, const std::vector<WORD>& kept) {
  for (WORD t : kept) AdjustRowUseCount(record, t, -1);
}

// Whether the producer's current row is delivered: 1, 0, or a failure (reported). A leaf row passes
// the find's conditions; another row needs rows in one of the runs built below it.
SHORT RowQualifies(ChildRowRunContext* context) {
  const BYTE* slice = SliceOf(context->record, context->tableId);
  if (context->leaf) {
    // A row of no record is tested too: its fields are blank, so a find that needs rows below a parent
    // passes over a parent without them.
    if (!context->conditions) return 1;
    FormulaContext values{GetCurrentDocumentData(), kNoTableAlt, kDocumentReferences, context->record};
    BOOL matched = FALSE;
    const std::vector<WORD> kept = KeepPathRows(context->record, context->tableId);
    const int status =
        TestAllRequests(context->conditions, &FetchFormulaFieldValue, ToExprContext(&values), &matched, TRUE);
    ReleasePathRows(context->record, kept);
    if (status != 0) return Failed(context->tableId, static_cast<SHORT>(status));
    return matched ? 1 : 0;
  }
  const std::vector<WORD> below = TablesBelow(context->set, context->tableId);
  ClearRunStartsBelow(context, context->tableId);
  const BOOL noRecord = context->parentHasNoRecord || slice[0] == kSliceNoRecord;
  bool found = false;
  for (WORD c : below) {
    const SHORT status = AppendRunBelow(context, c, noRecord);
    if (status != kEngineOk) return context->parentHasNoRecord ? SHORT{1} : status;
    found = found || context->runStarts[c] != 0;
  }
  if (!found) return 0;
  for (WORD c : below) {
    if (context->runStarts[c] != 0) continue;
    const SHORT status = AppendRunBelow(context, c, TRUE);
    if (status != kEngineOk && !context->parentHasNoRecord) return status;
  }
  return 1;
}

// The end of the producer's rows: a run the batch limit stopped stays open.
SHORT StopProducing(ChildRowRunContext* context, SHORT failure) {
  if (failure != kEngineOk) {
    context->failure = failure;
    return failure;
  }
  if (context->batchLimit && context->delivered >= kChildRunBatchRows) context->delivered = kChildRunLeftOpen;
  return 1;
}

// Fills the context's item from the table's slice: the parent key in the table's own slot and the
// runs built for the row in the slots of the tables below.
void FillRowItem(ChildRowRunContext* context) {
  const WORD t = context->tableId;
  const BYTE* slice = SliceOf(context->record, t);
  std::fill(context->row.begin(), context->row.end(), BYTE{0});
  if (slice[0] == kSlicePresent)
    CopyRecordSlice(context->row.data(), slice, t);
  else
    context->row[0] = kSliceNoRecord;
  SetRowPosition(context->row.data(), t, context->parentKey);
  if (!context->leaf)
    for (WORD c : TablesBelow(context->set, t))
      SetRowPositionAt(context->row.data(), t, c, context->runStarts[c]);
}

// Appends one row to the table's list: it takes the next item number, the first of the run names it.
SHORT AppendRow(ChildRowRunContext* context, const BYTE* item) {
  const WORD t = context->tableId;
  RecordSetEntry* entry = GetRecordSetEntry(context->set, t);
  DWORD n = 0;
  const SHORT status = AppendRecordListItem(entry->recordList, &n, item);
  if (status != kEngineOk) return Failed(t, status);
  entry->items = n;
  WritePosition(context->record, t, n);
  // A row whose run of a table below could not be built keeps 0 there: the reader builds it on demand.
  if (context->runStarts[t] == 0) context->runStarts[t] = n;
  return kEngineOk;
}

// The item of the existing run that holds item given: the run's first item, its parent key, and in
// item its last item. A run that does not end the list is copied to its end first (the other runs
// keep their item numbers); first then names the copy.
SHORT LocateRunAtEnd(RecordSetEntry* entry, WORD tableId, DWORD given, std::vector<BYTE>* item, DWORD* first,
                     DWORD* key) {
  BYTE* buffer = item->data();
  SHORT status = ReadRecordListItem(entry->recordList, given, buffer);
  if (status != kEngineOk) return status;
  *key = GetRowPosition(buffer, tableId);
  auto sameRun = [&](DWORD n, SHORT* failure) {
    *failure = ReadRecordListItem(entry->recordList, n, buffer);
    return *failure == kEngineOk && GetRowPosition(buffer, tableId) == *key;
  };
  DWORD start = given;
  while (start > 1 && sameRun(start - 1, &status)) --start;
  if (status != kEngineOk) return status;
  DWORD last = given;
  while (last < entry->items && sameRun(last + 1, &status)) ++last;
  if (status != kEngineOk) return status;
  *first = start;
  if (last == entry->items) return ReadRecordListItem(entry->recordList, last, buffer);
  const DWORD copy = entry->items + 1;
  for (DWORD n = start; n <= last; ++n) {
    status = ReadRecordListItem(entry->recordList, n, buffer);
    DWORD added = 0;
    if (status == kEngineOk) status = AppendRecordListItem(entry->recordList, &added, buffer);
    if (status != kEngineOk) return status;
    entry->items = added;
  }
  *first = copy;
  return kEngineOk;
}

// Names the run in the parent's item of the record, when the parent has a list.
SHORT NameRunInParent(BYTE* record, WORD tableId, WORD parent, RecordSet* set, DWORD start) {
  RecordSetEntry* pe = GetRecordSetEntry(set, parent);
  if (!pe || !pe->recordList) return kEngineOk;
  const DWORD n = ReadRecordPosition(record, parent);
  if (n == 0 || n > pe->items) return kEngineOk;
  std::vector<BYTE> item(RunItemRoom(pe, parent), 0);
  SHORT status = ReadRecordListItem(pe->recordList, n, item.data());
  if (status != kEngineOk) return status;
  SetRowPositionAt(item.data(), parent, tableId, start);
  return WriteRecordListItem(pe->recordList, n, item.data());
}

}  // namespace

WORD RunItemRoom(const RecordSetEntry* entry, WORD tableId) {
  const DocumentData* d = GetCurrentDocumentData();
  const TableDescriptor* td = GetTableDescriptor(d, tableId);
  DWORD room = td ? td->sliceLength + 4u * d->tableCount : 0u;
  // A list's handle locks to its engine record first.
  if (const auto* list = entry && entry->recordList
                             ? static_cast<const EngineRecordList*>(GlobalLock(entry->recordList))
                             : nullptr) {
    room = std::max<DWORD>(room, list->recordLength);
    GlobalUnlock(entry->recordList);
  }
  return static_cast<WORD>(room);
}

SHORT ProduceRelatedRow(void* argument, const BYTE** key, const BYTE** row) {
  auto* context = static_cast<ChildRowRunContext*>(argument);
  const WORD t = context->tableId;
  BYTE* slice = SliceOf(context->record, t);
  for (;;) {
    if (context->started) {
      if (context->batchLimit && context->delivered >= kChildRunBatchRows) return StopProducing(context, 0);
      // No record has no next one.
      if (slice[0] != kSlicePresent) return StopProducing(context, 0);
      BOOL found = FALSE;
      const SHORT status = ReadRelatedRecord(t, context->record, &found);
      if (status != kEngineOk || !found) return StopProducing(context, status);
    }
    context->started = TRUE;
    InvalidateJoinedSlices(context->record, t);
    const SHORT qualifies = RowQualifies(context);
    if (qualifies < 0) return StopProducing(context, qualifies);
    if (qualifies == 0) continue;
    FillRowItem(context);
    if (context->keyExpressions) {
      const std::vector<WORD> kept = KeepPathRows(context->record, t);
      EvaluateKeyForRecord(context->keyExpressions, context->record, context->key.data(), context->keyLength,
                           t);
      ReleasePathRows(context->record, kept);
    }
    *key = context->key.data();
    *row = context->row.data();
    ++context->delivered;
    return kEngineOk;
  }
}

SHORT AppendChildRows(ChildRowRunContext* context) {
  const WORD t = context->tableId;
  RecordSetEntry* entry = GetRecordSetEntry(context->set, t);
  if (!entry || !entry->recordList) {
    ReportCallerError("AppendChildRows", t);
    return kNoCurrentRecordList;
  }
  BYTE* slice = SliceOf(context->record, t);
  SHORT failure = kEngineOk;
  if (context->parentHasNoRecord) {
    slice[0] = kSliceNoRecord;
  } else if (slice[0] == kSlicePresent) {
    context->started = TRUE;
  } else if (slice[0] == kSliceNotRead) {
    BOOL found = FALSE;
    failure = ReadRelatedRecord(t, context->record, &found);
    if (failure == kEngineOk && !found) slice[0] = kSliceNoRecord;
  }
  InvalidateJoinedSlices(context->record, t);
  context->leaf = !context->conditions || TablesBelow(context->set, t).empty();
  context->keyExpressions = entry->keyExpressions;
  context->keyLength = context->keyExpressions ? EXPRSIZES(context->keyExpressions) : 0;
  context->key.assign(std::max<WORD>(context->keyLength, 1), 0);
  const WORD rowLength = RunItemRoom(entry, t);
  context->row.assign(rowLength, 0);
  HGLOBAL sorted = nullptr;
  if (failure == kEngineOk && slice[0] == kSlicePresent && context->keyExpressions) {
    // A sorted run holds all the parent's rows: the sort cannot leave part of them for later.
    context->batchLimit = FALSE;
    const SHORT status = SortIntoTempIndex(&ProduceRelatedRow, context, context->keyLength, rowLength,
                                           &sorted, context->keyExpressions);
    if (status != kEngineOk) failure = context->failure ? status : Failed(t, status);
  }
  if (failure == kEngineOk && sorted) {
    std::vector<BYTE> item(rowLength, 0);
    for (DWORD k = 1; failure == kEngineOk && k <= static_cast<DWORD>(context->delivered); ++k) {
      failure = ReadRecordListItem(sorted, k, item.data());
      failure = failure == kEngineOk ? AppendRow(context, item.data()) : Failed(t, failure);
    }
  } else if (failure == kEngineOk) {
    const BYTE* key = nullptr;
    const BYTE* row = nullptr;
    SHORT produced = kEngineOk;
    while (failure == kEngineOk && (produced = ProduceRelatedRow(context, &key, &row)) == kEngineOk)
      failure = AppendRow(context, context->row.data());
    if (failure == kEngineOk && produced < 0) failure = produced;
  }
  // A run read to its end closes with an item of no record.
  if (failure == kEngineOk && context->delivered != kChildRunLeftOpen && slice[0] != kSliceNoRecord &&
      context->runStarts[t] != 0) {
    std::vector<BYTE> closing(rowLength, 0);
    closing[0] = kSliceNoRecord;
    SetRowPosition(closing.data(), t, context->parentKey);
    DWORD n = 0;
    failure = AppendRecordListItem(entry->recordList, &n, closing.data());
    if (failure == kEngineOk)
      entry->items = n;
    else
      Failed(t, failure);
  }
  if (sorted) CloseEngineWorkFile(sorted, 1);
  context->started = FALSE;
  context->leaf = FALSE;
  context->keyExpressions = nullptr;
  context->keyLength = 0;
  context->delivered = 0;
  context->failure = kEngineOk;
  return failure;
}

SHORT BuildChildRowRun(BYTE* record, WORD tableId, RecordSet* set, HGLOBAL conditions, WORD readMode,
                       DWORD* runStart) {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  RecordSetEntry* entry = GetRecordSetEntry(set, tableId);
  const WORD parent = d && tableId >= 1 && tableId <= d->tableCount ? GetJoinParent(ViewRoot(), tableId) : 0;
  if (!state || !record || !entry || !entry->recordList || parent == 0 || set->tableCount < d->tableCount) {
    ReportCallerError("BuildChildRowRun", tableId);
    return -1;
  }
  BYTE* slice = SliceOf(record, tableId);
  std::vector<DWORD> starts(std::size_t{set->tableCount} + 1, 0);
  const DWORD given = runStart && *runStart <= entry->items ? *runStart : 0;
  DWORD start = 0;
  DWORD key = entry->items + 1;
  bool closed = false;
  SHORT failure = kEngineOk;
  if (given) {
    std::vector<BYTE> last(RunItemRoom(entry, tableId), 0);
    DWORD first = 0;
    failure = LocateRunAtEnd(entry, tableId, given, &last, &first, &key);
    if (failure != kEngineOk) {
      Failed(tableId, failure);
      return -1;
    }
    start = first;
    // The rows are read on from the run's last row; a run that ends in no record is complete.
    closed = last[0] != kSlicePresent;
    if (!closed) {
      CopyRecordSlice(slice, last.data(), tableId);
      WritePosition(record, tableId, entry->items);
    }
  } else {
    slice[0] = kSliceNotRead;
  }
  const WORD flagWord = state->flagWord;
  state->flagWord |= kViewFindRunning;
  if (!closed) {
    ChildRowRunContext context{};
    context.record = record;
    context.tableId = tableId;
    context.set = set;
    context.parentHasNoRecord = SliceOf(record, parent)[0] == kSliceNoRecord;
    context.runStarts = starts.data();
    context.conditions = conditions;
    context.batchLimit = readMode != kStepLast;
    context.parentKey = key;
    starts[tableId] = start;
    failure = AppendChildRows(&context);
    // No row passed the conditions: the parent gets the run of a parent without a record. A failed read
    // is no such run: nothing is stored, and the next step tries again.
    if (failure == kEngineOk && starts[tableId] == 0) {
      context = ChildRowRunContext{};
      context.record = record;
      context.tableId = tableId;
      context.set = set;
      context.parentHasNoRecord = TRUE;
      context.runStarts = starts.data();
      context.batchLimit = TRUE;
      context.parentKey = entry->items + 1;
      failure = AppendChildRows(&context);
    }
    start = starts[tableId];
  }
  state->flagWord = flagWord;
  if (failure == kEngineOk && start != given) {
    failure = NameRunInParent(record, tableId, parent, set, start);
    if (failure != kEngineOk) Failed(parent, failure);
  }
  ReleaseChildRows(record, tableId, 0);
  slice[0] = kSliceNotRead;
  InvalidateJoinedSlices(record, tableId);
  WritePosition(record, tableId, 0);
  if (failure != kEngineOk) return -1;
  if (runStart) *runStart = start;
  return 0;
}

#include "datamgr/records/joinedslices.h"

#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/joinpath.h"
#include "datamgr/finds/tablescan.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/recordsethelpers.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "utils/status.h"

namespace {

BYTE* SliceOf(BYTE* record, WORD tableId) {
  return GetCurrentRecordSlice(record, tableId);
}

void WritePosition(BYTE* record, WORD tableId, DWORD position) {
  BYTE* p = record + RecordPositionOffset(tableId);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(position >> (8 * i));
}

WORD ViewRoot() {
  return GetViewRootTable(GetCurrentViewState());
}

bool ValidTable(WORD tableId) {
  const DocumentData* d = GetCurrentDocumentData();
  return d && tableId >= 1 && tableId <= d->tableCount;
}

// The view edits a new record of the table under the record's parent records.
bool PendingNewUnderParent(const BYTE* record, WORD tableId) {
  if (!GetPendingNewSlice(tableId)) return false;
  const WORD parent = GetJoinParent(ViewRoot(), tableId);
  const BYTE* edit = GetPendingEditRecord();
  return parent == 0 || (edit && IsSameRecord(edit, record, parent));
}

void TakePendingNew(BYTE* record, WORD tableId) {
  SliceOf(record, tableId)[0] = kSlicePendingNew;
  WritePosition(record, tableId, 0);
}

// An ancestor of the table holds the pending new record: its related records are not in any list.
bool AncestorIsPendingNew(BYTE* record, WORD tableId) {
  const WORD root = ViewRoot();
  const DocumentData* d = GetCurrentDocumentData();
  WORD p = GetJoinParent(root, tableId);
  for (WORD steps = 0; p && d && steps < d->tableCount; ++steps) {
    if (SliceOf(record, p)[0] == kSlicePendingNew) return true;
    if (p == root) break;
    p = GetJoinParent(root, p);
  }
  return false;
}

// Where the table's related rows are listed: its entry in the view's record set when it takes part
// in the set, else the related-rows set, whose entry gets an empty open list on first use. Null for
// none.
RecordSet* ListSourceOf(WORD tableId) {
  ViewState* state = GetCurrentViewState();
  if (!state) return nullptr;
  if (RecordSetEntry* e = GetRecordSetEntry(state->recordSet, tableId); e && e->flags)
    return state->recordSet;
  RecordSetEntry* e = GetRecordSetEntry(state->relatedRows, tableId);
  if (!e) return nullptr;
  if (!e->recordList) {
    e->recordList = CreateEmptyRecordList(GetCompositeRecordSize(0));
    if (!e->recordList) return nullptr;
    e->flags |= kSetEntryOpenList;
    e->items = 0;
    e->itemsOfSet = 0;
  }
  return state->relatedRows;
}

// While a find runs, the main table's row of the record may have left the cursor: the record is read
// again from scratch.
bool MainRowStillCached(BYTE* record) {
  ViewState* state = GetCurrentViewState();
  if (!state || !(state->flagWord & kViewFindRunning)) return true;
  const WORD main = state->mainTable;
  if (!ValidTable(main)) return true;
  const BYTE* slice = SliceOf(record, main);
  if (slice[0] != kSlicePresent) return true;
  TableCursor* c = GetTableCursor(main);
  if (c && FindCachedRow(c, main, slice)) return true;
  return RereadCurrentRecord(record) != 0;
}

// Set when a joined read failed for another reason than the end (reported already).
bool gReadFailed = false;

int ReadFirstOrNext(BYTE* record, WORD tableId, WORD kind, WORD flags) {
  BYTE* slice = SliceOf(record, tableId);
  if (kind == kJoinedNext) {
    if (slice[0] == kSliceNoRecord || slice[0] == kSlicePendingNew) return 0;
    if (slice[0] != kSlicePresent) {
      ReportCallerError("ReadJoinedRow", tableId);
      kind = kJoinedFirst;
    }
  }
  bool got = false;
  bool failed = false;
  BOOL delivered = FALSE;
  if (StepCachedRow(record, tableId, kind == kJoinedFirst ? kStepFirst : kStepNext, kind == kJoinedFirst,
                    &delivered)) {
    got = delivered && slice[0] == kSlicePresent;
  } else {
    RecordSet* source = AncestorIsPendingNew(record, tableId) ? nullptr : ListSourceOf(tableId);
    if (source) {
      const WORD mode = slice[0] == kSlicePresent ? kind : kStepFirst;
      const DWORD failures = CountNavigationReadFailures();
      got = ReadRecordSetBatch(record, tableId, kind, mode, nullptr, source) != 0;
      failed = !got && CountNavigationReadFailures() != failures;
    } else {
      if (kind == kJoinedFirst) slice[0] = kSliceNotRead;
      BOOL found = FALSE;
      failed = ReadRelatedRecord(tableId, record, &found) != kEngineOk;
      got = found != FALSE;
    }
    // A failed read marks no end: the records beyond are not known to be missing.
    if (!got && !failed) {
      if (kind == kJoinedFirst) slice[0] = kSliceNoRecord;
      MarkListEnd(record, tableId, kListEndBack);
    }
  }
  if (failed) {
    gReadFailed = true;
    if (kind == kJoinedFirst) slice[0] = kSliceNoRecord;
    return 0;
  }
  if ((!got || (kind == kJoinedFirst && slice[0] == kSliceNoRecord)) &&
      PendingNewUnderParent(record, tableId)) {
    TakePendingNew(record, tableId);
    return 1;
  }
  if (got) return 1;
  if (kind == kJoinedFirst || (flags & kJoinedAcceptMissing)) {
    slice[0] = kSliceNoRecord;
    return 1;
  }
  return 0;
}

int ReadPreviousOrLast(BYTE* record, WORD tableId, WORD kind, WORD flags) {
  BYTE* slice = SliceOf(record, tableId);
  if (kind == kJoinedLast) {
    if (PendingNewUnderParent(record, tableId)) {
      TakePendingNew(record, tableId);
      return 1;
    }
    if (flags & kJoinedAcceptMissing) {
      slice[0] = kSliceNoRecord;
      return 1;
    }
  }
  // From no record or the pending new record the step back lands on the last record.
  if (slice[0] == kSliceNoRecord || slice[0] == kSlicePendingNew) kind = kJoinedLast;
  BOOL delivered = FALSE;
  if (StepCachedRow(record, tableId, kind == kJoinedLast ? kStepLast : kStepPrevious, FALSE, &delivered))
    return delivered && slice[0] == kSlicePresent ? 1 : 0;
  RecordSet* source = ListSourceOf(tableId);
  if (source) return ReadRecordSetBatch(record, tableId, kind, kind, nullptr, source);
  if (kind == kJoinedPrevious) {
    // Related rows read by their join values are placed from the front: their previous rows are known.
    ReportCallerError("ReadJoinedRow", tableId);
    return 0;
  }
  // Without a list the last related record is reached by reading through them (each placed in turn).
  slice[0] = kSliceNotRead;
  gReadFailed = false;
  if (!ReadFirstOrNext(record, tableId, kJoinedFirst, 0) || slice[0] != kSlicePresent) return 0;
  while (ReadFirstOrNext(record, tableId, kJoinedNext, 0) && slice[0] == kSlicePresent) {
  }
  return slice[0] == kSlicePresent && !gReadFailed ? 1 : 0;
}

}  // namespace

int ReadJoinedRow(BYTE* record, WORD tableId, WORD kind, WORD flags) {
  ViewState* state = GetCurrentViewState();
  if (!state || !record || !ValidTable(tableId) || kind > kJoinedLast) {
    ReportCallerError("ReadJoinedRow", tableId);
    return 0;
  }
  if (!MainRowStillCached(record)) {
    ReportCallerError("ReadJoinedRow", tableId);
    return 0;
  }
  const WORD parent = GetJoinParent(ViewRoot(), tableId);
  if (parent) SyncRelatedRowLists(record, parent);
  const int result = kind <= kJoinedNext ? ReadFirstOrNext(record, tableId, kind, flags)
                                         : ReadPreviousOrLast(record, tableId, kind, flags);
  if (result) InvalidateJoinedSlices(record, tableId);
  return result;
}

int ReadJoinedSlice(BYTE* record, WORD tableId) {
  ViewState* state = GetCurrentViewState();
  if (!record) return 0;
  GetCurrentRecordSlice(record, kPseudoTableId)[0] = kSlicePresent;
  if (!state || !ValidTable(tableId)) {
    ReportCallerError("ReadJoinedSlice", tableId);
    return 0;
  }
  BYTE* slice = SliceOf(record, tableId);
  // Find mode: each slice stands for the request the record is on, a record of no id. A record on no
  // request yet (the one laid out as find mode starts) stands on the first: what is typed into it
  // goes to that request.
  if (IsFindMode(state)) {
    if (tableId == state->mainTable && ReadRecordPosition(record, tableId) == 0)
      return FindModeStep(record, tableId, kFindStepFirst);
    const TableDescriptor* td = DocumentTable(GetCurrentDocumentData(), tableId);
    std::memset(slice, 0, td->sliceLength);
    slice[0] = kSlicePresent;
    return 1;
  }
  const WORD root = ViewRoot();
  int result = 1;
  if (tableId == root) {
    // A record whose main slice was never read stands on the first record.
    if (slice[0] != kSlicePresent && slice[0] != kSliceNoRecord && slice[0] != kSlicePendingNew)
      StepMainRecord(record, tableId, kStepFirst);
    result = slice[0] == kSlicePresent || slice[0] == kSliceNoRecord || slice[0] == kSlicePendingNew ? 1 : 0;
  } else {
    const WORD parent = GetJoinParent(root, tableId);
    BYTE* parentSlice = parent ? SliceOf(record, parent) : nullptr;
    const bool parentUnread = parentSlice && parentSlice[0] != kSlicePresent &&
                              parentSlice[0] != kSliceNoRecord && parentSlice[0] != kSlicePendingNew;
    if (parentUnread && !ReadJoinedSlice(record, parent)) {
      slice[0] = kSliceNoRecord;
      result = 0;
    } else if (!parentSlice || parentSlice[0] == kSliceNoRecord) {
      // Not joined to the view's tree, or the parent has no record: no record belongs to the record.
      slice[0] = kSliceNoRecord;
    } else {
      slice[0] = kSliceNotRead;
      gReadFailed = false;
      if (!ReadJoinedRow(record, tableId, kJoinedFirst, 0)) {
        // The parent holds a record, so the first related record or none must have been settled
        // unless the table could not be read (that was reported).
        if (!gReadFailed) ReportCallerError("ReadJoinedSlice", tableId);
        if (slice[0] == kSliceNotRead) slice[0] = kSliceNoRecord;
        result = 0;
      }
    }
  }
  InvalidateJoinedSlices(record, tableId);
  return result;
}

void InvalidateJoinedSlices(BYTE* record, WORD tableId) {
  DocumentData* d = GetCurrentDocumentData();
  ViewState* state = GetCurrentViewState();
  if (!record || !d || !state) return;
  if (tableId < 1 || tableId > d->tableCount) {
    ReportCallerError("InvalidateJoinedSlices", tableId);
    return;
  }
  const WORD root = ViewRoot();
  for (WORD i = 1; i <= d->tableCount; ++i)
    if (IsJoinAncestor(root, tableId, i)) SliceOf(record, i)[0] = kSliceNotRead;
}

void MarkSlicesBelowUnread(BYTE* record, const DocumentData* document, WORD root, WORD tableId) {
  if (!record || !document) return;
  for (WORD i = 1; i <= document->tableCount; ++i)
    if (IsOnJoinPath(document, root, tableId, i)) GetRecordSlice(record, document, i)[0] = kSliceNotRead;
}

int IsJoinAncestor(WORD a, WORD b, WORD c) {
  return IsOnJoinPath(GetCurrentDocumentData(), a, b, c);
}

void CopyJoinedSlices(BYTE* destination, const BYTE* source, WORD tableId) {
  const DocumentData* d = GetCurrentDocumentData();
  if (!destination || !source || !ValidTable(tableId)) {
    ReportCallerError("CopyJoinedSlices", tableId);
    return;
  }
  auto* from = const_cast<BYTE*>(source);
  auto copy = [&](WORD t) {
    CopyRecordSlice(SliceOf(destination, t), SliceOf(from, t), t);
    std::memcpy(destination + RecordPositionOffset(t), source + RecordPositionOffset(t), 4);
  };
  const WORD root = ViewRoot();
  WORD p = GetJoinParent(root, tableId);
  for (WORD steps = 0; p && p != root && steps < d->tableCount; ++steps) {
    if (SliceOf(destination, p)[0] != kSliceNotRead && SliceOf(from, p)[0] != kSliceNotRead) copy(p);
    p = GetJoinParent(root, p);
  }
  if (ValidTable(root)) copy(root);
}

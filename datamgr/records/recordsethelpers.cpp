// Finding rows in a view's record set, sort producers over its lists and tables, and the backward and
// find-mode steps.
#include "datamgr/records/recordsethelpers.h"

#include <cstring>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"

namespace {

void WritePosition(BYTE* record, WORD tableId, DWORD position) {
  WriteLE32(record + RecordPositionOffset(tableId), position);
}

std::vector<BYTE> CopyOf(const BYTE* record) {
  return std::vector<BYTE>(record, record + GetCompositeRecordSize(record[0]));
}

// The item length of a record list (its record length), 0 when it cannot be selected.
WORD ListItemLength(HGLOBAL list) {
  if (!list || SelectEngineRecordList(list) != kEngineOk) return 0;
  WORD length = 0;
  if (const auto* engine = static_cast<const EngineRecordList*>(GlobalLock(list))) {
    length = engine->recordLength;
    GlobalUnlock(list);
  }
  return length;
}

// Reads the record the slice names into the table's work record: status 1, or 255 and FALSE.
bool ReadIntoWorkRecord(TableDescriptor* t, const BYTE* slice) {
  if (!t || !t->openTable || !t->workRecord) return false;
  const std::vector<DWORD> id = AlignedRecordId(slice, t);
  WORD count = 1;
  const SHORT status = CallReadRecord(t->openTable, &count, id.data(), t->workRecord + 1, 0);
  const bool read = status == kEngineOk && count != 0;
  t->workRecord[0] = read ? kSlicePresent : kSliceNotRead;
  return read;
}

// Searches the list's items for the record's slice of the main table: the item number, 0 when absent.
DWORD SearchListForRecord(HGLOBAL list, DWORD items, const BYTE* record, BYTE* scratch, WORD main,
                          const TableDescriptor* t) {
  const WORD itemLength = ListItemLength(list);
  if (itemLength < t->sliceLength) return 0;
  std::vector<BYTE> item(itemLength, 0);
  BYTE* slice = GetCurrentRecordSlice(scratch, main);
  auto same = [&](DWORD n) {
    if (ReadRecordListItem(list, n, item.data()) != kEngineOk) return false;
    std::memcpy(slice, item.data(), t->sliceLength);
    WritePosition(scratch, main, n);
    return IsSameRecord(scratch, record, main) != 0;
  };
  const DWORD known = ReadRecordPosition(record, main);
  if (known >= 1 && known <= items && same(known)) return known;
  for (DWORD n = 1; n <= items; ++n)
    if (n != known && same(n)) return n;
  return 0;
}

// Puts the record on item n of the view's set through the set's own steps, so that the cursor knows
// its row and a step on from it reads on through an open list: TRUE when it stands there.
bool StepToSetItem(BYTE* record, WORD main, DWORD n) {
  if (!StepMainRecord(record, main, kStepFirst)) return false;
  return n <= 1 || MoveByRecords(record, main, static_cast<LONG>(n - 1)) == static_cast<LONG>(n - 1);
}

// Evaluates the key for the record the slice names (its record is in the work record) and hands out
// the key and slice buffers: 0, as a sort producer answers.
SHORT DeliverKey(const TableDescriptor* t, WORD tableId, const ExprList* keys, WORD keyLength, BYTE* slice,
                 BYTE* keyBuffer, const BYTE** key, const BYTE** sliceOut) {
  std::vector<BYTE> record(GetCompositeRecordSize(0), 0);
  InitCompositeRecord(record.data(), 0);
  std::memcpy(GetCurrentRecordSlice(record.data(), tableId), slice, t->sliceLength);
  EvaluateKeyForRecord(keys, record.data(), keyBuffer, keyLength, tableId);
  *key = keyBuffer;
  *sliceOut = slice;
  return 0;
}

}  // namespace

int FindRowInRecordSet(BYTE* record) {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!record || !state || !d) return 0;
  const WORD main = state->mainTable;
  TableDescriptor* t = DocumentTable(d, main);
  if (!t) return 0;
  const BYTE status = GetCurrentRecordSlice(record, main)[0];
  if (status == kSlicePendingNew) return state->editBuffer ? 1 : 0;
  if (status != kSlicePresent) return 0;

  RecordSet* set = state->recordSet;
  RecordSetEntry* entry = GetRecordSetEntry(set, main);
  if (set && entry && entry->recordList) {
    std::vector<BYTE> scratch = CopyOf(record);
    DWORD n = SearchListForRecord(entry->recordList, entry->items, record, scratch.data(), main, t);
    if (n != 0) {
      WritePosition(record, main, n);
    } else {
      // An open list reads on from its last item until the record turns up or the set is complete.
      bool found = false;
      if ((entry->flags & kSetEntryOpenList) && StepToSetItem(scratch.data(), main, entry->items)) {
        found = IsSameRecord(scratch.data(), record, main) != 0;
        while (!found && FetchTableRecord(scratch.data(), main, 0))
          found = IsSameRecord(scratch.data(), record, main) != 0;
      }
      if (found) {
        std::memcpy(record, scratch.data(), scratch.size());
      } else if (!state->markedRows || GetRowMark(record, main) != kRowMarkAdded) {
        // An added row is shown after the set's records without being one of its items.
        return 0;
      }
    }
  } else if (!set) {
    WritePosition(record, main, 0);
  } else {
    return 0;
  }

  if (state->markedRows) {
    const BYTE mark = GetRowMark(record, main);
    if (mark == kRowMarkHidden) return 0;
    if (mark == kRowMarkAdded) WritePosition(record, main, 0xFFFFFFFFu);
  }
  return ReadIntoWorkRecord(t, GetCurrentRecordSlice(record, main)) ? 1 : 0;
}

SHORT NextRecordListKey(void* context, const BYTE** key, const BYTE** slice) {
  auto* c = static_cast<RecordListKeys*>(context);
  TableDescriptor* t = c ? DocumentTable(c->document, c->tableId) : nullptr;
  if (!t || !t->workRecord || !c->row || !c->slice || !c->key) return kEngineNoTable;
  SHORT status = ReadRecordListItem(c->list, c->nextRow, c->row);
  RecordSetEntry* entry = GetRecordSetEntry(c->set, c->tableId);
  ViewState* state = GetCurrentViewState();
  if (status == kPastRecordListEnd && entry && (entry->flags & kSetEntryOpenList) && state &&
      c->set == state->recordSet && c->tableId == GetViewRootTable(state) && c->nextRow > 1) {
    // The set grows by stepping a record on past its last item.
    std::vector<BYTE> record(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(record.data(), 0);
    GetCurrentRecordSlice(record.data(), c->tableId)[0] = kSliceNoRecord;
    if (StepToSetItem(record.data(), c->tableId, c->nextRow - 1))
      FetchTableRecord(record.data(), c->tableId, 0);
    status = ReadRecordListItem(c->list, c->nextRow, c->row);
  }
  if (status == kPastRecordListEnd) {
    t->workRecord[0] = kSliceNoRecord;
    return 1;
  }
  if (status != kEngineOk) return status;
  ++c->nextRow;
  if (!ReadIntoWorkRecord(t, c->row)) return kRecordGone;
  std::memcpy(c->slice, c->row, t->sliceLength);
  return DeliverKey(t, c->tableId, c->keys, c->keyLength, c->slice, c->key, key, slice);
}

SHORT NextTableRecordKey(void* context, const BYTE** key, const BYTE** slice) {
  auto* c = static_cast<TableRecordKeys*>(context);
  TableDescriptor* t = c ? DocumentTable(c->document, c->tableId) : nullptr;
  if (!t || !t->openTable || !t->workRecord || !c->slice || !c->key || t->sliceLength < 1) return 1;
  WORD count = 1;
  SHORT status = kEngineOk;
  if (c->counter == 1) {
    status = CallReadFirst(t->openTable, 0, &count, t->workRecord + 1);
  } else {
    const std::vector<DWORD> id = AlignedRecordId(c->slice, t);
    status = CallReadNext(t->openTable, 0, nullptr, id.data(), &count, t->workRecord + 1);
  }
  if (status != kEngineOk || count == 0) {
    t->workRecord[0] = kSliceNoRecord;
    return 1;
  }
  ++c->counter;
  t->workRecord[0] = kSlicePresent;
  std::memcpy(c->slice, t->workRecord, t->sliceLength);
  return DeliverKey(t, c->tableId, c->keys, c->keyLength, c->slice, c->key, key, slice);
}

int FindModeStep(BYTE* record, WORD tableId, WORD step) {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!record || !state || !d) return 0;
  const WORD main = state->mainTable;
  const WORD count = state->findNumber >= 1 && state->findNumber <= d->findCount
                         ? d->finds[state->findNumber - 1].requestCount
                         : 0;
  const bool isMain = DocumentTable(d, main) && tableId == main;
  const DWORD position = isMain ? ReadRecordPosition(record, main) : 0;
  switch (step) {
    case kFindStepNext:
      if (!isMain || position >= count) return 0;
      WritePosition(record, main, position + 1);
      return 1;
    case kFindStepPrevious:
      if (!isMain || position < 2) return 0;
      WritePosition(record, main, position - 1);
      return 1;
    case kFindStepFirst:
    case kFindStepLast:
      if (isMain) WritePosition(record, main, step == kFindStepLast ? count : 1u);
      for (WORD n = 1; n <= d->tableCount; ++n) {
        BYTE* slice = GetCurrentRecordSlice(record, n);
        if (!slice) continue;
        std::memset(slice, 0, d->tables[n - 1].sliceLength);
        slice[0] = kSlicePresent;
      }
      return 1;
    default:
      return 1;
  }
}

namespace {

// The joined table's step back or to its last record. An edit anchor puts its slices on the table's
// join path into the record first (everything below the main table read again from there); without
// one the step starts from the record as it stands, below the main table.
int StepJoinedTable(BYTE* record, WORD tableId, bool last) {
  ViewState* state = GetCurrentViewState();
  const WORD parent = GetJoinParent(GetViewRootTable(state), tableId);
  const WORD start =
      state->anchorRecord ? ApplyPendingSlices(record, parent ? parent : tableId) : state->mainTable;
  if (!last) return StepJoinedPrevious(record, start, tableId, 0);
  InvalidateJoinedSlices(record, tableId);
  ReadLastRelatedRow(record, start, tableId, 0);
  return GetCurrentRecordSlice(record, tableId)[0] == kSlicePresent ? 1 : 0;
}

int StepInTable(BYTE* record, const WORD* tableId, bool last) {
  ViewState* state = GetCurrentViewState();
  if (!record || !tableId || !state || !DocumentTable(GetCurrentDocumentData(), *tableId)) return 0;
  if (IsFindMode(state)) return FindModeStep(record, *tableId, last ? kFindStepLast : kFindStepPrevious);
  if (*tableId == GetViewRootTable(state))
    return StepMainRecord(record, *tableId, last ? kStepLast : kStepPrevious);
  return StepJoinedTable(record, *tableId, last);
}

}  // namespace

int StepToLastInTable(BYTE* record, WORD* tableId) {
  return StepInTable(record, tableId, true);
}

int StepToPreviousInTable(BYTE* record, WORD* tableId) {
  return StepInTable(record, tableId, false);
}

int StepJoinedPrevious(BYTE* record, WORD anchorTableId, WORD tableId, WORD flags) {
  DocumentData* d = GetCurrentDocumentData();
  if (!record || !DocumentTable(d, tableId)) return 0;
  const WORD parent = GetJoinParent(GetViewRootTable(GetCurrentViewState()), tableId);
  if (parent && parent != anchorTableId) flags &= static_cast<WORD>(~kJoinedAcceptMissing);
  if (parent && GetCurrentRecordSlice(record, parent)[0] == kSliceNoRecord) return 0;
  return FetchPreviousJoinedRecord(record, anchorTableId, tableId, flags);
}

namespace {

// Appends the record's row of every path table to its list: the slice, its own position and the
// position of the set's main table both the related record's number.
bool AppendSelectionRows(RecordSet* set, const std::vector<WORD>& path, BYTE* record, DWORD number,
                         DocumentData* d) {
  const WORD main = path.front();
  for (WORD table : path) {
    const TableDescriptor* t = DocumentTable(d, table);
    RecordSetEntry* entry = GetRecordSetEntry(set, table);
    std::vector<BYTE> item(t->sliceLength + 4u * d->tableCount, 0);
    std::memcpy(item.data(), GetCurrentRecordSlice(record, table), t->sliceLength);
    SetRowPositionAt(item.data(), table, main, number);
    SetRowPosition(item.data(), table, number);
    DWORD n = 0;
    if (AppendRecordListItem(entry->recordList, &n, item.data()) != kEngineOk) return false;
    entry->items = n;
  }
  return true;
}

}  // namespace

RecordSet* BuildSelectionForRecord(const StoredSelection* selection) {
  ViewState* view = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!selection || !selection->savedView || !selection->storedRecord || !view || !d) return nullptr;
  const WORD main = GetViewRootTable(view);
  const WORD savedMain = GetViewRootTable(selection->savedView);
  if (!DocumentTable(d, main) || !DocumentTable(d, savedMain) || main == savedMain) return nullptr;
  // The path from m up toward the saved view's main table, on the saved view's join tree.
  std::vector<WORD> path;
  for (WORD t = main; t && t != savedMain && path.size() <= d->tableCount; t = GetJoinParent(savedMain, t))
    path.push_back(t);
  if (path.empty() || path.size() > d->tableCount || GetJoinParent(savedMain, path.back()) != savedMain)
    return nullptr;

  RecordSet* set = CreateRecordSet(0);
  std::vector<BYTE> record(GetCompositeRecordSize(0), 0);
  if (!set) return nullptr;
  set->mainTable = main;
  std::memcpy(record.data(), selection->storedRecord, record.size());
  bool ok = true;
  for (WORD table : path) {
    RecordSetEntry* entry = GetRecordSetEntry(set, table);
    entry->recordList =
        CreateEmptyRecordList(static_cast<WORD>(DocumentTable(d, table)->sliceLength + 4u * d->tableCount));
    entry->flags = kSetEntryInSet;
    ok = ok && entry->recordList;
  }
  // The related records are read in the saved view, whose join tree relates them.
  ViewState* current = SetCurrentViewState(selection->savedView);
  if (ok) {
    const WORD start = ApplyPendingSlices(record.data(), GetJoinParent(savedMain, main));
    bool found = ReadRelatedRow(record.data(), start == savedMain ? savedMain : start, main, 0) &&
                 GetCurrentRecordSlice(record.data(), main)[0] == kSlicePresent;
    for (DWORD n = 1; ok && found; ++n) {
      ok = AppendSelectionRows(set, path, record.data(), n, d);
      found = ok && FetchJoinedRecord(record.data(), savedMain, main, 0) &&
              GetCurrentRecordSlice(record.data(), main)[0] == kSlicePresent;
    }
  }
  SetCurrentViewState(current);
  if (!ok) {
    FreeRecordSetCursors(set);
    return nullptr;
  }
  set->rowCount = static_cast<LONG>(GetRecordSetEntry(set, main)->items);
  for (WORD table : path) GetRecordSetEntry(set, table)->itemsOfSet = GetRecordSetEntry(set, table)->items;
  return set;
}

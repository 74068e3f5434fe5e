// Reading a view's tables through its record set: the items of the table's record list, read on in
// index order and appended while the list is open; a joined table's run of items under its parent's.
#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/finds/runplans.h"
#include "datamgr/records/childruns.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "utils/memory.h"
#include "utils/status.h"

namespace {

// Reads on after the list's last item (from the first record when it has none) and appends one item a
// record: above 0 when the table ended, 0 when items were appended, below 0 on a failure.
SHORT GrowOpenList(RecordSetEntry* entry, TableDescriptor* td, WORD batch, BYTE* images) {
  std::vector<BYTE> item(RunItemRoom(entry, td->tableId), 0);
  WORD count = batch;
  SHORT status = kEngineOk;
  if (entry->items == 0) {
    status = CallReadFirst(td->openTable, 0, &count, images);
  } else {
    status = ReadRecordListItem(entry->recordList, entry->items, item.data());
    if (status != kEngineOk) return status;
    const std::vector<DWORD> id = AlignedRecordId(item.data(), td);
    status = CallReadNext(td->openTable, 0, nullptr, id.data(), &count, images);
  }
  if (status == kEngineNothingDone || status == kEndOfIndex) status = kEngineOk;
  if (status != kEngineOk) return status;
  if (count == 0) return 1;
  const WORD imageLength = static_cast<WORD>(td->recordLength - 1);
  RecordListRun run(entry->recordList);
  for (WORD i = 0; i < count; ++i) {
    std::fill(item.begin(), item.end(), BYTE{0});
    item[0] = kSlicePresent;
    std::memcpy(item.data() + 1, images + std::size_t{i} * imageLength, td->sliceLength - 1u);
    DWORD n = 0;
    status = run.Append(&n, item.data());
    if (status != kEngineOk) return status;
    entry->items = n;
  }
  return 0;
}

// Appends the next records of an open list of a table without parent: through the scan the find left
// (which may deliver none in a call and still go on), else in the table's order. Above 0 when the
// records ended, 0 when the list may have grown, below 0 on a failure.
SHORT ReadOnIntoList(RecordSetEntry* entry, TableDescriptor* td, WORD batch, BYTE* images) {
  if (entry->scanState == nullptr) return GrowOpenList(entry, td, batch, images);
  return ContinueEntryScan(entry, td->tableId, RunItemRoom(entry, td->tableId));
}

// Where a joined table's run of items under its parent's item begins: the item named by the parent's
// item (0 while its run is not built), item 1 when the parent has no list.
SHORT FindChildRun(const BYTE* record, WORD tableId, WORD parent, RecordSet* set, DocumentData* d,
                   DWORD* first) {
  *first = 1;
  RecordSetEntry* pe = GetRecordSetEntry(set, parent);
  TableDescriptor* ptd = DocumentTable(d, parent);
  if (!pe || !pe->recordList || !ptd) return kEngineOk;
  const DWORD n = ReadRecordPosition(record, parent);
  if (n == 0 || n > pe->items) {
    *first = 0;
    return kEngineOk;
  }
  std::vector<BYTE> item(RunItemRoom(pe, parent), 0);
  const SHORT status = ReadRecordListItem(pe->recordList, n, item.data());
  if (status == kEngineOk) *first = GetChildItemPosition(item.data(), parent, tableId);
  return status;
}

// The parent key of the run that begins at first and its last row: items of one run share the first
// item's key; a closing item (no record) ends a run read to its end, which *open then tells.
SHORT FindRunEnd(RecordSetEntry* entry, WORD tableId, DWORD first, DWORD* key, DWORD* last, bool* open) {
  *key = 0;
  *last = first;
  *open = false;
  std::vector<BYTE> item(RunItemRoom(entry, tableId), 0);
  SHORT status = ReadRecordListItem(entry->recordList, first, item.data());
  if (status == kPastRecordListEnd) return kEngineOk;
  if (status != kEngineOk) return status;
  *key = GetChildItemPosition(item.data(), tableId, tableId);
  bool record = item[0] == kSlicePresent;
  for (DWORD n = first + 1; record && n <= entry->items; ++n) {
    status = ReadRecordListItem(entry->recordList, n, item.data());
    if (status == kPastRecordListEnd) break;
    if (status != kEngineOk) return status;
    if (GetChildItemPosition(item.data(), tableId, tableId) != *key) break;
    record = item[0] == kSlicePresent;
    if (record) *last = n;
  }
  *open = record && (entry->flags & kSetEntryOpenList) != 0;
  return kEngineOk;
}

}  // namespace

int ReadRecordSetBatch(BYTE* record, WORD tableId, WORD direction, WORD readMode, LONG* skip,
                       RecordSet* set) {
  DocumentData* d = GetCurrentDocumentData();
  ViewState* state = GetCurrentViewState();
  TableDescriptor* td = DocumentTable(d, tableId);
  RecordSetEntry* entry = GetRecordSetEntry(set, tableId);
  TableCursor* cursor = GetTableCursor(tableId);
  if (!td || !state || !entry || !entry->recordList || !td->openTable || !cursor) return 0;
  const WORD parent = cursor->parent;
  direction &= ~kStepSkipping;
  const bool forward = direction == kStepFirst || direction == kStepNext;
  const bool noMarks = state->markedRows == nullptr;
  const bool skipping = skip && noMarks &&
                        ((direction == kStepNext && *skip > 1) || (direction == kStepPrevious && *skip < -1));
  const std::vector<BYTE> saved(record, record + GetCompositeRecordSize(0));
  const BYTE* slice = GetCurrentRecordSlice(record, tableId);
  const WORD idLength = static_cast<WORD>(td->sliceLength - 1);
  const WORD imageLength = static_cast<WORD>(td->recordLength - 1);
  auto* buffer = static_cast<BYTE*>(GetScratchBuffer());
  if (!buffer) return 0;
  const WORD room = static_cast<WORD>(GetScratchBufferSize() - 1);
  const WORD batch =
      static_cast<WORD>(std::min<DWORD>(kMaxBatchRecords, room / (td->sliceLength + td->recordLength + 4u)));
  std::vector<DWORD> positions(batch);
  std::vector<BYTE> ids(std::size_t{batch} * idLength);
  BYTE* images = buffer;
  std::vector<BYTE> item(RunItemRoom(entry, tableId), 0);
  // The items are read a window at a time, in the direction of the step; whatever appends to or
  // rewrites the list empties the window.
  const WORD itemRoom = static_cast<WORD>(item.size());
  const DWORD windowItems = batch + 2u;
  std::vector<BYTE> window(std::size_t{windowItems} * itemRoom, 0);
  DWORD windowFirst = 0;
  DWORD windowCount = 0;
  auto readItem = [&](DWORD n, bool backward) -> SHORT {
    if (n == 0) return kPastRecordListEnd;
    if (n < windowFirst || n >= windowFirst + windowCount) {
      windowFirst = backward && n > windowItems ? n - windowItems + 1 : backward ? 1 : n;
      windowCount = 0;
      const SHORT status = ReadRecordListItems(entry->recordList, windowFirst, windowItems, window.data(),
                                               itemRoom, &windowCount);
      if (status != kEngineOk) return status;
      if (n >= windowFirst + windowCount) return kPastRecordListEnd;
    }
    std::memcpy(item.data(), window.data() + std::size_t{n - windowFirst} * itemRoom, itemRoom);
    return kEngineOk;
  };
  auto emptyWindow = [&]() { windowCount = 0; };
  // The last record of an open list is known only once the list is complete.
  SHORT failure = kEngineOk;
  // A failure the run's building reported already.
  bool reported = false;
  // A joined table's items are the run under its parent's item; items of another run lie past its end.
  const bool keyed = parent && GetRecordSetEntry(set, parent) && GetRecordSetEntry(set, parent)->recordList;
  DWORD runKey = 0;
  DWORD runLast = 0;
  bool runOpen = false;
  auto settleRun = [&](DWORD first) {
    DWORD key = 0;
    runLast = first;
    runOpen = false;
    if (failure == kEngineOk && first != 0)
      failure = FindRunEnd(entry, tableId, first, &key, &runLast, &runOpen);
    runKey = keyed ? key : 0;
    return first;
  };
  auto findRun = [&]() {
    DWORD first = 0;
    failure = FindChildRun(record, tableId, parent, set, d, &first);
    return settleRun(first);
  };
  DWORD runFirst = parent ? findRun() : 0;
  // Appends the parent's related rows to its run (made when there is none), read to the end for a
  // step to the last: the run's start afterwards, 0 when it could not be built (reported). The record's
  // own row is kept meanwhile.
  auto buildRun = [&]() -> DWORD {
    const RecordSetEntry* main = GetRecordSetEntry(set, state->mainTable);
    const HGLOBAL conditions = entry->flags && main ? main->firstConditions : nullptr;
    std::vector<BYTE> work = saved;
    DWORD start = runFirst != 0 && runFirst <= entry->items ? runFirst : 0;
    const bool keep = readMode == kStepNext && AdjustRowUseCount(saved.data(), tableId, 1);
    const SHORT built = BuildChildRowRun(work.data(), tableId, set, conditions, readMode, &start);
    if (keep) AdjustRowUseCount(saved.data(), tableId, -1);
    if (built != kEngineOk) {
      failure = built;
      reported = true;
      return 0;
    }
    return settleRun(start);
  };
  if (parent && readMode == kStepLast && failure == kEngineOk && (runFirst == 0 || runOpen) &&
      (entry->flags & kSetEntryOpenList))
    runFirst = buildRun();
  if (!parent && readMode == kStepLast && (entry->flags & kSetEntryOpenList)) {
    SHORT grown = 0;
    while ((grown = ReadOnIntoList(entry, td, batch, images)) == 0) {
    }
    entry->flags &= static_cast<WORD>(~kSetEntryOpenList);
    entry->itemsOfSet = std::max(entry->itemsOfSet, entry->items);
    if (set->rowCount <= -1) set->rowCount = static_cast<LONG>(entry->items);
    if (grown < 0) failure = grown;
  }
  const bool open = (entry->flags & kSetEntryOpenList) != 0;
  DWORD n = 0;
  switch (readMode) {
    case kStepFirst:
      n = parent ? runFirst : 1;
      break;
    case kStepLast:
      n = parent ? runLast : open ? entry->items : entry->itemsOfSet;
      break;
    default:
      n = ReadRecordPosition(record, tableId);
      break;
  }
  WORD mode = readMode;
  bool built = false;
  bool firstPass = true;
  LONG moved = 0;
  WORD gathered = 0;
  while (failure == kEngineOk && gathered < batch) {
    if (!firstPass || (mode != kStepFirst && mode != kStepLast)) {
      if (mode == kStepNext || mode == kStepFirst) {
        DWORD step = 1;
        if (skipping && firstPass) {
          const DWORD limit =
              (entry->flags & kSetEntryOpenList) ? n + static_cast<DWORD>(*skip) : entry->items;
          step = std::min<DWORD>(static_cast<DWORD>(*skip), limit > n ? limit - n : 1);
        }
        n += step;
        moved = static_cast<LONG>(step);
      } else {
        const DWORD step = skipping && firstPass ? std::min<DWORD>(static_cast<DWORD>(-*skip), n - 1) : 1;
        if (n <= step) break;
        n -= step;
        moved = -static_cast<LONG>(step);
      }
    }
    firstPass = false;
    if (mode == kStepFirst) mode = kStepNext;
    if (mode == kStepLast) mode = kStepPrevious;
    SHORT status = readItem(n, mode == kStepPrevious);
    if (status == kEngineOk && runKey != 0 && GetChildItemPosition(item.data(), tableId, tableId) != runKey)
      status = kPastRecordListEnd;
    if (status == kPastRecordListEnd && parent) {
      // The parent's related rows are appended to the open list as the view reaches them.
      if (!(entry->flags & kSetEntryOpenList) || gathered != 0 || direction == kStepPrevious || built) break;
      built = true;
      const DWORD oldFirst = runFirst;
      runFirst = buildRun();
      emptyWindow();
      if (failure != kEngineOk || runFirst == 0) break;
      // Reading on after the record: its item moved with the run when the run was copied to the end.
      if (readMode == kStepLast)
        n = runLast + 1;
      else if (readMode == kStepFirst || oldFirst == 0 || n <= oldFirst)
        n = runFirst - 1;
      else
        n = runFirst + (n - 1 - oldFirst);
      mode = readMode == kStepLast ? kStepPrevious : kStepNext;
      continue;
    }
    if (status == kPastRecordListEnd && (entry->flags & kSetEntryOpenList) && gathered == 0 &&
        (direction == kStepNext || direction == kStepFirst || direction == kStepLast)) {
      const SHORT grown = ReadOnIntoList(entry, td, batch, images);
      emptyWindow();
      if (grown != 0) {
        entry->flags &= static_cast<WORD>(~kSetEntryOpenList);
        if (set->rowCount <= -1) set->rowCount = static_cast<LONG>(entry->items);
      }
      entry->itemsOfSet = std::max(entry->itemsOfSet, entry->items);
      if (grown < 0) {
        failure = grown;
        break;
      }
      if (grown > 0 && direction == kStepLast) {
        n = entry->items + 1;
        mode = kStepPrevious;
        continue;
      }
      // Read the item again now that the list has grown (or end when it has not).
      if (grown == 0) {
        n -= 1;
        mode = kStepNext;
        continue;
      }
      break;
    }
    if (status == kPastRecordListEnd) break;
    if (status != kEngineOk) {
      failure = status;
      break;
    }
    if (item[0] != kSlicePresent) break;
    if ((readMode == kStepNext || readMode == kStepPrevious) && slice[0] == kSlicePresent &&
        std::memcmp(item.data() + 1, slice + 1, idLength) == 0)
      continue;
    if (tableId == state->mainTable && !noMarks) {
      std::vector<BYTE> probe = saved;
      std::memcpy(GetCurrentRecordSlice(probe.data(), tableId), item.data(), td->sliceLength);
      if (GetRowMark(probe.data(), tableId) != 0) continue;
    }
    std::memcpy(ids.data() + std::size_t{gathered} * idLength, item.data() + 1, idLength);
    positions[gathered] = n;
    ++gathered;
  }
  int reached = 0;
  if (failure == kEngineOk && gathered > 0) {
    // Read the records by their ids, then enter and place them: 32-bit positions all in one call (the
    // records come in the order asked), other ids one by one.
    WORD read = 0;
    const bool single = idLength != sizeof(DWORD);
    BatchFields fields;
    const ReadFieldList* list = single ? nullptr : ChooseBatchFields(tableId, kEntryReadRecords, &fields);
    if (!single) {
      std::vector<DWORD> asked(gathered);
      std::memcpy(asked.data(), ids.data(), std::size_t{gathered} * sizeof(DWORD));
      read = gathered;
      failure = CallReadRecords(td->openTable, &read, asked.data(), images, list);
      if (failure == kEngineOk) MarkUndecodedSlots(fields, list, images, read, imageLength);
    }
    for (WORD i = 0; single && i < gathered && failure == kEngineOk; ++i) {
      std::vector<DWORD> id(idLength / sizeof(DWORD) + 1, 0);
      std::memcpy(id.data(), ids.data() + std::size_t{i} * idLength, idLength);
      WORD one = 1;
      const SHORT status =
          CallReadRecord(td->openTable, &one, id.data(), images + std::size_t{read} * imageLength, 0);
      if (status == kEngineOk && one == 1)
        ++read;
      else if (status != kRecordGone)
        failure = status;
    }
    if (failure == kEngineOk && read > 0) {
      const bool protect = readMode != kStepFirst && readMode != kStepLast;
      const bool protectedRow = protect && AdjustRowUseCount(saved.data(), tableId, 1);
      WORD placed = read;
      LONG passed = 0;
      const WORD stepDirection = skipping ? static_cast<WORD>(direction | kStepSkipping) : direction;
      EnterAndPlaceRows(record, images, &placed, &passed, ids.data(), gathered, positions.data(), tableId,
                        stepDirection, BatchValues(list));
      // A joined table's rows keep their item numbers: the next batch of the run reads on from them.
      for (WORD i = 0; parent && i < gathered; ++i) {
        std::vector<BYTE> probe(td->sliceLength, 0);
        probe[0] = kSlicePresent;
        std::memcpy(probe.data() + 1, ids.data() + std::size_t{i} * idLength, idLength);
        CursorRow* row = FindCachedRow(cursor, tableId, probe.data());
        if (row) row->position = positions[i];
      }
      if (placed > 0) {
        MarkCursorRows(record, nullptr, tableId,
                       forward ? kMarkRowsSettle : kMarkRowsSettle | kMarkRowsBackward);
        reached = 1;
      }
      if (protectedRow) AdjustRowUseCount(saved.data(), tableId, -1);
    }
  }
  ReleaseScratchBuffer();
  if (failure != kEngineOk && !reported) ReportNavigationReadFailure(tableId, failure);
  if (!reached) {
    std::memcpy(record, saved.data(), saved.size());
    if (td->workRecord) td->workRecord[0] = kSliceEmpty;
    return 0;
  }
  if (skip) *skip = skipping ? moved : (forward ? 1 : -1);
  return 1;
}

SHORT ReadMainRecordsInOrder(WORD tableId, BOOL after, WORD* count, const BYTE* fromImage, BYTE* buffer) {
  ViewState* state = GetCurrentViewState();
  TableDescriptor* td = DocumentTable(GetCurrentDocumentData(), tableId);
  if (!state || !td || !td->openTable || tableId != state->mainTable) {
    ReportCallerError("ReadMainRecordsInOrder", tableId);
    *count = 0;
    return 0;
  }
  if (!after) return CallReadFirst(td->openTable, 0, count, buffer);
  // The image begins with the record id.
  std::vector<DWORD> id(td->sliceLength / sizeof(DWORD) + 1, 0);
  std::memcpy(id.data(), fromImage, td->sliceLength - 1u);
  return CallReadNext(td->openTable, 0, nullptr, id.data(), count, buffer);
}

DWORD GetChildItemPosition(const BYTE* item, WORD itemTableId, WORD childTableId) {
  const BYTE* p = item + RowPositionOffset(itemTableId, childTableId);
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

void SetRowPositionAt(BYTE* item, WORD itemTableId, WORD tableId, DWORD position) {
  BYTE* p = item + RowPositionOffset(itemTableId, tableId);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(position >> (8 * i));
}

SHORT AppendRecordToMainList(BYTE* record, RecordSet* set) {
  DocumentData* d = GetCurrentDocumentData();
  ViewState* state = GetCurrentViewState();
  if (!d || !state || !set) return kOutOfMemory;
  const WORD main = state->mainTable;
  TableDescriptor* td = DocumentTable(d, main);
  RecordSetEntry* entry = GetRecordSetEntry(set, main);
  if (!td || !entry || !entry->recordList) return kNoCurrentRecordList;
  std::vector<BYTE> item(RunItemRoom(entry, main), 0);
  std::memcpy(item.data(), GetCurrentRecordSlice(record, main), td->sliceLength);
  for (WORD t = 1; t <= d->tableCount; ++t) {
    TableCursor* c = GetTableCursor(t);
    RecordSetEntry* child = GetRecordSetEntry(set, t);
    if (c && c->parent == main && child && child->recordList) SetRowPositionAt(item.data(), main, t, 0);
  }
  DWORD n = 0;
  const SHORT status = AppendRecordListItem(entry->recordList, &n, item.data());
  if (status != kEngineOk) return status;
  entry->items = n;
  BYTE* p = record + RecordPositionOffset(main);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(n >> (8 * i));
  return status;
}

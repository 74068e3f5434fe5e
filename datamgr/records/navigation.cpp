#include "datamgr/records/navigation.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "utils/errreport.h"
#include "utils/memory.h"
#include "utils/status.h"

namespace {

void PutPosition(BYTE* p, DWORD position) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(position >> (8 * i));
}

void WriteRecordPosition(BYTE* record, WORD tableId, DWORD position) {
  PutPosition(record + RecordPositionOffset(tableId), position);
}

std::vector<BYTE> CopyOf(const BYTE* record) {
  return std::vector<BYTE>(record, record + GetCompositeRecordSize(0));
}

// Every step asks for slices several times: a table of the document is found without the library's
// checks for the pseudo table and bad ids, which still answer anything else.
BYTE* SliceOf(const DocumentData* d, BYTE* record, WORD tableId) {
  if (d && record && tableId >= 1 && tableId <= d->tableCount)
    return record + 1 + std::size_t{4} * d->tableCount + d->tables[tableId - 1].sliceOffset;
  return GetCurrentRecordSlice(record, tableId);
}
BYTE* SliceOf(BYTE* record, WORD tableId) {
  return SliceOf(GetCurrentDocumentData(), record, tableId);
}
const BYTE* SliceOf(const BYTE* record, WORD tableId) {
  return SliceOf(const_cast<BYTE*>(record), tableId);
}

bool IsForward(WORD direction) {
  const WORD d = direction & ~kStepSkipping;
  return d == kStepFirst || d == kStepNext;
}

// The first and last links of the list the record's row of the table belongs to: the table's own list,
// or the pair under its parent's row (located, the edit row answering for the pending edit). False when
// the parent's row is not cached.
bool FindRowList(const BYTE* record, WORD tableId, CursorRow*** first, CursorRow*** last) {
  TableCursor* c = GetTableCursor(tableId);
  if (!c) return false;
  if (!c->parent) {
    *first = &c->topFirst;
    *last = &c->topLast;
    return true;
  }
  TableCursor* parent = GetTableCursor(c->parent);
  if (!parent || !LocateCursorRow(record, c->parent, TRUE) || !IsRealRow(parent->currentRow) ||
      !parent->currentRow->childLinks)
    return false;
  ChildRowLinks& links = parent->currentRow->childLinks[c->childIndex];
  *first = &links.first;
  *last = &links.last;
  return true;
}

bool RunHolds(CursorRow* first, CursorRow* last, const CursorRow* row) {
  for (CursorRow* r = first; IsRealRow(r); r = r->next) {
    if (r == row) return true;
    if (r == last) break;
  }
  return false;
}

// After the run first..last left its list: list ends that named one of its rows name the neighbours.
void ReplaceListEnd(TableCursor* c, CursorRow* first, CursorRow* last, CursorRow* newFirst,
                    CursorRow* newLast) {
  auto fix = [&](CursorRow** f, CursorRow** l) {
    if (RunHolds(first, last, *f)) *f = newFirst;
    if (RunHolds(first, last, *l)) *l = newLast;
  };
  if (!c->parent) {
    fix(&c->topFirst, &c->topLast);
    return;
  }
  TableCursor* parent = GetTableCursor(c->parent);
  for (CursorRow* p = parent ? parent->newestRow : nullptr; IsRealRow(p); p = p->older)
    if (p->childLinks) fix(&p->childLinks[c->childIndex].first, &p->childLinks[c->childIndex].last);
}

// A gap row for records not read, unused.
CursorRow* TakeGapRow(WORD tableId) {
  ViewState* state = GetCurrentViewState();
  CursorRow* gap = state ? NewCursorRow(state->cursors, tableId, nullptr) : nullptr;
  if (gap) gap->useCount = 0;
  return gap;
}

// Cuts the run first..last out of wherever it stands, joining its old neighbours.
void CutRun(TableCursor* c, CursorRow* first, CursorRow* last) {
  CursorRow* before = first->previous;
  CursorRow* after = last->next;
  if (IsRealRow(before)) before->next = after;
  if (IsRealRow(after)) after->previous = before;
  ReplaceListEnd(c, first, last, IsRealRow(after) ? after : RowLinkUnknown(),
                 IsRealRow(before) ? before : RowLinkUnknown());
  first->previous = RowLinkUnknown();
  last->next = RowLinkUnknown();
  // Two gaps left side by side stand for one stretch of unread records.
  if (IsRealRow(before) && IsRealRow(after) && IsGapRow(before) && IsGapRow(after) && after->useCount <= 0)
    RemoveCachedRow(after, c->tableId, FALSE);
}

// Links the run after the anchor row (or before it).
void LinkRunBeside(CursorRow* anchor, CursorRow* first, CursorRow* last, bool after, CursorRow** listFirst,
                   CursorRow** listLast) {
  if (after) {
    CursorRow* next = anchor->next;
    anchor->next = first;
    first->previous = anchor;
    last->next = IsRealRow(next) ? next : RowLinkUnknown();
    if (IsRealRow(next)) next->previous = last;
    if (*listLast == anchor) *listLast = last;
  } else {
    CursorRow* previous = anchor->previous;
    anchor->previous = last;
    last->next = anchor;
    first->previous = IsRealRow(previous) ? previous : RowLinkUnknown();
    if (IsRealRow(previous)) previous->next = first;
    if (*listFirst == anchor) *listFirst = first;
  }
}

// Whether the slice is that of the cursor's current row, linked in the table's own list: what
// LocateCursorRow would find for it, without looking the row up. Stepping asks this at every step.
bool StandsOnCurrentRow(const TableCursor* c, const BYTE* slice) {
  const CursorRow* row = c->currentRow;
  if (c->parent || slice[0] != kSlicePresent || !IsRealRow(row) || row == c->editRow) return false;
  if (!SameKeyBytes(slice, GetRowSlice(row), c->table->sliceLength)) return false;
  return row == c->topFirst || row == c->topLast || IsRealRow(row->previous) || IsRealRow(row->next);
}

// Places the row a batch has just taken for a record (fresh from EnterRowOf, in no list) beside the
// row placed before it (anchor, which holds the slice of the record before), as PlaceCachedRow does
// once it has found both: false, placing nothing, unless both belong to the table's own list.
bool PlaceFreshRow(TableCursor* c, CursorRow* row, const BYTE* beforeSlice, DWORD position, CursorRow* anchor,
                   bool after) {
  if (c->parent || !IsRealRow(anchor) || anchor == c->editRow || anchor == row || IsRealRow(row->previous) ||
      IsRealRow(row->next))
    return false;
  if (!SameKeyBytes(GetRowSlice(anchor), beforeSlice, c->table->sliceLength)) return false;
  if (!(anchor == c->topFirst || anchor == c->topLast || IsRealRow(anchor->previous) ||
        IsRealRow(anchor->next)))
    return false;
  if (row->position == kRowPositionUnknown) row->position = position;
  c->currentRow = anchor;
  LinkRunBeside(anchor, row, row, after, &c->topFirst, &c->topLast);
  return true;
}

// Set when a read failed for another reason than the end of the table (reported already).
bool gReadFailed = false;
DWORD gReadFailures = 0;

// The view has a pending new record for the table: the record takes it.
bool TakePendingNewRecord(BYTE* record, WORD tableId) {
  if (!GetPendingNewSlice(tableId)) return false;
  SliceOf(record, tableId)[0] = kSlicePendingNew;
  WriteRecordPosition(record, tableId, 0);
  return true;
}

// The row reader of the record cache: the row's values read again from its table by its record id.
int ReadRowFromTable(WORD tableId, const BYTE* slice, BYTE* image) {
  TableDescriptor* td = DocumentTable(GetCurrentDocumentData(), tableId);
  if (!td || !td->openTable || !slice || slice[0] != kSlicePresent) return 0;
  std::vector<BYTE> buffer(td->recordLength, 0);
  const std::vector<DWORD> id = AlignedRecordId(slice, td);
  WORD count = 1;
  if (CallReadRecord(td->openTable, &count, id.data(), buffer.data(), 0) != kEngineOk || count != 1) return 0;
  image[0] = kSlicePresent;
  std::memcpy(image + 1, buffer.data(), td->recordLength - 1u);
  if (TableCursor* c = GetTableCursor(tableId)) c->valuesAsked = TRUE;
  return 1;
}

}  // namespace

void ReportNavigationReadFailure(WORD tableId, SHORT status) {
  gReadFailed = true;
  ++gReadFailures;
  if (status == kCancelled) return;
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, tableId);
  ErrorInfo error{};
  error.code = status;
  error.document = d;
  error.tableId = tableId;
  error.name = td ? TableNameForMessage(td) : nullptr;
  ReportError(&error);
}

DWORD CountNavigationReadFailures() {
  return gReadFailures;
}

namespace {

// StepCachedRow with the table's cursor and the record's slice of it at hand.
int StepCursorRow(TableCursor* c, BYTE* record, BYTE* slice, WORD tableId, WORD direction, BOOL markEnd,
                  BOOL* delivered) {
  *delivered = FALSE;
  direction &= ~kStepSkipping;
  if (!c) return 0;
  if (slice[0] == kSliceNoRecord && (direction == kStepNext || direction == kStepPrevious)) return 1;
  CursorRow* answer = RowLinkUnknown();
  if (direction == kStepFirst || direction == kStepLast) {
    CursorRow** first = nullptr;
    CursorRow** last = nullptr;
    if (FindRowList(record, tableId, &first, &last)) {
      CursorRow** end = direction == kStepFirst ? first : last;
      if (IsRealRow(*end)) {
        CursorRow* row = direction == kStepFirst ? FirstRowOfRun(*end, TRUE) : LastRowOfRun(*end, TRUE);
        *end = row;
        if ((direction == kStepFirst ? row->previous : row->next) == RowLinkEnd()) answer = row;
      } else if (*end == RowLinkEnd()) {
        answer = RowLinkEnd();
      }
    }
  } else if (StandsOnCurrentRow(c, slice) || LocateCursorRow(record, tableId, FALSE)) {
    CursorRow* row = c->currentRow;
    answer = direction == kStepNext ? row->next : row->previous;
  } else {
    ReportCallerError("StepCachedRow", tableId);
  }
  if (IsRealRow(answer) && IsGapRow(answer)) answer = RowLinkUnknown();
  c->currentRow = answer;
  if (answer == RowLinkUnknown()) return 0;
  if (answer == RowLinkEnd()) {
    if (markEnd && (direction == kStepFirst || direction == kStepLast)) {
      slice[0] = kSliceNoRecord;
      *delivered = TRUE;
    }
    return 1;
  }
  CopyKeyBytes(slice, GetRowSlice(answer), c->table->sliceLength);
  WriteRecordPosition(record, tableId, answer->position);
  *delivered = TRUE;
  return 1;
}

}  // namespace

int StepCachedRow(BYTE* record, WORD tableId, WORD direction, BOOL markEnd, BOOL* delivered) {
  return StepCursorRow(GetTableCursor(tableId), record, SliceOf(record, tableId), tableId, direction, markEnd,
                       delivered);
}

int PlaceCachedRow(const BYTE* record, const BYTE* before, WORD tableId, WORD mode, BOOL setPosition) {
  TableCursor* c = GetTableCursor(tableId);
  if (!c) return 0;
  CursorRow* row = FindCachedRow(c, tableId, SliceOf(record, tableId));
  if (!row) {
    ReportCallerError("PlaceCachedRow", tableId);
    return 0;
  }
  const bool skipping = (mode & kStepSkipping) != 0;
  mode &= ~kStepSkipping;
  if ((setPosition || !c->parent) && row->position == kRowPositionUnknown)
    row->position = ReadRecordPosition(record, tableId);
  CursorRow* first = FirstRowOfRun(row, FALSE);
  CursorRow* last = LastRowOfRun(row, FALSE);
  if (mode == kStepNext || mode == kStepPrevious) {
    const bool after = mode == kStepNext;
    if (!LocateCursorRow(before, tableId, FALSE)) {
      ReportCallerError("PlaceCachedRow", tableId);
      return 0;
    }
    CursorRow* anchor = c->currentRow;
    // A read that delivers the record it started from places nothing.
    if (anchor == row) return 0;
    CursorRow* link = after ? anchor->next : anchor->previous;
    if (link == row) return 1;
    CursorRow** listFirst = nullptr;
    CursorRow** listLast = nullptr;
    if (!FindRowList(before, tableId, &listFirst, &listLast)) return 0;
    // The record before the step may stand in the new row's run (rows passed over lie between them):
    // then only the new row and what follows it in the direction moves.
    if (RunHolds(first, last, anchor)) {
      if (after)
        first = row;
      else
        last = row;
      // The run has the new row on the far side of the record before: what the run says of the rows
      // between them no longer holds, so the new row moves alone rather than its run onto itself.
      if (RunHolds(first, last, anchor)) first = last = row;
    }
    if (skipping && link != RowLinkEnd()) {
      // The records skipped were not read: a gap row keeps their place.
      if (CursorRow* gap = TakeGapRow(tableId)) {
        LinkRunBeside(anchor, gap, gap, after, listFirst, listLast);
        anchor = gap;
      }
    }
    CutRun(c, first, last);
    LinkRunBeside(anchor, first, last, after, listFirst, listLast);
    return 1;
  }
  CursorRow** listFirst = nullptr;
  CursorRow** listLast = nullptr;
  if (!FindRowList(record, tableId, &listFirst, &listLast)) return 0;
  const bool front = mode == kStepFirst;
  CursorRow* end = front ? FirstRowOfRun(*listFirst, TRUE) : LastRowOfRun(*listLast, TRUE);
  if (end == (front ? first : last)) {
    (front ? first->previous : last->next) = RowLinkEnd();
    (front ? *listFirst : *listLast) = end;
    return 1;
  }
  CutRun(c, first, last);
  end = front ? FirstRowOfRun(*listFirst, TRUE) : LastRowOfRun(*listLast, TRUE);
  if (!IsRealRow(end)) {
    first->previous = front ? RowLinkEnd() : RowLinkUnknown();
    last->next = front ? RowLinkUnknown() : RowLinkEnd();
    *listFirst = first;
    *listLast = last;
    return 1;
  }
  // Rows stand beyond the new end: unread records may lie between them and the run.
  if (!IsGapRow(end)) {
    if (CursorRow* gap = TakeGapRow(tableId)) {
      LinkRunBeside(end, gap, gap, !front, listFirst, listLast);
      end = gap;
    }
  }
  LinkRunBeside(end, first, last, !front, listFirst, listLast);
  (front ? first->previous : last->next) = RowLinkEnd();
  (front ? *listFirst : *listLast) = front ? first : last;
  return 1;
}

int MarkListEnd(const BYTE* record, WORD tableId, WORD end) {
  TableCursor* c = GetTableCursor(tableId);
  if (!c) return 1;
  const BYTE* slice = SliceOf(record, tableId);
  CursorRow** listFirst = nullptr;
  CursorRow** listLast = nullptr;
  CursorRow* row = slice[0] == kSlicePresent ? FindCachedRow(c, tableId, slice) : nullptr;
  if (!row) {
    if (FindRowList(record, tableId, &listFirst, &listLast)) {
      *listFirst = RowLinkEnd();
      *listLast = RowLinkEnd();
    }
    return 1;
  }
  if (!FindRowList(record, tableId, &listFirst, &listLast)) return 1;
  const bool back = end == kListEndBack;
  CursorRow* first = FirstRowOfRun(row, FALSE);
  CursorRow* last = LastRowOfRun(row, FALSE);
  // What stood beyond the run at that end goes to its other side, a gap between.
  CursorRow* beyond = back ? last->next : first->previous;
  if (IsRealRow(beyond)) {
    CursorRow* outer = back ? LastRowOfRun(beyond, TRUE) : FirstRowOfRun(beyond, TRUE);
    CutRun(c, back ? beyond : outer, back ? outer : beyond);
    CursorRow* inner = back ? first : last;
    CursorRow* gap = IsGapRow(outer) ? nullptr : TakeGapRow(tableId);
    if (gap) LinkRunBeside(inner, gap, gap, !back, listFirst, listLast);
    LinkRunBeside(gap ? gap : inner, back ? beyond : outer, back ? outer : beyond, !back, listFirst,
                  listLast);
  }
  if (back) {
    last->next = RowLinkEnd();
    *listLast = last;
    if (!IsRealRow(*listFirst)) *listFirst = first;
  } else {
    first->previous = RowLinkEnd();
    *listFirst = first;
    if (!IsRealRow(*listLast)) *listLast = last;
  }
  return 1;
}

int EnterAndPlaceRows(BYTE* record, const BYTE* images, WORD* count, LONG* skip, const BYTE* ids,
                      WORD idCount, const DWORD* positions, WORD tableId, WORD direction, BOOL withValues) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, tableId);
  ViewState* state = GetCurrentViewState();
  const WORD available = *count;
  *count = 0;
  if (!td || !state || !images) return 0;
  const WORD imageLength = static_cast<WORD>(td->recordLength - 1);
  const WORD idLength = static_cast<WORD>(td->sliceLength - 1);
  const bool skipping = (direction & kStepSkipping) != 0;
  const WORD dir = direction & ~kStepSkipping;
  const bool forward = IsForward(dir);
  // Copies of the record, made once for the batch: as it came, the first row placed, and two that
  // take turns as the row being placed and the row placed last (the one the next row follows). The
  // two differ from the record as it came in the table's slice and position alone, which each row
  // writes anew, so no row copies a whole record.
  const std::size_t size = GetCompositeRecordSize(0);
  std::vector<BYTE> copies(4 * size);
  BYTE* original = copies.data();
  BYTE* firstPlaced = original + size;
  BYTE* previous = firstPlaced + size;
  BYTE* placing = previous + size;
  std::memcpy(original, record, size);
  std::memcpy(previous, record, size);
  std::memcpy(placing, record, size);
  // Where the table's slice and position stand in each copy, found once for the batch.
  const std::size_t sliceAt = static_cast<std::size_t>(SliceOf(original, tableId) - original);
  const std::size_t positionAt = RecordPositionOffset(tableId);
  TableCursor* c = GetTableCursor(tableId);
  // Without marks no row of the batch is hidden or added.
  const bool marked = tableId == state->mainTable && state->markedRows != nullptr;
  // The row placed last, once known: the next row is linked beside it without looking it up.
  CursorRow* placedRow = nullptr;
  bool placedOne = false;
  const WORD total = ids ? idCount : available;
  int result = 0;
  // The images come in the order of the ids, those of records gone left out: the search for an id's
  // image starts behind the last one found.
  WORD nextImage = 0;
  for (WORD i = 0; i < total; ++i) {
    const BYTE* image = nullptr;
    if (ids) {
      for (WORD n = 0, k = nextImage < available ? nextImage : WORD{0}; n < available && !image; ++n) {
        const BYTE* candidate = images + std::size_t{k} * imageLength;
        if (SameKeyBytes(candidate, ids + std::size_t{i} * idLength, idLength)) {
          image = candidate;
          nextImage = static_cast<WORD>(k + 1);
        }
        if (++k == available) k = 0;
      }
      if (!image) continue;
    } else {
      image = images + std::size_t{i} * imageLength;
    }
    const BYTE* before = placedOne ? previous : original;
    BYTE* slice = placing + sliceAt;
    slice[0] = kSlicePresent;
    CopyKeyBytes(slice + 1, image, idLength);
    const DWORD position = positions ? positions[i] : 0;
    PutPosition(placing + positionAt, position);
    if (marked && GetRowMark(placing, tableId) != 0) {
      if (skipping && skip) *skip += forward ? -1 : 1;
      continue;
    }
    bool fresh = false;
    CursorRow* entered = c ? EnterRowOf(state->cursors, c, image, withValues, &fresh) : nullptr;
    if (!entered) {
      result = kOutOfMemory;
      break;
    }
    // The first row goes where the step leads; the others follow it in reading order.
    const WORD mode = placedOne ? (forward ? kStepNext : kStepPrevious) : direction;
    if (!(placedOne && fresh && PlaceFreshRow(c, entered, before + sliceAt, position, placedRow, forward)) &&
        !PlaceCachedRow(placing, before, tableId, mode, ids == nullptr))
      continue;
    placedRow = !c->parent ? entered : nullptr;
    ++*count;
    if (!placedOne) {
      std::memcpy(firstPlaced, placing, size);
      if (dir == kStepFirst || dir == kStepLast)
        MarkListEnd(placing, tableId, dir == kStepFirst ? kListEndFront : kListEndBack);
    }
    placedOne = true;
    std::swap(previous, placing);
  }
  std::memcpy(record, placedOne ? firstPlaced : original, size);
  if (td->workRecord)
    td->workRecord[0] = kSliceEmpty;  // not "no record": its id would pass for a record known to be gone
  if (*count > 0) return 0;
  return result;
}

const ReadFieldList* ChooseBatchFields(WORD tableId, int entry, BatchFields* fields) {
  static_assert(kMostBatchFields == kMostNotedFields);
  const TableCursor* c = GetTableCursor(tableId);
  const TableDescriptor* td = c ? c->table : nullptr;
  if (!td || c->children != 0 || c->wholeRecords || !DriverHasEntry(td->typeIndex, entry)) return nullptr;
  if (!c->valuesAsked) return IdsAloneFields();
  WORD count = 0;
  WORD undecoded = 0;
  for (WORD i = 0; i < td->fieldCount; ++i) {
    const FieldDescriptor& f = td->fields[i];
    const WORD n = f.driverFieldNumber;
    if (n < kMostNotedFields && (c->fieldsAsked[n / 32] & (1u << (n % 32))) != 0) {
      fields->numbers[count++] = n;
    } else if (f.valueOffset >= 1 && undecoded < kMostBatchFields) {
      fields->undecoded[undecoded++] = static_cast<WORD>(f.valueOffset - 1);
    } else {
      return nullptr;
    }
  }
  // Nothing asked for one by one (the values were read whole), or everything: whole records.
  if (count == 0 || undecoded == 0) return nullptr;
  fields->list = ReadFieldList{count, fields->numbers};
  fields->undecodedCount = undecoded;
  return &fields->list;
}

BOOL BatchValues(const ReadFieldList* list) {
  if (!list) return TRUE;
  return list->count == 0 ? FALSE : kValuesSomeFields;
}

void MarkUndecodedSlots(const BatchFields& fields, const ReadFieldList* list, BYTE* images, WORD count,
                        WORD imageLength) {
  if (list != &fields.list) return;
  // A field at a time down the images: the stores go through byte pointers, which may alias the
  // offsets, so the offset is read once a field rather than once an image.
  const std::size_t end = std::size_t{count} * imageLength;
  for (WORD k = 0; k < fields.undecodedCount; ++k)
    for (std::size_t at = fields.undecoded[k]; at < end; at += imageLength) images[at] = kSlotNotDecoded;
}

const ReadFieldList* IdsAloneFields() {
  static const ReadFieldList kNone{0, nullptr};
  return &kNone;
}

int ReadIndexBatch(BYTE* record, WORD tableId, WORD direction, WORD readMode, LONG* skip) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, tableId);
  if (!td || !td->openTable || td->recordLength < 2) return 0;
  direction &= ~kStepSkipping;
  // The driver skips forward only; backward the records are stepped one by one.
  const bool skipping = skip && direction == kStepNext && *skip > 1;
  const WORD stepDirection = skipping ? static_cast<WORD>(direction | kStepSkipping) : direction;
  const bool forward = IsForward(direction);
  const WORD imageLength = static_cast<WORD>(td->recordLength - 1);
  const std::vector<BYTE> saved = CopyOf(record);
  const DWORD savedPosition = ReadRecordPosition(record, tableId);
  // Record order: the descriptor names no index for the view.
  const WORD index = 0;
  auto* buffer = static_cast<BYTE*>(GetScratchBuffer());
  if (!buffer) return 0;
  const WORD room = static_cast<WORD>(GetScratchBufferSize() - 1);
  const WORD batch = static_cast<WORD>(std::min<DWORD>(kMaxBatchRecords, room / td->recordLength));
  std::vector<BYTE> fromSlice(SliceOf(record, tableId), SliceOf(record, tableId) + td->sliceLength);
  WORD mode = readMode;
  bool skipRead = skipping;
  LONG moved = 0;
  bool reached = false;
  while (!reached && batch > 0) {
    WORD count = batch;
    SHORT status = kEngineOk;
    std::vector<DWORD> id = AlignedRecordId(fromSlice.data(), td);
    BatchFields fields;
    const ReadFieldList* list = skipRead ? nullptr : ChooseBatchFields(tableId, kEntryReadFields, &fields);
    if (list) {
      const WORD kind = mode == kStepFirst  ? kReadFieldsFirst
                        : mode == kStepLast ? kReadFieldsLast
                        : mode == kStepNext ? kReadFieldsNext
                                            : kReadFieldsPrev;
      const bool fromRecord = mode != kStepFirst && mode != kStepLast;
      status = CallReadFields(td->openTable, index, kind, nullptr, fromRecord ? id.data() : nullptr, &count,
                              buffer, list);
    } else {
      switch (mode) {
        case kStepFirst:
          status = CallReadFirst(td->openTable, index, &count, buffer);
          break;
        case kStepLast:
          status = CallReadLast(td->openTable, index, &count, buffer);
          break;
        case kStepNext:
          if (skipRead) {
            DWORD distance = static_cast<DWORD>(*skip);
            status = CallRelativeRead(td->openTable, index, nullptr, id.data(), &distance, &count, buffer);
            moved = static_cast<LONG>(distance);
          } else {
            status = CallReadNext(td->openTable, index, nullptr, id.data(), &count, buffer);
          }
          break;
        default:
          status = CallReadPrev(td->openTable, index, nullptr, id.data(), &count, buffer);
          break;
      }
    }
    if (status == kEngineNothingDone) status = kEngineOk;
    if (status != kEngineOk && status != kEndOfIndex) {
      ReportNavigationReadFailure(tableId, status);
      break;
    }
    if (status == kEndOfIndex || count == 0) break;
    MarkUndecodedSlots(fields, list, buffer, count, imageLength);
    const bool protect = readMode != kStepFirst && readMode != kStepLast;
    const bool protectedRow = protect && AdjustRowUseCount(saved.data(), tableId, 1);
    std::memcpy(fromSlice.data() + 1, buffer + (std::size_t{count} - 1) * imageLength, td->sliceLength - 1u);
    WriteRecordPosition(record, tableId, 0);
    WORD placed = count;
    LONG passed = 0;
    const int entered = EnterAndPlaceRows(record, buffer, &placed, &passed, nullptr, 0, nullptr, tableId,
                                          mode == readMode ? stepDirection : mode, BatchValues(list));
    if (placed > 0) {
      MarkCursorRows(record, nullptr, tableId,
                     forward ? kMarkRowsSettle : kMarkRowsSettle | kMarkRowsBackward);
      reached = true;
    }
    if (protectedRow) AdjustRowUseCount(saved.data(), tableId, -1);
    if (entered == kOutOfMemory) break;
    // Every record of the batch was passed over: read on beyond it.
    if (mode == kStepFirst) mode = kStepNext;
    if (mode == kStepLast) mode = kStepPrevious;
    if (skipping) moved += passed;
    skipRead = false;
  }
  ReleaseScratchBuffer();
  if (!reached) {
    std::memcpy(record, saved.data(), saved.size());
    WriteRecordPosition(record, tableId, savedPosition);
    return 0;
  }
  if (skip) *skip = skipping ? (forward ? moved : -moved) : (forward ? 1 : -1);
  return 1;
}

int StepMainRecord(BYTE* record, WORD tableId, WORD direction) {
  DocumentData* d = GetCurrentDocumentData();
  ViewState* state = GetCurrentViewState();
  if (!d || !state || !record || tableId < 1 || tableId > d->tableCount) {
    ReportCallerError("StepMainRecord", tableId);
    return 0;
  }
  BYTE* slice = SliceOf(d, record, tableId);
  // The cursor from the state at hand: every step asks the cached rows first.
  TableCursor* cursor =
      state->cursors && tableId <= state->cursorCount ? &state->cursors[tableId - 1] : nullptr;
  auto stepCached = [&](WORD dir, BOOL markEnd, BOOL* answered) {
    return StepCursorRow(cursor, record, slice, tableId, dir, markEnd, answered);
  };
  // The record as it was, kept only once a read or an added row may follow: a step among cached rows
  // changes nothing before it has its answer.
  std::vector<BYTE> before;
  auto keep = [&]() {
    if (before.empty()) before = CopyOf(record);
  };
  gReadFailed = false;
  auto readSet = [&](WORD dir, WORD mode) {
    keep();
    return (state->recordSet ? ReadRecordSetBatch(record, tableId, dir, mode, nullptr, state->recordSet)
                             : ReadIndexBatch(record, tableId, dir, mode, nullptr)) != 0;
  };
  auto addedRow = [&](WORD which) {
    keep();
    if (gReadFailed || !StepAddedRow(record, tableId, which)) return false;
    WriteRecordPosition(record, tableId, static_cast<DWORD>(-1));
    // Added rows stand after the set's last record: beside the record stepped from when that is a
    // row of the list, else at the list's end. A jump to the first or last record comes from no
    // neighbour: its row goes to the list's end.
    const bool jump = direction == kStepFirst || direction == kStepLast;
    const bool besideRow = !jump && SliceOf(before.data(), tableId)[0] == kSlicePresent;
    const bool forward = which == kAddedFirst || which == kAddedNext;
    const WORD mode = besideRow ? (forward ? kStepNext : kStepPrevious) : kStepLast;
    ReloadRecordSlice(record, before.data(), tableId, mode, FALSE);
    return true;
  };
  // A failed read delivers nothing and marks no end: the record stays where it was.
  auto failed = [&]() {
    if (!gReadFailed) return false;
    if (!before.empty()) std::memcpy(record, before.data(), before.size());
    return true;
  };
  const bool atPending = slice[0] == kSlicePendingNew;
  const bool atAdded = ReadRecordPosition(record, tableId) == static_cast<DWORD>(-1);
  BOOL delivered = FALSE;
  bool reached = false;
  switch (direction) {
    case kStepFirst:
      if (!stepCached(kStepFirst, TRUE, &delivered)) {
        reached = readSet(kStepFirst, kStepFirst) || addedRow(kAddedFirst);
        if (failed()) return 0;
        if (!reached) {
          slice[0] = kSliceNoRecord;
          MarkListEnd(record, tableId, kListEndBack);
        }
      } else {
        reached = delivered && slice[0] == kSlicePresent;
      }
      if (!reached) reached = TakePendingNewRecord(record, tableId);
      break;
    case kStepNext:
      if (atPending) return 0;
      if (stepCached(kStepNext, FALSE, &delivered)) {
        // The cached rows may have met the set's end before rows were added after it.
        reached = delivered || (!atAdded && slice[0] == kSlicePresent && addedRow(kAddedFirst));
      } else if (atAdded) {
        reached = addedRow(kAddedNext);
        if (!reached) MarkListEnd(record, tableId, kListEndBack);
      } else {
        reached = readSet(kStepNext, kStepNext) || addedRow(kAddedFirst);
        if (failed()) return 0;
        if (!reached) MarkListEnd(record, tableId, kListEndBack);
      }
      if (!reached) reached = TakePendingNewRecord(record, tableId);
      break;
    case kStepPrevious: {
      const WORD asked = atPending ? kStepLast : kStepPrevious;
      if (stepCached(asked, FALSE, &delivered)) {
        reached = delivered && slice[0] == kSlicePresent;
        break;
      }
      if (atPending || atAdded) reached = addedRow(atPending ? kAddedLast : kAddedPrevious);
      // Before the first added row stands the set's last record.
      if (!reached) reached = atAdded && !atPending ? readSet(kStepLast, kStepLast) : readSet(asked, asked);
      if (failed()) return 0;
      if (!reached) {
        if (atPending) slice[0] = kSliceNoRecord;
        MarkListEnd(record, tableId, kListEndFront);
      }
      break;
    }
    case kStepLast:
      if (TakePendingNewRecord(record, tableId)) {
        reached = true;
        break;
      }
      if (stepCached(kStepLast, TRUE, &delivered)) {
        reached = delivered && slice[0] == kSlicePresent;
        break;
      }
      reached = addedRow(kAddedLast) || readSet(kStepLast, kStepLast);
      if (failed()) return 0;
      if (!reached) {
        slice[0] = kSliceNoRecord;
        MarkListEnd(record, tableId, kListEndFront);
      }
      break;
    default:
      ReportCallerError("StepMainRecord", direction);
      return 0;
  }
  if (!reached) return 0;
  // A document of one table joins nothing to the record, and keeps no related rows unless some were
  // made before: the sync would find nothing to do.
  if (d->tableCount > 1) InvalidateJoinedSlices(record, tableId);
  const ViewState* now = GetCurrentViewState();
  if (d->tableCount > 1 || (now && now->relatedRows)) SyncRelatedRowLists(record, tableId);
  return 1;
}

int ReloadRecordSlice(BYTE* record, const BYTE* reference, WORD tableId, WORD mode, BOOL markEnd) {
  TableDescriptor* td = DocumentTable(GetCurrentDocumentData(), tableId);
  const BYTE* slice = SliceOf(record, tableId);
  if (!td || !td->openTable || slice[0] != kSlicePresent || !td->workRecord) return 0;
  const std::vector<DWORD> id = AlignedRecordId(slice, td);
  std::vector<BYTE> image(td->recordLength, 0);
  WORD count = 1;
  const SHORT status = CallReadRecord(td->openTable, &count, id.data(), image.data(), 0);
  if (status != kEngineOk || count != 1) {
    td->workRecord[0] = kSliceNoRecord;
    if (status != kEngineOk) ReportNavigationReadFailure(tableId, status);
    return 0;
  }
  td->workRecord[0] = kSlicePresent;
  std::memcpy(td->workRecord + 1, image.data(), td->recordLength - 1u);
  const bool protect = mode != kStepFirst && mode != kStepLast;
  if (protect) AdjustRowUseCount(reference, tableId, 1);
  int result = 0;
  if (EnterBatchRows(image.data(), record, tableId, 1) == 1 &&
      PlaceCachedRow(record, reference, tableId, mode, TRUE)) {
    if (markEnd && !protect) MarkListEnd(record, tableId, mode == kStepFirst ? kListEndFront : kListEndBack);
    MarkCursorRows(record, nullptr, tableId, kMarkRowsSettle);
    result = 1;
  }
  if (protect) AdjustRowUseCount(reference, tableId, -1);
  return result;
}

LONG MoveByRecords(BYTE* record, WORD tableId, LONG count) {
  ViewState* state = GetCurrentViewState();
  if (!state || !record || tableId != state->mainTable || IsFindMode(state)) {
    ReportCallerError("MoveByRecords", tableId);
    return 0;
  }
  const WORD direction = count >= 0 ? kStepNext : kStepPrevious;
  const LONG unit = count >= 0 ? 1 : -1;
  LONG left = count;
  LONG moved = 0;
  auto stepOne = [&]() {
    if (!StepMainRecord(record, tableId, direction)) return false;
    moved += unit;
    left -= unit;
    return true;
  };
  while (left != 0 && ReadRecordPosition(record, tableId) == static_cast<DWORD>(-1))
    if (!stepOne()) break;
  BOOL delivered = TRUE;
  int decided = 1;
  while (left != 0 && SliceOf(record, tableId)[0] == kSlicePresent &&
         (decided = StepCachedRow(record, tableId, direction, FALSE, &delivered)) != 0 && delivered) {
    moved += unit;
    left -= unit;
  }
  if (left != 0 && !decided && SliceOf(record, tableId)[0] == kSlicePresent) {
    const std::vector<BYTE> from = CopyOf(record);
    LONG skip = left;
    if (state->recordSet) {
      if (!ReadRecordSetBatch(record, tableId, direction, direction, &skip, state->recordSet)) skip = 0;
    } else if (ReadIndexBatch(record, tableId, direction, direction, &skip)) {
      // The driver's skip also passed over the hidden and added rows.
      const LONG marked =
          CountMarkedRowsBetween(SliceOf(from.data(), tableId), SliceOf(record, tableId), tableId);
      skip += count >= 0 ? -marked : marked;
    } else {
      skip = 0;
    }
    if (skip != 0) {
      moved += skip;
      left -= skip;
    }
    while (left != 0 && stepOne()) {
    }
  }
  if (moved != 0) SyncRelatedRowLists(record, tableId);
  return moved;
}

namespace {
LastRecordViewProc gLastRecordView = nullptr;
}  // namespace

LastRecordViewProc SetLastRecordView(LastRecordViewProc proc) {
  LastRecordViewProc previous = gLastRecordView;
  gLastRecordView = proc;
  return previous;
}

int GoToLastRecord() {
  ViewState* state = GetCurrentViewState();
  if (!state) return 0;
  if (state->editBuffer && !WriteEditedRecord(nullptr)) return 0;
  if (gLastRecordView) return gLastRecordView();
  if (!state->currentRecord) return 0;
  const WORD table = GetViewRootTable(state);
  std::vector<BYTE> copy = CopyOf(state->currentRecord);
  if (!StepMainRecord(copy.data(), table, kStepLast)) return 1;
  std::memcpy(state->currentRecord, copy.data(), copy.size());
  return 1;
}

int StepBackOneRecord(BYTE* record, WORD tableId) {
  return StepMainRecord(record, tableId, kStepPrevious);
}

void InstallNavigation() {
  SetRowReader(ReadRowFromTable);
  SetStepBackOneRecord(StepBackOneRecord);
}

// Stepping a joined table's slice in nested order: within its parent's records and on across them,
// forward and back, and the reads a view part makes of the records it shows.
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/viewstate.h"
#include "utils/status.h"

namespace {

WORD ViewRoot() {
  return GetViewRootTable(GetCurrentViewState());
}

// Table ids run from 1 to tableCount, so 0, used here for no parent or no from table, is refused.
bool ValidTable(WORD tableId) {
  const DocumentData* d = GetCurrentDocumentData();
  return d && tableId >= 1 && tableId <= d->tableCount;
}

BYTE Status(BYTE* record, WORD tableId) {
  return GetCurrentRecordSlice(record, tableId)[0];
}

// The pending new record counts as a record here, unlike in the tests that ask for kSlicePresent
// alone.
bool HoldsRecord(BYTE* record, WORD tableId) {
  const BYTE s = Status(record, tableId);
  return s == kSlicePresent || s == kSlicePendingNew;
}

std::vector<BYTE> CopyOf(const BYTE* record) {
  // The record's first byte selects its composite size, so the copy spans every slice and position
  // and can later be put back whole.
  return std::vector<BYTE>(record, record + GetCompositeRecordSize(record[0]));
}

// The flags handed to the parent's step: bit 0 only counts for the table right below the from table.
WORD UpwardFlags(WORD flags, WORD parent, WORD fromTableId) {
  return parent == fromTableId ? flags : static_cast<WORD>(flags & ~kJoinedAcceptMissing);
}

// The step back of one table: the main table's previous record, else the previous related record.
int StepBack(BYTE* record, WORD tableId, WORD flags) {
  if (tableId == ViewRoot()) return StepMainRecord(record, tableId, kStepPrevious);
  return ReadJoinedRow(record, tableId, kJoinedPrevious, flags);
}

}  // namespace

int FetchTableRecord(BYTE* record, WORD tableId, WORD flags) {
  ViewState* state = GetCurrentViewState();
  if (!state || !record || !ValidTable(tableId)) {
    ReportCallerError("FetchTableRecord", tableId);
    return 0;
  }
  // Find mode steps over the requests, which are not kept here: nothing follows.
  if (IsFindMode(state)) return 0;
  // The main table has no parent whose related rows could be stepped, so it moves through the set
  // instead.
  if (tableId == ViewRoot()) return StepMainRecord(record, tableId, kStepNext);
  return ReadJoinedRow(record, tableId, kJoinedNext, flags);
}

int FetchJoinedRecord(BYTE* record, WORD fromTableId, WORD tableId, WORD flags) {
  if (!record || !ValidTable(tableId)) {
    ReportCallerError("FetchJoinedRecord", tableId);
    return 0;
  }
  const WORD parent = tableId == ViewRoot() ? WORD{0} : GetJoinParent(ViewRoot(), tableId);
  const WORD upward = UpwardFlags(flags, parent, fromTableId);
  // The accept-missing bit survives only when the parent is the from table. Deeper down an
  // exhausted list has to answer 0, since settling on no record would answer 1 and end the search
  // before the parent could step on.
  int result = FetchTableRecord(record, tableId, upward & kJoinedAcceptMissing);
  // The climb ends at the from table, whose record must not move, or at the main table, whose
  // parent is taken as 0.
  if (result || parent == fromTableId || parent == 0 || tableId == fromTableId) return result;
  // Taken before any parent moves, because a failed search may already have changed several
  // slices.
  const std::vector<BYTE> saved = CopyOf(record);
  while (!result && FetchJoinedRecord(record, fromTableId, parent, upward)) {
    GetCurrentRecordSlice(record, tableId)[0] = kSliceNotRead;
    ReadJoinedSlice(record, tableId);
    result = (flags & kJoinedAcceptNoRecord) || Status(record, tableId) == kSlicePresent;
  }
  if (!result) {
    std::memcpy(record, saved.data(), saved.size());
    // Back under the original parent, the slice settles on no record or the pending new record and
    // answers 1. A further call from there answers 0, so a caller looping until 0 comes to an end.
    if (flags & kJoinedAcceptMissing) result = FetchTableRecord(record, tableId, kJoinedAcceptMissing);
  }
  return result;
}

int FetchPreviousJoinedRecord(BYTE* record, WORD fromTableId, WORD tableId, WORD flags) {
  if (!record || !ValidTable(tableId)) {
    ReportCallerError("FetchPreviousJoinedRecord", tableId);
    return 0;
  }
  const WORD parent = tableId == ViewRoot() ? WORD{0} : GetJoinParent(ViewRoot(), tableId);
  const WORD upward = UpwardFlags(flags, parent, fromTableId);
  int result = StepBack(record, tableId, upward & kJoinedAcceptMissing);
  if (result || parent == fromTableId || parent == 0 || tableId == fromTableId) return result;
  const std::vector<BYTE> saved = CopyOf(record);
  while (!result && FetchPreviousJoinedRecord(record, fromTableId, parent, upward)) {
    GetCurrentRecordSlice(record, tableId)[0] = kSliceNotRead;
    // With kJoinedAcceptNoRecord the parent's own step can stop on a grandparent that has no
    // records. Nothing can be related to a missing parent, so the slice is settled without a read.
    if (Status(record, parent) == kSliceNoRecord)
      GetCurrentRecordSlice(record, tableId)[0] = kSliceNoRecord;
    else
      ReadJoinedRow(record, tableId, kJoinedLast, 0);
    result = (flags & kJoinedAcceptNoRecord) || Status(record, tableId) == kSlicePresent;
  }
  if (!result) {
    std::memcpy(record, saved.data(), saved.size());
    // With this flag kJoinedLast reads no rows: it takes the pending new record if one is edited
    // under this parent, else no record.
    if (flags & kJoinedAcceptMissing)
      result = ReadJoinedRow(record, tableId, kJoinedLast, kJoinedAcceptMissing);
  }
  return result;
}

int ReadRelatedRow(BYTE* record, WORD ancestorId, WORD tableId, WORD flags) {
  if (!record || !ValidTable(tableId)) {
    ReportCallerError("ReadRelatedRow", tableId);
    return 0;
  }
  // Marking everything below the ancestor unread makes ReadJoinedSlice refill the tables between
  // from the ancestor's present record, each on its first related record.
  if (ValidTable(ancestorId)) InvalidateJoinedSlices(record, ancestorId);
  ReadJoinedSlice(record, tableId);
  int found = (flags & kJoinedAcceptNoRecord) || Status(record, tableId) == kSlicePresent;
  const WORD parent = GetJoinParent(ViewRoot(), tableId);
  if (!found && parent && parent != ancestorId) {
    // With kJoinedAcceptMissing the parent may itself settle on no record and answer 1. The table
    // then finds nothing, and the next fetch answers 0, which ends the loop.
    while (!found && FetchJoinedRecord(record, ancestorId, parent, flags)) {
      GetCurrentRecordSlice(record, tableId)[0] = kSliceNotRead;
      ReadJoinedSlice(record, tableId);
      found = Status(record, tableId) == kSlicePresent;
    }
  }
  // The condition is the whole or-expression, so 1 under kJoinedAcceptMissing does not prove a
  // record; the slice's status tells.
  return found || (flags & kJoinedAcceptMissing) ? 1 : 0;
}

int ReadLastRelatedRow(BYTE* record, WORD ancestorId, WORD tableId, WORD flags) {
  if (!record || !ValidTable(tableId)) {
    ReportCallerError("ReadLastRelatedRow", tableId);
    return 0;
  }
  const WORD parent = GetJoinParent(ViewRoot(), tableId);
  // Recursion places the tables between on their last records from the top down, before this table
  // is read under them.
  if (parent && parent != ancestorId)
    ReadLastRelatedRow(record, ancestorId, parent, static_cast<WORD>(flags & ~kJoinedAcceptMissing));
  BYTE* slice = GetCurrentRecordSlice(record, tableId);
  if (parent && HoldsRecord(record, parent)) {
    slice[0] = kSliceNotRead;
    bool found = ReadJoinedRow(record, tableId, kJoinedLast, 0) && HoldsRecord(record, tableId);
    // The last parent may have no related records, so parents step back until one has some,
    // without leaving the ancestor's record.
    while (!found && parent != ancestorId && FetchPreviousJoinedRecord(record, ancestorId, parent, 0)) {
      slice[0] = kSliceNotRead;
      found = HoldsRecord(record, parent) && ReadJoinedRow(record, tableId, kJoinedLast, 0) &&
              HoldsRecord(record, tableId);
    }
    if (!found && (flags & kJoinedAcceptMissing))
      ReadJoinedRow(record, tableId, kJoinedLast, kJoinedAcceptMissing);
    if (slice[0] == kSliceNotRead) slice[0] = kSliceNoRecord;
  } else {
    slice[0] = kSliceNoRecord;
  }
  // The slice may have been settled directly above, without the invalidation a successful
  // ReadJoinedRow does, so the tables below are marked here in either case.
  InvalidateJoinedSlices(record, tableId);
  return 1;
}

int ReadObjectSlice(BYTE* record, const ViewPartSlice* part) {
  if (!record || !part) return 0;
  const WORD root = ViewRoot();
  if (part->repeating) {
    const WORD parent = GetJoinParent(root, part->tableId);
    const WORD start = ApplyPendingSlices(record, parent ? parent : part->tableId);
    ReadRelatedRow(record, start, part->tableId, kJoinedAcceptMissing);
    return 1;
  }
  // A part of the main table that is not the root part shows the slice as it stands, without a
  // read.
  if (part->root || part->tableId != root) return ReadJoinedSlice(record, part->tableId);
  return 1;
}

int ReadOrFetchJoined(BYTE* record, WORD /*unused1*/, WORD /*unused2*/, WORD tableId, WORD again) {
  if (!again) return ReadJoinedSlice(record, tableId);
  // From table 0 lets the climb reach the main table. If main record 1 has rows a and b, record 2
  // none and record 3 row c, the calls give a, b, no record under 2, c, then 0.
  return FetchJoinedRecord(record, 0, tableId, kJoinedAcceptNoRecord);
}

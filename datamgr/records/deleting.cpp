/*
 * Deletes one record of a table, or a record with the records joined below it in cascading tables.
 * The cascade walks the join tree depth first and deletes the starting record last, so a failure
 * in the walk stops it before that record is touched. The walk steps one composite record in
 * place, overwriting its slices as it moves on. All of it works on the current document and view,
 * and a successful delete also updates the cached rows and the record counts.
 */
#include "datamgr/records/deleting.h"

#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/enginestatus.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "utils/errreport.h"
#include "utils/markedrows.h"

namespace {

constexpr WORD kRecordCountPane = 11;
constexpr WORD kTableOpenReadOnly = 0x8000;
constexpr WORD kTableReadOnly = 0x0001;
constexpr DWORD kNoPosition = 0xFFFFFFFF;

// A table refused here is passed over with its whole subtree, because the walk does not descend
// into it.
BOOL CascadeFilter(WORD tableId) {
  return GetRecordServices().IsCascadeDeleteTable(tableId);
}

int DeleteAction(BYTE* record, BYTE*, WORD tableId, WORD, WORD) {
  return DeleteTableRecord(record, tableId);
}

}  // namespace

int DeleteTableRecord(BYTE* record, WORD tableId) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, tableId);
  if (!record || !td) return 0;
  const BYTE* slice = GetRecordSlice(record, d, tableId);
  // Counts as success, so a cascade passes child tables that have no related record.
  if (slice[0] != kSlicePresent) return 1;
  ErrorInfo error{};
  error.document = d;
  error.tableId = tableId;
  error.messageId = IDS_RECORD_DELETE_FAILED;
  error.name = TableNameForMessage(td);
  if (GetRecordServices().CheckRecordNotChangedByOthers(record, tableId, FALSE, &error)) {
    const std::vector<DWORD> id = AlignedRecordId(slice, td);
    const SHORT status = CallDeleteRecord(td->openTable, 1, id.data());
    if (status == 0) {
      // Left alone at 0, which must not go lower, and at -1, which is no count to lower.
      if (td->recordCount != 0 && td->recordCount != -1) --td->recordCount;
      DropCachedRow(record, tableId);
      ViewState* state = GetCurrentViewState();
      if (state && tableId == state->mainTable && state->recordSet && state->recordSet->rowCount)
        --state->recordSet->rowCount;
      return 1;
    }
    CallUnlockRecord(td->openTable);
    error.code = status;
    error.messageId = IDS_RECORD_DELETE_FAILED;
  } else if (error.code == kRecordGone) {
    // Someone else deleted it already.
    DropCachedRow(record, tableId);
    return 1;
  }
  ReportError(&error);
  return 0;
}

int WalkJoinedRecords(BYTE* record, WORD tableId, JoinedTableFilter filter, JoinedRecordAction action,
                      WORD first, WORD second) {
  DocumentData* d = GetCurrentDocumentData();
  const ViewState* state = GetCurrentViewState();
  if (!d || !state || !record || !action) return 0;
  RecordServices& services = GetRecordServices();
  const WORD size = GetCompositeRecordSize(record[0]);
  for (WORD i = 1; i <= d->tableCount; ++i) {
    if (i == tableId || GetJoinParent(state->mainTable, i) != tableId || (filter && !filter(i))) continue;
    if (GetRecordSlice(record, d, i)[0] == kSliceNotRead) ReadJoinedSlice(record, i);
    // With related records A and B, record holds A while next is stepped to B; the action gets (A,
    // B), next is copied over record, the following fetch fails and the action gets (B, null). The
    // fetch comes before the action because a deleted A could no longer serve to find B.
    std::vector<BYTE> next(record, record + size);
    for (;;) {
      if (!WalkJoinedRecords(record, i, filter, action, first, second)) return 0;
      if (!services.FetchTableRecord(next.data(), i, 0)) {
        // The action runs at least once for a table, even when its slice holds no record, so it
        // must cope with that.
        if (!action(record, nullptr, i, first, second)) return 0;
        break;
      }
      if (!action(record, next.data(), i, first, second)) return 0;
      std::copy(next.begin(), next.end(), record);
    }
  }
  return 1;
}

int DeleteRecordCascade(BYTE* record, WORD tableId) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, tableId);
  if (!record || !td) return 0;
  // Checked before the walk, so a refusal leaves the child records undeleted.
  if ((td->openFlags & kTableOpenReadOnly) || (td->tableFlags & kTableReadOnly)) {
    ErrorInfo error{};
    error.code = static_cast<int16_t>(IDS_TABLE_READ_ONLY);
    error.messageId = IDS_TABLE_READ_ONLY;
    error.document = d;
    error.tableId = tableId;
    error.name = TableNameForMessage(td);
    ReportError(&error);
    return 0;
  }
  if (!WalkJoinedRecords(record, tableId, &CascadeFilter, &DeleteAction, 0, 0)) return 0;
  if (!DeleteTableRecord(record, tableId)) return 0;
  GetRecordServices().UpdateStatusPane(kRecordCountPane);
  const ViewState* state = GetCurrentViewState();
  // Asked after the delete: the mark goes only when the main table's record has no position any
  // more.
  if (state && tableId == state->mainTable && ReadRecordPosition(record, tableId) == kNoPosition)
    RemoveRowMark(record, tableId);
  return 1;
}

void RemoveRowMark(const BYTE* record, WORD tableId) {
  DocumentData* d = GetCurrentDocumentData();
  const ViewState* state = GetCurrentViewState();
  TableDescriptor* td = DocumentTable(d, tableId);
  auto* marked = state ? static_cast<MarkedRowSet*>(state->markedRows) : nullptr;
  if (!record || !td || !marked || !marked->root) return;
  // The mark is looked up by the whole slice, status byte included.
  UnmarkRecordRow(marked, GetRecordSlice(const_cast<BYTE*>(record), d, tableId), td->sliceLength);
}

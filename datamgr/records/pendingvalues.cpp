#include "datamgr/records/pendingvalues.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/viewstate.h"

namespace {

// The pending area of table u when it holds a pending record whose slice equals the given one.
BYTE* PendingWithSlice(WORD u, const BYTE* slice, BYTE** bufferSlice) {
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  if (!GetEditBufferSlice(u, bufferSlice, &pending, &flag) || !(*flag & kEditTablePending)) return nullptr;
  return SlicesEqual(*bufferSlice, slice, u) ? pending : nullptr;
}

}  // namespace

BYTE* FindCacheEntry(WORD tableId, BYTE* record) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d || !record || tableId < 1 || tableId > d->tableCount) {
    ReportCallerError("FindCacheEntry", tableId);
    return nullptr;
  }
  BYTE* slice = GetRecordSlice(record, d, tableId);
  if (slice[0] == kSliceNotRead) ReadJoinedSlice(record, tableId);
  const ViewState* state = GetCurrentViewState();
  if (!state || !state->editBuffer) return nullptr;
  BYTE* bufferSlice = nullptr;
  if (BYTE* pending = PendingWithSlice(tableId, slice, &bufferSlice)) {
    // A record with no row (or a new one) matches any such slice: it must be the record pending on the
    // path above the table.
    if (slice[0] == kSliceNoRecord || slice[0] == kSlicePendingNew) {
      const WORD parent = GetJoinParent(state->mainTable, tableId);
      if (parent != 0 && !IsSameRecord(record, GetPendingEditRecord(), parent)) return nullptr;
    }
    return pending;
  }
  const BYTE group = AliasGroup(d->tables[tableId - 1]);
  if (group == 0) return nullptr;
  for (WORD u = group; u <= d->tableCount; ++u) {
    if (u == tableId || AliasGroup(d->tables[u - 1]) != group) continue;
    if (BYTE* pending = PendingWithSlice(u, slice, &bufferSlice)) return pending;
  }
  return nullptr;
}

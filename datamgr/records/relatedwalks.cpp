/*
 * Visits related records depth first by recursing through the join tree, the record's own slices
 * serving as the cursor. With table 2 joined to 1 and 3 to 2, a row of 2 is visited after its rows
 * of 3. A module-wide target table lets a summary limit the descent to the tables leading to it.
 */
#include "datamgr/records/relatedwalks.h"

#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/viewstate.h"

namespace {

WORD g_summaryTarget = 0;

WORD MainTable() {
  return GetViewRootTable(GetCurrentViewState());
}

}  // namespace

int WalkRelatedRecords(BYTE* record, WORD tableId, RelatedTableFilter filter, RelatedRecordVisitor visitor,
                       void* data) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d || !record || !visitor) return 1;
  const WORD main = MainTable();
  const WORD size = GetCompositeRecordSize(record[0]);
  for (WORD i = 1; i <= d->tableCount; ++i) {
    if (i == tableId || GetJoinParent(main, i) != tableId || (filter && !filter(i))) continue;
    ReadJoinedSlice(record, i);
    const BYTE* slice = GetRecordSlice(record, d, i);
    if (!slice || slice[0] != kSlicePresent) continue;
    std::vector<BYTE> next(size);
    for (;;) {
      if (!WalkRelatedRecords(record, i, filter, visitor, data)) return 0;
      // The following record is fetched into a copy before the visit, so the walk can go on from
      // it even if the visitor deletes the current one.
      std::memcpy(next.data(), record, size);
      const bool more = FetchTableRecord(next.data(), i, 0) == 1;
      if (!visitor(record, more ? next.data() : nullptr, i, data)) return 0;
      if (!more) break;
      std::memcpy(record, next.data(), size);
    }
  }
  return 1;
}

void SetJoinSummaryTarget(WORD tableId) {
  g_summaryTarget = tableId;
}

WORD GetJoinSummaryTarget() {
  return g_summaryTarget;
}

int IsOnJoinPathToTarget(WORD tableId) {
  // With no target set, no table passes the filter.
  if (g_summaryTarget == 0) return 0;
  return tableId == g_summaryTarget || IsJoinAncestor(MainTable(), tableId, g_summaryTarget) ? 1 : 0;
}

/*
 * Keeps one set of joined-table row lists tied to one anchor record, both held in the view state.
 * A sync first drops the pair when a reread was asked for or the record has moved off the anchor.
 * It then makes an empty pair if the layout shows parts below its root. Last it copies the
 * record's join path into the anchor, which the next sync compares against.
 */
#include "datamgr/records/relatedrows.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"

namespace {

LayoutPartsBelowRootProc gPartsBelowRoot = nullptr;

bool HasList(RecordSet* set, WORD tableId) {
  const RecordSetEntry* e = GetRecordSetEntry(set, tableId);
  return e && e->recordList;
}

// A table on the path from the table to the root that has no list of its own, whose anchor slice was
// read, now holds another record than the anchor.
bool PathLeftAnchor(ViewState* state, BYTE* record, WORD tableId, WORD root) {
  const DocumentData* d = GetCurrentDocumentData();
  WORD t = tableId;
  // Climbs the join path: with table 3 joined to 2 and 2 to root 1, it checks 3, 2 and 1. The step
  // limit ends a climb that never meets the root.
  for (WORD steps = 0; t && steps <= d->tableCount; ++steps) {
    const BYTE* anchor = GetCurrentRecordSlice(state->relatedAnchor, t);
    if (!HasList(state->relatedRows, t) && anchor[0] != kSliceNotRead &&
        !SlicesEqual(anchor, GetCurrentRecordSlice(record, t), t))
      return true;
    if (t == root) break;
    t = GetJoinParent(root, t);
  }
  return false;
}

void DropRelatedRows(ViewState* state, WORD root) {
  const DocumentData* d = GetCurrentDocumentData();
  for (WORD t = 1; d && t <= d->tableCount; ++t) {
    if (!HasList(state->relatedRows, t)) continue;
    const WORD parent = t == root ? WORD{0} : GetJoinParent(root, t);
    // The release works from the anchor record, so this loop must run before the anchor is freed
    // below. The root has no parent and is passed over.
    if (parent && GetCurrentRecordSlice(state->relatedAnchor, parent)[0] != kSliceNotRead)
      ReleaseChildRows(state->relatedAnchor, t, 1);
  }
  FreeRecordSetCursors(state->relatedRows);
  FreeRecord(state->relatedAnchor);
  state->relatedRows = nullptr;
  state->relatedAnchor = nullptr;
}

}  // namespace

LayoutPartsBelowRootProc SetLayoutPartsBelowRoot(LayoutPartsBelowRootProc proc) {
  LayoutPartsBelowRootProc previous = gPartsBelowRoot;
  gPartsBelowRoot = proc;
  return previous;
}

void SyncRelatedRowLists(BYTE* record, WORD tableId) {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!state || !d) return;
  const WORD root = GetViewRootTable(state);
  const bool known = record && tableId >= 1 && tableId <= d->tableCount;
  if (state->relatedRows && state->relatedAnchor) {
    const bool stale = (state->flagWord & kViewRereadJoinedRows) != 0 ||
                       (known && PathLeftAnchor(state, record, tableId, root));
    if (stale) DropRelatedRows(state, root);
  }
  if (!state->relatedRows && d->tableCount > 1 && gPartsBelowRoot && gPartsBelowRoot()) {
    state->relatedRows = CreateRecordSet(0);
    state->relatedAnchor = state->relatedRows ? AllocRecord(0) : nullptr;
    // Set and anchor exist together or not at all, so a failed anchor takes the set with it.
    if (!state->relatedAnchor) {
      FreeRecordSetCursors(state->relatedRows);
      state->relatedRows = nullptr;
    } else {
      // The stale check skips slices marked not read, so tables off the copied path cannot make
      // the set look outdated.
      for (WORD t = 1; t <= d->tableCount; ++t)
        GetCurrentRecordSlice(state->relatedAnchor, t)[0] = kSliceNotRead;
    }
  }
  if (state->relatedRows && known) {
    WORD t = tableId;
    for (WORD steps = 0; t && steps <= d->tableCount; ++steps) {
      CopyRecordSlice(GetCurrentRecordSlice(state->relatedAnchor, t), GetCurrentRecordSlice(record, t), t);
      std::memcpy(state->relatedAnchor + RecordPositionOffset(t), record + RecordPositionOffset(t), 4);
      if (t == root) break;
      t = GetJoinParent(root, t);
    }
  }
  // Cleared only after the stale check above has used it; clearing it earlier would keep outdated
  // lists.
  state->flagWord &= static_cast<WORD>(~kViewRereadJoinedRows);
}

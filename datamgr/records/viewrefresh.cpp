/*
 * Brings the open tables up to date first and then rebuilds what the current view derives from
 * them: its record set, the main table's count and its find and sort. That order matters because a
 * query table may have been given a new open table on the way. Without a current view state the
 * work ends after the tables.
 */
#include "datamgr/records/viewrefresh.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/finds/applyfind.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/viewstate.h"
#include "utils/currentview.h"

namespace {

constexpr int kOpenOptionsSize = 12;

bool IsQueryTable(const TableDescriptor& t) {
  return t.typeId == static_cast<DWORD>(MAKELONG(kTypeQuery, 0));
}

// The query's statement runs again into a new local table; the old one goes once the new one is there.
void ReopenQuery(TableDescriptor* t) {
  BYTE options[kOpenOptionsSize] = {};
  OpenTableHead* fresh = nullptr;
  // Leaving here keeps t->openTable as it was, so the descriptor still has a usable table after a
  // failed open.
  if (OpenTableThroughDriver(t->typeIndex, 0, GetTableFileName(t), &fresh, options) != 0 || !fresh) return;
  CallCloseTable(t->openTable);
  t->openTable = fresh;
}

}  // namespace

void RefreshViewTables(BOOL reopenQueries) {
  DocumentData* d = GetCurrentDocumentData();
  ViewState* state = GetCurrentViewState();
  if (!d) return;
  const WORD main = state ? GetViewRootTable(state) : 0;
  CurrentViewPaintingHeld painting;
  // Table ids count from 1 and the array from 0: id 3 is d->tables[2].
  for (WORD id = 1; id <= d->tableCount; ++id) {
    TableDescriptor& t = d->tables[id - 1];
    if (!t.openTable || IsPseudoTable(t)) continue;
    ShowFindHourglass(TRUE);
    if (reopenQueries && IsQueryTable(t)) ReopenQuery(&t);
    if (state && id == main && state->markedRows) ResetRowMarks(kRowMarksDiscard);
    for (WORD n = 0; t.fields && n < t.fieldCount; ++n) t.fields[n].options &= ~kOptionCachedState;
    ShowFindHourglass(FALSE);
  }
  if (!state) return;
  // Must follow the loop, since the cursors are to be built on the open tables now in place.
  ResetRecordSet();
  if (TableDescriptor* root = GetTableDescriptor(d, main); root && root->openTable && !IsPseudoTable(*root)) {
    DWORD count = 0;
    // -1 marks the count as unknown, so a failed read does not leave the old number standing.
    root->recordCount = GetTableRecordCount(root->openTable, &count, 0) == 0 ? static_cast<LONG>(count) : -1;
  }
  if (RecordSet* set = state->recordSet) {
    // The request takes the find number and sort keys from the record set itself, so the same
    // selection is made again.
    FindSortRequest again{static_cast<SHORT>(set->storedFind), set->sortKeys, kRequestRefresh, nullptr};
    ApplyFindAndSort(again);
  }
}

#include "winmgr/views/tablecopymode.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/views/recordcommits.h"

int SetTableCopyMode(WORD mode) {
  ViewState* state = GetCurrentViewState();
  if (state == nullptr) return 0;
  if (mode == 0) mode = kTableCopyLive;
  const bool inUse = (state->flagWord & kViewTableCopy) != 0;
  if (mode == kTableCopyLive || ((state->modeWord & kViewModeDesign) != 0 && !inUse)) {
    if (inUse) LeaveTableCopyMode();
    return 1;
  }
  if (mode != kTableCopyLocal || inUse) return 0;
  const DocumentData* d = GetCurrentDocumentData();
  const WORD main = state->mainTable != kViewNoMainTable ? state->mainTable : GetViewRootTable(state);
  if (d == nullptr || main == 0 || main > d->tableCount) return 0;
  OpenTableHead* table = d->tables[main - 1].openTable;
  // A driver without the question (a negative answer) is taken as serving a table that is not local.
  if (table == nullptr || CallIsLocal(table) <= 0) return 0;
  state->flagWord = static_cast<WORD>(state->flagWord | kViewTableCopy | kViewResortSet);
  return 1;
}

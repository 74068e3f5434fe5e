/*
 * Keeps a single pointer to the current view state, which it neither creates nor frees. A caller
 * can switch views for a while by keeping the answer of SetCurrentViewState and installing it
 * again afterwards.
 */
#include "datamgr/records/viewstate.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordset.h"
#include "utils/memory.h"

namespace {
ViewState* gCurrent = nullptr;
}  // namespace

ViewState* GetCurrentViewState() {
  return gCurrent;
}

ViewState* SetCurrentViewState(ViewState* state) {
  ViewState* previous = gCurrent;
  gCurrent = state;
  return previous;
}

WORD GetViewRootTable(const ViewState* state) {
  if (!state) return 0;
  // A mainTable of 0 is answered as it stands; just kViewNoMainTable falls through to the layout's
  // table.
  if (state->mainTable != kViewNoMainTable) return state->mainTable;
  const ViewRecord* view = state->viewRecord;
  return view && view->mainLayout ? view->mainLayout->tableId : WORD{0};
}

void ReleaseEditAnchor() {
  ViewState* state = gCurrent;
  if (!state) return;
  // The anchor may share the saved record, which is still in use through savedRecord and must not
  // be freed here.
  if (state->anchorRecord && state->anchorRecord != state->savedRecord) FreeRecord(state->anchorRecord);
  if (state->anchorFlags) FreeGlobalBlock(state->anchorFlags);
  ResetCalcValueCache();
  state->anchorRecord = nullptr;
  state->anchorFlags = nullptr;
}

// What the status bar's fields show of the active view window: its view, mode, zoom, record number
// and record counts.
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "winmgr/menus/activeview.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"

BOOL ActiveViewStatus(StatusViewInfo* info) {
  ActiveViewScope active;
  const ViewState* state = active.State();
  const ViewRecord* view = active.Record();
  BOOL shown = FALSE;
  if (state) {
    shown = TRUE;
    if (view) lstrcpyn(info->viewName, view->name, sizeof info->viewName);
    info->modeFlags = state->modeWord;
    info->crosstab = view && ViewKindOf(view->kindFlags) == kViewCrosstab;
    info->editing = state->editBuffer != nullptr;
    info->zoomPercent = ZoomPercent(state->scaleWord);
    info->pageNumber = state->designPage;
    info->recordNumber = ComputeShownRecordNumber();
    LONG found = -1;
    LONG total = -1;
    info->hasFoundSet = state->document != nullptr;
    info->countKnown = GetViewRecordCount(&found, FALSE) && GetMainTableRecordCount(&total, FALSE);
    info->foundCount = found > 0 ? static_cast<DWORD>(found) : 0;
    info->totalCount = total > 0 ? static_cast<DWORD>(total) : 0;
  }
  return shown;
}

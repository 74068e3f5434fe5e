/*
 * Walks the shown page's drawing chain to send record-line objects their marker message, while one
 * mode bit in the view state lets creation run once and refreshes run only afterwards.
 */
#include "winmgr/views/recordlineobjects.h"

#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designpage.h"

void TellRecordLineObjects(DWORD flags, bool fromBack) {
  WalkDrawingChain(ShownDesignPage(), fromBack, [flags](WORD index, ViewObjectEntry* entry) {
    if (entry->placement.kind == kPlacementRepeatedBody) {
      SelectObjectPanelOrigin(&entry->placement);
      SendObjectMessage(entry, kObjectTabMarker, flags, index);
    }
    return true;
  });
}

void PrepareRecordLineObjects() {
  ViewState* state = GetCurrentViewState();
  if (!state || (state->modeWord & kViewModeEntryOrder)) return;
  TellRecordLineObjects(kTabMarkerCreate, true);
  // Set after the walk, so a refresh reached while markers are still being created finds the bit
  // clear and sends nothing.
  state->modeWord |= kViewModeEntryOrder;
}

void RefreshRecordLineObjects() {
  const ViewState* state = GetCurrentViewState();
  if (state && (state->modeWord & kViewModeEntryOrder)) TellRecordLineObjects(kTabMarkerHide, true);
}

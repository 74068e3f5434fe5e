#include "datamgr/records/viewstate.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/records/recordcache.h"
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

void ReleaseEditAnchor() {
  ViewState* state = gCurrent;
  if (!state) return;
  if (state->anchorRecord && state->anchorRecord != state->savedRecord) FreeRecord(state->anchorRecord);
  if (state->anchorFlags) FreeGlobalBlock(state->anchorFlags);
  ResetRowStore();
  state->anchorRecord = nullptr;
  state->anchorFlags = nullptr;
}

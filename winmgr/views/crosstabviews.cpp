/*
 * Makes a crosstab view in design mode in the current window, then returns the window to its
 * former mode. InstallCrosstabViewMaker hands MakeCrosstabView to the assistant as a function
 * pointer. The definition is destroyed on every path, so the caller must not use it after the
 * call.
 */
#include "winmgr/views/crosstabviews.h"

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "resource/assistants/crosstabassistant.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"

HANDLE MakeCrosstabView(LPCSTR name, WORD mainTable, CrosstabDefinition* definition) {
  ViewState* state = GetCurrentViewState();
  HWND window = state != nullptr ? state->window : nullptr;
  if (window == nullptr || !CommitViewChanges(2, 0, 0)) {
    DestroyCrosstabDefinition(definition);
    return nullptr;
  }
  // The view is made in design; the window then goes back to the mode it was in.
  const WORD mode = state->modeWord;
  // The browse bit gives way to the design bit; the other bits of the mode word stay.
  state->modeWord = static_cast<WORD>((mode & ~kViewModeBrowse) | kViewModeDesign);
  HANDLE view = CreateAndShowView(window, name, kViewCrosstab, 0, nullptr);
  if (ViewRecord* v = view != nullptr ? LockViewRecord(view) : nullptr) {
    if (v->mainLayout != nullptr) v->mainLayout->tableId = mainTable;
    UnlockViewRecord(view);
  }
  DestroyCrosstabDefinition(definition);
  if (view == nullptr) {
    // SetViewMode is not reached on this path, so the mode word is put back directly, in a state
    // fetched anew after the failed creation.
    if ((state = GetCurrentViewState()) != nullptr) state->modeWord = mode;
    return nullptr;
  }
  SetViewMode(static_cast<WORD>(mode & kViewModeRestoredMask), TRUE);
  InvalidateRect(window, nullptr, TRUE);
  return view;
}

void InstallCrosstabViewMaker() {
  SetCrosstabViewMaker(&MakeCrosstabView);
}

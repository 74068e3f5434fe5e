/*
 * Switches the globals that drawing and editing work on from one window to another, keeping the
 * view state and view record locked while they are current. SetCurrentView releases the old pair
 * before it locks the new one and takes the window's DC, while a grid window replaces just the
 * window and the DCs. TakeReferenceDc then brings the text reference DC and the draw cache into
 * step. EnterOwnViewRecord and RestoreSavedViewContext put another record into the current state
 * for a while and must be paired.
 */
#include "winmgr/views/currentview.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/printerstate.h"
#include "winmgr/views/tablecopymode.h"
#include "winmgr/views/viewstates.h"

HANDLE CurrentViewStateHandle = nullptr;
HANDLE CurrentViewHandle = nullptr;

// With the screen kind and no printer context to start with, ChooseReferenceDc gives the view's
// own DC until both have been set.
WORD PrinterKind = kPrinterKindScreen;
HDC PrinterInfoContext = nullptr;
HDC PrintingDC = nullptr;

namespace {

// The DC text is measured on: the printer's, unless text is measured on the screen or no printer
// context was made.
HDC ChooseReferenceDc() {
  return PrinterKind == kPrinterKindScreen || !PrinterInfoContext ? CurrentViewDC : PrinterInfoContext;
}

void TakeReferenceDc() {
  HDC reference = ChooseReferenceDc();
  if (reference != DrawCacheDC) {
    // The cache's font is still selected into the reference DC the cache was made for: that one
    // gets the system font back, not the new one.
    ClearDrawCache(DrawingDC, DrawCacheDC, CurrentViewDC);
    DrawCacheDC = reference;
  }
  TextReferenceDC = reference;
}

}  // namespace

BOOL IsGridWindow(HWND window) {
  char name[9] = {};
  if (!window || !GetClassName(window, name, sizeof name)) return FALSE;
  return lstrcmpi(name, "tvGrid") == 0 || lstrcmpi(name, kEmbeddedGridClass) == 0 ? TRUE : FALSE;
}

void ReleaseCurrentView() {
  // The unlock needs the handle, so each handle is cleared after its unlock; a second call then
  // finds nothing to unlock.
  if (CurrentViewHandle) UnlockViewRecord(CurrentViewHandle);
  CurrentViewHandle = nullptr;
  SetCurrentViewRecord(nullptr);
  if (CurrentViewStateHandle) UnlockViewState(CurrentViewStateHandle);
  CurrentViewStateHandle = nullptr;
  SetCurrentViewState(nullptr);
  CurrentViewWindow = nullptr;
}

int SetCurrentView(HWND window) {
  if (IsGridWindow(window)) return SetCurrentGridWindow(window);
  // An MDI child is exchanged for its pane before the state is looked up and before the test for
  // an already current window, so child and pane count as the same view.
  if (HWND pane = GetViewPane(window); pane && GetViewChild(window) == window) window = pane;
  HANDLE handle = GetViewStateHandle(window);
  // A window made current before its state was made takes the state up once it has one.
  if (window && window == CurrentViewWindow && handle == CurrentViewStateHandle) return 0;
  ReleaseCurrentView();
  if (!window) return 1;
  if (ViewState* state = LockViewState(handle)) {
    CurrentViewStateHandle = handle;
    SetCurrentViewState(state);
    if (ViewRecord* view = LockViewRecord(state->view)) {
      CurrentViewHandle = state->view;
      state->viewRecord = view;
      SetCurrentViewRecord(view);
      // The object code works on the state's design page.
      SelectViewObjectList(view, state->designPage);
    }
    SetCurrentDocument(state->document);
    TakeViewTables(state);
  }
  CurrentViewWindow = window;
  CurrentViewDC = GetDC(window);
  DrawingDC = CurrentViewDC;
  TakeReferenceDc();
  return 1;
}

int SetCurrentGridWindow(HWND window) {
  if (window && window == CurrentViewWindow) return 0;
  if (CurrentViewWindow) ResetViewDrawCache();
  if (!window) return 1;
  CurrentViewWindow = window;
  CurrentViewDC = GetDC(window);
  DrawingDC = CurrentViewDC;
  TakeReferenceDc();
  return 1;
}

void ResetViewDrawCache() {
  ClearDrawCache(DrawingDC, TextReferenceDC, CurrentViewDC);
}

BOOL ReleaseTextReferenceDc(HDC dc) {
  // Either global may name the DC, so both are tested, and both are cleared below to leave no
  // reference to a context about to be deleted.
  if (!dc || (TextReferenceDC != dc && DrawCacheDC != dc)) return FALSE;
  ClearDrawCache(DrawingDC, DrawCacheDC, CurrentViewDC);
  DrawCacheDC = nullptr;
  TextReferenceDC = nullptr;
  return TRUE;
}

void RetakeTextReferenceDc() {
  TakeReferenceDc();
}

void EnterOwnViewRecord(BOOL check, OwnViewRecord* owner) {
  ViewState* state = GetCurrentViewState();
  if (!owner || (check && (!state || !owner->view))) return;
  // Just the entry that finds the count at 0 saves the context; a nested one would save the
  // owner's record over it. Two entries and two restores count 1, 2, 1, 0, and the last restore
  // puts the context back.
  if (owner->nesting++ > 0) return;
  owner->locked = LockViewRecord(owner->view);
  owner->savedRecord = SetCurrentViewRecord(owner->locked);
  if (!state) return;
  owner->savedMode = state->modeWord;
  owner->savedDisplayFlags = state->displayFlags;
  owner->savedView = state->view;
  state->view = owner->view;
  state->viewRecord = owner->locked;
  state->modeWord = kViewModeBrowse | kViewModePreview;
  CurrentViewHandle = owner->view;
}

void RestoreSavedViewContext(BOOL check, OwnViewRecord* owner) {
  if (!owner || (check && (!owner->view || !owner->savedMode)) || owner->nesting == 0) return;
  if (--owner->nesting > 0) return;
  SetCurrentViewRecord(owner->savedRecord);
  // A saved mode of 0 means the entry had no state to save from, so just the record is put back.
  if (ViewState* state = GetCurrentViewState(); state && owner->savedMode) {
    state->modeWord = owner->savedMode;
    state->displayFlags = owner->savedDisplayFlags;
    state->view = owner->savedView;
    state->viewRecord = owner->savedRecord;
    CurrentViewHandle = owner->savedView;
  }
  UnlockViewRecord(owner->view);
  owner->locked = nullptr;
  // Clearing the mode makes a later checked restore do nothing.
  owner->savedMode = 0;
}

void SetViewRedraw(HWND window, BOOL on) {
  HANDLE handle = GetViewStateHandle(window);
  ViewState* state = LockViewState(handle);
  if (!state) return;
  if (!on) {
    state->displayFlags |= kViewPaintingSuspended;
  } else {
    state->displayFlags &= static_cast<WORD>(~kViewPaintingSuspended);
    if (state->pendingUpdate) {
      auto* missed = static_cast<HRGN>(state->pendingUpdate);
      // The field is cleared before the region is used and deleted, so the state never holds a
      // dead handle. InvalidateRgn does not take the region over, which leaves the deletion to
      // this code.
      state->pendingUpdate = nullptr;
      HWND pane = GetViewPane(window);
      InvalidateRgn(pane ? pane : window, missed, TRUE);
      DeleteObject(missed);
    }
  }
  UnlockViewState(handle);
}

#include "winmgr/views/viewswitching.h"

#include <cstdio>

#include "datamgr/documents/docpasswords.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel.h"
#include "resource/macros/macrorun.h"
#include "utils/dosfile.h"
#include "utils/resource_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewwindow.h"

namespace {

// The document's view n (1-based) in its list, null when there is none.
HANDLE NthView(const DocumentData* d, WORD number) {
  if (!d || !d->views || number == 0) return nullptr;
  WORD n = 0;
  for (const HandleListNode* node = d->views->head; node; node = node->next)
    if (++n == number) return reinterpret_cast<HANDLE>(node->value);
  return nullptr;
}

}  // namespace

int SetViewMode(WORD mode, BOOL force) {
  ViewState* state = GetCurrentViewState();
  if (!state) return 0;
  const WORD kept = static_cast<WORD>(state->modeWord & (kViewModeGrid | kViewModeMacro));
  const WORD wanted = static_cast<WORD>(mode | kept);
  if (state->modeWord == wanted && !force) return 1;
  state->modeWord = wanted;
  if (state->window) InvalidateRect(state->window, nullptr, TRUE);
  RelayoutView();
  RequestMenuUpdate(state->modeWord, state->view);
  SetStatusBarMode();
  return 1;
}

int SwitchView(WORD number, WORD, BOOL) {
  const ViewState* state = GetCurrentViewState();
  HANDLE view = state ? NthView(state->document, number) : nullptr;
  if (!view) return 0;
  SetViewWindowView(state->window, view);
  return 1;
}

void SetViewWindowView(HWND window, HANDLE view, ViewTitle retitle) {
  HANDLE handle = GetViewStateHandle(window);
  ViewState* state = LockViewState(handle);
  if (!state) return;
  const bool current = CurrentViewStateHandle == handle;
  if (current && CurrentViewHandle != view) {
    UnlockViewRecord(CurrentViewHandle);
    CurrentViewHandle = view;
    state->viewRecord = LockViewRecord(view);
    SetCurrentViewRecord(state->viewRecord);
  }
  state->view = view;
  if (!current) state->viewRecord = nullptr;
  HWND child = state->window;
  UnlockViewState(handle);
  if (view && child) RelayoutViewWindow(child);
  if (!view || !child || retitle == ViewTitle::kKeepTitle) return;
  char title[256];
  ComposeViewTitle(child, title, sizeof title);
  SetWindowText(child, title);
  RequestMenuUpdate(0, view);
}

void SelectDesignPage(WORD page) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view || page < 1 || page > view->pageCount) return;
  if (!SelectViewObjectList(view, page)) return;
  state->designPage = page;
  if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
  UpdateStatusPane(kPaneRecordNumber);
}

// Views are not taken out of a document yet: nothing is deleted.
void DeleteCurrentView() {}

// No record of a view is edited yet: there is nothing to commit or to refuse.
int CommitViewChanges(WORD, WORD, WORD) {
  return 1;
}

int CheckDesignAccess(HANDLE view, BOOL ask) {
  // The design of a view is its document's: the document password opens it.
  const ViewRecord* record = LockViewRecord(view);
  DocumentData* d = record && record->document ? record->document : GetCurrentDocumentData();
  UnlockViewRecord(view);
  return d ? CheckDesignAccess(d, ask) : 1;
}

void ComposeViewTitle(HWND window, LPSTR title, int size) {
  title[0] = '\0';
  HANDLE handle = GetViewStateHandle(window);
  const ViewState* state = LockViewState(handle);
  if (!state) return;
  char document[144] = {};
  if (state->document && state->document->path)
    lstrcpyn(document, FindFileNamePart(state->document->path), sizeof document);
  else
    LoadString(ProgramInstance, IDS_UNTITLED, document, sizeof document);
  const ViewRecord* view = LockViewRecord(state->view);
  std::snprintf(title, static_cast<size_t>(size), "%s:%s", document, view ? view->name : "");
  UnlockViewRecord(state->view);
  UnlockViewState(handle);
}

// The properties panel is not built yet: there is none to load or close.
void EnsurePropPanelLoaded() {}
void ClosePropertiesPanel() {}

int RunMacroInActiveView(int index) {
  HWND saved = CurrentViewWindow;
  SetCurrentView(ActiveViewWindow);
  int result = 0;
  DocumentData* d = GetCurrentDocumentData();
  const ViewState* state = GetCurrentViewState();
  // Attached macros do not run while the document's default views are made, nor outside browse.
  const bool runs =
      d && state && !(d->flags & kDocBeingRead) && !(state->modeWord & (kViewModeDesign | kViewModeFind));
  if (runs && (!d->macros || index < 0 || index >= d->macros->Count()))
    result = -2;
  else if (runs)
    result = RunMacroEngine(d, d->macros->At(static_cast<WORD>(index)), state->currentRecord);
  SetCurrentView(saved);
  return result;
}

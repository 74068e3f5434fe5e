/*
 * Puts the current view into find mode on a stored find whose requests the user can edit, either
 * new, copied from an existing find, or the present one with a request added. Both entry points
 * work on the current view and its document, and set the find-mode bit only once the find is
 * ready. The view host callbacks make the given window current around these calls and then restore
 * the earlier one.
 */
#include "winmgr/views/viewfindrequests.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/finds/conditionbuild.h"
#include "datamgr/finds/findrequests.h"
#include "datamgr/finds/storedfindlist.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "resource/views/viewhost.h"
#include "utils/message.h"
#include "utils/submem.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewstatus.h"

namespace {

WORD ColumnsOf(const DocumentData* d) {
  return static_cast<WORD>(d->tableCount + 2);
}

// The request texts of find n grown to hold rows requests (the new ones empty).
bool GrowRequests(DocumentData* d, WORD n, WORD rows) {
  StoredFind& find = d->finds[n - 1];
  const DWORD bytes = DWORD{sizeof(FindRequestColumn)} * ColumnsOf(d) * rows;
  // The size is passed on as a WORD, so a larger product would be cut short. With 3 tables a row
  // has 5 columns, and 4 rows need 20 entries.
  if (bytes > 0xFFF0) return false;
  LPVOID texts = find.requestTexts ? ReallocSubmem(find.requestTexts, static_cast<WORD>(bytes), GMEM_ZEROINIT)
                                   : AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(bytes), d->pool);
  // The find takes the new block and count only after success, so requestCount never promises rows
  // that were not allocated.
  if (!texts) return false;
  find.requestTexts = texts;
  find.requestCount = rows;
  return true;
}

// A new stored find of one empty request, the view's find-mode find.
WORD NewRequestFind(DocumentData* d, ViewState* state) {
  const WORD n = NewStoredFind(d, FALSE);
  if (!n) return 0;
  if (!GrowRequests(d, n, 1)) return 0;
  d->finds[n - 1].useCount = 1;
  state->findNumber = n;
  return n;
}

void EnterFindMode(ViewState* state) {
  state->modeWord |= kViewModeFind;
  RequestMenuUpdate(state->modeWord, state->view);
}

WORD Failed() {
  ShowMemoryMessage(kMemoryMessageFailed);
  return 0;
}

// A null view means the current one stays; saved receives the earlier window for PutBack.
ViewState* MakeCurrent(HWND view, HWND* saved) {
  *saved = CurrentViewWindow;
  if (view) SetCurrentView(view);
  return GetCurrentViewState();
}

void PutBack(HWND saved) {
  if (saved) SetCurrentView(saved);
}

}  // namespace

WORD AddFindRequest() {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!state || !d) return Failed();
  WORD n = 0;
  if (IsFindMode(state)) {
    // Pruning can leave no find, answering 0; a fresh one is then made below.
    n = PruneStoredFind(FALSE);
    if (n && !GrowRequests(d, n, static_cast<WORD>(d->finds[n - 1].requestCount + 1))) return Failed();
  }
  if (!n) n = NewRequestFind(d, state);
  if (!n) return Failed();
  EnterFindMode(state);
  return n;
}

WORD StartFindRequest(WORD source) {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!state || !d) return Failed();
  // Already in find mode, the source is ignored and a request is added instead.
  if (IsFindMode(state)) return AddFindRequest();
  WORD n = 0;
  if (source) {
    // The stored find itself stays unedited, as the requests go into a copy.
    n = CopyStoredFind(d, d, source, FALSE);
    if (n) {
      StoredFind& find = d->finds[n - 1];
      find.useCount = 1;
      // The copy is edited as requests: one row at least.
      if (find.requestCount == 0 && !GrowRequests(d, n, 1)) n = 0;
      if (n) state->findNumber = n;
    }
  } else {
    n = NewRequestFind(d, state);
  }
  if (!n) {
    RequestMenuUpdate(state->modeWord, state->view);
    return Failed();
  }
  EnterFindMode(state);
  return n;
}

void InstallFindRequests() {
  // Starts from the host's present callbacks, so those not replaced here are kept.
  ViewHost host = GetViewHost();
  host.startFind = [](HWND view, WORD storedFind) -> WORD {
    HWND saved = nullptr;
    if (!MakeCurrent(view, &saved)) return 0;
    const WORD n = StartFindRequest(storedFind);
    PutBack(saved);
    return n;
  };
  host.pruneStoredFind = [](HWND view, BOOL check) -> WORD {
    HWND saved = nullptr;
    if (!MakeCurrent(view, &saved)) return 0;
    const WORD n = PruneStoredFind(check);
    PutBack(saved);
    return n;
  };
  SetViewHost(&host);
}

#include "winmgr/views/viewclose.h"

#include <set>
#include <utility>

#include "datamgr/documents/docsave.h"
#include "datamgr/documents/docsave_ids.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/viewwindowhost.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "resource/macros/macrorun.h"
#include "user.h"
#include "utils/dosfile.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/resource_ids.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/growth.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/tablecopymode.h"
#include "winmgr/views/viewframe.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"

namespace {

BOOL g_saveOnClose = FALSE;
BOOL g_discardOnClose = FALSE;
// Windows whose close the frame's query already agreed to: the close that follows does not ask again.
std::set<HWND> g_agreed;

}  // namespace

// The caption of a view window: its document's file name, whichever separators its path has (the
// Save dialog answers in the DOS form).
void ShowDocumentName(HWND window, const DocumentData* d) {
  // A window showing a view is titled by the document and the view.
  if (ViewWindowHasView(window)) {
    char title[256];
    ComposeViewTitle(window, title, sizeof title);
    SetWindowText(window, title);
  } else if (d->path) {
    SetWindowText(window, FindFileNamePart(d->path));
  }
}

int SaveDocument(HWND window) {
  DocumentData* d = GetViewWindowDocument(window);
  if (!window || !d) return 0;
  SetCurrentView(window);
  SetCurrentDocument(d);
  if (ViewWindowHost* host = GetViewWindowHost(); host && !host->DesignMayChange(window)) return 0;
  const int saved = SaveDocumentData(d);
  ShowDocumentName(window, d);
  return saved;
}

BOOL QueryCloseView(HWND window) {
  if (!QueryCloseViewWindow(window)) return FALSE;
  return TRUE;
}

namespace {

// Input waits in the queue while the close waits for painting to resume.
bool IsInputMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK) || message == WM_NCHITTEST;
}

bool PaintingSuspended(HWND window) {
  HANDLE handle = GetViewStateHandle(window);
  const ViewState* state = LockViewState(handle);
  const bool suspended = state && (state->displayFlags & kViewPaintingSuspended);
  UnlockViewState(handle);
  return suspended;
}

// Dispatches the first waiting message that is not input; FALSE when none waits (or the loop ends).
bool PumpOneMessage() {
  MSG msg;
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) return false;
  if (msg.message == WM_QUIT) return false;
  // The first message that is not input, looked for past the input in front of it.
  for (const auto& [first, last] :
       {std::pair<UINT, UINT>{0, WM_KEYFIRST - 1}, std::pair<UINT, UINT>{WM_KEYLAST + 1, WM_MOUSEFIRST - 1},
        std::pair<UINT, UINT>{WM_MOUSELAST + 1, 0xFFFF}}) {
    if (PeekMessage(&msg, nullptr, first, last, PM_NOREMOVE) && !IsInputMessage(msg.message) &&
        msg.message != WM_QUIT) {
      PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      return true;
    }
  }
  return false;
}

void PumpUntilPaintingResumes(HWND window) {
  while (PaintingSuspended(window) && PumpOneMessage()) {
  }
}

}  // namespace

BOOL QueryCloseViewWindow(HWND window) {
  HWND child = GetViewChild(window);
  if (!child || !GetViewStateHandle(child) || !IsWindowVisible(child)) return FALSE;
  PumpUntilPaintingResumes(child);
  SetCurrentView(child);
  if (!CommitViewChanges(1, 1, 0)) return FALSE;
  const ViewState* state = GetCurrentViewState();
  const DocumentData* d = state ? state->document : nullptr;
  if (!d || !d->modified || (d->flags & kDocEmbedded) || g_discardOnClose) return TRUE;
  const int answer = g_saveOnClose
                         ? kAnswerYes
                         : ShowMessage(IDS_ASK_SAVE_DOCUMENT, kMessageYesNoCancel | kMessageIconQuestion,
                                       d->path ? d->path : "");
  if (answer == kAnswerYes) return SaveDocument(child) ? TRUE : FALSE;
  return answer == kAnswerNo ? TRUE : FALSE;
}

namespace {

// Another view state shows the same document.
bool DocumentShownElsewhere(HANDLE own, const DocumentData* d) {
  for (HANDLE handle : ListedViewStates()) {
    if (handle == own) continue;
    const ViewState* state = LockViewState(handle);
    const bool same = state && state->document == d;
    UnlockViewState(handle);
    if (same) return true;
  }
  return false;
}

// The record data the view state holds: its record set with its cursors and caches, the related
// rows and the edit anchor.
void ReleaseViewData(ViewState* state) {
  FreeRecordSet();
  if (state->recordSet) FreeRecordSetCursors(state->recordSet);
  state->recordSet = nullptr;
  if (state->relatedRows) FreeRecordSetCursors(state->relatedRows);
  state->relatedRows = nullptr;
  ReleaseEditAnchor();
  // A copy of the main table is the view's own: it goes with the view.
  LeaveViewTableCopy(state);
}

// Another MDI child than the window is left under the client.
bool OtherViewWindowLeft(HWND window) {
  bool other = false;
  ForEachViewWindow([&](HWND child) {
    other = child != window && IsWindow(child);
    return !other;
  });
  return other;
}

}  // namespace

int CloseViewWindow(HWND window) {
  HWND child = GetViewChild(window);
  if (HANDLE handle = GetViewStateHandle(window)) {
    SetCurrentView(child);
    ViewState* state = GetCurrentViewState();
    if (state && state->view && !CommitViewChanges(2, 0, 0)) return 0;
    if (state) {
      DocumentData* d = state->document;
      const bool last = d && !DocumentShownElsewhere(handle, d);
      ReleaseViewData(state);
      // The page table, its rows and its spill file go with the window, and so does its growth table.
      FreePageStore(state);
      FreeGrowthTable();
      if (last) {
        // No window is registered as an OLE 1 client document: there is none to release.
        state->oleClientDocument = 0;
        state->view = nullptr;
        state->viewRecord = nullptr;
        ClearMacroQueue(d);
        ReleaseCurrentView();
        if (GetCurrentDocumentData() == d) SetCurrentDocument(nullptr);
        FreeDocumentData(d, TRUE);
        if ((state = LockViewState(handle)) != nullptr) {
          state->document = nullptr;
          UnlockViewState(handle);
        }
      }
      if (child == ActiveViewWindow) ActiveViewWindow = nullptr;
    }
    ReleaseCurrentView();
    if (GetViewStateHandle(window)) {
      SetCurrentView(child);
      FreeViewState(handle);
    }
  }
  // The pane's turn follows the child's: the bars and caption were seen to then.
  if (child != window) return 1;
  if (OtherViewWindowLeft(child)) {
    RequestMenuUpdate(0, nullptr);
  } else {
    ActivateViewWindow(nullptr, 0, 1);
    if (GetViewFrameServices().noDocumentMenu) GetViewFrameServices().noDocumentMenu();
    char title[64] = {};
    if (MainFrameWindow && LoadString(ProgramInstance, IDS_PRODUCT_TITLE, title, sizeof title) > 0)
      SetWindowText(MainFrameWindow, title);
  }
  ResetViewDrawCache();
  const bool frameClosing =
      MainFrameWindow && PropertyAtoms && GetProp(MainFrameWindow, PropertyAtomName(kClosingAtom));
  if (!frameClosing && !OtherViewWindowLeft(child) && MainFrameWindow)
    PostMessage(MainFrameWindow, WM_COMMAND, IDM_STARTUP_DIALOG, 0);
  return 1;
}

BOOL QueryEndView(HWND window) {
  if (!QueryCloseView(window)) return FALSE;
  g_agreed.insert(window);
  return TRUE;
}

BOOL QueryCloseViewOnce(HWND window) {
  if (g_agreed.erase(window)) return TRUE;
  return QueryCloseView(window);
}

void ForgetViewQuery(HWND window) {
  g_agreed.erase(window);
}

void SetSaveOnClose(BOOL on) {
  g_saveOnClose = on;
}

void SetDiscardOnClose(BOOL on) {
  g_discardOnClose = on;
}

/*
 * Gives the document side its way to make, fill, activate and discard view windows, and hooks the
 * view services into the rest of the program. The install routine registers the window class and
 * the state list first, then hands over a host object and a table of callbacks. An opened document
 * goes through window, state block, view binding and activation; a failed read ends in discarding
 * instead. The methods find a window's document and view through its state block, and several
 * change the program-wide current view as they go.
 */
#include "winmgr/views/viewwindowhost.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/documents/viewwindowhost.h"
#include "kernel.h"
#include "resource/finds/findbar.h"
#include "resource/finds/findspecialcommand.h"
#include "resource/finds/sortcommand.h"
#include "resource/views/viewhost.h"
#include "user.h"
#include "utils/settings.h"
#include "winmgr/objects/viewpanetarget.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/preferences_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/buttonconversion.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/labellayoutpage.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/namedstylehost.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/panelsummaries.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/runningsummaries.h"
#include "winmgr/views/selectionproperties.h"
#include "winmgr/views/summarydialog.h"
#include "winmgr/views/viewclose.h"
#include "winmgr/views/viewfindrequests.h"
#include "winmgr/views/viewpropertieshost.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwndproc.h"

// The find bar carries its own constant for this command, so a renumbering on one side alone stops
// the build here.
static_assert(kFindMoreCommand == IDM_FIND, "the find bar's Find More is the frame's Find command");

namespace {

class FrameViewWindowHost : public ViewWindowHost {
 public:
  // Makes an MDI child only if one is asked for and the MDI client exists, otherwise a hidden
  // window. The leading :: reaches the free function, which this method's own name would hide. The
  // view stays null until BindView supplies it.
  HWND CreateViewWindow(BOOL mdiChild, DocumentData* document) override {
    HWND window = ::CreateViewWindow(mdiChild && MDIClientWindow ? TRUE : FALSE);
    if (!window) return nullptr;
    // The state belongs to the window, so it comes second; a window left without one is discarded
    // rather than returned half made.
    HANDLE state = CreateViewState(window);
    if (!state) {
      Discard(window);
      return nullptr;
    }
    InitViewState(window, document, nullptr, state);
    SetCurrentView(window);
    return window;
  }
  void BindView(HWND window, HANDLE view) override {
    // The reader made the document current as it read it.
    HANDLE handle = GetViewStateHandle(window);
    if (ViewState* state = LockViewState(handle)) {
      state->document = GetCurrentDocumentData();
      UnlockViewState(handle);
    }
    SetViewWindowView(window, view);
    SetCurrentView(window);
  }
  HANDLE MakeDefaultView(HWND window, WORD kind) override { return ::MakeDefaultView(window, kind); }
  void DocumentOpened(HWND window) override {
    // A named file shows its name from the start; one made in memory stays "Untitled".
    if (const DocumentData* d = GetViewWindowDocument(window)) ShowDocumentName(window, d);
    // Posted rather than sent, so the command is handled from the message queue and not in the
    // middle of opening the document.
    if (ReadIniInt(IDS_KEY_SHOW_FIELD_LIST, 0) && MainFrameWindow)
      PostMessage(MainFrameWindow, WM_COMMAND, IDM_ADD_FIELD, 0);
  }
  void ActivateView(HWND window) override {
    // A hidden view window is no child of the MDI client, so the direct call below is what
    // activates it.
    if (MDIClientWindow && GetParent(window) == MDIClientWindow)
      SendMessage(MDIClientWindow, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    ActivateViewWindow(window, 1, 1);
  }
  void DiscardViewWindow(HWND window) override {
    // The reader has freed the document of a failed read already.
    HANDLE handle = GetViewStateHandle(window);
    // Destroying the window closes its view from this same state, so the stale pointers must be
    // cleared before Discard.
    if (ViewState* state = LockViewState(handle)) {
      state->document = nullptr;
      state->view = nullptr;
      UnlockViewState(handle);
    }
    Discard(window);
  }
  void RunDocumentMacro(HWND window, LPCSTR name) override {
    // The name is looked up in this window's document but the index is run in the active view, so
    // the window should be activated first.
    const int index = FindMacroByName(GetViewWindowDocument(window), name);
    if (index >= 0) RunMacroInActiveView(index);
  }
  BOOL DesignMayChange(HWND window) override {
    // The view handle is copied out and the state unlocked before the access check, so no lock is
    // held while that runs.
    HANDLE handle = GetViewStateHandle(window);
    const ViewState* state = LockViewState(handle);
    HANDLE view = state ? state->view : nullptr;
    UnlockViewState(handle);
    return CheckDesignAccess(view, kDesignAccessAsk) != 0;
  }
  HWND FindWindowOfSameFile(LPCSTR fileName) override { return FindViewWindowOfSameFile(fileName); }

 private:
  static void Discard(HWND window) {
    // The current window may be the pane, so its MDI child is what gets compared. The view is
    // released before the window it refers to goes away.
    if (CurrentViewWindow && GetViewChild(CurrentViewWindow) == window) ReleaseCurrentView();
    // An MDI child has to be destroyed through its client, which keeps track of the active child
    // and the window list.
    if (MDIClientWindow && GetParent(window) == MDIClientWindow)
      SendMessage(MDIClientWindow, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    else
      DestroyWindow(window);
  }
};

// The install routine passes on this object's address, so it has static lifetime.
FrameViewWindowHost g_host;

ViewState* StateOf(HWND view) {
  HANDLE handle = GetViewStateHandle(view);
  ViewState* state = LockViewState(handle);
  // Blocks stay where they are while they live: the address outlasts the lock.
  UnlockViewState(handle);
  return state;
}

void ViewNameOf(HWND view, LPSTR name, int size) {
  // A null view stands for the active one. With no view to name the buffer holds an empty string,
  // and a long name is cut: size 8 keeps seven characters and the terminator.
  if (size <= 0) return;
  name[0] = '\0';
  const ViewState* state = StateOf(view ? view : ActiveViewWindow);
  if (!state || !state->view) return;
  if (const ViewRecord* record = LockViewRecord(state->view)) {
    lstrcpyn(name, record->name, size);
    UnlockViewRecord(state->view);
  }
}

BOOL CurrentDocumentHasView(LPCSTR name) {
  const DocumentData* d = GetCurrentDocumentData();
  if (!d || !d->views || !name) return FALSE;
  for (const HandleListNode* node = d->views->head; node; node = node->next) {
    auto* view = reinterpret_cast<HANDLE>(node->value);
    const ViewRecord* record = LockViewRecord(view);
    // Case counts in this comparison: "Sales" does not match "sales". The result is kept in a flag
    // so that the record is unlocked before the early return.
    const bool same = record && lstrcmp(record->name, name) == 0;
    UnlockViewRecord(view);
    if (same) return TRUE;
  }
  return FALSE;
}

}  // namespace

BOOL InstallViewWindowHost(HINSTANCE instance) {
  // Failure here returns before any host or service is installed.
  if (!RegisterViewWindowClass(instance) || !CreateViewStateList()) return FALSE;
  SetViewWindowHost(&g_host);
  InstallViewStateServices();
  InstallPanelServices();
  InstallObjectPropertyHost();
  InstallViewPropertyHost();
  InstallCheckBoxPropertyHost();
  // What objects mark for repainting: the current pane with its twips DC and the view it shows. A
  // grid window is drawn in its own units and marks nothing of the view's.
  SetViewPaneTargetSource([] {
    const ViewState* state = GetCurrentViewState();
    if (!CurrentViewWindow || IsGridWindow(CurrentViewWindow) || !state)
      return ViewPaneTarget{nullptr, nullptr, nullptr};
    return ViewPaneTarget{CurrentViewWindow, CurrentViewDC, state->viewRecord};
  });
  InstallRelayout();
  InstallPageRows();
  InstallRunningSummaries();
  InstallPanelSummaries();
  InstallLabelSheets();
  InstallLabelOptionsDialog();
  InstallNamedStyleHost();
  ViewHost views;
  views.viewState = &StateOf;
  views.relayoutView = [](HWND view) {
    // The child's windows are placed first, so the view is laid out again with its pane already at
    // its new size.
    LayoutViewWindow(GetViewChild(view));
    RelayoutViewWindow(view);
  };
  views.viewPane = [](HWND view) {
    HWND pane = GetViewPane(view);
    return pane ? pane : view;
  };
  views.repaintCurrentView = [] {
    if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
  };
  views.currentView = [] { return ActiveViewWindow; };
  views.viewName = &ViewNameOf;
  views.viewExists = &CurrentDocumentHasView;
  views.showModeBars = [](HWND view) {
    // The status bar and menu update work from the current view, so this one is made current just
    // for them.
    HWND saved = CurrentViewWindow;
    SetCurrentView(view);
    SetStatusBarMode();
    RequestMenuUpdate(0, nullptr);
    SetCurrentView(saved);
  };
  views.switchToNamedView = [](LPCSTR name) { SwitchToNamedView(name); };
  SetViewHost(&views);
  InstallSummaryPanels();
  InstallRecordCommits();
  InstallFindRequests();
  return TRUE;
}

DocumentData* GetViewWindowDocument(HWND window) {
  // The window searches pass in arbitrary children of the frame, so a window without a state must
  // give null.
  const ViewState* state = window ? StateOf(window) : nullptr;
  return state ? state->document : nullptr;
}

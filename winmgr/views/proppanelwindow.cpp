/*
 * Connects the view windows to a separately loaded panel component. A single link record holds the
 * module, the client number, the open handle and the state, and the steps build on one another:
 * opening registers first and registering loads first, while shutting down closes, unregisters and
 * then frees. The active window's selection is read into a snapshot and compared with the tracked
 * one, and a difference or a forced call leads to a refresh. Changes made through the panel come
 * back through a table of host callbacks, which mark the design changed or lay the view out again.
 */
#include "winmgr/views/proppanelwindow.h"

#include <string>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/propselection.h"
#include "shell.h"
#include "user.h"
#include "utils/components.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/helpsplash.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/selectionproperties.h"
#include "winmgr/views/viewpalette.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwindow.h"

namespace {

// The quick colours of the panel's colour wells: colour-map indexes, -2 "no colour".
constexpr SHORT kQuickColours[kPanelQuickColours] = {-2, 15,  129, 174, 132, 118, 172, 239,
                                                     95, 168, 186, 50,  68,  70,  124, 159};
// The object message flags of a query and of the handles redrawn after a change.
constexpr DWORD kQueryForm = 0x4000;
constexpr DWORD kHandlesRedraw = 256;
// The argument that ends a chart's in-place activation.
constexpr LPARAM kEndInPlace = 0;
// The lParam values of the Style & Properties command.
constexpr LPARAM kUserCommand = 0;
constexpr LPARAM kRefreshValues = -1;

// A client number of -1 stands for no registration; a failed RegisterPropPanel and
// ShutPropPanelLink both put it back.
bool Registered() {
  return GetPropPanelLink().client != -1;
}

// The answer in the query is dropped. RefreshPropPanel calls this for its effect on the link,
// whose state it reads again afterwards.
void AskPageSetKey() {
  PropQuery query{kPropPageSetKey, 0, kQueryNotApplicable, nullptr, kPageSetNoPanel};
  GetSelectionProperty(0, &query);
}

// The selection of the active view window as the panel follows it.
PropPanelSelection CurrentSelection() {
  PropPanelSelection now;
  now.viewWindow = ActiveViewWindow;
  if (!ActiveViewWindow) return now;
  // Read through the window's own handles: the current view and its DC stay as the design code
  // left them (a press in progress keeps its panel origin).
  HANDLE handle = GetViewStateHandle(ActiveViewWindow);
  ViewState* state = LockViewState(handle);
  UnlockViewState(handle);
  ViewRecord* view = state ? LockViewRecord(state->view) : nullptr;
  if (state) UnlockViewRecord(state->view);
  if (!state || !view) return now;
  now.viewState = state;
  now.viewMode = state->modeWord;
  now.viewRecord = view;
  now.kind = kPropSelView;
  // Page numbers count from 1, so page 3 is pages[2]; 0 or a number past pageCount leaves the page
  // null.
  ViewObjectTable* page = view->pages && view->currentPage >= 1 && view->currentPage <= view->pageCount
                              ? &view->pages[view->currentPage - 1]
                              : nullptr;
  WORD count = 0;
  WORD first = 0;
  // The walk is not cut short at the first selected object, because the count decides between one
  // object and several.
  WalkDrawingChain(page, false, [&](WORD index, ViewObjectEntry* entry) {
    if (entry->selected) {
      if (!count) first = index;
      ++count;
    }
    return true;
  });
  if (count > 1) {
    // With several objects selected, index carries their number and not an object's index, so
    // going from 2 to 3 objects counts as a change in Differs.
    now.kind = kPropSelSeveral;
    now.index = count;
  } else if (count == 1) {
    ViewObjectEntry* entry = &page->entries[first - 1];
    now.index = first;
    if (SendObjectMessage(entry, kObjectGetKind, 0, 0) == kObjectKindGroup) {
      now.kind = kPropSelGroup;
    } else {
      now.kind = kPropSelObject;
      // The selection inside a grid is part of the snapshot, so moving it within the same object
      // is noticed although the index stays the same.
      now.subPart = static_cast<LONG>(SendObjectMessage(entry, kObjectGridSelection, kQueryForm, 0));
    }
  } else if (view->currentPanel) {
    // A current panel counts only when no object is selected, and text being edited only when
    // there is no panel either. With none of these the kind stays the view itself.
    now.kind = kPropSelPanel;
    now.index = view->currentPanel;
  } else if (state->currentObject && state->editWindow) {
    now.kind = kPropSelText;
    now.index = state->currentObject;
  }
  return now;
}

// State and record are compared as addresses, so a changed value inside the same object is no
// difference; a caller that wants a refresh then passes force.
bool Differs(const PropPanelSelection& a, const PropPanelSelection& b) {
  return a.viewWindow != b.viewWindow || a.viewState != b.viewState || a.viewMode != b.viewMode ||
         a.viewRecord != b.viewRecord || a.kind != b.kind || a.index != b.index || a.subPart != b.subPart;
}

HWND MainFrame() {
  return MainFrameWindow;
}

BOOL DesignAccess(HWND viewWindow) {
  ViewState* state = LockViewState(GetViewStateHandle(viewWindow));
  HANDLE view = state ? state->view : nullptr;
  UnlockViewState(GetViewStateHandle(viewWindow));
  return view && CheckDesignAccess(view, 0) ? TRUE : FALSE;
}

// After a change to one object, a group or several objects: the object's handles are drawn again
// where it now is, the design marked changed and the status bar redrawn.
void ObjectChanged() {
  const PropPanelSelection& selection = TrackedPropSelection();
  // For several objects index is a count and would name an unrelated entry, so handles are redrawn
  // for a single object or group only.
  if (selection.index && (selection.kind == kPropSelObject || selection.kind == kPropSelGroup)) {
    if (ViewObjectEntry* entry = ShownDesignEntry(selection.index)) {
      SelectObjectPanelOrigin(&entry->placement);
      CallObjectInViewDC(entry, kObjectSelectionHandles, 0, 0);
      CallObjectInViewDC(entry, kObjectInvalidate, kHandlesRedraw, 0);
      CallObjectInViewDC(entry, kObjectSelectionHandles, 0, 0);
    }
  }
  MarkDesignChanged();
  RedrawStatusPanes();
}

void PanelChanged() {
  MarkDesignChanged();
  RedrawStatusPanes();
}

// A view property changed: the view is laid out again.
void ViewChanged(int result) {
  ApplyViewPropertyChange(result);
}

void HelpContents() {
  ShowHelp(HELP_INDEX, 0);
}

HPALETTE MakePalette() {
  return LoadColorPalette(ProgramInstance);
}

ColourTable* MakeColourTable() {
  return LoadColourTableFrom(ProgramInstance);
}

BOOL Register() {
  return RegisterPropPanel();
}

// Copies at most size - 1 characters and a terminating null: with size 8, "Rectangle" arrives as
// "Rectang". On FALSE the name buffer is left untouched.
BOOL DescribeObject(ViewObjectEntry* object, LPSTR name, int size) {
  const std::string text = DescribeViewObject(object);
  if (text.empty() || size <= 0) return FALSE;
  lstrcpyn(name, text.c_str(), size);
  return TRUE;
}

void Close() {
  ClosePropertiesPanel();
}

}  // namespace

BOOL EnsurePropPanelLoaded() {
  PropPanelLink& link = GetPropPanelLink();
  if (IsLoadedModule(link.library)) return TRUE;
  link.callback = HandlePropPanelQuery;
  link.library = LoadComponentLibrary(kComponentPropTile);
  if (IsLoadedModule(link.library)) return TRUE;
  // Takes the callback and the library back out of the link, so that a later call starts over.
  ShutPropPanelLink();
  return FALSE;
}

BOOL RegisterPropPanel() {
  if (!EnsurePropPanelLoaded()) return FALSE;
  PropPanelLink& link = GetPropPanelLink();
  // An existing registration is kept, so the colours below are sent once for each registration.
  if (link.client != -1) return TRUE;
  PanelRegistration registration{MainFrameWindow, link.callback, {}};
  link.client = SendPropPanelCommand(kPanelRegister, reinterpret_cast<LPARAM>(&registration));
  if (link.client == -1 || !IsLoadedModule(link.library)) {
    link.client = -1;
    return FALSE;
  }
  InitPropPanelData();
  const PropPanelData* data = GetPropPanelData();
  // The palette comes from the panel data, which is why InitPropPanelData runs first; without data
  // the component gets a null palette.
  PanelColourSetup colours{data ? data->palette : nullptr, {}, kQuickColours, kPanelColourFlags};
  SendPropPanelCommand(kPanelColourSetup, reinterpret_cast<LPARAM>(&colours));
  return TRUE;
}

BOOL OpenPropPanelLink() {
  const BOOL registered = RegisterPropPanel();
  PropPanelLink& link = GetPropPanelLink();
  // State and handle are reset before anything can fail, so a failed registration or open leaves
  // the link closed.
  link.state = kPanelClosed;
  link.openHandle = 0;
  if (!registered) return FALSE;
  link.openHandle = SendPropPanelCommand(kPanelOpen, 0);
  if (link.openHandle) link.state = kPanelOpenState;
  return link.openHandle ? TRUE : FALSE;
}

void ClosePropertiesPanel() {
  PropPanelLink& link = GetPropPanelLink();
  // Only an open panel is sent the close command; for a suspended one the link is merely reset.
  if (Registered() && link.openHandle && link.state > 0) SendPropPanelCommand(kPanelClose, 0);
  link.openHandle = 0;
  link.state = kPanelClosed;
}

void ShutPropPanelLink() {
  ClosePropertiesPanel();
  PropPanelLink& link = GetPropPanelLink();
  // Closing and unregistering are carried out by the component, so both must come before its
  // library is freed.
  if (Registered()) SendPropPanelCommand(kPanelUnregister, 0);
  FreeComponentLibrary(link.library);
  link.library = nullptr;
  link.callback = nullptr;
  link.client = -1;
  link.state = kPanelClosed;
}

void RefreshPropPanel() {
  PropPanelLink& link = GetPropPanelLink();
  bool refreshed = false;
  // A suspended panel takes two rounds: the first reopens it, the second finds it open, refreshes
  // it and leaves the loop.
  while (link.state != kPanelClosed && Registered()) {
    if (link.state > 0) {
      link.state = kPanelOpenState;
      SendPropPanelCommand(kPanelRefresh, 0);
      refreshed = true;
      break;
    }
    // Set to open on trial: the query can suspend the panel again, and the state read after it
    // tells which case holds.
    link.state = kPanelOpenState;
    AskPageSetKey();
    // Still the chart: it stays active and the panel suspended.
    if (link.state <= 0) break;
    // The suspended index belongs to the view that was current then; in another view it would
    // reach an unrelated object.
    if (link.suspendedView && link.suspendedView == CurrentViewRecord())
      SendObjectMessage(ShownDesignEntry(link.suspendedIndex), kObjectClick, 0, kEndInPlace);
    link.suspendedIndex = 0;
    link.suspendedView = nullptr;
    if (!OpenPropPanelLink()) break;
  }
  if (!refreshed) AskPageSetKey();
}

void UpdatePropPanelSelection(BOOL force, BOOL keepUndo) {
  const PropPanelSelection now = CurrentSelection();
  PropPanelSelection& tracked = TrackedPropSelection();
  const bool changed = Differs(now, tracked);
  if (changed) {
    // Replaced before the refresh, because callbacks such as ObjectChanged take the object they
    // work on from the tracked selection.
    tracked = now;
    const bool objects = now.kind == kPropSelSeveral || now.kind == kPropSelObject ||
                         now.kind == kPropSelGroup || now.kind == kPropSelPanel;
    // The copy lets Undo take back what the panel changes; with the panel closed nothing can, and the
    // copy would only put the undo record of the last design step out of reach.
    if (objects && !keepUndo && GetPropPanelLink().state != kPanelClosed)
      SetUndo(SerializeViewObjectsForClipboard(0, FALSE), 0);
  }
  if (changed || force) RefreshPropPanel();
}

void SyncPropertiesPanel(BOOL force) {
  UpdatePropPanelSelection(force, FALSE);
}

LRESULT RunPropertiesPanelCommand(LPARAM lParam) {
  const ViewState* state = ActiveViewWindow ? LockViewState(GetViewStateHandle(ActiveViewWindow)) : nullptr;
  const WORD mode = state ? state->modeWord : 0;
  HANDLE view = state ? state->view : nullptr;
  if (state) UnlockViewState(GetViewStateHandle(ActiveViewWindow));
  if (lParam == kUserCommand) {
    // Only the user's command in design or grid mode asks for access; when it is refused the panel
    // closes and the status bar mode is not set.
    if ((mode & (kViewModeDesign | kViewModeGrid)) && view && !CheckDesignAccess(view, kDesignAccessAsk)) {
      ClosePropertiesPanel();
      return 0;
    }
    // Read before OpenPropPanelLink, which sets the state itself; afterwards a newly opened panel
    // could not be told from one already open.
    const bool wasClosed = GetPropPanelLink().state == kPanelClosed;
    // Newly open, the panel follows the selection afresh: what it changes first can then be undone.
    if (OpenPropPanelLink() && wasClosed) TrackedPropSelection() = PropPanelSelection{};
  }
  if (lParam == kRefreshValues) {
    RefreshPropPanel();
  } else {
    // The user's command comes here too after opening, with force, so that an already open panel
    // is refreshed even for an unchanged selection.
    SyncPropertiesPanel(TRUE);
  }
  SetStatusBarMode();
  return 0;
}

void InstallPropPanelHost() {
  PropPanelHost host;
  host.mainFrame = MainFrame;
  host.registerPanel = Register;
  host.closePanel = Close;
  host.updateSelection = UpdatePropPanelSelection;
  host.designAccess = DesignAccess;
  host.objectChanged = ObjectChanged;
  host.panelChanged = PanelChanged;
  host.viewChanged = ViewChanged;
  host.textChanged = RedrawStatusPanes;
  host.showHelpContents = HelpContents;
  host.describeObject = DescribeObject;
  host.makePalette = MakePalette;
  host.makeColourTable = MakeColourTable;
  host.freeColourTable = FreeColourTable;
  SetPropPanelHost(&host);
  InstallPropPanelFrontEnds();
}

void ReleasePropertiesPanel() {
  // The component was handed the palette out of the panel data, so it is unloaded before that data
  // is freed.
  ShutPropPanelLink();
  FreePropPanelData();
}

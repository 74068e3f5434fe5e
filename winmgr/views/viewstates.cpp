/*
 * Creates, finds and frees the state blocks of view windows, each reachable in two ways: through a
 * property on its window and through ViewStateList. CreateViewState fills a block with defaults,
 * lists it and then attaches it to the window; InitViewState supplies the document and view
 * afterwards. Lookups start from a window and follow its properties, while walks copy the list
 * first and recheck each handle. A state may be touched only between LockViewState and
 * UnlockViewState. InstallViewStateServices hands the data side a document walk and an object
 * answering for the current view.
 */
#include "winmgr/views/viewstates.h"

#include <new>

#include "classlib/except.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/viewstatewalk.h"
#include "kernel.h"
#include "utils/currentview.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "winmgr/grids/grid.h"
#include "winmgr/program/preferences_ids.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/panelscroll.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordselection.h"

RHandleList* ViewStateList = nullptr;

namespace {

// The buffer holds 15 characters and the terminator, and GetClassName cuts longer names, so
// compare only with names shorter than that; "FFchild" fits. Case is ignored.
bool HasClass(HWND window, LPCSTR name) {
  char cls[16] = {};
  return window && GetClassName(window, cls, sizeof cls) && lstrcmpi(cls, name) == 0;
}

// The display flags a new state takes from the settings.
WORD InitialDisplayFlags() {
  WORD flags = 0;
  if (ReadIniInt(IDS_KEY_SHOW_DESIGN_RULER, 0)) flags |= kViewShowRulers;
  // The test is inverted because the flag suppresses data: a setting of 0 sets it, any other value
  // leaves it clear.
  if (ReadIniInt(IDS_KEY_SHOW_DATA_IN_DESIGN, 1) == 0) flags |= kViewNoDataInDesign;
  if (ReadIniInt(IDS_KEY_GRID_ENABLED, 0)) flags |= kViewSnapToGrid;
  if (ReadIniInt(IDS_KEY_SHOW_VIEW_TABS, 1)) flags |= kViewShowTabs;
  if (ReadIniInt(IDS_KEY_SHOW_SUB_BAR, 1)) flags |= kViewShowFindBar;
  if (ReadIniInt(IDS_KEY_SHOW_DESIGN_GRID, 0)) flags |= kViewShowDesignGrid;
  return flags;
}

// The data side asks for the states of a document: each listed state is visited locked.
void WalkViewStates(const DocumentData* document, ViewStateVisitor visit, void* context) {
  for (HANDLE handle : ListedViewStates()) {
    // An earlier visit may have freed this state, and the copied handle must not be locked then.
    if (!StillListed(handle)) continue;
    ViewState* state = LockViewState(handle);
    if (!state) continue;
    // A state with no document of its own counts as showing the current one, so it is visited when
    // that is the document asked for.
    const DocumentData* shown = state->document ? state->document : GetCurrentDocumentData();
    if (shown == document) visit(state, context);
    UnlockViewState(handle);
  }
}

// Each call looks up the current state afresh, so nothing here goes stale when the view changes.
// With no current state the questions answer FALSE and SetBusyCancel does nothing.
class WindowViewAccess : public CurrentViewAccess {
 public:
  BOOL HasView() override { return GetCurrentViewState() != nullptr; }
  BOOL IsPaintingSuspended() override {
    const ViewState* state = GetCurrentViewState();
    return state && (state->displayFlags & kViewPaintingSuspended) ? TRUE : FALSE;
  }
  void SetRedraw(BOOL redraw) override { SetViewRedraw(CurrentViewWindow, redraw); }
  void SetBusyCancel(WORD value) override {
    if (ViewState* state = GetCurrentViewState()) state->busyCancel = value;
  }
  BOOL IsInDesignMode() override {
    const ViewState* state = GetCurrentViewState();
    return state && (state->modeWord & kViewModeDesign) ? TRUE : FALSE;
  }
};

WindowViewAccess g_access;

}  // namespace

BOOL CreateViewStateList() {
  if (!ViewStateList) ViewStateList = NewHandleList(10);
  return ViewStateList != nullptr;
}

// Clearing the pointer makes StillListed answer FALSE and lets CreateViewState build a new list.
void DestroyViewStateList() {
  DestroyHandleList(ViewStateList);
  ViewStateList = nullptr;
}

HANDLE CreateViewState(HWND window) {
  if (!ViewStateList && !CreateViewStateList()) return nullptr;
  // Zero-filling matters: document, view and currentRecord stay null until set, and
  // ViewWindowHasView and FreeViewState test for that.
  HANDLE handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewState));
  ViewState* state = LockViewState(handle);
  // Null covers both a failed allocation and a failed lock; only the second leaves a block to
  // free.
  if (!state) {
    if (handle) GlobalFree(handle);
    return nullptr;
  }
  state->window = window;
  state->scaleWord = kViewScaleFull;
  state->scrollPosition.page = 1;
  state->modeWord = kViewModeBrowse;
  state->designPage = 1;
  state->gridSpacingX = kDefaultGridSpacing;
  state->gridSpacingY = kDefaultGridSpacing;
  state->verticalPageCount = kDefaultVerticalPages;
  state->labelCopies = 1;
  state->displayFlags = InitialDisplayFlags();
  state->mainTable = kViewNoMainTable;
  UnlockViewState(handle);
  try {
    AddToHandleList(ViewStateList, ToListHandle(handle));
  } catch (CException* e) {
    // The property is not set yet, so freeing the block here leaves no window naming it.
    e->Delete();
    GlobalFree(handle);
    return nullptr;
  }
  if (window) SetProp(window, kViewStateProperty, handle);
  return handle;
}

// Only the block's fields change; the window property and the list stay as CreateViewState left
// them.
void InitViewState(HWND window, DocumentData* document, HANDLE view, HANDLE handle) {
  ViewState* state = LockViewState(handle);
  if (!state) return;
  state->document = document;
  state->window = window;
  state->view = view;
  UnlockViewState(handle);
}

void FreeViewState(HANDLE handle) {
  ViewState* state = LockViewState(handle);
  if (!state) return;
  if (state->currentRecord) FreeRecord(state->currentRecord);
  state->currentRecord = nullptr;
  FreeViewGridRecord(state);
  ClearStateUndo(state);
  FreeRecordSelection(state);
  DestroyPanelScrollBars(state);
  // Copied out while locked, since the state pointer must not be used after the unlock.
  HWND window = state->window;
  UnlockViewState(handle);
  ReleaseCurrentView();
  if (ViewStateList) HandleListRemoveValue(ViewStateList, ToListHandle(handle));
  // The property goes only if it still names this state; one that names another state is kept.
  if (window && GetProp(window, kViewStateProperty) == handle) RemoveProp(window, kViewStateProperty);
  GlobalFree(handle);
}

HANDLE GetViewStateHandle(HWND window) {
  if (!window) return nullptr;
  // The window's own property wins; otherwise one step through the child property leads from a
  // pane to its MDI child's state.
  if (HANDLE state = GetProp(window, kViewStateProperty)) return state;
  auto* child = static_cast<HWND>(GetProp(window, kViewChildProperty));
  return child ? GetProp(child, kViewStateProperty) : nullptr;
}

HWND GetViewChild(HWND window) {
  if (auto* child = static_cast<HWND>(window ? GetProp(window, kViewChildProperty) : nullptr)) return child;
  return window;
}

HWND GetViewPane(HWND child) {
  child = GetViewChild(child);
  // The class check keeps an unrelated window that happens to have a control 666 from being taken
  // for a view.
  if (!child || !HasClass(child, kViewWindowClass)) return nullptr;
  return GetDlgItem(child, kViewPaneId);
}

BOOL ViewWindowHasView(HWND window) {
  HANDLE handle = GetViewStateHandle(window);
  const ViewState* state = LockViewState(handle);
  if (!state) return FALSE;
  const BOOL has = state->document && state->view ? TRUE : FALSE;
  UnlockViewState(handle);
  return has;
}

HANDLE NextViewStateHandle(RHandleList* list) {
  return list ? reinterpret_cast<HANDLE>(NextListHandle(list)) : nullptr;
}

std::vector<HANDLE> ListedViewStates() {
  std::vector<HANDLE> states;
  if (!ViewStateList) return states;
  for (const HandleListNode* node = ViewStateList->head; node; node = node->next)
    states.push_back(reinterpret_cast<HANDLE>(node->value));
  return states;
}

BOOL StillListed(HANDLE state) {
  return ViewStateList && FindHandleListValue(ToListHandle(state), nullptr, ViewStateList) ? TRUE : FALSE;
}

void InstallViewStateServices() {
  SetViewStateWalker(&WalkViewStates);
  // The object is static, so the pointer handed over stays valid while the program runs.
  SetCurrentViewAccess(&g_access);
}

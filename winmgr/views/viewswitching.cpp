#include "winmgr/views/viewswitching.h"

#include "winmgr/grids/gridhost.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docpasswords.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel.h"
#include "resource/finds/findbar.h"
#include "resource/macros/macrorun.h"
#include "utils/dosfile.h"
#include "utils/measures.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/fieldpicker.h"
#include "winmgr/views/gridcommands.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/gridspecs.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/recordselection.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewdatamode.h"
#include "winmgr/views/viewframe.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewtabbar.h"
#include "winmgr/views/viewunits.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwndproc.h"

namespace {

// A page in design is laid out this far below the page's bottom from the next.
constexpr LONG kDesignPageGap = 4800;

// Queues the view's switch macro (to or away, a macro number + 1) for the document.
void QueueSwitchMacro(DocumentData* d, HANDLE view, WORD ViewRecord::*macro) {
  const ViewRecord* v = LockViewRecord(view);
  const WORD number = v && v->document == d ? v->*macro : WORD{0};
  UnlockViewRecord(view);
  if (number) QueueMacro(d, static_cast<WORD>(number - 1));
}

// The switch of a state between design and the other modes once it is allowed: the mode left is
// ended (design's entry order, selection and undo; browse's data entry), the new mode word set (a
// worksheet or crosstab keeps grid mode), design shows data unless told not to and starts at the top
// page's design pitch, a mode outside design and preview leaves the paged layout, and the window,
// menus, icon bars and status bar follow.
void ChangeMode(ViewState* state, WORD mode, bool toDesign, bool wasDesign, BOOL force) {
  const RecordPoint savedScroll = state->scrollPosition;
  const bool wasPreview = (state->modeWord & kViewModePreview) != 0;
  const bool toPreview = (mode & kViewModePreview) != 0;
  const bool leavesPages = wasPreview && (state->displayFlags & kViewLaidOut) && state->window;
  if (wasDesign) {
    if (!(toDesign && force)) DeselectAllObjects();
  } else {
    CommitRecord(1, kCommitAbandonFind);
  }
  const ViewRecord* view = CurrentViewRecord();
  const bool gridView = view && (view->kindFlags & kViewWorksheet);
  const WORD kept = static_cast<WORD>(state->modeWord & kViewModeMacro);
  state->modeWord = static_cast<WORD>(mode | kept | (gridView && !toDesign ? kViewModeGrid : 0));
  if (toDesign) {
    if (ViewRecord* v = CurrentViewRecord()) v->pagePitch.cy = v->pageRect.bottom + kDesignPageGap;
    if (!(state->displayFlags & kViewNoDataInDesign)) state->modeWord |= kViewModeBrowse;
    state->modeWord &= static_cast<WORD>(~kViewModePreview);
  } else if (leavesPages) {
    // The preview toggle takes the laid-out pages away, with their scale and remembered record; a
    // summary-only report keeps them, and so stays previewed.
    SetPagedLayout(state->window, 0);
    if (state->displayFlags & kViewFixedCopy) state->modeWord |= kViewModePreview;
  } else if (!toPreview) {
    // Design keeps the pages of a preview it came from without the preview bit; a mode outside the
    // preview must not keep them, or the next Preview would take them away instead of showing them.
    state->displayFlags &= static_cast<WORD>(~kViewFixedCopy);
    LeaveTableCopyMode();
  }
  if (!toDesign && toPreview) state->scaleWord = GetScaleTableEntry(kPagedZoomStep);
  // The records are laid out again for a mode that shows them; a grid view lays out its grid.
  const bool laidOut = (state->modeWord & kViewModeBrowse) && !gridView;
  if (laidOut) RelayoutView();
  // Design that shows the data shows it on its pages: from plain browse the paged layout is entered
  // at 100 %, as a preview left for design keeps the pages it had.
  const bool enteredPages = toDesign && laidOut && !(state->displayFlags & kViewFixedCopy) && state->window;
  if (enteredPages) {
    SetPagedLayout(state->window, kPagedKeepFullScale);
    if ((state = GetCurrentViewState()) == nullptr) return;
    state->modeWord &= static_cast<WORD>(~kViewModePreview);
  }
  // A grid view outside design takes grid mode again: its window, which a preview before a design
  // may have hidden, fills the pane once more. The pages a preview leaves are the paged layout's.
  if (gridView && !toDesign && !leavesPages && state->window)
    SendMessage(state->window, WM_COMMAND, kGridModeCommand, 1);
  // Design starts at the top left (where laying out put the view), unless it shows the pages laid
  // out already: then it stays where the pane was.
  if (toDesign) {
    const bool keepPlace = !force && laidOut && !enteredPages && (state->displayFlags & kViewFixedCopy);
    if (keepPlace || !laidOut) {
      state->scrollPosition = keepPlace ? savedScroll : RecordPoint{1, 0, 0, 0};
      UpdateViewOrigin();
    }
  }
  if (state->window) {
    // The rulers show in design only: the pane moves aside for them or takes their room back.
    LayoutViewWindow(state->window);
    InvalidateRect(state->window, nullptr, TRUE);
    SetTabBoxDesignStyle(state->window, toDesign ? TRUE : FALSE);
  }
  RequestMenuUpdate(state->modeWord, state->view);
  if (const auto select = GetViewFrameServices().selectIconBars) select(state->modeWord);
  SetStatusBarMode();
  // The field picker goes with design and the grid views.
  if (auto* picker = static_cast<RFieldPickerDlg*>(state->fieldPicker))
    picker->SetShown(toDesign || gridView ? TRUE : FALSE);
}

}  // namespace

int SetViewMode(WORD mode, BOOL force) {
  ViewState* state = GetCurrentViewState();
  if (!state) return 0;
  HWND remembered = CurrentViewWindow;
  const bool toDesign = (mode & kViewModeDesign) != 0;
  const bool wasDesign = (state->modeWord & kViewModeDesign) != 0;
  int result = 1;
  // Changes among browse, find and preview belong to the find and preview code: without force only a
  // switch into or out of design changes the mode.
  if (toDesign != wasDesign || force) {
    if (!force && toDesign &&
        (!CheckDesignAccess(state->view, kDesignAccessAsk) || !CommitRecord(1, kCommitAbandonFind))) {
      if (const auto select = GetViewFrameServices().selectIconBars) select(state->modeWord);
      result = 0;
    } else {
      ChangeMode(state, mode, toDesign, wasDesign, force);
    }
  }
  if (remembered) SetCurrentView(remembered);
  if (MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
  return result;
}

namespace {

// The find bar shown for the mode: in find mode while the view shows its bar, hidden otherwise.
void ShowFindBarForMode(const ViewState* state) {
  HWND bar = state->window ? GetFindBar(state->window) : nullptr;
  if (!bar) return;
  const bool wanted = (state->displayFlags & kViewShowFindBar) && IsFindMode(state);
  if (wanted != (IsWindowVisible(bar) != FALSE)) ShowFindBar(state->window, wanted ? TRUE : FALSE);
}

// A copy of the current record a switch keeps, with the record number shown, freed with it.
struct KeptRecord {
  std::vector<BYTE> record;
  DWORD number = 0;
};

}  // namespace

HANDLE NthView(const DocumentData* d, WORD number) {
  if (!d || !d->views || number == 0) return nullptr;
  WORD n = 0;
  for (const HandleListNode* node = d->views->head; node; node = node->next)
    if (++n == number) return reinterpret_cast<HANDLE>(node->value);
  return nullptr;
}

int SwitchView(WORD position, HANDLE view, BOOL keepRecord) {
  ViewState* state = GetCurrentViewState();
  if (!state) return 0;
  const ViewRecord* shownRecord = LockViewRecord(state->view);
  const bool fromGrid = shownRecord && (shownRecord->kindFlags & kViewWorksheet);
  UnlockViewRecord(state->view);
  // In browse the record shown goes along to the new view when asked, with its number.
  KeptRecord kept;
  const bool browse = (state->modeWord & kViewModeBrowse) && !(state->modeWord & kViewModeDesign);
  if (keepRecord && browse && state->currentRecord) {
    kept.record.assign(state->currentRecord, state->currentRecord + GetCompositeRecordSize(0));
    kept.number = ComputeShownRecordNumber();
  }
  // A view is left only once its record and pending changes are committed.
  if (!CommitViewChanges(2, 0, 0)) return 0;
  // The commit may have written the record: the copy is the record as saved.
  if (!kept.record.empty() && state->currentRecord)
    std::memcpy(kept.record.data(), state->currentRecord, kept.record.size());
  DocumentData* d = state->document;
  HANDLE target = view ? view : NthView(d, position);
  HWND window = state->window;
  if (!target || !window) return 1;
  HANDLE shown = state->view;
  const bool changed = target != shown;
  // The view left queues its switch-away macro before the new one shows; a grid leaves grid mode.
  if (changed) QueueSwitchMacro(d, shown, &ViewRecord::switchAwayMacro);
  if (changed && fromGrid && (state->modeWord & kViewModeGrid)) {
    SendMessage(window, WM_COMMAND, kGridModeCommand, 0);
    if ((state = GetCurrentViewState()) != nullptr) {
      state->modeWord &= static_cast<WORD>(~kViewModeGrid);
      // A crosstab's fixed copy of the data stays with it: the next view shows the live data.
      if ((state->modeWord & kViewModePreview) == 0) LeaveViewDataMode();
    }
  }
  SetViewWindowView(window, target);
  SetCurrentView(window);
  InvalidateRect(window, nullptr, TRUE);
  state = GetCurrentViewState();
  const ViewRecord* record = CurrentViewRecord();
  if (state && record) {
    const bool columns = record->mainLayout && (record->mainLayout->layoutFlags & kLayoutColumns);
    state->displayFlags = static_cast<WORD>(columns ? state->displayFlags | kViewColumnArrangement
                                                    : state->displayFlags & ~kViewColumnArrangement);
    state->flagWord &= static_cast<WORD>(~kViewKeepSort);
    const bool toGrid = (record->kindFlags & kViewWorksheet) != 0;
    if (toGrid) state->modeWord |= kViewModeGrid;
    // A plain worksheet without a grid of its own is drawn by one over its document's fields.
    if (ViewRecord* worksheet = CurrentViewRecord();
        worksheet && !worksheet->gridObject && (worksheet->kindFlags & kViewCrosstab) == kViewWorksheet)
      worksheet->gridObject = ConstructWorksheetGrid(GetViewPane(window), nullptr, 0);
    if (toGrid && !(state->modeWord & kViewModeDesign)) SendMessage(window, WM_COMMAND, kGridModeCommand, 1);
    ShowFindBarForMode(state);
    // A form shown in browse goes to the record kept, showing its number.
    if (!kept.record.empty() && !toGrid && (record->kindFlags & kViewForm) &&
        !(state->modeWord & kViewModeDesign) && GoToRecord(kept.record.data(), FALSE))
      SetShownRecordNumber(kept.number);
    // From a worksheet to a form in design, the form is in design too.
    if ((state->modeWord & kViewModeDesign) && fromGrid && !toGrid) SetViewMode(kViewModeDesign, TRUE);
  }
  ActivateViewWindow(window, 0, 1);
  if (changed) QueueSwitchMacro(d, target, &ViewRecord::switchToMacro);
  return 1;
}

int SwitchToNamedView(LPCSTR name) {
  const ViewState* state = GetCurrentViewState();
  const DocumentData* d = state ? state->document : nullptr;
  HANDLE found = nullptr;
  // The name as it is written; of views sharing it the last is taken.
  for (const HandleListNode* node = d && d->views ? d->views->head : nullptr; node; node = node->next) {
    auto view = reinterpret_cast<HANDLE>(node->value);
    const ViewRecord* v = LockViewRecord(view);
    if (v && name && std::strcmp(v->name, name) == 0) found = view;
    UnlockViewRecord(view);
  }
  return found ? SwitchView(0, found, FALSE) : 1;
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
  RefreshViewTabs(child);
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

int DeleteCurrentView() {
  const ViewState* state = GetCurrentViewState();
  DocumentData* d = state ? state->document : nullptr;
  HANDLE view = state ? state->view : nullptr;
  if (!d || !d->views || d->views->count < 2 || !view) return 0;
  // The window goes to the document's first other view before this one leaves the list, so that a
  // refused switch leaves it shown, listed and whole.
  HANDLE next = reinterpret_cast<HANDLE>(d->views->head->value);
  if (next == view) next = reinterpret_cast<HANDLE>(d->views->head->next->value);
  if (!SwitchView(0, next, FALSE) || GetCurrentViewState()->view != next) return 0;
  if (!RemoveViewFromDocument(d, view)) return 0;
  FreeViewRecord(view);
  return 1;
}

void SetSnapToGrid(ViewState* state, BOOL toggle) {
  const ViewRecord* v = LockViewRecord(state->view);
  // An inch, or a centimetre.
  LONG spacing = (v && (v->designGridWord & kDesignGridInches)) ? kViewUnitsPerInch
                                                                : MulDivRound(kViewUnitsPerInch, 50, 127);
  const WORD divisions = v ? static_cast<WORD>(v->designGridWord & kDesignGridDivisions) : WORD{0};
  UnlockViewRecord(state->view);
  if (divisions) spacing /= divisions;
  const bool on = (state->displayFlags & kViewSnapToGrid) != 0;
  if (toggle && on) {
    state->gridSpacingX = state->gridSpacingY = 1;
    state->displayFlags &= static_cast<WORD>(~kViewSnapToGrid);
  } else if (toggle || on) {
    state->gridSpacingX = state->gridSpacingY = spacing;
    state->displayFlags |= kViewSnapToGrid;
  }
  RequestMenuUpdate(state->modeWord, state->view);
}

// No record of a view is edited yet: there is nothing to commit or to refuse.
int EndDataEntry() {
  ClearRecordSelection(FALSE);
  return CommitRecord(1, kCommitAbandonFind);
}

// A worksheet's pending row is committed through its grid; the other views' records are not
// committed here yet.
int CommitViewChanges(WORD kind, WORD redisplay, WORD how) {
  const ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  Grid* grid = view != nullptr ? view->gridObject : nullptr;
  if (kind != 1 || state == nullptr || grid == nullptr || (state->modeWord & kViewModeGrid) == 0) return 1;
  const int committed = CommitGridRecord(redisplay, how, grid);
  if (committed) ResetGridState(0, grid);
  return committed;
}

int CheckDesignAccess(HANDLE view, WORD flags) {
  // The design of a view is its document's: the document password opens it.
  const ViewRecord* record = LockViewRecord(view);
  DocumentData* d = record && record->document ? record->document : GetCurrentDocumentData();
  UnlockViewRecord(view);
  if (!d) return 1;
  // A transfer file is changed only through a new document made from it (Save As).
  if (!(flags & kDesignAccessIgnoreTransfer) && (d->flags & kDocTransferFile) && !(d->flags & kDocEmbedded)) {
    if (flags & kDesignAccessAsk) ShowMessage(IDS_ERR_TRANSFER_FILE_DESIGN, kMessageOk | kMessageIconHand);
    return 0;
  }
  return CheckDesignAccess(d, (flags & kDesignAccessAsk) ? TRUE : FALSE);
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
  // A document embedded in another program's document is named alone.
  const ViewRecord* view = LockViewRecord(state->view);
  if (state->document && (state->document->flags & kDocEmbedded))
    lstrcpyn(title, document, size);
  else
    std::snprintf(title, static_cast<size_t>(size), "%s:%s", document, view ? view->name : "");
  UnlockViewRecord(state->view);
  UnlockViewState(handle);
}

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

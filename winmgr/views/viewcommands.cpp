// The commands a view window answers itself: deleting the view, the mode switches, the design pages,
// zoom, the field picker, the New View assistants, the object messages of the test and automation
// commands, and the switches between the document's views.
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "resource/assistants/viewassistant.h"
#include "resource/finds/findbar.h"
#include "resource/finds/findspecialcommand.h"
#include "resource/finds/sortcommand.h"
#include "resource/macros/macrorun.h"
#include "resource/styles/dialogcatalogue_styles.h"
#include "utils/measures.h"
#include "utils/message.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/fieldpicker.h"
#include "winmgr/views/labelassistant.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewcommands_ids.h"
#include "winmgr/views/viewcopies.h"
#include "winmgr/views/viewscroll.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewunits.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwndproc.h"

namespace {

// The record of command 4529: the object (counted down along the drawing chain), its message, the
// message's two values and the answer.
struct ObjectMessageRequest {
  // Counts from 1 at the page's drawHead, so 3 names the third object along the chain, wherever
  // its entry lies in the table.
  WORD number;
  WORD message;
  DWORD flags;
  DWORD parameter;
  // Written only when the object is found; otherwise it keeps what the sender put there.
  DWORD result;
};

// Null unless the current view has a page table and currentPage lies in 1 to pageCount. Page
// numbers start at 1, so page 1 is pages[0].
ViewObjectTable* CurrentPage() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return nullptr;
  return &view->pages[view->currentPage - 1];
}

LRESULT CountPageObjects() {
  const ViewObjectTable* page = CurrentPage();
  LRESULT count = 0;
  // Links are entry numbers counted from 1, with 0 ending the chain, hence the i - 1 on each step.
  // A link beyond count also ends the walk, so no entry outside the table is read.
  for (WORD i = page ? page->drawHead : WORD{0}; i && i <= page->count; i = page->entries[i - 1].next)
    ++count;
  return count;
}

// Returns 1 when the object was found and sent the message, else 0; the object's own answer
// travels back in request->result, so an object answering 0 can be told from a missing one.
LRESULT SendToPageObject(ObjectMessageRequest* request) {
  ViewObjectTable* page = CurrentPage();
  if (!request || !page) return 0;
  WORD remaining = request->number;
  for (WORD i = page->drawHead; i && i <= page->count; i = page->entries[i - 1].next) {
    // With number 3 the count goes 2, 1, 0 and stops at the third object. A number of 0 wraps to
    // 65535 on the first step and so matches nothing.
    if (--remaining != 0) continue;
    request->result = static_cast<DWORD>(
        SendObjectMessage(&page->entries[i - 1], request->message, request->flags, request->parameter));
    return 1;
  }
  return 0;
}

// Asks before deleting, and anything but Yes leaves the view and the document's modified flag
// alone. The selection is dropped before the question, so it is gone even when the answer is No.
void DeleteView(HWND child) {
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !state->document) return;
  DeselectAllObjects();
  // Looks for the view's name in the view steps of the document's macros, so the user gets a
  // different question when a macro refers to the view about to go.
  const bool switchedTo = ScanMacroReferences(state->document->macros, kScanViewSteps, view->name) != 0;
  const int answer = ShowMessage(switchedTo ? IDS_DELETE_SWITCHED_VIEW : IDS_DELETE_VIEW,
                                 kMessageYesNo | kMessageIconQuestion);
  if (answer != kAnswerYes) return;
  state->document->modified = 1;
  DeleteCurrentView();
  InvalidateRect(child, nullptr, TRUE);
}

// The bars follow a new scale: the visible area in view units changed with it.
void FollowScale() {
  UpdateViewScrollBars(TRUE);
  SetScrollThumbs();
}

void Zoom(bool in) {
  ViewState* state = GetCurrentViewState();
  // In browse mode the record is committed first, and a refused commit leaves the scale as it was.
  // Design mode skips this.
  if (state && (state->modeWord & kViewModeBrowse) && !(state->modeWord & kViewModeDesign) &&
      !CommitRecord(1, 0))
    return;
  // The commit check used the view that was current on entry, but the scale belongs to the active
  // view window, so the state has to be fetched again after the switch.
  SetCurrentView(ActiveViewWindow);
  state = GetCurrentViewState();
  if (!state) return;
  const WORD old = state->scaleWord;
  // Zooming in stops at the table's first entry and zooming out at its last; returning here also
  // spares the scroll and redraw work.
  if ((in && old == ViewZoomTable[0]) || (!in && old == ViewZoomTable[kZoomSteps - 1])) return;
  state->scaleWord = in ? ZoomInStep(old) : ZoomOutStep(old);
  // The scroll point is converted from the old scale to the new one before it is applied, so old
  // must be read before scaleWord is overwritten.
  RescaleScrollPoint(&state->scrollPosition.x, &state->scrollPosition.y, old, state->scaleWord,
                     state->scrollRanges[1], state->scrollRanges[3]);
  ApplyScrollPosition();
  FollowScale();
}

void ActualSize() {
  SetCurrentView(ActiveViewWindow);
  if (ViewState* state = GetCurrentViewState()) {
    state->scaleWord = kViewScaleFull;
    ApplyScrollPosition();
    FollowScale();
  }
}

void ToggleFieldPicker(LPARAM lParam) {
  const ViewState* state = GetCurrentViewState();
  if (!state) return;
  // A shown picker, or any picker when asked to, goes; otherwise one is made or shown.
  const bool destroy = state->fieldPicker && (IsFieldPickerShown(state->fieldPicker) || lParam != 0);
  // With lParam 0 a hidden picker is shown again; with any other lParam it is destroyed even while
  // hidden. Without a picker, one is made whatever lParam says.
  MakeOrDestroyFieldPicker(destroy ? FALSE : TRUE);
}

// The kind of view each New View command makes.
WORD CreatedViewKind(UINT id) {
  switch (id) {
    case IDM_CREATE_FORM:
      return kViewForm;
    case IDM_CREATE_REPORT:
      return kViewReport;
    case IDM_CREATE_LABELS:
      return kViewMailingLabels;
    case IDM_CREATE_FORM_LETTER:
      return kViewFormLetter;
    case IDM_CREATE_WORKSHEET:
      return kViewWorksheet;
    case IDM_CREATE_CROSSTAB:
      return kViewCrosstab;
    case IDM_CREATE_CHART:
      return kViewChart;
    // 0 tells HandleViewCommand that the id is no New View command, so no kind listed above may be
    // 0.
    default:
      return 0;
  }
}

}  // namespace

// Runs the command with child as the current view, then puts the earlier current view back. The
// return value says whether the id is one of these commands, even if it had nothing to do; the
// command's own answer goes to result, which is 0 unless a case sets it.
BOOL HandleViewCommand(HWND child, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const UINT id = LOWORD(wParam);
  *result = 0;
  HWND remembered = CurrentViewWindow;
  SetCurrentView(child);
  ViewState* state = GetCurrentViewState();
  // Taken once before the command runs; a case that changes the mode must not rely on it
  // afterwards.
  const WORD mode = state ? state->modeWord : WORD{0};
  const ViewRecord* view = CurrentViewRecord();
  BOOL handled = TRUE;
  switch (id) {
    case IDM_DELETE_VIEW:
      DeleteView(child);
      break;
    case IDM_DUPLICATE_VIEW:
      *result = DuplicateCurrentView(child);
      break;
    case IDM_DESIGN:
    case IDM_DESIGN_ALT:
      // A refused switch answers 1 and leaves the selection and the window's painting as they
      // were.
      if (!SetViewMode(kViewModeDesign, FALSE)) {
        *result = 1;
        break;
      }
      DeselectAllObjects();
      if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
      break;
    case IDM_BROWSE:
    case IDM_BROWSE_ALT:
      // Three ways out: find mode hands over to the frame's find command; design mode, or a view
      // on live data, goes to browse; a view showing a fixed copy outside design gets the preview
      // command instead.
      if (mode & kViewModeFind)
        SendMessage(MainFrameWindow, WM_COMMAND, kFindEnterCommand, 0);
      else if ((mode & kViewModeDesign) || !(state && (state->displayFlags & kViewFixedCopy)))
        SetViewMode(kViewModeBrowse, FALSE);
      else
        SendMessage(MainFrameWindow, WM_COMMAND, IDM_PREVIEW, 0);
      break;
    case IDM_NEXT_PAGE:
      // Design pages count from 1, so on page 3 of 3 nothing happens, yet the command still counts
      // as handled.
      if (state && view && state->designPage < view->pageCount)
        SelectDesignPage(static_cast<WORD>(state->designPage + 1));
      break;
    case IDM_PREVIOUS_PAGE:
      if (state && state->designPage > 1) SelectDesignPage(static_cast<WORD>(state->designPage - 1));
      break;
    case IDM_PREVIEW:
    case IDM_PREVIEW_ALT:
      // From design the view goes to browse first, and the browse handler then takes the preview.
      if (mode & kViewModeDesign) {
        // SendMessage returns only once the browse switch is done, so the second command already
        // meets the new mode. Posting them instead would lose that certainty.
        SendMessage(MainFrameWindow, WM_COMMAND, IDM_BROWSE, 0);
        SendMessage(MainFrameWindow, WM_COMMAND, IDM_PREVIEW, 0);
      } else if (mode & (kViewModeBrowse | kViewModeFind)) {
        *result = SetPagedLayout(child, static_cast<int>(lParam));
      }
      break;
    case IDM_ZOOM_IN:
    case IDM_ZOOM_OUT:
      Zoom(id == IDM_ZOOM_IN);
      break;
    case IDM_ACTUAL_SIZE:
      ActualSize();
      break;
    case IDM_ADD_FIELD:
      ToggleFieldPicker(lParam);
      break;
    // Sort and Find Special in design mode: in browse and find mode the browse handler takes them.
    case IDM_DEFINE_SORT:
      RunSortCommand();
      break;
    case IDM_FIND_SPECIAL:
      RunFindSpecial(TRUE, TRUE, nullptr, nullptr);
      break;
    case IDM_NAMED_STYLES: {
      RNamedStylesDialog dialog(child);
      dialog.DoModal();
      break;
    }
    case IDM_CHART_CROSSTAB:
      // No grid makes a chart specification yet: there is no chart to make.
      break;
    case IDM_COUNT_OBJECTS:
      *result = CountPageObjects();
      break;
    case IDM_SEND_TO_OBJECT:
      *result = SendToPageObject(reinterpret_cast<ObjectMessageRequest*>(lParam));
      break;
    default:
      // Ids without a case of their own are tried as New View commands first, then as entries of
      // the view list; only an id that is neither is reported as unhandled.
      if (const WORD kind = CreatedViewKind(id)) {
        // Access is checked before pending changes are committed, and either refusal ends the
        // command with nothing created.
        if (CheckDesignAccess(state ? state->view : nullptr, kDesignAccessAsk) &&
            CommitViewChanges(1, 1, 0)) {
          if (kind == kViewMailingLabels)
            RunMailingLabelAssistant(child);
          else
            CreateViewFromAssistant(state ? state->document : nullptr, kind);
        }
      } else if (id >= IDM_FIRST_VIEW_LIST && id <= IDM_LAST_VIEW_LIST) {
        // The distance from IDM_VIEW_LIST is the view number SwitchView expects; the null handle
        // means the view is picked by that number.
        SwitchView(static_cast<WORD>(id - IDM_VIEW_LIST), nullptr, TRUE);
      } else {
        handled = FALSE;
      }
      break;
  }
  // The command may have closed the remembered window, so it becomes current again only while it
  // still has a view state.
  if (remembered && GetViewStateHandle(remembered)) SetCurrentView(remembered);
  return handled;
}

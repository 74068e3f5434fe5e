// The browse handler of a view pane: it also serves find mode and the preview. Keys count only at
// 100 % outside the preview; a press of the left button ends the running edit before anything else,
// then offers the click to the objects under the point, front to back, and moves to the record
// under the point only where no object lies.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/editbuffer.h"
#include "kernel.h"
#include "shell.h"
#include "user/input.h"
#include "utils/settings.h"
#include "winmgr/ole/documentdrag.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/preferences_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/browsecommands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldtabbing.h"
#include "winmgr/views/modehandlers.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/recordselection.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewscroll.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwndproc.h"

namespace {

constexpr WORD kKeyTab = 9;
constexpr WORD kKeyCtrlEnter = 10;
constexpr WORD kKeyEnter = 13;
constexpr WORD kKeySpace = 32;
// The macros an object carries: on entering, on leaving, on a data change (a button's click).
constexpr DWORD kMacroEntering = 0;
constexpr DWORD kMacroLeaving = 1;
constexpr DWORD kMacroDataChange = 2;
constexpr DWORD kActivate = 16;
constexpr LRESULT kKindOleObject = 101;
constexpr LRESULT kKindPictureField = 15;
// The program's cursor over a view in preview.
constexpr WORD kPreviewCursor = 15;
constexpr char kEditVerb[] = "Edit";

// A button tracked between a press and its release.
ViewObjectEntry* g_trackedButton = nullptr;
BOOL g_trackedDown = FALSE;
RecordHit g_trackedHit{};
bool g_releaseBusy = false;
ViewObjectEntry* g_armedObject = nullptr;

// Turns a 1-based index on the 1-based current page into its entry: index 3 on page 2 reads
// pages[1].entries[2]. Zero, a negative index or one past the page's count gives null, so callers
// may pass the state's current object without checking that there is one.
ViewObjectEntry* EntryOf(SHORT index) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount || index <= 0)
    return nullptr;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  return index <= page.count ? &page.entries[index - 1] : nullptr;
}

// Clicks and keys change their meaning on this answer: in preview the buttons zoom, and characters
// and dropped files are ignored.
bool InPreview(const ViewState* state) {
  return ShowsPagedLayout(state);
}

bool IsActivePane(HWND pane) {
  return ActiveViewWindow && GetViewPane(ActiveViewWindow) == pane;
}

// The query flag makes this a question about the macro, so nothing runs; QueueMacro sends the
// message that runs it.
bool HasMacro(ViewObjectEntry* object, DWORD which) {
  return SendObjectMessage(object, kObjectAttachedMacros, kObjectQueryFlag, static_cast<LPARAM>(which)) != 0;
}

void QueueMacro(ViewObjectEntry* object, DWORD which, BYTE* record) {
  SendObjectMessage(object, kObjectRunMacro, which, reinterpret_cast<LPARAM>(record));
}

// The SHORT casts keep the sign. While the mouse is captured the pointer may lie left of or above
// the pane, and a coordinate of -5 would otherwise read as 65531. Without a view DC the point
// stays in device pixels.
POINT LogicalPoint(HWND pane, LPARAM lParam) {
  POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  (void)pane;
  if (CurrentViewDC) DPtoLP(CurrentViewDC, &p, 1);
  return p;
}

// A verb name as a menu shows it: "&" dropped, cut at a tab.
std::string PlainVerb(const char* verb) {
  std::string plain;
  for (const char* c = verb; c && *c && *c != '\t'; ++c)
    if (*c != '&') plain += *c;
  return plain;
}

// Compares without regard to case after the menu marks are gone: "&edit" followed by a tab and a
// shortcut counts, "Edit Picture" does not. The length is tested first because std::equal is given
// no end for the second text.
bool IsEditVerb(const char* verb) {
  const std::string plain = PlainVerb(verb);
  return plain.size() == std::strlen(kEditVerb) &&
         std::equal(plain.begin(), plain.end(), kEditVerb, [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(b);
         });
}

// Esc: the edit discarded, the find request abandoned or the record's changes dropped.
void RevertRecord(HWND pane, ViewState* state) {
  // TRUE discards what was typed. If the edit does not end, the record keeps its changes and just
  // the frame refresh follows.
  if (EndFieldEdit(state, TRUE)) {
    const ViewRecord* view = CurrentViewRecord();
    if (IsFindMode(state)) {
      DiscardRecordChanges(nullptr, nullptr);
      RelayoutView();
      SwitchModeBars(state);
    } else if (view && !(view->kindFlags & kViewForm)) {
      // A view that is not a form shows rows of records, so its page is built again from the page
      // scrolled to, or from page 1 when the scroll position holds 0.
      DiscardRecordChanges(state->currentRecord, nullptr);
      BuildPageRows(state->scrollPosition.page ? state->scrollPosition.page : WORD{1}, TRUE, FALSE);
    } else {
      // Asked before the discard, because afterwards the answer would no longer tell whether the
      // dropped changes belonged to a new record.
      const bool pendingNew = GetPendingNewSlice(GetViewRootTable(state)) != nullptr;
      DiscardRecordChanges(state->currentRecord, nullptr);
      if (pendingNew) {
        RelayoutView();
        // With the new record gone, the form returns to the record shown before it; when that
        // fails, the form is shown again by the reshape path.
        if (!ShowRecordBeforeNew()) ShowFormRecordAfterReshape(false);
      }
    }
    InvalidateRect(pane, nullptr, TRUE);
  }
  PostFrameRefresh(state);
}

void OnChar(HWND pane, ViewState* state, WPARAM key, LPARAM lParam) {
  // The key is dropped silently here: the message handler still reports WM_CHAR as handled.
  if (InPreview(state) || state->scaleWord != kViewScaleFull) return;
  switch (key) {
    case kKeyTab:
      if (GetKeyState(VK_SHIFT) < 0)
        MoveToPreviousField();
      else
        MoveToNextField();
      PostFrameRefresh(state);
      break;
    case kKeyEnter:
    case kKeyCtrlEnter: {
      // Ctrl+Enter can arrive as character 10, or as 13 with the Ctrl key down; both count.
      const bool ctrl = key == kKeyCtrlEnter || GetKeyState(VK_CONTROL) < 0;
      // With the setting at 0, Enter goes out as the enter command. With any other value plain
      // Enter is sent again as a tab character, so the tab case also honours Shift and Shift+Enter
      // moves backwards. Ctrl+Enter is the command under either setting.
      if (ctrl || ReadIniInt(IDS_KEY_RETURN_IS_TAB, 0) == 0)
        SendMessage(pane, WM_COMMAND, kEnterCommand, 0);
      else
        SendMessage(pane, WM_CHAR, kKeyTab, lParam);
      break;
    }
    case VK_ESCAPE:
      RevertRecord(pane, state);
      break;
    case kKeySpace:
      // With no current object EntryOf gives null and the space does nothing.
      if (ViewObjectEntry* edited = EntryOf(static_cast<SHORT>(state->currentObject)))
        SendObjectMessage(edited, kObjectRefresh, kActivate, 0);
      break;
    default:
      break;
  }
}

// One object under the point offered the click: true when it took it.
bool OfferClick(HWND pane, ViewState* state, RecordHit* hit, bool first, const MSG& click) {
  // Three uses of the click are tried in order: editing a field, tracking a button press, and
  // selecting an OLE object. When none applies, false lets the caller go on to the next object
  // behind.
  ViewObjectEntry* object = EntryOf(hit->objectIndex);
  if (!object) return false;
  // Only the frontmost object under the point may open an edit, so a click never reaches through
  // one object into a field behind it.
  if (first && hit->fieldId) {
    const auto readOnly = static_cast<DWORD>(SendObjectMessage(object, kObjectReadOnly, kObjectQueryFlag, 0));
    const bool clickMacro = HasMacro(object, kMacroDataChange);
    // An object with a click macro passes FALSE for the third argument, which makes the check
    // differ for fields that serve as buttons.
    if (CanEditField(hit->fieldId, hit->record, clickMacro ? FALSE : TRUE, readOnly)) {
      // Remembered to see whether BeginFieldEdit left the record in the hit; the hit is freed here
      // only if it did.
      BYTE* record = hit->record;
      if (BeginFieldEdit(hit, 0, state)) {
        // The press that opened the edit is handed on with the new edit window, so one click both
        // opens the field and reaches the object in it.
        ObjectClick copy{state->editWindow, click.message, click.wParam, click.lParam};
        SendObjectMessage(object, kObjectClick, 0, reinterpret_cast<LPARAM>(&copy));
        g_armedObject = object;
      }
      if (hit->record == record) FreeRecordHit(hit);
      return true;
    }
  }
  if (!g_releaseBusy && !IsFindMode(state) && HasMacro(object, kMacroDataChange)) {
    // Pending painting is finished first, so that it does not draw over the pressed look that
    // follows.
    UpdateWindow(pane);
    FreeRecordHit(&g_trackedHit);
    // The record moves to the tracked hit, which must keep it until the button is released.
    // Clearing it in the caller's hit stops the caller's FreeRecordHit from freeing it too early.
    g_trackedHit = *hit;
    hit->record = nullptr;
    g_trackedDown = TRUE;
    g_trackedButton = object;
    SendObjectMessage(object, kObjectPressFeedback, 1, 0);
    // With the mouse captured the release arrives even when it happens outside the pane.
    SetCapture(pane);
    return true;
  }
  if (SendObjectMessage(object, kObjectGetKind, 0, 0) == kKindOleObject) {
    const auto* verb = reinterpret_cast<const char*>(SendObjectMessage(object, kObjectLinkState, 0, 0));
    // An object whose verb is Edit, or that answers none, takes the click but is not armed, so a
    // double click does not activate it.
    if (verb && !IsEditVerb(verb)) g_armedObject = object;
    return true;
  }
  return false;
}

void OnLeftButtonDown(HWND pane, ViewState* state, WPARAM keys, LPARAM lParam) {
  // Both are cleared before any early return, so an object from an earlier press can be neither
  // released nor activated by what follows this one.
  g_armedObject = nullptr;
  g_trackedButton = nullptr;
  if (!IsActivePane(pane)) return;
  const POINT point = LogicalPoint(pane, lParam);
  if (InPreview(state)) {
    // A left click in preview zooms in step by step until the first entry of the zoom table is
    // reached; the right button goes the other way to the last entry.
    if (state->scaleWord != ViewZoomTable[0]) ZoomAroundPoint(ZoomInStep(state->scaleWord), point);
    return;
  }
  if (state->scaleWord != kViewScaleFull) return;
  // Read before the edit ends, because the object being left is still needed below for its macros.
  const SHORT edited = static_cast<SHORT>(state->currentObject);
  // When the edit cannot end, for example because its value is refused, the press stops here and
  // the user stays in the field.
  if (!EndFieldEdit(state, FALSE)) return;
  if (ClickInFixedBand(pane, point)) return;
  // With Shift or Ctrl down the objects are skipped altogether, so the click counts for the record
  // even when it lands on a field.
  const bool selecting = (keys & (MK_SHIFT | MK_CONTROL)) != 0;
  bool anyObject = false;
  if (!selecting) {
    if (ViewObjectEntry* was = EntryOf(edited)) {
      const auto field =
          static_cast<DWORD>(SendObjectMessage(was, kObjectAttachedField, kObjectQueryFlag, 0));
      // The data-change macro of the object just left is queued for field objects only, and ahead
      // of its leaving macro. A plain button runs its macro on release instead.
      if (field && field != kNoFieldId && HasMacro(was, kMacroDataChange))
        QueueMacro(was, kMacroDataChange, state->currentRecord);
      if (HasMacro(was, kMacroLeaving)) QueueMacro(was, kMacroLeaving, state->currentRecord);
    }
    const MSG click{pane, WM_LBUTTONDOWN, keys, lParam, 0, {}};
    RecordHit hit{nullptr, nullptr, {}, kHitFromFront, 0, 0, 0};
    bool first = true;
    // The same hit is passed in again, so the search goes on behind the object found last. It ends
    // when an object takes the click or none is left.
    while (HitTestRecordInstances(point, &hit, &ObjectHitTest)) {
      anyObject = true;
      const bool taken = OfferClick(pane, state, &hit, first, click);
      first = false;
      if (taken) break;
    }
    FreeRecordHit(&hit);
  }
  if (!anyObject) {
    RecordHit hit{nullptr, nullptr, {}, kHitFromFront, 0, 0, 0};
    bool drag = false;
    // Records of a nested layout have a layout with a parent and are passed over; just the top
    // layout's records can be chosen here.
    if (HitTestRecordInstances(point, &hit, &FindInstanceAt) && hit.layout && !hit.layout->parent) {
      drag = (keys & MK_CONTROL) != 0 && !IsFindMode(state);
      const ViewRecord* view = CurrentViewRecord();
      const bool current = hit.layout == state->currentLayout && state->currentRecord &&
                           IsSameRecord(hit.record, state->currentRecord, GetViewRootTable(state));
      if (current) {
        EndFieldEdit(state, FALSE);
      } else if (view && !(view->kindFlags & kViewForm)) {
        if (!selecting)
          GoToRecordInstance(&hit, TRUE);
        else if (AddRecordToSelection(hit.record, FALSE, hit.layout))
          DrawRecordFrame(hit.record, &hit.point, hit.layout);
      }
    }
    FreeRecordHit(&hit);
    // A Ctrl-click on a record drags the document; the drag has ended when this returns.
    if (drag) {
      // Set just for the length of the drag, which marks this document as the one the drag comes
      // from.
      state->dragSource = state->document;
      StartDocumentDrag(state->document);
      state->dragSource = nullptr;
    }
  }
  PostFrameRefresh(state);
}

void OnMouseMove(LPARAM lParam, HWND pane) {
  if (!g_trackedButton) return;
  POINT point = LogicalPoint(pane, lParam);
  // The origin is put on the record that was pressed, so the button is tested where that record
  // shows it and not in another row's copy of it.
  const ViewPoint origin = RecordPointToView(g_trackedHit.point);
  LongRect placed{origin.x, origin.y, origin.x, origin.y};
  SetPanelOrigin(&placed);
  const BOOL over =
      SendObjectMessage(g_trackedButton, kObjectHitTest, kObjectHitPoint, MAKELPARAM(point.x, point.y)) != 0
          ? TRUE
          : FALSE;
  // Feedback goes out only when the pointer crosses the button's edge, not on every move.
  if (over != g_trackedDown) {
    SendObjectMessage(g_trackedButton, kObjectPressFeedback, over ? 1 : 0, 0);
    g_trackedDown = over;
  }
}

// Ends the tracking begun by OfferClick. The macro is queued only if the pointer was last over the
// button; dragging off it before release cancels the click.
void OnLeftButtonUp() {
  if (!g_trackedButton || g_releaseBusy) return;
  // While this is set, a second release returns at once and OfferClick starts no new tracking,
  // even if messages arrive during the macro call.
  g_releaseBusy = true;
  ViewObjectEntry* button = g_trackedButton;
  // Cleared before the capture is given up, because ReleaseCapture can itself cause messages to
  // this window.
  g_trackedButton = nullptr;
  ReleaseCapture();
  if (g_trackedDown) {
    const ViewPoint origin = RecordPointToView(g_trackedHit.point);
    LongRect placed{origin.x, origin.y, origin.x, origin.y};
    SetPanelOrigin(&placed);
    SendObjectMessage(button, kObjectPressFeedback, 0, 0);
    QueueMacro(button, kMacroDataChange, g_trackedHit.record);
  }
  // Freed last, since the macro call above is given this hit's record.
  FreeRecordHit(&g_trackedHit);
  g_releaseBusy = false;
}

void OnDropFiles(HWND pane, ViewState* state, WPARAM wParam) {
  auto drop = reinterpret_cast<HDROP>(wParam);
  char name[260] = {};
  POINT at{};
  // Only the first dropped file is used, and DragQueryPoint rejects a drop outside the client
  // area.
  const bool have = DragQueryFile(drop, 0, name, sizeof name) > 0 && DragQueryPoint(drop, &at);
  // The name and the point are copied by now, so the drop handle is released before any of the
  // returns below.
  DragFinish(drop);
  if (!have || InPreview(state) || state->scaleWord != kViewScaleFull) return;
  if (CurrentViewDC) DPtoLP(CurrentViewDC, &at, 1);
  if (!EndFieldEdit(state, FALSE)) return;
  RecordHit hit{nullptr, nullptr, {}, kHitFromFront, 0, 0, 0};
  if (HitTestRecordInstances(at, &hit, &ObjectHitTest) && hit.fieldId) {
    ViewObjectEntry* object = EntryOf(hit.objectIndex);
    const auto readOnly = static_cast<DWORD>(SendObjectMessage(object, kObjectReadOnly, kObjectQueryFlag, 0));
    // The file goes in only if the field may be edited, its object is a picture field and the edit
    // really starts.
    if (CanEditField(hit.fieldId, hit.record, HasMacro(object, kMacroEntering) ? FALSE : TRUE, readOnly) &&
        SendObjectMessage(object, kObjectGetKind, 0, 0) == kKindPictureField &&
        BeginFieldEdit(&hit, 0, state))
      SendObjectMessage(object, kObjectInsertFromFile, 0, reinterpret_cast<LPARAM>(name));
  }
  FreeRecordHit(&hit);
  InvalidateRect(pane, nullptr, TRUE);
}

}  // namespace

// TRUE means the message is used up and *result is its answer; FALSE leaves it to the caller's own
// handling. Without a current view state nothing is handled.
BOOL HandleBrowseMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  ViewState* state = GetCurrentViewState();
  if (!state) return FALSE;
  switch (message) {
    case WM_PAINT:
      PaintViewWindow(pane);
      return TRUE;
    case WM_SETCURSOR: {
      // Cursors over child windows, such as an open field editor, and over the borders are left to
      // them.
      if (reinterpret_cast<HWND>(wParam) != pane || LOWORD(lParam) != HTCLIENT) return FALSE;
      HCURSOR cursor = nullptr;
      if (WantsBusyCursor())
        cursor = LoadCursor(nullptr, IDC_WAIT);
      else if ((state->modeWord & kViewModePreview) && !IsFindMode(state))
        cursor = LoadCursor(ProgramInstance, MAKEINTRESOURCE(kPreviewCursor));
      SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_ARROW));
      *result = 1;
      return TRUE;
    }
    case WM_CHAR:
      OnChar(pane, state, wParam, lParam);
      return TRUE;
    case WM_COMMAND:
      return HandleBrowseCommand(pane, state, wParam, lParam);
    case WM_VSCROLL:
      HandleViewVScroll(LOWORD(wParam), static_cast<int>(HIWORD(wParam)), reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_HSCROLL:
      HandleViewHScroll(LOWORD(wParam), static_cast<int>(HIWORD(wParam)));
      return TRUE;
    case WM_SIZE:
      UpdateViewScrollBars(TRUE);
      // The scroll bars are brought up to date, but the message is still passed on as unhandled.
      return FALSE;
    case WM_LBUTTONDOWN:
      OnLeftButtonDown(pane, state, wParam, lParam);
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove(lParam, pane);
      return g_trackedButton ? TRUE : FALSE;
    case WM_LBUTTONUP:
      OnLeftButtonUp();
      return TRUE;
    case WM_LBUTTONDBLCLK:
      // Windows sends the second press of a double click as this message and not as another
      // WM_LBUTTONDOWN, so the object armed by the first press is still set.
      if (g_armedObject) SendObjectMessage(g_armedObject, kObjectRefresh, kActivate, 0);
      return TRUE;
    case WM_RBUTTONDOWN:
      if (InPreview(state) && IsActivePane(pane) && state->scaleWord != ViewZoomTable[kZoomSteps - 1])
        ZoomAroundPoint(ZoomOutStep(state->scaleWord), LogicalPoint(pane, lParam));
      return TRUE;
    case WM_DROPFILES:
      OnDropFiles(pane, state, wParam);
      return TRUE;
    case kViewRedrawMessage:
      SetViewRedraw(pane, wParam ? TRUE : FALSE);
      *result = 1;
      return TRUE;
    default:
      return FALSE;
  }
}

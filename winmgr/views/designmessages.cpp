// In design mode every message of a view pane comes here first; the answer tells the window
// procedure whether it handled the message (the result then holds the window's answer) or whether the
// window's own handling goes on. The mouse, keys, drawing tools and object commands of design mode
// are built on this dispatch; those not built yet are answered as their rows say, doing nothing, so
// that the window behaves in design as it will once they are.
//
// The design edit commands (Undo, Cut, Copy, Paste, Clear) go through the one switch of
// RunDesignEditCommand, whose rows call the object clipboard's routines.
#include "winmgr/views/designmessages.h"

#include <iterator>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designcreate.h"
#include "winmgr/views/designkeys.h"
#include "winmgr/views/designmouse.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designpress.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/fieldeditors.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/recordlineobjects.h"
#include "winmgr/views/summaryfields.h"
#include "winmgr/views/summarypanel.h"
#include "winmgr/views/textrulersync.h"
#include "winmgr/views/viewmerge.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewscroll.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewunits.h"
#include "winmgr/views/viewwindow.h"

namespace {

// The drawing tool of object kind 19 makes its objects with the cross cursor too.
constexpr WORD kDrawingToolLastKind = 19;
// A line of own scrolling is this part of the page.
constexpr LONG kDesignLinesPerPage = 6;
// The flags of the record-line objects' recompute around a scroll while the entry order shows.
constexpr DWORD kEntryOrderBeforeScroll = 0x3000;
constexpr DWORD kEntryOrderAfterScroll = 0x1000;
// The scroll ranges of the view state: horizontal range, visible width, vertical range, visible height.
constexpr int kRangeX = 0;
constexpr int kPageX = 1;
constexpr int kRangeY = 2;
constexpr int kPageY = 3;

bool PlainDesign(const ViewState* state) {
  return state && (state->displayFlags & kViewNoDataInDesign);
}

// --- The design edit commands ---------------------------------------------------------------------------

WORD RunDesignEditCommand(UINT id) {
  switch (id) {
    case IDM_UNDO:
      return static_cast<WORD>(UndoDesignChange());
    case IDM_CUT:
      return static_cast<WORD>(CutOrCopySelection(WM_CUT));
    case IDM_COPY:
      return static_cast<WORD>(CutOrCopySelection(WM_COPY));
    case IDM_PASTE:
      HighlightDropPanel(0, 0);
      return static_cast<WORD>(PasteClipboardIntoView());
    case IDM_CLEAR:
      return static_cast<WORD>(ClearDesignSelection());
    default:
      return 0;
  }
}

// --- The command table ------------------------------------------------------------------------------------

enum class Row {
  kNotHandled,
  kNothing,
  kTool,
  kDrawCommand,
  kEdit,
  kSelectAll,
  kSnap,
  kShowGrid,
  kDeselect,
  kOleVerb,
  kSymbol,
  kShowSize,
  kObjectCommand,
  kAddSummary,
  kSummaryFields,
  kMergeViews
};

struct CommandRow {
  UINT first;
  UINT last;
  Row row;
};

// The design commands, each with what this handler does with it; the rows whose routines are not
// built answer handled and change nothing.
constexpr CommandRow kCommandRows[] = {
    {IDM_INSERT_PAGE_NUMBER, IDM_INSERT_DATE, Row::kSymbol},
    {IDM_INSERT_TIME, IDM_INSERT_TIME, Row::kSymbol},
    {IDM_SHOW_SIZE, IDM_SHOW_SIZE, Row::kShowSize},
    {IDM_COLUMNS, IDM_COLUMNS_ALT, Row::kObjectCommand},
    {IDM_SHOW_RULER, IDM_SHOW_RULER, Row::kObjectCommand},
    {IDM_SHOW_DATA, IDM_SHOW_DATA, Row::kObjectCommand},
    {IDM_SHOW_DATA_ALT, IDM_SHOW_DATA_ALT, Row::kObjectCommand},
    {IDM_SHOW_RULER_ALT, IDM_SHOW_RULER_ALT, Row::kObjectCommand},
    {IDM_BRING_TO_FRONT, IDM_ALIGN, Row::kObjectCommand},
    {IDM_ATTACH_MACRO_MORE, IDM_ATTACH_MACRO_MORE, Row::kObjectCommand},
    {IDM_SHOW_PANEL_LABELS, IDM_SHOW_PANEL_LABELS, Row::kObjectCommand},
    {IDM_SHOW_PANEL_LABELS_ALT, IDM_SHOW_PANEL_LABELS_ALT, Row::kObjectCommand},
    {IDM_ADD_HEADER, IDM_SHOW_TITLE_PAGE, Row::kObjectCommand},
    {IDM_FIRST_FILL_COLOR, IDM_LAST_LINE_COLOR, Row::kObjectCommand},
    {IDM_FIRST_OBJECT_SWITCH, IDM_GROW, Row::kObjectCommand},
    {IDM_DISPLAY_FORMAT, IDM_DISPLAY_FORMAT, Row::kObjectCommand},
    {IDM_SHOW_ENTRY_ORDER, IDM_SHOW_ENTRY_ORDER, Row::kObjectCommand},
    {IDM_FAST_FORMAT, IDM_END_FAST_FORMAT, Row::kObjectCommand},
    {IDM_SORT_ASCENDING, IDM_SORT_DESCENDING, Row::kObjectCommand},
    {IDM_DEFINE_SORT, IDM_DEFINE_SORT, Row::kObjectCommand},
    {IDM_ADD_REPEATING_PANEL, IDM_ADD_REPEATING_PANEL, Row::kObjectCommand},
    {IDM_TOOL_ARROW, IDM_TOOL_CHECK_BOX_ALT, Row::kTool},
    {IDM_TOOL_ARROW + IDM_TOOL_SECOND_PICTURE + 1, IDM_TOOL_CHECK_BOX_ALT + IDM_TOOL_SECOND_PICTURE,
     Row::kTool},
    // Import brings another document's views in design.
    {IDM_IMPORT, IDM_IMPORT, Row::kMergeViews},
    {IDM_SPELL_CHECK, IDM_SPELL_CHECK, Row::kNothing},
    {IDM_UNDO, IDM_PASTE, Row::kEdit},
    {IDM_CLEAR, IDM_CLEAR, Row::kEdit},
    {IDM_PASTE_SPECIAL, IDM_EDIT_OLE_OBJECT, Row::kNothing},
    {IDM_SELECT_ALL, IDM_SELECT_ALL, Row::kSelectAll},
    // Copy to File does nothing in design.
    {IDM_COPY_TO_FILE, IDM_COPY_TO_FILE, Row::kNothing},
    {IDM_PASTE_FROM_FILE, IDM_DUPLICATE_VIEW - 1, Row::kNothing},
    // Duplicate View is the view window's own command.
    {IDM_DUPLICATE_VIEW, IDM_DUPLICATE_VIEW, Row::kNotHandled},
    {IDM_DRAW_LINE, IDM_DRAW_MACRO_BUTTON, Row::kDrawCommand},
    {IDM_TEXT_NORMAL, IDM_SPACING_ONE_AND_HALF, Row::kObjectCommand},
    {IDM_PREVIEW, IDM_PREVIEW, Row::kNotHandled},
    {IDM_PREVIEW_ALT, IDM_PREVIEW_ALT, Row::kNotHandled},
    {IDM_SNAP_TO_GRID, IDM_SNAP_TO_GRID, Row::kSnap},
    {IDM_SNAP_TO_GRID_ALT, IDM_SNAP_TO_GRID_ALT, Row::kSnap},
    {IDM_SHOW_GRID, IDM_SHOW_GRID, Row::kShowGrid},
    {IDM_SHOW_PANEL_LABELS, IDM_SHOW_SIZE, Row::kNothing},
    {IDM_SORT_ASCENDING, IDM_SORT_DESCENDING, Row::kNothing},
    {IDM_DEFINE_SORT, IDM_DEFINE_SORT, Row::kNothing},
    {IDM_SUMMARY_AVERAGE, IDM_SUMMARY_NET_PRESENT_VALUE, Row::kSummaryFields},
    {IDM_SUMMARY_LEADING, IDM_SUMMARY_TRAILING, Row::kNothing},
    {IDM_DESIGN_PROPERTIES, IDM_DESIGN_PROPERTIES, Row::kDeselect},
    {IDM_ADD_SUMMARY, IDM_ADD_SUMMARY, Row::kAddSummary},
    {IDM_SHOW_ENTRY_ORDER, IDM_SHOW_TITLE_PAGE, Row::kNothing},
    {IDM_CHART_PROPERTIES, IDM_CHART_DATA_SOURCE, Row::kNothing},
    {IDM_BRING_TO_FRONT, IDM_INSERT_DATE, Row::kNothing},
    {IDM_INSERT_FIELD, IDM_INSERT_FIELD, Row::kNotHandled},
    {IDM_INSERT_TIME, IDM_INSERT_TIME, Row::kNothing},
    {IDM_FIRST_FILL_COLOR, IDM_LAST_LINE_COLOR, Row::kNothing},
    {IDM_OBJECT_PROPERTIES, IDM_GROW, Row::kNothing},
    {IDM_DISPLAY_FORMAT, IDM_DISPLAY_FORMAT, Row::kNothing},
    {IDM_FAST_FORMAT, IDM_END_FAST_FORMAT, Row::kNothing},
    {IDM_FIRST_ATTACH_MACRO, IDM_ATTACH_MACRO_MORE, Row::kNothing},
    {IDM_OLE_VERBS, IDM_LAST_OLE_VERB, Row::kOleVerb},
};

// The Draw menu's commands (Line to Macro Button, in their order) and the tools they choose.
constexpr WORD kDrawMenuTools[] = {IDM_TOOL_LINE,
                                   IDM_TOOL_TEXT,
                                   IDM_TOOL_ELLIPSE,
                                   IDM_TOOL_RECTANGLE,
                                   IDM_TOOL_ROUNDED_RECTANGLE,
                                   IDM_TOOL_FIELD,
                                   IDM_TOOL_LAST_KIND,
                                   IDM_TOOL_CHECK_BOX,
                                   IDM_TOOL_PICTURE_FIELD,
                                   IDM_TOOL_MACRO_BUTTON};
static_assert(std::size(kDrawMenuTools) == IDM_DRAW_MACRO_BUTTON - IDM_DRAW_LINE + 1);

Row RowOf(UINT id) {
  for (const CommandRow& r : kCommandRows)
    if (id >= r.first && id <= r.last) return r.row;
  return Row::kNotHandled;
}

// The kind the selection tool answers for (the arrow's), which selects objects of every kind.
constexpr WORD kSelectionToolKind = 4;

// Select All: an object edited in place selects its own text; otherwise the objects of the current
// tool's kind (every object with the selection tool), back to front, alone.
void SelectAll() {
  ViewState* state = GetCurrentViewState();
  if (ViewObjectEntry* edited = state ? ShownDesignEntry(state->currentObject) : nullptr) {
    FieldEditContext context = GetFieldEditContext(state);
    SendObjectMessage(edited, kObjectCommand, IDM_SELECT_ALL, reinterpret_cast<LPARAM>(&context));
    return;
  }
  DeselectAllObjects();
  const WORD toolKind = GetToolObjectKind(0);
  WalkDrawingChain(ShownDesignPage(), true, [toolKind](WORD index, ViewObjectEntry* entry) {
    if (entry->handler &&
        (toolKind == kSelectionToolKind || SendObjectMessage(entry, kObjectGetKind, 0, 0) == toolKind))
      ToggleObjectSelection(index, kSelectExtendShift);
    return true;
  });
}

void ToggleShowGrid(HWND pane) {
  ViewState* state = GetCurrentViewState();
  if (!state) return;
  state->displayFlags ^= kViewShowDesignGrid;
  InvalidateRect(pane, nullptr, TRUE);
}

// --- The messages the handler answers itself ----------------------------------------------------------

// The object that owns a control window (its "IsFSObject"), null when none.
ViewObjectEntry* OwnerOfControl(HWND control) {
  if (!control) return nullptr;
  const auto index = static_cast<WORD>(reinterpret_cast<UINT_PTR>(GetProp(control, kEditorObjectProp)));
  return ShownDesignEntry(index);
}

BOOL OnSize(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = DefWindowProc(pane, message, wParam, lParam);
  HWND child = GetViewChild(pane);
  if (child && child == ActiveViewWindow) {
    SetCurrentView(child);
    UpdateViewScrollBars(TRUE);
  }
  return TRUE;
}

BOOL OnSetFocus(HWND pane, WPARAM wParam) {
  ViewState* state = GetCurrentViewState();
  if (ViewObjectEntry* edited = state ? ShownDesignEntry(state->currentObject) : nullptr) {
    FieldEditContext context = GetFieldEditContext(state);
    if (SendObjectMessage(edited, kObjectTakeFocus, static_cast<DWORD>(wParam),
                          reinterpret_cast<LPARAM>(&context)))
      return FALSE;
  }
  SetFocus(pane);
  return FALSE;
}

BOOL OnPaint(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  ViewState* state = GetCurrentViewState();
  if (!PlainDesign(state)) return HandleBrowseMessage(pane, message, wParam, lParam, result);
  // The page's decorations and objects on the frame's palette, then what is drawn over them.
  PaintViewWindow(pane);
  RedrawPanelHighlight();
  return FALSE;
}

BOOL OnControlColour(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  ViewObjectEntry* owner = OwnerOfControl(reinterpret_cast<HWND>(lParam));
  if (!owner) return FALSE;
  SelectObjectPanelOrigin(&owner->placement);
  const LRESULT answer = SendObjectMessage(owner, kObjectEditColours, static_cast<DWORD>(wParam), lParam);
  if (answer) *result = answer;
  return TRUE;
}

BOOL OnSetCursor(HWND pane, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (reinterpret_cast<HWND>(wParam) != pane || LOWORD(lParam) != HTCLIENT) return FALSE;
  *result = 1;
  if (WantsBusyCursor()) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    return TRUE;
  }
  // The text tool's I-beam, the other drawing tools' cross; the selection tool keeps the cursor the
  // last mouse move chose.
  const WORD kind = GetToolObjectKind(0);
  if (kind == kObjectKindText)
    SetCursor(LoadCursor(nullptr, IDC_IBEAM));
  else if ((kind >= kObjectKindRectangle && kind <= kObjectKindLine) ||
           (kind >= kObjectKindChart && kind <= kObjectKindPictureField) || kind == kObjectKindMacroButton ||
           kind == kDrawingToolLastKind)
    SetCursor(LoadCursor(nullptr, IDC_CROSS));
  return TRUE;
}

BOOL OnScroll(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const ViewState* state = GetCurrentViewState();
  if (state && (state->modeWord & kViewModeDesign) && !PlainDesign(state))
    return HandleBrowseMessage(pane, message, wParam, lParam, result);
  ScrollDesignView(message, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
  return FALSE;
}

int DcToPixels(int length, bool vertical) {
  if (!CurrentViewDC) return length;
  POINT p[2] = {{0, 0}, {vertical ? 0 : length, vertical ? length : 0}};
  LPtoDP(CurrentViewDC, p, 2);
  return vertical ? p[1].y - p[0].y : p[1].x - p[0].x;
}

}  // namespace

void PrepareDesignObjects() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || (view->kindFlags & kViewObjectsPrepared)) return;
  for (WORD p = 0; view->pages && p < view->pageCount; ++p)
    WalkDrawingChain(&view->pages[p], true, [](WORD, ViewObjectEntry* object) {
      SendObjectMessage(object, kObjectUngroup, kObjectRegroupFlag, 0);
      return true;
    });
  view->kindFlags |= kViewObjectsPrepared;
}

void ScrollDesignView(UINT message, int code, int position) {
  if (CurrentViewWindow) SetCurrentView(CurrentViewWindow);
  ViewState* state = GetCurrentViewState();
  if (!state || !CurrentViewRecord()) return;
  const bool horizontal = message == WM_HSCROLL;
  const LONG page = state->scrollRanges[horizontal ? kPageX : kPageY];
  const LONG maximum = state->scrollRanges[horizontal ? kRangeX : kRangeY];
  const LONG old = horizontal ? state->scrollPosition.x : state->scrollPosition.y;
  LONG value = old;
  switch (code) {
    case SB_LINEUP:
      value -= page / kDesignLinesPerPage;
      break;
    case SB_LINEDOWN:
      value += page / kDesignLinesPerPage;
      break;
    case SB_PAGEUP:
      value -= page;
      break;
    case SB_PAGEDOWN:
      value += page;
      break;
    case SB_THUMBPOSITION: {
      RecordPoint origin = state->scrollPosition;
      ThumbToOrigin(&value, &origin, position, horizontal ? TRUE : FALSE);
      break;
    }
    case SB_TOP:
      value = 0;
      break;
    case SB_BOTTOM:
      value = maximum;
      break;
    default:
      return;
  }
  value = value < 0 ? 0 : (value > maximum ? maximum : value);
  RecordPoint target = state->scrollPosition;
  if (horizontal)
    target.x = value;
  else
    target.y = value;
  const ViewPoint snapped = SnapToDevicePixels(ViewPoint{target.x, target.y});
  target.x = horizontal ? snapped.x : target.x;
  target.y = horizontal ? target.y : snapped.y;
  const bool entryOrder = (state->modeWord & kViewModeEntryOrder) != 0;
  if (entryOrder) TellRecordLineObjects(kEntryOrderBeforeScroll, true);
  SetViewScrollOrigin(&target, FALSE, TRUE);
  const LONG now = horizontal ? state->scrollPosition.x : state->scrollPosition.y;
  const SHORT distance = ScaleViewLengthToDc(old - now);
  if (entryOrder) TellRecordLineObjects(kEntryOrderAfterScroll, true);
  HWND pane = CurrentViewWindow;
  if (!pane || distance == 0) return;
  UpdateWindow(pane);
  RECT client = GetViewClientRect();
  if (CurrentViewDC) LPtoDP(CurrentViewDC, reinterpret_cast<POINT*>(&client), 2);
  const int pixels = DcToPixels(distance, !horizontal);
  ScrollWindow(pane, horizontal ? pixels : 0, horizontal ? 0 : pixels, &client, &client);
  ScrollRulers(message, distance);
  UpdateWindow(pane);
}

BOOL HandleDesignCommand(HWND pane, WPARAM wParam, LPARAM lParam) {
  ViewState* state = GetCurrentViewState();
  if (!state) return FALSE;
  // The notifications of the child window of an object edited in place are the object's first.
  if (state->editWindow && reinterpret_cast<HWND>(lParam) == state->editWindow)
    HandleObjectWindowNotify(state->editWindow, HIWORD(wParam));
  const UINT id = LOWORD(wParam);
  switch (RowOf(id)) {
    case Row::kNotHandled:
    // An object's verb (id - 7000) runs through the OLE links once they register; the window goes on.
    case Row::kOleVerb:
      return FALSE;
    case Row::kTool:
      if (const WORD kept = DeactivateCurrentObject()) ToggleObjectSelection(kept, 0);
      DesignTool = static_cast<WORD>(id);
      break;
    case Row::kDrawCommand:
      DeactivateCurrentObject();
      SelectDesignTool(kDrawMenuTools[id - IDM_DRAW_LINE], TRUE);
      break;
    case Row::kEdit:
      RunDesignEditCommand(id);
      break;
    case Row::kSelectAll:
      SelectAll();
      break;
    case Row::kSnap:
      SetSnapToGrid(state, TRUE);
      break;
    case Row::kShowGrid:
      ToggleShowGrid(pane);
      break;
    case Row::kDeselect:
      DeselectAllObjects();
      break;
    case Row::kAddSummary:
      if (DocumentData* d = GetCurrentDocumentData(); d && EditSummaryPanel(TRUE, TRUE)) d->modified = 1;
      break;
    case Row::kSummaryFields:
      AddSummaryFields(static_cast<WORD>(id));
      break;
    case Row::kSymbol:
      InsertDesignSymbol(static_cast<WORD>(id));
      break;
    case Row::kShowSize:
      ToggleSizeDisplay();
      break;
    case Row::kObjectCommand:
      RunDesignObjectCommand(pane, id);
      break;
    case Row::kMergeViews:
      MergeViewsFromDocument();
      break;
    case Row::kNothing:
      break;
  }
  if (MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
  return TRUE;
}

namespace {

// The text edited in place, for the ruler: its control window, null when no text object is edited.
HWND EditedTextWindow() {
  const ViewState* state = GetCurrentViewState();
  if (!state || !state->editWindow) return nullptr;
  ViewObjectEntry* edited = ShownDesignEntry(state->currentObject);
  return edited && SendObjectMessage(edited, kObjectGetKind, 0, 0) == kObjectKindText ? state->editWindow
                                                                                      : nullptr;
}

BOOL RouteDesignMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static bool started = false;
  if (!started) {
    InitDesignState(ProgramInstance);
    started = true;
  }
  PrepareDesignObjects();
  if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK)
    LastMousePoint = POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  *result = 0;
  switch (message) {
    case WM_SIZE:
      return OnSize(pane, message, wParam, lParam, result);
    case WM_SETFOCUS:
      return OnSetFocus(pane, wParam);
    case WM_PAINT:
      return OnPaint(pane, message, wParam, lParam, result);
    case WM_CTLCOLOR:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return OnControlColour(wParam, lParam, result);
    case WM_SETCURSOR:
      return OnSetCursor(pane, wParam, lParam, result);
    case WM_CANCELMODE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      return DesignButtonRelease(pane, wParam, lParam);
    case WM_COMMAND:
      return HandleDesignCommand(pane, wParam, lParam);
    case WM_TIMER:
      return wParam == kDesignAutoScrollTimer ? DesignAutoScroll(pane) : FALSE;
    case WM_HSCROLL:
    case WM_VSCROLL:
      return OnScroll(pane, message, wParam, lParam, result);
    case WM_MOUSEMOVE:
      return DesignMouseMove(pane, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      return HandleDesignKey(pane, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return DesignButtonPress(pane, wParam, lParam);
    case WM_RBUTTONDOWN:
      return DesignRightPress(pane, wParam, lParam);
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      return DesignDoubleClick(pane, message, lParam);
    case kDragPayloadMessage:
      return HandleFieldDrop(pane, wParam, lParam, result);
    case kObjectNoticeMessage:
      // The notice names its object by its index in lParam's low word.
      if (ViewObjectEntry* noticed = ShownDesignEntry(LOWORD(lParam)))
        SendObjectMessage(noticed, kObjectItemNotice, static_cast<DWORD>(wParam), lParam);
      return FALSE;
    // No delayed format is offered until the object clipboard renders them.
    case kRenderFormatMessage:
    default:
      return FALSE;
  }
}

}  // namespace

BOOL ViewMessageHandler(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const BOOL handled = RouteDesignMessage(pane, message, wParam, lParam, result);
  // A press, a key or a command may have started, changed or ended a text edit.
  const bool mayEdit = (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) || message == WM_COMMAND ||
                       message == WM_KEYDOWN || message == WM_CHAR;
  if (mayEdit && GetCurrentViewState()) FollowTextEditOnRuler(GetParent(pane), EditedTextWindow());
  return handled;
}

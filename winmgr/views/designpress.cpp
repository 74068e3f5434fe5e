// A press decides by the tool and by what lies under the pointer, in one order: with the selection
// tool a selected object's handle first (so that a handle under another object still sizes), then
// an object, then empty space (the rubber band); with the text tool a text object opens for
// editing; every drawing tool starts a new object in the panel under the press. Each drag fills
// the design state as the move and release code read it and captures the mouse.
#include "winmgr/views/designpress.h"
#include "winmgr/views/objectwalks.h"

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designmessages.h"
#include "winmgr/views/designmouse.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designpanels.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/fastformat.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/paneledge.h"
#include "winmgr/views/panellabels.h"
#include "winmgr/views/panelmove.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewunits.h"
#include "winmgr/views/viewwindow.h"

namespace {

DesignFrameCalls g_frame;

// The selection tool's kind and the text tool's.
constexpr WORD kSelectionToolKind = 4;
// The key flag a field drop's press carries (the press then makes one object, not a group).
constexpr WPARAM kDroppedFieldKey = 0x8000;
// The radio-button tool's object kind, and a radio-button group's form bits in the tracking
// object's flag word.
constexpr WORD kRadioButtonToolKind = 19;
constexpr WORD kRadioGroupBits = 0x06;
// The summary band bit of a panel kind.
constexpr WORD kSummaryBandBit = 0x100;
// The beep of a style painter the object refuses, and the flags of a whole object's area.
constexpr UINT kRefusedBeep = 16;
constexpr COLORREF kPanelMovePenColour = RGB(255, 0, 0);
// Message 22's flags for an object opened by a double click.
constexpr DWORD kActivateFlags = 8;

POINT DcPointOf(LPARAM lParam) {
  POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  if (CurrentViewDC) DPtoLP(CurrentViewDC, &p, 1);
  return p;
}

bool EntryOrderShown() {
  const ViewState* state = GetCurrentViewState();
  return state && (state->modeWord & kViewModeEntryOrder);
}

void TakeSelectionUndo() {
  SetUndo(SerializeViewObjectsForClipboard(0, FALSE), kUndoObjects);
}

void StartCapture(HWND pane) {
  SetCapture(pane);
}

// The selection's one outline and the object drags begin here; the tracker draws the first outline.
DragTrackRecord TrackAt(POINT dc) {
  return DragTrackRecord{static_cast<DWORD>(MAKELONG(dc.x, dc.y)), DragBounds, DragPanel.kind};
}

// A press on a selected object's handle: the object is sized from the opposite corner.
void StartSizing(HWND pane, WORD index, WORD handle, POINT dc, WPARAM keys) {
  ViewObjectEntry* object = ShownDesignEntry(index);
  if (!object) return;
  TakeSelectionUndo();
  GetSelectedObjectsBounds(&SelectionBounds, nullptr, 0);
  DragTracking = ObjectTracking{};
  DragTracking.press = dc;
  DragTracking.keyFlags = static_cast<WORD>(keys);
  DragTracking.handle = handle;
  DragTracking.lineFlag = SendObjectMessage(object, kObjectGetKind, 0, 0) == kObjectKindLine ? 1 : 0;
  DragTracking.limit = GetDragLimitRect(kDragLimitSize, handle, FALSE, SelectionBounds);
  DragPanel = PanelPlacement{object->placement.kind, object->placement.layout};
  DragBounds = DragTracking.limit;
  DraggedObject = object;
  DesignMouseState = kDesignSizingObject;
  DragInProgress = kDesignSizingObject;
  SelectObjectPanelOrigin(&object->placement);
  const FreshViewDC fresh;
  SendObjectMessage(object, kObjectResizeTracking, kObjectTrackFirst,
                    reinterpret_cast<LPARAM>(&DragTracking));
  StartCapture(pane);
}

// The Fast Format style painted onto the object, when it takes it; one that refuses beeps.
void PaintStyleOnObject(ViewObjectEntry* object, ViewState* state) {
  SelectObjectPanelOrigin(&object->placement);
  if (!SendObjectMessage(object, kObjectCommandState, IDM_FAST_FORMAT, 0)) {
    MessageBeep(kRefusedBeep);
    return;
  }
  const FreshViewDC fresh;
  ApplyFastFormatToObject(state, object);
}

// A press on an object: the selection follows the keys, then one object moves by itself or the
// several selected move as one outline.
void PressOnObject(HWND pane, WORD index, POINT dc, WPARAM keys) {
  ViewObjectEntry* object = ShownDesignEntry(index);
  ViewRecord* view = CurrentViewRecord();
  ViewState* state = GetCurrentViewState();
  if (!object || !view || !state) return;
  if (object->selected)
    TakeSelectionUndo();
  else
    ClearUndo();
  if (state->fastFormatStyle) {
    PaintStyleOnObject(object, state);
    return;
  }
  if (ArrowCursor) SetCursor(ArrowCursor);
  const bool column =
      (state->displayFlags & kViewColumnArrangement) && object->placement.kind == kPlacementRepeatedBody;
  const bool extend = (keys & (MK_SHIFT | MK_CONTROL)) != 0;
  DragPanel = PanelPlacement{object->placement.kind, object->placement.layout};
  if (column || !object->selected || view->selectionCount < 2 || extend) {
    const SHORT how = static_cast<SHORT>((keys & MK_SHIFT ? kSelectExtendShift : 0) |
                                         (keys & MK_CONTROL ? kSelectExtendControl : 0));
    if (ToggleObjectSelection(index, how) == 0) return;
    if (!column && view->selectionCount >= 2) return;
    GetSelectedObjectsBounds(&SelectionBounds, nullptr, 0);
    DragBounds = GetDragLimitRect(kDragLimitMove, 0, FALSE, SelectionBounds);
    DraggedObject = object;
    SelectObjectPanelOrigin(&object->placement);
    DragTrackRecord track = TrackAt(dc);
    const FreshViewDC fresh;
    if (column) {
      DesignMouseState = kDesignMovingRecordLine;
      TrackDragOutline(&DrawDraggedObjectOutline, object, &track, kDragStart, SelectionBounds);
    } else {
      DesignMouseState = kDesignMovingObject;
      SendObjectMessage(object, kObjectMoveTracking, kTrackBegin, reinterpret_cast<LPARAM>(&track));
    }
    StartCapture(pane);
    return;
  }
  GetSelectedObjectsBounds(&SelectionBounds, nullptr, 0);
  DragBounds = GetDragLimitRect(kDragLimitMove, 0, FALSE, SelectionBounds);
  DesignMouseState = kDesignMovingSelection;
  DragOutline = SelectionBounds;
  DragTrackRecord track = TrackAt(dc);
  const FreshViewDC fresh;
  TrackDragOutline(&DrawSelectionOutline, nullptr, &track, kDragStart, SelectionBounds);
  StartCapture(pane);
}

// A press on no object: a whole repeating panel (or the current one) is highlighted, anywhere else
// the rubber band starts unless Alt is down.
void PressOnEmptySpace(HWND pane, POINT dc, WPARAM keys) {
  ViewRecord* view = CurrentViewRecord();
  if (!view) return;
  const ViewPoint v = ScaleDcPointToView(dc);
  PanelPlacement found{};
  const WORD panel = FindPanelForRect(v.x, v.y, &found);
  if (ViewState* state = GetCurrentViewState(); state && state->fastFormatStyle) {
    if (panel != 0) ApplyFastFormatToPanel(state, found);
    return;
  }
  if (panel != 0 && found.kind == kPlacementRepeatingPanel) {
    if (view->currentPanel != panel) {
      DeselectAllObjects();
      HighlightDropPanel(static_cast<WORD>(panel - 1), TRUE);
    }
    return;
  }
  if (GetKeyState(VK_MENU) < 0) return;
  ClearUndo();
  PreviousPanelFocus = view->currentPanel;
  DeselectAllObjects();
  DesignMouseState = kDesignRubberBand;
  RubberBandStart = v;
  DragTracking = ObjectTracking{};
  DragTracking.press = dc;
  DragTracking.keyFlags = static_cast<WORD>(keys & ~(MK_SHIFT | MK_CONTROL));
  const FreshViewDC fresh;
  TrackSizeOutline(nullptr, nullptr, nullptr, &DragTracking, kTrackBegin);
  StartCapture(pane);
}

// A form's main record line lying on one of the page body's edges: that edge of the line is the
// page's own.
bool EdgeOnThePage(const LongRect& line, const LongRect& body, WORD edge) {
  switch (edge) {
    case kPanelEdgeTop:
      return line.top <= body.top;
    case kPanelEdgeBottom:
      return line.bottom >= body.bottom;
    case kPanelEdgeLeft:
      return line.left <= body.left;
    case kPanelEdgeRight:
      return line.right >= body.right;
    default:
      return true;
  }
}

// A press on an edge of the highlighted panel sizes it. In a form the main layout's record line is
// the page itself where its edge lies on the page's edge, so that edge sizes the page margins; an
// edge inside the page (a body as tall as its fields) sizes the record line, so that the body can be
// made taller.
void StartPanelSize(HWND pane, POINT dc) {
  PanelPlacement focus{};
  if (!GetFocusItem(&focus, FALSE)) return;
  const ViewRecord* view = CurrentViewRecord();
  const bool mainPanel = focus.layout && !focus.layout->parent &&
                         (focus.kind == kPlacementRepeatedBody || focus.kind == kPlacementRepeatingPanel);
  if (view && ViewKindOf(view->kindFlags) == kViewForm && mainPanel) {
    const LongRect line = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, focus.layout});
    focus = EdgeOnThePage(line, view->bodyRect, PanelEdgeHit)
                ? PanelPlacement{kPlacementBody, nullptr}
                : PanelPlacement{kPlacementRepeatedBody, focus.layout};
  }
  DesignMouseState = kDesignSizingPanel;
  TrackPanelSize(pane, focus, dc, kPanelMoveStart);
  StartCapture(pane);
  SetTimer(pane, kDesignAutoScrollTimer, kDesignAutoScrollPeriod, nullptr);
}

void PressWithSelectionTool(HWND pane, POINT dc, WPARAM keys) {
  // A panel's tag takes the panel.
  if (const WORD tagged = FindPanelTagAtPoint(dc, nullptr)) {
    DeselectAllObjects();
    HighlightDropPanel(static_cast<WORD>(tagged - 1), TRUE);
    return;
  }
  if (FindPanelEdgeAtPoint(dc)) {
    StartPanelSize(pane, dc);
    return;
  }
  WORD handle = 0;
  if (const WORD sized = HitSelectionHandle(dc, &handle)) {
    StartSizing(pane, sized, handle, dc, keys);
    return;
  }
  if (const WORD index = FindObjectAtPoint(dc)) {
    PressOnObject(pane, index, dc, keys);
    return;
  }
  PressOnEmptySpace(pane, dc, keys);
}

// A drawing tool's press: the new object is shaped by its own handler from here to the release.
void PressWithDrawingTool(HWND pane, WORD kind, POINT dc, WPARAM keys) {
  DeselectAllObjects();
  SetUndo(nullptr, kUndoCreated);
  const ViewPoint v = ScaleDcPointToView(dc);
  PanelPlacement found{};
  if (FindPanelForRect(v.x, v.y, &found) == 0 || found.kind == kPlacementBody ||
      found.kind == kPlacementRepeatingPanel)
    return;
  const ObjectPlacement placement = PlacementOfPanel(found);
  SelectObjectPanelOrigin(&placement);
  DragPanel = found;
  // A form's body is its whole page: the object may be drawn anywhere on it.
  DragBounds = IsFormPageBody(found) ? CurrentPanelRect : GetPlacementPanelRect(found);
  DragTracking = ObjectTracking{};
  DragTracking.press = dc;
  DragTracking.limit = DragBounds;
  DragTracking.keyFlags = static_cast<WORD>(keys);
  DragTracking.lineFlag = kind == kObjectKindLine ? 1 : 0;
  DragTracking.field = (keys & kDroppedFieldKey) ? DroppedFieldId : 0;
  DesignMouseState = kind;
  StartCapture(pane);
  InitViewObject(&NewObjectRecord);
  const bool radio = kind == kRadioButtonToolKind;
  const bool group = (kind == kObjectKindCheckBox || radio) && !(keys & kDroppedFieldKey);
  SetObjectHandler(group ? static_cast<WORD>(kObjectKindButtonGroup) : kind, &NewObjectRecord);
  NewObjectRecord.kind = group ? static_cast<WORD>(kObjectKindButtonGroup) : kind;
  if (group && radio) NewObjectRecord.flagWord |= kRadioGroupBits;
  NewObjectRecord.placement = placement;
  NewObjectRecord.attributes = CurrentViewRecord()->defaults;
  const FreshViewDC fresh;
  SendObjectMessage(&NewObjectRecord, kObjectCreateByDrawing, kTrackBegin,
                    reinterpret_cast<LPARAM>(&DragTracking));
}

// The text tool on a text object edits it with the caret at the press; elsewhere an open edit is
// closed, and a press that closed one goes back to the selection tool instead of making a new text.
bool PressWithTextTool(HWND pane, POINT dc, WPARAM keys, LPARAM lParam) {
  ViewState* state = GetCurrentViewState();
  const WORD index = FindObjectAtPoint(dc);
  ViewObjectEntry* object = ShownDesignEntry(index);
  if (object && SendObjectMessage(object, kObjectGetKind, 0, 0) == kObjectKindText) {
    if (BeginObjectEdit(index)) {
      KillTimer(pane, kDesignAutoScrollTimer);
      if (state && !(state->modeWord & kViewModeFind)) {
        SelectObjectPanelOrigin(&object->placement);
        ObjectClick click{state->editWindow, WM_LBUTTONDOWN, keys, lParam};
        SendObjectMessage(object, kObjectClick, 0, reinterpret_cast<LPARAM>(&click));
      }
      MarkDesignChanged();
    }
    return true;
  }
  if (state && state->currentObject) {
    ViewObjectEntry* edited = ShownDesignEntry(state->currentObject);
    const bool wasText = edited && SendObjectMessage(edited, kObjectGetKind, 0, 0) == kObjectKindText;
    DeactivateCurrentObject();
    if (wasText) {
      SelectDesignTool(IDM_TOOL_ARROW, TRUE);
      return true;
    }
  }
  return false;
}

bool IsDrawingKind(WORD kind) {
  return kind != 0 && kind != kSelectionToolKind && kind != kPlacementBody && kind != 11 &&
         kind != kPlacementRepeatedBody && kind != kPlacementRepeatingPanel;
}

// A repeating panel or summary band taken whole: its outline follows the mouse from here, drawn with
// a red pen two pixels wide over a transparent background.
void StartPanelMove(HWND pane, const PanelPlacement& found) {
  DragPanel = found;
  DesignMouseState = kDesignMovingPanel;
  ResetViewDrawCache();
  if (CurrentViewDC) {
    SelectObject(CurrentViewDC, GetStockObject(NULL_BRUSH));
    if (DragPen) DeleteObject(DragPen);
    DragPen = CreatePen(PS_SOLID, 2 * TwipsPerPixel, kPanelMovePenColour);
    if (DragPen) SelectObject(CurrentViewDC, DragPen);
    SetBkMode(CurrentViewDC, TRANSPARENT);
  }
  TrackPanelMove(pane, DragPanel, LastMousePoint, kPanelMoveStart);
  StartCapture(pane);
  SetTimer(pane, kDesignAutoScrollTimer, kDesignAutoScrollPeriod, nullptr);
}

// Ctrl with the press: the selection tool, and the panel under the point highlighted; a repeating
// panel or summary band starts to move.
void ControlPress(HWND pane, LPARAM lParam) {
  LastMousePoint = DcPointOf(lParam);
  SelectDesignTool(IDM_TOOL_ARROW, TRUE);
  ClearUndo();
  const ViewPoint v = ScaleDcPointToView(LastMousePoint);
  PanelPlacement found{};
  if (FindPanelEdgeAtPoint(LastMousePoint)) {
    StartPanelSize(pane, LastMousePoint);
  } else if (const WORD panel = FindPanelForRect(v.x, v.y, &found)) {
    DeselectAllObjects();
    HighlightDropPanel(static_cast<WORD>(panel - 1), TRUE);
    if (PanelMovesWhole(found)) StartPanelMove(pane, found);
  }
  if (MainFrameWindow) SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
}

}  // namespace

void SetDesignFrameCalls(const DesignFrameCalls* calls) {
  g_frame = calls ? *calls : DesignFrameCalls{};
}

void SelectDesignTool(WORD command, BOOL post) {
  DesignTool = command;
  if (g_frame.selectTool) g_frame.selectTool(command, post);
}

WORD HitSelectionHandle(POINT dcPoint, WORD* handle) {
  WORD found = 0;
  WalkDrawingChain(ShownDesignPage(), false, [&](WORD i, ViewObjectEntry* entry) {
    if (!entry->selected) return true;
    SelectObjectPanelOrigin(&entry->placement);
    const auto code = static_cast<WORD>(
        SendObjectMessage(entry, kObjectHandleHitTest, 0, MAKELPARAM(dcPoint.x, dcPoint.y)));
    if (code == 0) return true;
    found = i;
    if (handle) *handle = code;
    return false;
  });
  return found;
}

void DesignMouseDown(HWND pane, LPARAM point, WPARAM keys) {
  const POINT dc = DcPointOf(point);
  LastMousePoint = dc;
  HWND child = GetViewChild(pane);
  if (child) SetCurrentView(child);
  // A picture or an OLE object made next is placed where the user last pressed.
  const ViewPoint pressed = ScaleDcPointToView(dc);
  RecordLastClickPoint(pressed.x, pressed.y);
  RubberBandStart = ViewPoint{0, 0};
  SetTimer(pane, kDesignAutoScrollTimer, kDesignAutoScrollPeriod, nullptr);
  const WORD kind = GetToolObjectKind(static_cast<WORD>(keys & kToolForDroppedField));
  if (kind == kSelectionToolKind) {
    PressWithSelectionTool(pane, dc, keys);
  } else if (kind == kObjectKindText && !(keys & kDroppedFieldKey) &&
             PressWithTextTool(pane, dc, keys, point)) {
    // The text tool edited or went back to the selection tool.
  } else if (IsDrawingKind(kind)) {
    PressWithDrawingTool(pane, kind, dc, keys);
  }
  if (DesignMouseState == kDesignMouseIdle) KillTimer(pane, kDesignAutoScrollTimer);
  if ((keys & (MK_SHIFT | MK_CONTROL)) && MainFrameWindow)
    SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
}

BOOL DesignButtonPress(HWND pane, WPARAM wParam, LPARAM lParam) {
  if (EntryOrderShown() || GetViewChild(pane) != ActiveViewWindow || DesignMouseState != kDesignMouseIdle)
    return FALSE;
  SoleSelectedObject = nullptr;
  const ViewRecord* view = CurrentViewRecord();
  if (view && view->selectionCount == 1)
    WalkDrawingChain(ShownDesignPage(), true, [](WORD, ViewObjectEntry* entry) {
      if (!entry->selected) return true;
      SoleSelectedObject = entry;
      return false;
    });
  if (wParam & MK_CONTROL)
    ControlPress(pane, lParam);
  else
    DesignMouseDown(pane, lParam, wParam);
  return FALSE;
}

BOOL DesignRightPress(HWND pane, WPARAM wParam, LPARAM lParam) {
  if (EntryOrderShown()) return FALSE;
  const WPARAM keys = wParam & ~(MK_RBUTTON | MK_CONTROL);
  SendMessage(pane, WM_LBUTTONDOWN, keys | MK_LBUTTON, lParam);
  SendMessage(pane, WM_LBUTTONUP, keys, lParam);
  SelectDesignTool(IDM_TOOL_ARROW, TRUE);
  const ViewRecord* view = CurrentViewRecord();
  if (view && (view->selectionCount != 0 || view->currentPanel != 0) && g_frame.showContextMenu)
    g_frame.showContextMenu();
  return FALSE;
}

BOOL DesignDoubleClick(HWND pane, UINT message, LPARAM lParam) {
  ViewState* state = GetCurrentViewState();
  if (EntryOrderShown() || !state) return FALSE;
  const POINT dc = DcPointOf(lParam);
  if (message != WM_RBUTTONDBLCLK) {
    if (state->currentObject) return FALSE;
    if (const WORD index = FindObjectAtPoint(dc)) {
      ViewObjectEntry* object = ShownDesignEntry(index);
      DeselectAllObjects();
      ToggleObjectSelection(index, 0);
      TakeSelectionUndo();
      SelectObjectPanelOrigin(&object->placement);
      SendObjectMessage(object, kObjectRefresh, kActivateFlags, MAKELPARAM(dc.x, dc.y));
      UpdateWindow(pane);
      MarkDesignChanged();
      return FALSE;
    }
    if (MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 0);
  }
  const ViewPoint v = ScaleDcPointToView(dc);
  const WORD panel = FindPanelForRect(v.x, v.y, &DragPanel);
  if (panel == 0) return FALSE;
  if (DragPanel.kind & kSummaryBandBit) {
    HighlightDropPanel(static_cast<WORD>(panel - 1), TRUE);
    SendMessage(pane, WM_COMMAND, IDM_SUMMARY_PROPERTIES, 0);
  } else if (DragPanel.kind == kPlacementRepeatedBody || DragPanel.kind == kPlacementRepeatingPanel) {
    HighlightDropPanel(static_cast<WORD>(panel - 1), TRUE);
    const bool nested = DragPanel.layout && DragPanel.layout->parent;
    SendMessage(pane, WM_COMMAND, nested ? IDM_PANEL_PROPERTIES : IDM_DESIGN_PROPERTIES, 0);
  }
  return FALSE;
}

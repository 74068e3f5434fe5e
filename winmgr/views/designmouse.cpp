// A drag's feedback is drawn inverting by its tracker and taken off by the tracker's end phase, so
// the release commits with nothing left on the screen; the auto-scroll tick takes the outline off
// before the pixels move and draws it again after, at the place the scroll left it.
#include "winmgr/views/designmouse.h"

#include <algorithm>
#include <cstdint>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/columnarrange.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designcreate.h"
#include "winmgr/views/designmessages.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designpress.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/fastformat.h"
#include "winmgr/views/modehandlers.h"
#include "winmgr/views/paneledge.h"
#include "winmgr/views/panelmove.h"
#include "winmgr/views/panelrect.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewframe.h"
#include "winmgr/views/viewrulers.h"
#include "winmgr/views/viewunits.h"

namespace {

// The selection tool's kind, and GetToolObjectKind's bit for a release of a dropped field.
constexpr WORD kSelectionToolKind = 4;
// The flags of the object messages sent here: handles redrawn whole, a set rectangle placed.
// The pointer must be this many pixels outside the view's client area before it scrolls.
constexpr int kAutoScrollMargin = 2;
// Hundredths of an inch in a view unit (23040 to the inch) and a centimetre in inches.
constexpr std::int64_t kHundredthsPerInch = 5;
// One inch checks the pair: 23040 view units times 5 divided by 1152 gives 100 hundredths. With
// 127 over 50 those 100 become 254, an inch in hundredths of a centimetre.
constexpr std::int64_t kViewUnitsPerFiveHundredths = 1152;
constexpr std::int64_t kCmNumerator = 127;
constexpr std::int64_t kCmDenominator = 50;
constexpr COLORREF kOutlineBlue = RGB(0, 0, 255);
// The handles whose sizing cursors differ: the west-east one, and the bottom-right corner (which
// with the top-left takes the north-west to south-east arrows).
constexpr WORD kHandleWestEast = 5;
constexpr WORD kHandleBottomRight = 4;
constexpr WORD kSummaryBandBit = 0x100;

// Hands visit each selected object from the front of the drawing chain.
template <typename Visit>
void ForSelectedFromFront(Visit visit) {
  // The chain walk also meets unselected entries, so the filter sits here and the visitor sees
  // selected ones alone.
  WalkDrawingChain(ShownDesignPage(), false, [&visit](WORD i, ViewObjectEntry* entry) {
    if (entry->selected) visit(i, entry);
    return true;
  });
}

// The mouse point of a message as view-DC twips.
POINT ToViewDc(LPARAM lParam) {
  // The SHORT casts keep the sign: with the mouse captured, a point left of or above the pane is
  // negative, and a low word of 0xFFF6 must become -10, not 65526. Without a view DC the point
  // stays in pixels.
  POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  if (CurrentViewDC) DPtoLP(CurrentViewDC, &p, 1);
  return p;
}

// Packs the point into two 16-bit halves and adds the drag's present bounds and panel kind. The
// move and release handlers each build a fresh record, so a change of DragBounds or DragPanel
// takes effect at the next step.
DragTrackRecord TrackOf(POINT dcPoint) {
  return DragTrackRecord{static_cast<DWORD>(MAKELONG(dcPoint.x, dcPoint.y)), DragBounds, DragPanel.kind};
}

}  // namespace

// Has the signature TrackDragOutline calls back through, hence the unused first argument. It
// leaves the raster mode alone, so whether the frame inverts depends on what the caller has set in
// the DC.
void DrawSelectionOutline(void*, const LongRect& outline) {
  HDC dc = DrawingDC ? DrawingDC : CurrentViewDC;
  if (!dc) return;
  const RECT r = ScaleViewRectToDc(outline);
  // A pen of width 0 stays one pixel wide whatever the DC's mapping scale is.
  HPEN pen = CreatePen(PS_SOLID, 0, kOutlineBlue);
  HGDIOBJ previous = SelectObject(dc, pen);
  // Polyline does not close a figure, so the first corner is repeated as the fifth point.
  const POINT corners[5] = {
      {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  Polyline(dc, corners, 5);
  // The pen must leave the DC before DeleteObject, because GDI does not delete a pen that is still
  // selected.
  SelectObject(dc, previous);
  DeleteObject(pen);
}

// The object draws its own shape from the rectangle, so the outline need not be a plain frame. A
// null object draws nothing.
void DrawDraggedObjectOutline(void* object, const LongRect& outline) {
  auto* entry = static_cast<ViewObjectEntry*>(object);
  if (entry) SendObjectMessage(entry, kObjectOutline, 0, reinterpret_cast<LPARAM>(&outline));
}

namespace {

// Decides by exclusion: a kind not listed here counts as a drawing tool, and its moves and release
// then go down the path that creates a new object.
bool IsDrawingToolKind(WORD kind) {
  return kind != kSelectionToolKind && kind != 0 && kind != kPlacementBody && kind != 11 &&
         kind != kPlacementRepeatedBody && kind != kPlacementRepeatingPanel;
}

// The outline of the drag drawn once more in the inverting mode: on and off alike.
void ToggleDragOutline(WORD tool) {
  HDC dc = DrawingDC ? DrawingDC : CurrentViewDC;
  if (!dc) return;
  // R2_NOTXORPEN is its own inverse, so drawing the same shape twice restores the pixels. The two
  // calls around a scroll therefore have to find the outline exactly where it was last drawn when
  // they take it off.
  const int mode = SetROP2(dc, R2_NOTXORPEN);
  if (tool == kSelectionToolKind) {
    // Panel drags have no case here because the auto-scroll tick hands them to their own trackers
    // and returns before it toggles anything.
    switch (DesignMouseState) {
      case kDesignMovingObject:
      case kDesignSizingObject:
      case kDesignMovingRecordLine:
        DrawDraggedObjectOutline(DraggedObject, DragOutline);
        break;
      case kDesignRubberBand:
        if (const LongRect* band = TrackedSizeOutline()) DrawRubberBandRect(dc, ScaleViewRectToDc(*band));
        break;
      case kDesignMovingSelection:
        DrawSelectionOutline(nullptr, DragOutline);
        break;
      default:
        break;
    }
  } else if (NewObjectRecord.handler) {
    if (const LongRect* drawn = TrackedSizeOutline())
      SendObjectMessage(&NewObjectRecord, kObjectOutline, 0, reinterpret_cast<LPARAM>(drawn));
  }
  SetROP2(dc, mode);
}

// A whole-object move or size given back by its tracker: the object takes the rectangle, or refuses
// it and the change is undone.
// A move or resize of the dragged object in column arrangement keeps the columns closed up: true
// when the columns took it.
bool TryColumnOperation(WORD operation, const LongRect& rect) {
  // The list handle belongs to this function and is freed whether or not the columns accept the
  // rectangle. Without a list the answer is false, and the caller goes on with ordinary placement.
  HGLOBAL list = BuildColumnList(&DragPanel, FALSE);
  if (!list) return false;
  const bool applied = ArrangeColumns(list, operation, DraggedObject, &rect, &DragPanel) != 0;
  GlobalFree(list);
  // Only a move marks the design changed here; the caller of a resize marks it after a true
  // answer.
  if (applied && operation == kColumnsMove) MarkDesignChanged();
  return applied;
}

// Hands the rectangle to the dragged object as a request it may refuse. The handles message goes
// out once before the attempt and once after it on either path, so the two stay paired.
void CommitObjectMove(HWND pane, const LongRect& moved) {
  ViewObjectEntry* object = DraggedObject;
  if (!object) return;
  CallObjectInViewDC(object, kObjectSelectionHandles, 0, 0);
  // The old area is invalidated while the object still has its old bounds; after the placement
  // those would be lost.
  CallObjectInViewDC(object, kObjectInvalidate, kHandlesWhole, 0);
  // The request starts with the panel of the drag. Its placement is copied to the object only
  // after the object accepts, so a refusal leaves object->placement as it was.
  ObjectPlaceRequest request{moved, PlacementOfPanel(DragPanel)};
  if (SendObjectMessage(object, kObjectPlaceInPanel, kObjectPlaceAtRectFlag,
                        reinterpret_cast<LPARAM>(&request))) {
    SelectObjectPanelOrigin(&request.placement);
    object->placement = request.placement;
    CallObjectInViewDC(object, kObjectInvalidate, kHandlesWhole, 0);
    CallObjectInViewDC(object, kObjectSelectionHandles, 0, 0);
    MarkDesignChanged();
    return;
  }
  CallObjectInViewDC(object, kObjectSelectionHandles, 0, 0);
  // Sent rather than posted: the undo has to have run by the time undoKind and undoExtra are
  // cleared below.
  SendMessage(pane, WM_COMMAND, IDM_UNDO, 0);
  if (ViewState* state = GetCurrentViewState()) {
    state->undoKind = 0;
    state->undoExtra = 0;
  }
}

// The cursor of the selection tool over what lies at the point (view-DC units): the paint brush while
// Fast Format holds a style, the sizing arrows over a handle, the move cursor over a selected object and over
// a panel that moves whole, else the arrow.
void ChooseDesignCursor(POINT dcPoint) {
  // Drawing tools get their cursors from the WM_SETCURSOR handler, and a busy cursor must stay, so
  // neither is touched here.
  if (GetToolObjectKind(0) != kSelectionToolKind || WantsBusyCursor()) return;
  if (HeldFastFormatStyle(GetCurrentViewState())) {
    SetCursor(FastFormatCursor());
    return;
  }
  LPCSTR cursor = IDC_ARROW;
  WORD handle = 0;
  const ViewRecord* view = CurrentViewRecord();
  // Handles are tested before objects and objects before panels, so the innermost target under the
  // pointer decides.
  if (HitSelectionHandle(dcPoint, &handle)) {
    // Handle 5 gives the west-east arrows, 1 and 4 the north-west to south-east ones, and any
    // other number the north-east to south-west ones; handle 2, for instance, ends at
    // IDC_SIZENESW.
    cursor = handle == kHandleWestEast                       ? IDC_SIZEWE
             : (handle == 1 || handle == kHandleBottomRight) ? IDC_SIZENWSE
                                                             : IDC_SIZENESW;
  } else if (const WORD index = FindObjectAtPoint(dcPoint);
             index && ShownDesignEntry(index) && ShownDesignEntry(index)->selected) {
    cursor = IDC_SIZEALL;
  } else if (view) {
    // An unselected object under the point also leads here, so over it the cursor depends on the
    // panel beneath.
    const ViewPoint v = ScaleDcPointToView(dcPoint);
    PanelPlacement found{};
    const WORD panel = FindPanelForRect(v.x, v.y, &found);
    // A repeating panel counts as movable whether or not it is current. Any other panel must be
    // the view's current one, and either lie inside a parent layout or be a summary band.
    const bool moves = found.kind == kPlacementRepeatingPanel ||
                       (panel != 0 && panel == view->currentPanel &&
                        ((found.layout && found.layout->parent) || (found.kind & kSummaryBandBit)));
    if (panel != 0 && moves) cursor = IDC_SIZEALL;
  }
  SetCursor(LoadCursor(nullptr, cursor));
}

// A record line moved whole takes its repeating panel along from the first step.
void MovePanelOutline(HWND pane, POINT dcPoint) {
  // DragPanel itself is passed for change, so the later steps and the commit on release work with
  // the panel chosen here.
  MoveWholeRepeatingPanel(&DragPanel);
  TrackPanelMove(pane, DragPanel, dcPoint, kPanelMoveDrag);
}

// The moved panel's outline given to the panel: a summary band takes its place among the bands of
// its side, any other panel the outline's rectangle.
void CommitPanelMove(HWND pane, POINT dcPoint) {
  // The end phase closes the tracking and gives null when there is no new place to commit; the
  // clean-up further down runs in both cases.
  const LongRect* outline = TrackPanelMove(pane, DragPanel, dcPoint, kPanelMoveEnd);
  if (outline) {
    // Copied first, since the pointer leads into the tracker's own storage and the calls below
    // rearrange panels.
    const LongRect moved = *outline;
    if (DragPanel.kind & kSummaryBandBit)
      ReorderSummaryPanel(DragPanel, moved);
    else
      SetPanelRect(DragPanel, &moved);
    InvalidateRect(pane, nullptr, TRUE);
    MarkDesignChanged();
  }
  ResetViewDrawCache();
  // Selecting a stock pen makes sure DragPen is no longer in the view DC when it is deleted.
  if (CurrentViewDC) SelectObject(CurrentViewDC, GetStockObject(BLACK_PEN));
  if (DragPen) {
    DeleteObject(DragPen);
    DragPen = nullptr;
  }
}

// The sized panel's outline given to the panel, which the view is laid out again around.
void CommitPanelSize(HWND pane, POINT dcPoint) {
  const LongRect* outline = TrackPanelSize(pane, DragPanel, dcPoint, kPanelMoveEnd);
  if (!outline) return;
  // The shared SelectionBounds takes the new rectangle, so it no longer holds the panel's bounds
  // from before the drag.
  SelectionBounds = *outline;
  SetPanelRect(DragPanel, &SelectionBounds);
  InvalidateRect(pane, nullptr, TRUE);
  MarkDesignChanged();
}

// Last step of a release for selection and drawing tools alike. If a rubber band left nothing
// selected, the panel under the pointer is highlighted instead.
void EndStep(bool nothingSelected, POINT dcPoint) {
  DesignMouseState = kDesignMouseIdle;
  ViewRecord* view = CurrentViewRecord();
  if (nothingSelected && view) {
    const ViewPoint v = ScaleDcPointToView(dcPoint);
    PanelPlacement found{};
    const WORD panel = FindPanelForRect(v.x, v.y, &found);
    // The page body is not highlighted, and in a form neither is a repeated body without a parent
    // layout.
    const bool form = ViewKindOf(view->kindFlags) == kViewForm;
    const bool recordLine = found.kind == kPlacementRepeatedBody && found.layout && !found.layout->parent;
    // Panel numbers count from one with 0 for none, while the highlight takes an index from zero:
    // panel 3 is passed as 2.
    if (panel != 0 && found.kind != kPlacementBody && !(form && recordLine))
      HighlightDropPanel(static_cast<WORD>(panel - 1), TRUE);
  }
  PreviousPanelFocus = 0;
  if (MainFrameWindow) SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
}

}  // namespace

BOOL PositionShowsSize = FALSE;
// Client pixels packed as x in the low word and y in the high word. The first entry is the pointer
// or the outline's top-left corner, the second the outline's bottom-right corner.
DWORD LastRulerMarks[2] = {};

// The null rectangle asks for a repaint of the status pane alone; the four stored numbers stay as
// they are.
void ToggleSizeDisplay() {
  PositionShowsSize = PositionShowsSize ? FALSE : TRUE;
  ShowPositionInStatusBar(nullptr);
}

void UpdateRulerMarks(DWORD first, DWORD second) {
  const ViewState* state = GetCurrentViewState();
  // With the rulers hidden nothing is stored either, so LastRulerMarks keeps its values from when
  // they last showed.
  if (!state || !(state->displayFlags & kViewShowRulers)) return;
  LastRulerMarks[0] = first;
  // A second value of 0 means that no second mark was given, as in a move without a drag, and the
  // earlier one is kept.
  if (second != 0) LastRulerMarks[1] = second;
  ShowRulerMarks(POINT{static_cast<SHORT>(LOWORD(first)), static_cast<SHORT>(HIWORD(first))});
}

// Turns the rectangle's edges into the numbers of the status bar, measured from the page's corner.
// With no rectangle or no view it only refreshes the pane.
void ShowPositionInStatusBar(const LongRect* rect) {
  const ViewRecord* view = CurrentViewRecord();
  const auto refresh = [] {
    if (GetViewFrameServices().refreshStatusPane)
      GetViewFrameServices().refreshStatusPane(kPositionStatusPane);
  };
  if (!rect || !view) {
    refresh();
    return;
  }
  const bool inches = (view->designGridWord & kDesignGridInches) != 0;
  const LONG edges[4] = {rect->left - view->pageRect.left, rect->top - view->pageRect.top,
                         rect->right - view->pageRect.left, rect->bottom - view->pageRect.top};
  bool changed = false;
  for (int i = 0; i < 4; ++i) {
    // The product is formed in 64 bits because a large LONG edge times 5 could overflow. Division
    // drops the fraction: 34560 units, an inch and a half, give 150, and 300 units give 1.
    std::int64_t v = std::int64_t{edges[i]} * kHundredthsPerInch / kViewUnitsPerFiveHundredths;
    // Centimetres come from the hundredths of an inch already cut off above, so 150 becomes 381
    // and 1 becomes 2.
    if (!inches) v = v * kCmNumerator / kCmDenominator;
    // The display fields are SHORTs; a far edge stops at the limit instead of wrapping to the
    // other sign.
    const auto shown = static_cast<SHORT>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX));
    changed = changed || shown != PositionDisplay[i];
    PositionDisplay[i] = shown;
  }
  // Idle mouse moves come here constantly, so the pane is refreshed only when a shown number
  // differs.
  if (changed) refresh();
}

// Maps each selected object from the old selection rectangle into the new one in DC units. Handles
// and invalidation go out before and after the placing, so both the old and the new areas are
// repainted.
void MoveSelectionToRect(const LongRect& old, const LongRect& now) {
  const RECT from = ScaleViewRectToDc(old);
  const RECT to = ScaleViewRectToDc(now);
  const FreshViewDC fresh;
  DrawSelectionHandles(TRUE);
  const auto invalidateAll = [] {
    ForSelectedFromFront([](WORD, ViewObjectEntry* entry) {
      SelectObjectPanelOrigin(&entry->placement);
      CallObjectInViewDC(entry, kObjectInvalidate, kHandlesWhole, 0);
    });
  };
  invalidateAll();
  // Each edge keeps its place within the rectangle; an axis without extent moves by the difference.
  const auto map = [](LONG edge, LONG fromLow, LONG fromHigh, LONG toLow, LONG toHigh) -> LONG {
    // The span and the products are 64-bit, so wide coordinates do not overflow. A zero span takes
    // the plain shift, which also avoids dividing by zero.
    const std::int64_t span = std::int64_t{fromHigh} - fromLow;
    if (span == 0) return static_cast<LONG>(std::int64_t{edge} + toLow - fromLow);
    // With 100 to 300 mapped onto 100 to 500, an edge at 200 gives 100 * 400 / 200 + 100 = 300.
    // With equal spans the formula is a pure shift.
    return static_cast<LONG>((std::int64_t{edge} - fromLow) * (std::int64_t{toHigh} - toLow) / span + toLow);
  };
  ForSelectedFromFront([&](WORD, ViewObjectEntry* entry) {
    // Object coordinates are relative to a panel, and selected objects may lie in different ones,
    // so the origin is set anew for each.
    SelectObjectPanelOrigin(&entry->placement);
    LongRect bounds{};
    SendObjectMessage(entry, kObjectBounds, 0, reinterpret_cast<LPARAM>(&bounds));
    const RECT r = ScaleViewRectToDc(bounds);
    const RECT placed{map(r.left, from.left, from.right, to.left, to.right),
                      map(r.top, from.top, from.bottom, to.top, to.bottom),
                      map(r.right, from.left, from.right, to.left, to.right),
                      map(r.bottom, from.top, from.bottom, to.top, to.bottom)};
    ObjectPlaceRequest request{ScaleDcRectToView(placed), entry->placement};
    // An object that refuses keeps its placement and the rest go on; nothing is rolled back here.
    if (SendObjectMessage(entry, kObjectPlaceInPanel, kObjectPlaceAtRectFlag,
                          reinterpret_cast<LPARAM>(&request)))
      entry->placement = request.placement;
  });
  invalidateAll();
  DrawSelectionHandles(TRUE);
  if (CurrentViewWindow) UpdateWindow(CurrentViewWindow);
}

// Adds to the selection. Objects already selected are skipped because the toggle would deselect
// them.
void SelectObjectsInRect(const LongRect& rect) {
  WalkDrawingChain(ShownDesignPage(), false, [&rect](WORD i, ViewObjectEntry* entry) {
    SelectObjectPanelOrigin(&entry->placement);
    // Each object gets its own copy, since the message takes a pointer to changeable data and the
    // next object needs the band as it was.
    LongRect inside = rect;
    if (!entry->selected &&
        SendObjectMessage(entry, kObjectHitTest, kObjectHitEnclosed, reinterpret_cast<LPARAM>(&inside)))
      ToggleObjectSelection(i, kSelectExtendControl);
    return true;
  });
}

// Takes out the side margins between pages lying next to each other, so that their bodies join up.
// Only x changes; without a view or a page width the rectangle comes back unaltered.
LongRect PackRectFromColumns(const LongRect& rect) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view) return rect;
  const std::int64_t left = view->bodyRect.left;
  const std::int64_t right = view->bodyRect.right;
  const std::int64_t page = view->pageRect.right - view->pageRect.left;
  if (page <= 0) return rect;
  const auto pack = [&](LONG x) -> LONG {
    const std::int64_t f = x % page;
    const std::int64_t g = x / page;
    // With pages 1000 wide and a body from 100 to 900, x = 2300 is offset 300 on page 2 and gives
    // 300 + 800 * 2 = 1900. An offset of 950 in the right margin is held at 900. On the first page
    // the left margin is kept.
    if (f >= left || g <= 0) return static_cast<LONG>(std::min(f, right) + (right - left) * g);
    // A point in a later page's left margin falls on the joint of the two bodies: x = 2050 gives
    // 900 + 800 * 1 = 1700, the same as the body's left edge at 2100.
    return static_cast<LONG>(right + (right - left) * (g - 1));
  };
  return LongRect{pack(rect.left), rect.top, pack(rect.right), rect.bottom};
}

// While idle, shows the cursor, ruler mark and position for the pointer. During a drag, passes the
// step to the tracker of the current mouse state or to the new object, then marks the outline's
// corners on the rulers.
BOOL DesignMouseMove(HWND pane, LPARAM lParam) {
  const POINT point = ToViewDc(lParam);
  // Replaces the client pixels stored by the message dispatch with view-DC units.
  LastMousePoint = point;
  if (DesignMouseState == kDesignMouseIdle) {
    UpdateRulerMarks(static_cast<DWORD>(lParam), 0);
    ChooseDesignCursor(point);
    const ViewRecord* view = CurrentViewRecord();
    LongRect shown{};
    // With nothing selected, the position shown runs from the pointer to the page's bottom-right
    // corner.
    if (GetSelectedObjectsBounds(&shown, nullptr, 0) == 0 && view) {
      const ViewPoint v = ScaleDcPointToView(point);
      shown = LongRect{v.x, v.y, view->pageRect.right, view->pageRect.bottom};
    }
    ShowPositionInStatusBar(&shown);
    return FALSE;
  }
  DragTrackRecord track = TrackOf(point);
  const LPARAM tracking = reinterpret_cast<LPARAM>(&track);
  const WORD tool = GetToolObjectKind(0);
  const ObjectPlacement panel = PlacementOfPanel(DragPanel);
  if (tool == kSelectionToolKind) {
    switch (DesignMouseState) {
      case kDesignMovingObject:
        // The object's tracker works in its panel's coordinates, so the panel's origin has to be
        // selected before the message.
        SelectObjectPanelOrigin(&panel);
        if (DraggedObject) SendObjectMessage(DraggedObject, kObjectMoveTracking, kTrackMove, tracking);
        break;
      case kDesignSizingObject:
        SelectObjectPanelOrigin(&panel);
        // Despite its name, the field carries the present pointer position at each step of a size
        // track.
        DragTracking.press = point;
        if (DraggedObject)
          SendObjectMessage(DraggedObject, kObjectResizeTracking, kTrackMove,
                            reinterpret_cast<LPARAM>(&DragTracking));
        break;
      case kDesignMovingRecordLine:
        SelectObjectPanelOrigin(&panel);
        TrackDragOutline(&DrawDraggedObjectOutline, DraggedObject, &track, kDragMove, SelectionBounds);
        break;
      case kDesignRubberBand:
        DragTracking.press = point;
        TrackSizeOutline(nullptr, nullptr, nullptr, &DragTracking, kTrackMove);
        break;
      case kDesignMovingSelection:
        TrackDragOutline(&DrawSelectionOutline, nullptr, &track, kDragMove, SelectionBounds);
        // The auto-scroll toggle and the ruler marks read DragOutline, so it has to follow the
        // outline the tracker last drew.
        DragOutline = OutlineRect;
        break;
      case kDesignMovingPanel:
        MovePanelOutline(pane, point);
        break;
      case kDesignSizingPanel:
        TrackPanelSize(pane, DragPanel, point, kPanelMoveDrag);
        break;
      default:
        break;
    }
  } else if (IsDrawingToolKind(tool) && NewObjectRecord.handler) {
    SelectObjectPanelOrigin(&panel);
    DragTracking.press = point;
    SendObjectMessage(&NewObjectRecord, kObjectCreateByDrawing, kTrackMove,
                      reinterpret_cast<LPARAM>(&DragTracking));
  }
  // While a size track runs, its outline takes the place of DragOutline, so the marks show the
  // size being dragged.
  if (const LongRect* sized = TrackedSizeOutline()) DragOutline = *sized;
  const RECT marks = ScaleViewRectToDc(DragOutline);
  POINT corners[2] = {{marks.left, marks.top}, {marks.right, marks.bottom}};
  if (CurrentViewDC) LPtoDP(CurrentViewDC, corners, 2);
  UpdateRulerMarks(static_cast<DWORD>(MAKELONG(corners[0].x, corners[0].y)),
                   static_cast<DWORD>(MAKELONG(corners[1].x, corners[1].y)));
  return FALSE;
}

// Ends a drag for any button and for WM_CANCELMODE. The tracker's end phase yields the final
// rectangle, or null when there is nothing to commit, and the branch for the mouse state applies
// it.
BOOL DesignButtonRelease(HWND pane, WPARAM wParam, LPARAM lParam) {
  // Comes before the idle test so that the scroll timer stops even when no drag is under way.
  KillTimer(pane, kDesignAutoScrollTimer);
  const POINT point = ToViewDc(lParam);
  LastMousePoint = point;
  if (DesignMouseState == kDesignMouseIdle) return FALSE;
  // The bit in wParam lets a dropped field be finished with its own tool kind, whatever tool is
  // chosen.
  const WORD tool = GetToolObjectKind(static_cast<WORD>(wParam & kToolForDroppedField));
  ViewRecord* view = CurrentViewRecord();
  bool nothingSelected = false;
  DragTrackRecord track = TrackOf(point);
  const ObjectPlacement panel = PlacementOfPanel(DragPanel);
  if (tool == kSelectionToolKind) {
    switch (DesignMouseState) {
      case kDesignRubberBand: {
        DragTracking.press = point;
        const FreshViewDC fresh;
        // A band without extent, as after a plain click, selects nothing.
        if (const LongRect* band = TrackSizeOutline(nullptr, nullptr, nullptr, &DragTracking, kTrackEnd);
            band && ViewRectHasSize(*band))
          SelectObjectsInRect(*band);
        nothingSelected = !view || view->selectionCount == 0;
        if (!nothingSelected) PreviousPanelFocus = 0;
        if (DragPen) {
          DeleteObject(DragPen);
          DragPen = nullptr;
        }
        break;
      }
      case kDesignMovingSelection:
        // Set early because MoveSelectionToRect updates the window at once, and painting set off
        // by it should already find the mouse idle.
        DesignMouseState = kDesignMouseIdle;
        if (const LongRect* moved =
                TrackDragOutline(&DrawSelectionOutline, nullptr, &track, kDragEnd, SelectionBounds)) {
          const LongRect to = *moved;
          MoveSelectionToRect(SelectionBounds, to);
          MarkDesignChanged();
        }
        break;
      case kDesignMovingObject:
      case kDesignMovingRecordLine: {
        SelectObjectPanelOrigin(&panel);
        // A record line is first ended through the shared outline tracker; if that gives no
        // rectangle, the object's own tracker is asked below.
        const LongRect* moved = DesignMouseState == kDesignMovingRecordLine
                                    ? TrackDragOutline(&DrawDraggedObjectOutline, DraggedObject, &track,
                                                       kDragEnd, SelectionBounds)
                                    : nullptr;
        if (!moved && DraggedObject)
          moved = reinterpret_cast<const LongRect*>(SendObjectMessage(
              DraggedObject, kObjectMoveTracking, kTrackEnd, reinterpret_cast<LPARAM>(&track)));
        if (!moved) {
          // A click without a move on the only selected text object edits it.
          if (DesignMouseState == kDesignMovingObject && DraggedObject &&
              DraggedObject == SoleSelectedObject &&
              SendObjectMessage(DraggedObject, kObjectGetKind, 0, 0) == kObjectKindText)
            BeginObjectEdit(FindObjectIndex(DraggedObject));
          break;
        }
        SetDragInProgress(0);
        // Only DragOutline takes the packed form; the commit below works with the rectangle as the
        // tracker gave it.
        DragOutline = PackRectFromColumns(*moved);
        // The columns have first claim on a record line. Ordinary placement follows only when they
        // do not take it.
        if (DesignMouseState == kDesignMovingRecordLine && TryColumnOperation(kColumnsMove, *moved)) break;
        CommitObjectMove(pane, *moved);
        break;
      }
      case kDesignSizingObject: {
        SelectObjectPanelOrigin(&panel);
        DragTracking.press = point;
        const FreshViewDC fresh;
        const auto* ended = DraggedObject ? reinterpret_cast<const LongRect*>(SendObjectMessage(
                                                DraggedObject, kObjectResizeTracking, kTrackEnd,
                                                reinterpret_cast<LPARAM>(&DragTracking)))
                                          : nullptr;
        if (!ended) break;
        // Copied because the object's answer points to storage that later messages to it could
        // change.
        LongRect sized = *ended;
        SetDragInProgress(0);
        DragOutline = PackRectFromColumns(sized);
        if (TryColumnOperation(kColumnsResize, sized)) {
          MarkDesignChanged();
          break;
        }
        CallObjectInViewDC(DraggedObject, kObjectSelectionHandles, 0, 0);
        CallObjectInViewDC(DraggedObject, kObjectInvalidate, kHandlesWhole, 0);
        SelectObjectPanelOrigin(&panel);
        SendObjectMessage(DraggedObject, kObjectSetRect, kSetRectPlacedWhole,
                          reinterpret_cast<LPARAM>(&sized));
        CallObjectInViewDC(DraggedObject, kObjectInvalidate, kHandlesWhole, 0);
        CallObjectInViewDC(DraggedObject, kObjectSelectionHandles, 0, 0);
        MarkDesignChanged();
        break;
      }
      case kDesignSizingPanel:
        CommitPanelSize(pane, point);
        break;
      case kDesignMovingPanel:
        CommitPanelMove(pane, point);
        break;
      default:
        break;
    }
    // Reached by each branch, including those that committed nothing, so the capture and the ruler
    // marks do not outlast the drag.
    DesignMouseState = kDesignMouseIdle;
    ReleaseCapture();
    SetDragInProgress(0);
    EraseRulerMarks();
  } else if (IsDrawingToolKind(tool)) {
    FinishNewObject(pane, wParam, tool);
  }
  EndStep(nothingSelected, point);
  EndDesignDrag();
  return FALSE;
}

// One timer tick of a drag: scrolls a line on each axis the pointer has passed, and carries the
// outline along. In an idle state the view scrolls without any outline.
BOOL DesignAutoScroll(HWND pane) {
  // The drag flag is down while this runs, and both ways out put the saved value back.
  const WORD saved = SetDragInProgress(0);
  POINT cursor{};
  // A timer message brings no mouse position, so the pointer is read from the system and converted
  // to the pane's pixels.
  GetCursorPos(&cursor);
  ScreenToClient(pane, &cursor);
  RECT client = GetViewClientRect();
  if (CurrentViewDC) LPtoDP(CurrentViewDC, reinterpret_cast<POINT*>(&client), 2);
  // The negative amounts shrink the rectangle: a width of 0 to 400 becomes 2 to 398, so a pointer
  // at 399 already scrolls.
  InflateRect(&client, -kAutoScrollMargin, -kAutoScrollMargin);
  const bool outside =
      cursor.x < client.left || cursor.x > client.right || cursor.y < client.top || cursor.y > client.bottom;
  const WORD tool = GetToolObjectKind(0);
  const bool panelDrag = tool == kSelectionToolKind &&
                         (DesignMouseState == kDesignMovingPanel || DesignMouseState == kDesignSizingPanel);
  if (!outside || panelDrag) {
    // A panel drag's own tracker scrolls for it.
    if (outside) {
      POINT at = cursor;
      if (CurrentViewDC) DPtoLP(CurrentViewDC, &at, 1);
      if (DesignMouseState == kDesignMovingPanel)
        TrackPanelMove(pane, DragPanel, at, kPanelMoveScroll);
      else
        TrackPanelSize(pane, DragPanel, at, kPanelMoveScroll);
    }
    DragInProgress = saved;
    return FALSE;
  }
  const ViewState* state = GetCurrentViewState();
  const RecordPoint before = state ? state->scrollPosition : RecordPoint{};
  const bool dragging = DesignMouseState != kDesignMouseIdle;
  const FreshViewDC fresh;
  // Taken off before the scroll, for ScrollWindow would otherwise carry the inverted pixels along,
  // and the second toggle could not remove them.
  if (dragging) ToggleDragOutline(tool);
  if (cursor.x < client.left) SendMessage(pane, WM_HSCROLL, SB_LINEUP, 0);
  if (cursor.x > client.right) SendMessage(pane, WM_HSCROLL, SB_LINEDOWN, 0);
  if (cursor.y < client.top) SendMessage(pane, WM_VSCROLL, SB_LINEUP, 0);
  if (cursor.y > client.bottom) SendMessage(pane, WM_VSCROLL, SB_LINEDOWN, 0);
  // The uncovered strip is painted before the outline goes back on; a later paint would wipe out
  // part of the inverted line.
  UpdateWindow(pane);
  if (dragging) {
    state = GetCurrentViewState();
    // In column arrangement the outline of a repeated body is not shifted with the scroll.
    const bool columnBody = state && (state->displayFlags & kViewColumnArrangement) && DraggedObject &&
                            DraggedObject->placement.kind == kPlacementRepeatedBody;
    // A size track's outline stays where it is in the view; the next move follows the mouse.
    const bool sizeTracked = DesignMouseState == kDesignRubberBand ||
                             DesignMouseState == kDesignSizingObject || tool != kSelectionToolKind;
    if (state && !columnBody && !sizeTracked) {
      LONG dx = state->scrollPosition.x - before.x;
      LONG dy = state->scrollPosition.y - before.y;
      // The outline moves by the distance really scrolled, held within DragBounds: from 600 to 900
      // dx is 300, and at the end of the range it is 0.
      ConstrainObjectMove(&DragOutline, &dx, &dy, &DragBounds);
    }
    ToggleDragOutline(tool);
  }
  DragInProgress = saved;
  return FALSE;
}

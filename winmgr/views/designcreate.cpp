// A drawn object exists only from the release on: until then NewObjectRecord is a record outside the
// table, which the handler fills at its end phase. The press recorded an undo of kind 2, so Undo
// takes away what is added here.
#include "winmgr/views/designcreate.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/styles/stylevalues.h"
#include "gdi.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/columnarrange.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designpage.h"
#include "winmgr/views/designpress.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewunits.h"
#include "winmgr/views/viewwindow.h"

namespace {

// The dropped-field bit of a press's key flags, and the end phase a dropped field's object takes.
constexpr WPARAM kDroppedFieldKey = 0x8000;
constexpr DWORD kDropEndPhase = 0x44;
// Message 3's flags for an object painted once it is made.
constexpr DWORD kPaintMade = 8;
// A symbol is sized in characters of the selected font, scaled from the DC to view units.
constexpr LONG kViewPerDc = 16;

// Both the drag-over question and the drop itself go through this test, so a drop is refused
// wherever the pointer was told no: without a current view, in entry-order mode, or over a pane
// that is not the active view's.
bool MayDropHere(HWND pane) {
  const ViewState* state = GetCurrentViewState();
  return CurrentViewRecord() && state && !(state->modeWord & kViewModeEntryOrder) &&
         GetViewChild(pane) == ActiveViewWindow;
}

// The text tool's release: the new text is edited in place at once.
void FinishNewText(HWND pane) {
  // FinishNewObject returns straight after this function, so the capture is released here first,
  // which covers all three ways out.
  ReleaseCapture();
  const ObjectPlacement placement = PlacementOfPanel(DragPanel);
  SelectObjectPanelOrigin(&placement);
  // Zero means the handler made nothing, so there is nothing to destroy and only the tool changes
  // back.
  if (SendObjectMessage(&NewObjectRecord, kObjectCreateByDrawing, kObjectTrackEnded,
                        reinterpret_cast<LPARAM>(&DragTracking)) == 0) {
    SelectDesignTool(IDM_TOOL_ARROW, TRUE);
    return;
  }
  const auto index = LOWORD(AddViewObject(NewObjectRecord, kAddPaintNow, placement));
  if (index == 0) {
    // The object was made but got no table entry, so its handler has to be told here to destroy
    // it.
    SendObjectMessage(&NewObjectRecord, kObjectDestroy, 0, 0);
    SelectDesignTool(IDM_TOOL_ARROW, TRUE);
    return;
  }
  GrowFormBodyToHold(ShownDesignEntry(index));
  BeginObjectEdit(index);
  const ViewState* state = GetCurrentViewState();
  // The result of BeginObjectEdit is not looked at; an edit window in the state, read after the
  // call, is what shows that editing began.
  if (state && state->editWindow) SyncObjectToWindow(ShownDesignEntry(index), state->editWindow);
  MarkDesignChanged();
  (void)pane;
}

// In column arrangement a field dropped into the record line opens a column of its own, and a
// heading with the field's name goes above it in the page header, selected alone. True when the
// column was opened.
bool OpenColumnForDroppedField(ViewObjectEntry* made) {
  const ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view || !(state->displayFlags & kViewColumnArrangement)) return false;
  if (DragPanel.kind != kPlacementRepeatedBody && DragPanel.kind != kPlacementRepeatingPanel) return false;
  HGLOBAL list = BuildColumnList(&DragPanel, FALSE);
  if (!list) return false;
  const bool opened = ArrangeColumns(list, kColumnsCreate, made, nullptr, &DragPanel) != 0;
  // The column list is global memory owned by this function, freed before the result is tested so
  // that a refused arrangement does not leak it.
  GlobalFree(list);
  if (!opened) return false;
  // The column is already open at this point, so a missing field descriptor costs only the heading
  // and the answer is still true.
  const FieldDescriptor* field = GetFieldDescriptor(GetCurrentDocumentData(), DroppedFieldId);
  if (!field) return true;
  SelectObjectPanelOrigin(&made->placement);
  LongRect column{};
  // The bounds are asked for after ArrangeColumns, so the heading lines up with the column as
  // arranged, not with the drop point.
  SendObjectMessage(made, kObjectBounds, 0, reinterpret_cast<LPARAM>(&column));
  SelectDrawAttributes(view->defaults, 0, kSelectFont);
  // The font must be selected first, because the metrics are those of the selected font. A height
  // of 13 gives 13 * 16 = 208 view units, plus kColumnReach.
  const LONG height = SelectedReferenceMetrics().tmHeight * kViewPerDc + kColumnReach;
  // The heading stands as high in the page header as the field in its panel.
  const LONG top = GetPlacementPanelRect(PanelPlacement{kPlacementPageHeader, nullptr}).top +
                   (column.top - GetPlacementPanelRect(DragPanel).top);
  // With the field's panel starting at 2000, the field at 2080 and the page header at 500, the
  // heading's top is 500 + 80 = 580. Its right edge stops kColumnReach short of the field's.
  TextObjectCreation heading{LongRect{column.left, top, column.right - kColumnReach, top + height},
                             field->name};
  // A local copy passed by address as the adjuster's context; it has to outlive the
  // BuildViewObjectWith call.
  DrawAttributes attributes = view->defaults;
  const ObjectPlacement header{kPlacementPageHeader, 0, nullptr};
  const WORD index =
      BuildViewObjectWith(kObjectKindText, header, kTextCreateWithText, reinterpret_cast<LPARAM>(&heading),
                          &MakeHeadingAttributes, &attributes);
  if (index) ToggleObjectSelection(index, 0);
  return true;
}

}  // namespace

// The context must point to a DrawAttributes. The whole set is copied first, since copying later
// would undo the changes to fill and weight.
void MakeHeadingAttributes(ViewObjectEntry* object, void* context) {
  const auto* defaults = static_cast<const DrawAttributes*>(context);
  object->attributes = *defaults;
  object->attributes.fillColour = kNoColour;
  // The old weight bits are cleared before bold is set, so two weights never mix and the other
  // font flags stay as they were.
  object->attributes.font.flags =
      static_cast<WORD>((object->attributes.font.flags & ~kStyleWordWeightBits) | kStyleWordBoldWeight);
}

void FinishNewObject(HWND pane, WPARAM keys, WORD kind) {
  DesignMouseState = kDesignMouseIdle;
  // Only a drawn text is edited in place; a dropped field whose object is a text takes the common
  // path below.
  if (kind == kObjectKindText && !(keys & kDroppedFieldKey)) {
    FinishNewText(pane);
    return;
  }
  const ObjectPlacement placement = PlacementOfPanel(DragPanel);
  SelectObjectPanelOrigin(&placement);
  const DWORD phase = (keys & kDroppedFieldKey) ? kDropEndPhase : kObjectTrackEnded;
  WORD index = 0;
  if (SendObjectMessage(&NewObjectRecord, kObjectCreateByDrawing, phase,
                        reinterpret_cast<LPARAM>(&DragTracking))) {
    // Paints what is still pending while the new object is not yet in the table.
    UpdateWindow(pane);
    const bool buttons = NewObjectRecord.kind == kObjectKindButtonGroup || kind == kObjectKindCheckBox;
    index = LOWORD(AddViewObject(NewObjectRecord, buttons ? kAddOutsideTabOrder : 0, placement));
    if (index == 0) SendObjectMessage(&NewObjectRecord, kObjectDestroy, 0, 0);
  }
  if (index != 0) {
    ToggleObjectSelection(index, 0);
    ViewObjectEntry* made = ShownDesignEntry(index);
    GrowFormBodyToHold(made);
    SelectObjectPanelOrigin(&made->placement);
    const ViewState* state = GetCurrentViewState();
    const RECT clip = GetViewClientRect();
    if (CurrentViewDC) {
      SaveDC(CurrentViewDC);
      // Keeps the painting below inside the view's client area. The RestoreDC further down takes
      // this clip off again and must stay paired with the SaveDC under the same test of
      // CurrentViewDC.
      IntersectClipRect(CurrentViewDC, clip.left, clip.top, clip.right, clip.bottom);
    }
    // The column is tried first and only for a dropped field. When none is opened, the object is
    // invalidated if the design shows data and painted directly if it does not.
    if ((keys & kDroppedFieldKey) && OpenColumnForDroppedField(made)) {
      // The heading is selected alone and the strip was invalidated: nothing to draw here.
    } else if (state && !(state->displayFlags & kViewNoDataInDesign))
      CallObjectInViewDC(made, kObjectInvalidate, kHandlesWhole, 0);
    else
      CallObjectInViewDC(made, kObjectPaint, kPaintMade, 0);
    if (CurrentViewDC) RestoreDC(CurrentViewDC, -1);
    MarkDesignChanged();
    const WORD madeKind = static_cast<WORD>(SendObjectMessage(made, kObjectGetKind, 0, 0));
    const bool bound = madeKind == kObjectKindField || madeKind == kObjectKindMacroButton ||
                       madeKind == kObjectKindPictureField || madeKind == kObjectKindCheckBox ||
                       NewObjectRecord.kind == kObjectKindButtonGroup;
    // A drawn object of these kinds has no field yet, so its properties are opened at once; a
    // dropped one brings its field along. SendMessage returns only when the command has been
    // handled.
    if (!(keys & kDroppedFieldKey) && bound && MainFrameWindow)
      SendMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 0);
  }
  // The record is reset only now because the tests above still read its kind. This also runs when
  // nothing was made, leaving a fresh record for the next drawing.
  InitViewObject(&NewObjectRecord);
  ReleaseCapture();
  SelectDesignTool(IDM_TOOL_ARROW, TRUE);
}

BOOL HandleFieldDrop(HWND pane, WPARAM request, LPARAM record, LRESULT* result) {
  if (request == kDragOver) {
    *result = MayDropHere(pane) ? 1 : 0;
    return TRUE;
  }
  const auto* drop = reinterpret_cast<const DragPayload*>(record);
  if (request != kDragDrop || !drop || !MayDropHere(pane)) return FALSE;
  // Packs the point as a mouse message carries it, 16 bits for each coordinate.
  const auto point = static_cast<LPARAM>(MAKELONG(drop->point.x, drop->point.y));
  for (int i = 0; i < drop->fieldIds.GetSize(); ++i) {
    // Set before the press, since the messages carry only the dropped-field bit and not which
    // field it is. Three fields make three complete press and release pairs at the same point,
    // each finished before the next starts.
    DroppedFieldId = drop->fieldIds.GetAt(i);
    SendMessage(pane, WM_LBUTTONDOWN, kDroppedFieldKey, point);
    SendMessage(pane, WM_LBUTTONUP, kDroppedFieldKey, point);
  }
  return FALSE;
}

BOOL InsertDesignSymbol(WORD command) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return TRUE;
  // An object already being edited takes the symbol itself, and no new object is made.
  if (ViewObjectEntry* edited = ShownDesignEntry(state->currentObject)) {
    SelectObjectPanelOrigin(&edited->placement);
    FieldEditContext context = GetFieldEditContext(state);
    SendObjectMessage(edited, kObjectInsertReference, command, reinterpret_cast<LPARAM>(&context));
    return TRUE;
  }
  // Any command other than page number and date counts as time.
  const int symbol = command == IDM_INSERT_PAGE_NUMBER ? kSymbolPage
                     : command == IDM_INSERT_DATE      ? kSymbolDate
                                                       : kSymbolTime;
  // The 4 is for the two pairs of angle brackets. A symbol text of 4 characters gives 8, and at a
  // widest character of 10 the box is 8 * 10 * 16 = 1280 view units wide.
  const LONG characters = static_cast<LONG>(std::strlen(InsertSymbolTexts[symbol])) + 4;
  PanelPlacement panel{};
  GetCurrentPlacement(&panel);
  const ObjectPlacement placement = PlacementOfPanel(panel);
  SelectObjectPanelOrigin(&placement);
  SelectDrawAttributes(view->defaults, 0, kSelectFont);
  const TEXTMETRIC& metrics = SelectedReferenceMetrics();
  const LongRect area = GetPlacementPanelRect(panel);
  LongRect rect{area.left, area.top, area.left + characters * metrics.tmMaxCharWidth * kViewPerDc,
                area.top + metrics.tmHeight * kViewPerDc};
  const WORD index =
      BuildViewObject(kObjectKindText, placement, reinterpret_cast<LPARAM>(&rect), nullptr, nullptr);
  if (index == 0) return TRUE;
  ToggleObjectSelection(index, 1);
  // The symbol goes in through an edit, so it is inserted only if editing began; the context is
  // fetched afterwards so that it describes this edit.
  if (BeginObjectEdit(index)) {
    ViewObjectEntry* made = ShownDesignEntry(index);
    FieldEditContext context = GetFieldEditContext(state);
    SendObjectMessage(made, kObjectInsertReference, command, reinterpret_cast<LPARAM>(&context));
  }
  DeselectAllObjects();
  return TRUE;
}

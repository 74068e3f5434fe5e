// What the objects need of the view windows while they draw, hit-test, move and size themselves:
// the conversions between view units and the current view DC at the current scale, the panel origin
// objects are stored against and the panel under a point, the border sides of the view's frames, and
// the design-mode feedback of moving. The view windows install their answers at start-up
// (SetObjectViewCalls); each may be left null, and the answer noted at it stands in until then: a
// view at 100 % with its scroll origin and panel origin at the page's corner.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "wintypes.h"

// The feedback procedure of a drag: draws the candidate rectangle (view units) of the object.
using OutlineProcedure = void (*)(ViewObjectEntry* object, const LongRect& rect);

// The design-mode track of a drag that draws its feedback with the outline procedure.
using DragOutlineTracker = LRESULT (*)(OutlineProcedure outline, LPARAM tracking, ViewObjectEntry* object,
                                       WORD phase, WORD flags, const LongRect& bounds);

struct ObjectViewCalls {
  // A view rectangle in view-DC units against the scroll origin. None: divided by 16.
  RECT (*viewRectToDc)(const LongRect& rect) = nullptr;
  // A view length in view-DC units, and back. None: divided or multiplied by 16.
  SHORT (*viewLengthToDc)(LONG length) = nullptr;
  LONG (*dcLengthToView)(SHORT length) = nullptr;
  // A view-DC point in view units (with the scroll origin). None: multiplied by 16.
  void (*dcPointToView)(POINT point, LONG* x, LONG* y) = nullptr;
  // The object's stored rectangle moved by the panel origin (and into the column being drawn).
  // None: the stored rectangle.
  LongRect (*objectBounds)(ViewObjectEntry* object) = nullptr;
  // Stores an absolute rectangle as the object's, against the panel origin. None: as given.
  void (*setObjectBounds)(ViewObjectEntry* object, const LongRect& rect) = nullptr;
  // TRUE while no panel origin is selected: every hit test then misses. None: FALSE.
  BOOL (*panelOriginUnset)() = nullptr;
  // The 1-based panel of the current view holding the point, with its placement; 0 none. None: 0.
  WORD (*findPanel)(LONG x, LONG y, PanelPlacement* found) = nullptr;
  // One side of a frame (side code 1 top, 2 bottom, 4 left, 8 right, 0x10 hairline; joins the sides
  // drawn beside it) in the border width and colour of the attributes. None: nothing drawn.
  void (*drawBorderSide)(HDC dc, const PanelAttributes& attributes, int x1, int y1, int x2, int y2, WORD side,
                         WORD joins) = nullptr;
  // Moves the rectangle by (dx, dy), within the bounds when given (snapped to the design grid and
  // kept inside them). None: moved as asked.
  void (*constrainObjectMove)(LongRect* rect, LONG dx, LONG dy, const LongRect* bounds) = nullptr;
  // The exclusive-or feedback of moving objects in design mode. None: a track that ended with no
  // rectangle (0).
  DragOutlineTracker trackDragOutline = nullptr;
  // With a limit: the screen area the object of the repeated record body covers over all record
  // instances, when it lies within the limit. None: no area (FALSE).
  BOOL (*objectArea)(ViewObjectEntry* object, const LongRect* limit, LongRect* area) = nullptr;
  // The object the 3 x 3 pixels around a view-DC point hit, walked over the record instances shown
  // as painting walks them (the last hit, the topmost, wins). None: 0.
  WORD (*hitTestAtPoint)(POINT dcPoint) = nullptr;
  // An attribute change (the selection bits in two words) to the view's selected panel. None:
  // nothing changes.
  void (*applyAttributesToSelectedPanel)(const DrawAttributes& change, WORD selectionLow,
                                         WORD selectionHigh) = nullptr;
  // The border sides of the view's selected panel; FALSE when no panel is selected. None: FALSE.
  BOOL (*selectedPanelBorders)(WORD* sides) = nullptr;
  // Shows a tracked outline's position and size (view units) in the status bar. None: nothing.
  void (*showOutlinePosition)(const LongRect& rect) = nullptr;
  // The kind of object the current design tool makes (GetToolObjectKind of the current tool). None: 0.
  WORD (*toolObjectKind)() = nullptr;
  // Redraws the rulers of the view window. None: nothing.
  void (*refreshRulers)() = nullptr;
  // The field editing of the view windows answering a field object's edit message (the flags of the
  // edit and the field edit context). None: 0, nothing edited.
  LRESULT (*editFieldObject)(ViewObjectEntry* object, DWORD flags, LPARAM context) = nullptr;
  // Opens the record's pending edit for a change of the field (as a started edit does): nonzero
  // when the field may be changed now. None: 0.
  int (*applyFieldChange)(BYTE* record, DWORD fieldId) = nullptr;
  // The check box's mark: its size in view units (FALSE: one cell of the system's bitmap; TRUE: drawn
  // with lines), and the mark drawn into the rectangle (view-DC units). None: a line high; nothing.
  BOOL (*checkMarkSize)(LongSize* out, const LongRect* bounds) = nullptr;
  void (*drawCheckMark)(ViewObjectEntry* object, const RECT& rect, BOOL checked, BOOL pressed,
                        BOOL isRadio) = nullptr;
  // The editing of a check box or radio button in its "FSChk" window (the flags of the edit, the field
  // edit context, what the object tells of itself). None: 0, nothing edited.
  LRESULT(*editCheckBox)
  (ViewObjectEntry* object, DWORD flags, LPARAM context, const struct CheckBoxEditRequest& request) = nullptr;
  // The definition of a set of check boxes or radio buttons for the object (a group drawn with the
  // check-box or radio-button tool starts on the table's first field): 1 when a set was made. None:
  // 0, as a cancelled definition.
  LRESULT (*defineButtons)(ViewObjectEntry* object, WORD tableId, WORD mode) = nullptr;
};

// What a check box or radio button tells the view windows' editing: its mark (view-DC units), its
// pen width (view-DC units), the values it stores and whether it is a check box.
struct CheckBoxEditRequest {
  RECT mark;
  SHORT penWidth;
  BOOL isCheckBox;
  COLORREF colour;
  LPCSTR checkedValue;
  LPCSTR uncheckedValue;
};

// Copies the answers (null: none).
void SetObjectViewCalls(const ObjectViewCalls* calls);
const ObjectViewCalls& GetObjectViewCalls();

RECT ObjectViewRectToDc(const LongRect& rect);
SHORT ObjectViewLengthToDc(LONG length);
LONG ObjectDcLengthToView(SHORT length);
void ObjectDcPointToView(POINT point, LONG* x, LONG* y);
LongRect ObjectBounds(ViewObjectEntry* object);
void ObjectSetBounds(ViewObjectEntry* object, const LongRect& rect);
BOOL ObjectPanelOriginUnset();
WORD ObjectFindPanel(LONG x, LONG y, PanelPlacement* found);
void ObjectDrawBorderSide(HDC dc, const PanelAttributes& attributes, int x1, int y1, int x2, int y2,
                          WORD side, WORD joins);
void ObjectConstrainMove(LongRect* rect, LONG dx, LONG dy, const LongRect* bounds);
LRESULT ObjectTrackDragOutline(OutlineProcedure outline, LPARAM tracking, ViewObjectEntry* object, WORD phase,
                               WORD flags, const LongRect& bounds);
BOOL ObjectAreaWithin(ViewObjectEntry* object, const LongRect* limit, LongRect* area);
WORD ObjectHitTestAtPoint(POINT dcPoint);
void ObjectApplyToSelectedPanel(const DrawAttributes& change, WORD selectionLow, WORD selectionHigh);
BOOL ObjectSelectedPanelBorders(WORD* sides);
void ObjectRefreshRulers();
WORD ObjectToolKind();
LRESULT ObjectEditField(ViewObjectEntry* object, DWORD flags, LPARAM context);
int ObjectApplyFieldChange(BYTE* record, DWORD fieldId);
BOOL ObjectCheckMarkSize(LongSize* out, const LongRect* bounds);
void ObjectDrawCheckMark(ViewObjectEntry* object, const RECT& rect, BOOL checked, BOOL pressed, BOOL isRadio);
LRESULT ObjectDefineButtons(ViewObjectEntry* object, WORD tableId, WORD mode);
LRESULT ObjectEditCheckBox(ViewObjectEntry* object, DWORD flags, LPARAM context,
                           const CheckBoxEditRequest& request);

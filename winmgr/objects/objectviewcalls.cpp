/*
 * Forwards questions about the view, its panels and its editors from the object code to whatever
 * calls are installed in one shared table. Each wrapper tests its own entry on every call, so a
 * partly filled table works. An empty entry gives plain arithmetic at 16 view units to a device
 * unit, the object's own rectangle, a zero answer or no action. Install the table before results
 * that depend on the real view are needed.
 */
#include "winmgr/objects/objectviewcalls.h"

#include "winmgr/objects/drawattributes.h"

namespace {

ObjectViewCalls g_calls;

// Adding half of 16 before the division rounds lengths from zero up to the nearest unit: 23 gives
// 31 / 16 = 1, 24 gives 32 / 16 = 2.
LONG Unzoomed(LONG value) {
  return (value + 8) / 16;
}

}  // namespace

// The table is copied whole, so the caller's need not outlive the call, and entries set earlier do
// not survive a new table that leaves them empty. Null puts every fallback back.
void SetObjectViewCalls(const ObjectViewCalls* calls) {
  g_calls = calls ? *calls : ObjectViewCalls{};
}

// The reference is to the live table: to restore it after a temporary change, copy it first.
const ObjectViewCalls& GetObjectViewCalls() {
  return g_calls;
}

RECT ObjectViewRectToDc(const LongRect& rect) {
  if (g_calls.viewRectToDc) return g_calls.viewRectToDc(rect);
  return RECT{Unzoomed(rect.left), Unzoomed(rect.top), Unzoomed(rect.right), Unzoomed(rect.bottom)};
}

WORD ObjectToolKind() {
  return g_calls.toolObjectKind ? g_calls.toolObjectKind() : 0;
}

SHORT ObjectViewLengthToDc(LONG length) {
  if (g_calls.viewLengthToDc) return g_calls.viewLengthToDc(length);
  return static_cast<SHORT>(Unzoomed(length));
}

// The fallback undoes exactly in ObjectViewLengthToDc: 3 becomes 48, and (48 + 8) / 16 is 3 again.
LONG ObjectDcLengthToView(SHORT length) {
  return g_calls.dcLengthToView ? g_calls.dcLengthToView(length) : LONG{length} * 16;
}

// Both x and y are written without a test in the fallback, so neither may be null.
void ObjectDcPointToView(POINT point, LONG* x, LONG* y) {
  if (g_calls.dcPointToView) {
    g_calls.dcPointToView(point, x, y);
    return;
  }
  *x = point.x * 16;
  *y = point.y * 16;
}

LongRect ObjectBounds(ViewObjectEntry* object) {
  if (g_calls.objectBounds) return g_calls.objectBounds(object);
  return object ? object->rect : LongRect{};
}

void ObjectSetBounds(ViewObjectEntry* object, const LongRect& rect) {
  if (!object) return;
  if (g_calls.setObjectBounds)
    g_calls.setObjectBounds(object, rect);
  else
    object->rect = rect;
}

BOOL ObjectPanelOriginUnset() {
  return g_calls.panelOriginUnset ? g_calls.panelOriginUnset() : FALSE;
}

// With no call installed, found is left as it was; FindObjectAtPoint takes the 0 as no panel and
// finds no object.
WORD ObjectFindPanel(LONG x, LONG y, PanelPlacement* found) {
  return g_calls.findPanel ? g_calls.findPanel(x, y, found) : WORD{0};
}

void ObjectDrawBorderSide(HDC dc, const PanelAttributes& attributes, int x1, int y1, int x2, int y2,
                          WORD side, WORD joins) {
  if (g_calls.drawBorderSide) g_calls.drawBorderSide(dc, attributes, x1, y1, x2, y2, side, joins);
}

// The fallback moves by the full distance and ignores bounds: left 10 and right 30 with dx 5
// become 15 and 35.
void ObjectConstrainMove(LongRect* rect, LONG dx, LONG dy, const LongRect* bounds) {
  if (!rect) return;
  if (g_calls.constrainObjectMove) {
    g_calls.constrainObjectMove(rect, dx, dy, bounds);
    return;
  }
  *rect = LongRect{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
}

LRESULT ObjectTrackDragOutline(OutlineProcedure outline, LPARAM tracking, ViewObjectEntry* object, WORD phase,
                               WORD flags, const LongRect& bounds) {
  if (!g_calls.trackDragOutline) return 0;
  return g_calls.trackDragOutline(outline, tracking, object, phase, flags, bounds);
}

// On the FALSE of an empty entry the area is not filled, so test the answer before reading it.
BOOL ObjectAreaWithin(ViewObjectEntry* object, const LongRect* limit, LongRect* area) {
  return g_calls.objectArea ? g_calls.objectArea(object, limit, area) : FALSE;
}

WORD ObjectHitTestAtPoint(POINT dcPoint) {
  return g_calls.hitTestAtPoint ? g_calls.hitTestAtPoint(dcPoint) : WORD{0};
}

void ObjectApplyToSelectedPanel(const DrawAttributes& change, WORD selectionLow, WORD selectionHigh) {
  if (g_calls.applyAttributesToSelectedPanel)
    g_calls.applyAttributesToSelectedPanel(change, selectionLow, selectionHigh);
}

BOOL ObjectSelectedPanelBorders(WORD* sides) {
  return g_calls.selectedPanelBorders ? g_calls.selectedPanelBorders(sides) : FALSE;
}

void ObjectRefreshRulers() {
  if (g_calls.refreshRulers) g_calls.refreshRulers();
}

LRESULT ObjectEditField(ViewObjectEntry* object, DWORD flags, LPARAM context) {
  return g_calls.editFieldObject ? g_calls.editFieldObject(object, flags, context) : LRESULT{0};
}

int ObjectApplyFieldChange(BYTE* record, DWORD fieldId) {
  return g_calls.applyFieldChange ? g_calls.applyFieldChange(record, fieldId) : 0;
}

// The fallback is a square that follows the font selected at the time and disregards bounds; it
// answers TRUE even when out is null.
BOOL ObjectCheckMarkSize(LongSize* out, const LongRect* bounds) {
  if (g_calls.checkMarkSize) return g_calls.checkMarkSize(out, bounds);
  // A line of the selected font, drawn with lines.
  const LONG line = SelectedLineHeight();
  if (out) *out = LongSize{line, line};
  return TRUE;
}

void ObjectDrawCheckMark(ViewObjectEntry* object, const RECT& rect, BOOL checked, BOOL pressed,
                         BOOL isRadio) {
  if (g_calls.drawCheckMark) g_calls.drawCheckMark(object, rect, checked, pressed, isRadio);
}

LRESULT ObjectDefineButtons(ViewObjectEntry* object, WORD tableId, WORD mode) {
  return g_calls.defineButtons ? g_calls.defineButtons(object, tableId, mode) : LRESULT{0};
}

LRESULT ObjectEditCheckBox(ViewObjectEntry* object, DWORD flags, LPARAM context,
                           const CheckBoxEditRequest& request) {
  return g_calls.editCheckBox ? g_calls.editCheckBox(object, flags, context, request) : LRESULT{0};
}

// A field drawn with the field tool: a click places the field ten characters wide at the point (on
// the grid, as the tracker snapped it), a drag makes it at least the dragged size.
#include <algorithm>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/selectiontracking.h"

namespace {

// The field's first number in its table.
constexpr WORD kFirstFieldNumber = 1;

void OutlineOfField(ViewObjectEntry* object, const LongRect& rect) {
  SendObjectMessage(object, kObjectOutline, 0, reinterpret_cast<LPARAM>(&rect));
}

// A field already named in the tracking wins; zero there falls back to the first field of the main
// layout's table. Without a main layout the answer is kNoField, which the caller must test for.
// The view must not be null.
DWORD FieldToDraw(const ObjectTracking& tracking, const ViewRecord* view) {
  if (tracking.field != 0) return tracking.field;
  if (!view->mainLayout) return kNoField;
  return MakeFieldId(view->mainLayout->tableId, kFirstFieldNumber);
}

}  // namespace

// Every call runs the tracker, but an object is created only on the call whose flags carry
// kObjectTrackEnded; until then, and on any failure, the answer is 0.
LRESULT CreateFieldByDrawing(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  auto* tracking = reinterpret_cast<ObjectTracking*>(parameter);
  const ViewRecord* view = CurrentViewRecord();
  if (!object || !tracking || !view) return 0;
  const LongRect* drawn =
      TrackSizeOutline(&OutlineOfField, nullptr, object, tracking, static_cast<WORD>(flags));
  if (!(flags & kObjectTrackEnded) || !drawn) return 0;
  const LongRect dragged = *drawn;
  const DWORD field = FieldToDraw(*tracking, view);
  FieldInfo info{};
  if (field == kNoField || GetFieldInfo(field, &info) == 0) return 0;
  // An empty rectangle at the drag's top-left: it gives creation a position but no size. The
  // creation record points at this local, so that pointer must not outlive the call.
  LongRect bounds{dragged.left, dragged.top, dragged.left, dragged.top};
  FieldObjectCreation creation{field,         0,      &bounds, DefaultFieldFlagWord(view), view->defaults,
                               kNoNamedStyle, nullptr};
  creation.labelAttributes.font = view->labelFont;
  object->attributes = view->defaults;
  if (!SendObjectMessage(object, kObjectCreate, kDrawnFieldCharacters, reinterpret_cast<LPARAM>(&creation)))
    return 0;
  if (ViewRectHasSize(dragged)) {
    const LongRect made = ObjectBounds(object);
    // The drag can only enlarge: with a made right edge of 300, a drag to 250 leaves 300 and one
    // to 400 gives 400.
    const LongRect grown{made.left, made.top, std::max(made.right, dragged.right),
                         std::max(made.bottom, dragged.bottom)};
    if (grown.right != made.right || grown.bottom != made.bottom) {
      ObjectSetBounds(object, grown);
      LayoutFieldLabel(object, TRUE);
    }
  }
  return 1;
}

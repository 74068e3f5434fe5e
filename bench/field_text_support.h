// The benchmarks' field object as far as painting goes: its box filled and the text of its field in
// the record of the instance painted drawn over it (the field's number in the main table is the
// object's data), as the view's paint walk hands it each object.
#pragma once

#include <cstdint>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/fielddisplay.h"
#include "gdi.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewunits.h"

namespace bench {

// The paint message's answer: the text drawn inset from the box's top-left corner by the DC units
// given; 0 for every other message.
inline LRESULT PaintFieldText(ViewObjectEntry* object, WORD message, LPARAM parameter, int insetX,
                              int insetY) {
  if (message != kObjectPaint || !DrawingDC || !parameter) return 0;
  auto* context = reinterpret_cast<WalkContext*>(parameter);
  const RECT box = ScaleViewRectToDc(GetObjectBounds(object));
  const auto field = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(object->data));
  char text[64] = {};
  const CursorRowInUse held(context->record, 1);
  const int n = GetRecordFieldDisplayText(text, sizeof text - 1, MakeFieldId(1, field), 0, context->record);
  ExtTextOut(DrawingDC, box.left + insetX, box.top + insetY, ETO_OPAQUE | ETO_CLIPPED, &box, text,
             static_cast<UINT>(n), nullptr);
  return 1;
}

}  // namespace bench

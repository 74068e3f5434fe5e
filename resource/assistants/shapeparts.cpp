/*
 * Turns plain parts of the four shape kinds into typed parts and places them. MakeShapePart picks
 * the class by kind, the class answers its object kind, and the shared PlaceOnView passes that
 * with the scaled rectangle and style to the installed builder. The builder pointer is shared by
 * the four classes and starts null.
 */
#include "resource/assistants/shapeparts.h"

#include <new>

#include "classlib/except.h"
#include "datamgr/documents/objectmessages.h"

namespace {

ShapePartBuilder g_shapeBuilder = nullptr;

}  // namespace

void SetShapePartBuilder(ShapePartBuilder builder) {
  g_shapeBuilder = builder;
}

WORD* RObjectPartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  const ScaledRect r = Scaled(xScale, yScale);
  const LONG rect[4] = {r.left, r.top, r.right, r.bottom};
  const WORD index = g_shapeBuilder ? g_shapeBuilder(ObjectKind(), rect, m_style) : 0;
  // The builder runs even when result is null; only the index is then lost.
  if (result) *result = index;
  return result;
}

RAssistantPart* RLinePartAssistant::Clone() const {
  return ClonePart(*this);
}
WORD RLinePartAssistant::ObjectKind() const {
  return kObjectKindLine;
}
RAssistantPart* RCirclePartAssistant::Clone() const {
  return ClonePart(*this);
}
WORD RCirclePartAssistant::ObjectKind() const {
  return kObjectKindEllipse;
}
RAssistantPart* RRectPartAssistant::Clone() const {
  return ClonePart(*this);
}
WORD RRectPartAssistant::ObjectKind() const {
  return kObjectKindRectangle;
}
RAssistantPart* RRoundRectPartAssistant::Clone() const {
  return ClonePart(*this);
}
WORD RRoundRectPartAssistant::ObjectKind() const {
  return kObjectKindRoundRect;
}

std::unique_ptr<RAssistantPart> MakeShapePart(const RAssistantPart& plain) {
  switch (plain.m_kind) {
    case kPartLine:
      // The new part is a copy, so the plain one stays with the caller.
      return std::make_unique<RLinePartAssistant>(plain);
    case kPartEllipse:
      return std::make_unique<RCirclePartAssistant>(plain);
    case kPartRectangle:
      return std::make_unique<RRectPartAssistant>(plain);
    case kPartRoundRect:
      return std::make_unique<RRoundRectPartAssistant>(plain);
    default:
      return nullptr;
  }
}

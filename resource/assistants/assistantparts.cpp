/*
 * Copies body parts and hands their fields to the view windows' builders. The builders sit in two
 * file-wide pointers that have to be set before parts are placed; until then PlaceOnView makes
 * nothing and only answers 0. Assign does the real copying, with the field list first because that
 * is the step that can fail.
 */
#include "resource/assistants/assistantparts.h"

#include <algorithm>

#include "classlib/except.h"

RBodyPartAssistant::RBodyPartAssistant(const RBodyPartAssistant& source)
    : RAssistantPart(source), m_fields(source.m_fields) {
  m_settings[0] = source.m_settings[0];
  m_settings[1] = source.m_settings[1];
}

RAssistantPart* RBodyPartAssistant::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  // A source of another part class gives a null body: its base words are still copied, while this
  // part keeps its own fields and settings.
  const auto* body = dynamic_cast<const RBodyPartAssistant*>(&source);
  if (body != nullptr) {
    // A size the array cannot reach leaves it as it was, and the part with it.
    try {
      m_fields.SetSize(body->m_fields.GetSize());
    } catch (CException* e) {
      e->Delete();
      return nullptr;
    }
    for (int i = 0; i < body->m_fields.GetSize(); ++i) m_fields.SetAt(i, body->m_fields.GetAt(i));
  }
  // The base words follow the field list, so the early return above leaves them unchanged too.
  RAssistantPart::Assign(source);
  if (body != nullptr) {
    m_settings[0] = body->m_settings[0];
    m_settings[1] = body->m_settings[1];
  }
  return this;
}

RAssistantPart* RBodyPartAssistant::Clone() const {
  return ClonePart(*this);
}

WORD RBodyPartAssistant::GetFieldIds(WORD capacity, DWORD* out) const {
  if (out == nullptr) return 0;
  // The smaller number wins: room for 5 with 3 fields copies 3, and an empty list answers 0.
  const auto count = static_cast<WORD>(std::min<INT_PTR>(capacity, m_fields.GetSize()));
  for (WORD i = 0; i < count; ++i) out[i] = m_fields.GetAt(i);
  return count;
}

RAssistantPart* RWorksheetPartAssistant::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  return RBodyPartAssistant::Assign(source);
}

RAssistantPart* RWorksheetPartAssistant::Clone() const {
  return ClonePart(*this);
}

namespace {

BodyBuilder g_bodyBuilder = nullptr;
WorksheetBuilder g_worksheetBuilder = nullptr;

}  // namespace

void SetBodyBuilder(BodyBuilder builder) {
  g_bodyBuilder = builder;
}

void SetWorksheetBuilder(WorksheetBuilder builder) {
  g_worksheetBuilder = builder;
}

WORD* RWorksheetPartAssistant::PlaceOnView(WORD* result, LONG, LONG) {
  if (result) *result = 0;
  // Unlike the body builder, this one is called for an empty field list too.
  if (g_worksheetBuilder) g_worksheetBuilder(m_fields.GetData(), static_cast<WORD>(m_fields.GetSize()));
  return result;
}

WORD* RBodyPartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  if (result) *result = 0;
  // Only the fields parts lay their fields out in the body; the panel and worksheet parts place
  // through their own views.
  const bool fieldsPart = m_kind == kPartFields || m_kind == kPartColumnarFields;
  // A blank body, a worksheet kind or a part without fields leaves the view as it is, and the
  // result already stands at 0.
  if (!g_bodyBuilder || !fieldsPart || m_fields.GetSize() == 0) return result;
  const ScaledRect r = Scaled(xScale, yScale);
  const BodyPlacement placement{m_fields.GetData(),
                                static_cast<WORD>(m_fields.GetSize()),
                                m_kind == kPartColumnarFields ? TRUE : FALSE,
                                FALSE,
                                {r.left, r.top, r.right, r.bottom},
                                m_style,
                                kNoPartStyle};
  g_bodyBuilder(placement);
  return result;
}

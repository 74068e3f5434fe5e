#include "resource/assistants/textparts.h"

#include <new>

#include "classlib/except.h"

namespace {

TextPartBuilder g_textBuilder = nullptr;

}  // namespace

void SetTextPartBuilder(TextPartBuilder builder) {
  g_textBuilder = builder;
}

RTitlePartAssistant::RTitlePartAssistant(WORD kind, const AssistantEntry& entry, LPCSTR text)
    : RAssistantPart(kind, entry), m_text(text != nullptr ? text : ""), m_target(entry.option) {}

RTitlePartAssistant::RTitlePartAssistant(const RAssistantPart& part, LPCSTR text)
    : RAssistantPart(part), m_text(text != nullptr ? text : ""), m_target(part.m_option) {}

RAssistantPart* RTitlePartAssistant::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  RAssistantPart::Assign(source);
  if (const auto* title = dynamic_cast<const RTitlePartAssistant*>(&source)) {
    try {
      m_text = title->m_text;
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    m_target = title->m_target;
  }
  return this;
}

RAssistantPart* RTitlePartAssistant::Clone() const {
  try {
    return new RTitlePartAssistant(*this);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

WORD* RTitlePartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  if (result) *result = 0;
  if (!g_textBuilder) return result;
  const ScaledRect r = Scaled(xScale, yScale);
  const TextPartPlacement placement{m_target, {r.left, r.top, r.right, r.bottom}, m_text.c_str(), m_style};
  const WORD index = g_textBuilder(placement);
  if (result) *result = index;
  return result;
}

std::unique_ptr<RAssistantPart> MakeTextPart(const RAssistantPart& plain, LPCSTR viewName) {
  if (plain.m_kind == kPartTitle) return std::make_unique<RTitlePartAssistant>(plain, viewName);
  return nullptr;
}

#include "resource/assistants/textparts.h"

#include <cstdio>
#include <new>

#include "classlib/except.h"
#include "resource/assistants/textparts_ids.h"
#include "utils/message.h"
#include "utils/texttags.h"

namespace {

TextPartBuilder g_textBuilder = nullptr;

template <class Part>
RAssistantPart* CloneTextPart(const Part& part) {
  return ClonePart(part);
}

WORD PlaceText(const RAssistantPart& part, WORD target, BOOL title, LPCSTR text, LONG xScale, LONG yScale) {
  if (!g_textBuilder) return 0;
  const RAssistantPart::ScaledRect r = part.Scaled(xScale, yScale);
  return g_textBuilder(
      TextPartPlacement{target, title, {r.left, r.top, r.right, r.bottom}, text, part.m_style});
}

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
  return CloneTextPart(*this);
}

WORD* RTitlePartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  const WORD index = PlaceText(*this, m_target, TRUE, m_text.c_str(), xScale, yScale);
  if (result) *result = index;
  return result;
}

RAssistantPart* RPageNoPartAssistant::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  RAssistantPart::Assign(source);
  if (const auto* page = dynamic_cast<const RPageNoPartAssistant*>(&source)) m_target = page->m_target;
  return this;
}

RAssistantPart* RPageNoPartAssistant::Clone() const {
  return CloneTextPart(*this);
}

std::string PageNumberText() {
  char format[64] = "";
  LoadStringChecked(IDS_PAGE_NUMBER_TEXT, format, sizeof format);
  const std::string tag = std::string("<<") + PageTagWord() + ">>";
  char text[128] = "";
  std::snprintf(text, sizeof text, format, tag.c_str());
  return text;
}

WORD* RPageNoPartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  const std::string text = PageNumberText();
  const WORD index = PlaceText(*this, m_target, FALSE, text.c_str(), xScale, yScale);
  if (result) *result = index;
  return result;
}

std::unique_ptr<RAssistantPart> MakeTextPart(const RAssistantPart& plain, LPCSTR viewName) {
  if (plain.m_kind == kPartTitle) return std::make_unique<RTitlePartAssistant>(plain, viewName);
  if (plain.m_kind == kPartPageNumber) return std::make_unique<RPageNoPartAssistant>(plain);
  return nullptr;
}

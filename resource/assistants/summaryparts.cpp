/*
 * Places a report's summary bands and the fields in them through an installed builder.
 * LinkSummaryParts first gives each summary part the rectangle of the list's fields part;
 * PlaceOnView then scales that rectangle with the part's own, looks up the calculated field and
 * caption for the summary function, and sends it all in one placement. Linking has to come before
 * placing, since a part that was never linked reports that there is no fields part. The builder
 * pointer is shared by the summary parts, and nothing is placed while it is null.
 */
#include "resource/assistants/summaryparts.h"

#include <new>
#include <string>

#include "classlib/except.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/autocalcfields.h"
#include "resource/assistants/assistantpages_ids.h"
#include "resource/assistants/assistantparts.h"
#include "resource/assistants/summaryparts_ids.h"
#include "utils/message.h"

namespace {

SummaryPartBuilder g_summaryBuilder = nullptr;

constexpr DWORD kFillerFieldId = 0xAAAAAAAA;

// The first part of the kind, from the list's first slot on.
const RAssistantPart* FirstPartOfKind(const OwnedPartArray& parts, WORD kind) {
  for (int i = 0; i < parts.GetSize(); ++i) {
    const RAssistantPart* part = GetPartAt(parts, i);
    if (part != nullptr && part->m_kind == kind) return part;
  }
  return nullptr;
}

LONG Times(SHORT edge, LONG scale) {
  // Multiplying in 64 bits lets the result be clamped instead of overflowing: 32767 times 100000
  // is 3276700000, which becomes 2147483647.
  const long long product = static_cast<long long>(edge) * scale;
  return static_cast<LONG>(product > INT32_MAX ? INT32_MAX : product < INT32_MIN ? INT32_MIN : product);
}

}  // namespace

bool IsPartFieldSet(DWORD field) {
  return field != kNoPartField && field != 0 && field != kFillerFieldId;
}

void SetSummaryPartBuilder(SummaryPartBuilder builder) {
  g_summaryBuilder = builder;
}

RSummaryPartAssistant::RSummaryPartAssistant(WORD kind, const AssistantEntry& entry, DWORD groupField,
                                             DWORD summarisedField, WORD function, WORD ungrouped)
    : RAssistantPart(kind, entry),
      m_groupField(groupField),
      m_summarisedField(summarisedField),
      m_function(function),
      m_ungrouped(ungrouped) {}

RAssistantPart* RSummaryPartAssistant::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  RAssistantPart::Assign(source);
  // From a part of another class just the base words are taken, and the summary words here stay as
  // they were.
  if (const auto* summary = dynamic_cast<const RSummaryPartAssistant*>(&source)) {
    m_groupField = summary->m_groupField;
    m_summarisedField = summary->m_summarisedField;
    m_function = summary->m_function;
    m_secondStyle = summary->m_secondStyle;
    m_grandStyle = summary->m_grandStyle;
    m_ungrouped = summary->m_ungrouped;
    m_hasFieldsPart = summary->m_hasFieldsPart;
    for (int i = 0; i < 4; ++i) m_fieldsRect[i] = summary->m_fieldsRect[i];
  }
  return this;
}

RAssistantPart* RSummaryPartAssistant::Clone() const {
  return ClonePart(*this);
}

WORD RSummaryPartAssistant::GetFieldIds(WORD capacity, DWORD* out) const {
  if (capacity < 2 || out == nullptr) return 0;
  out[0] = m_summarisedField;
  out[1] = m_groupField;
  return 2;
}

std::string SummaryCaption(WORD function) {
  char text[64] = "";
  // The first function, value, has no caption and gives an empty string, as does an id outside the
  // range. Average, 8701, loads string 8717.
  if (function > IDS_SUMMARY_FUNCTION_FIRST && function <= IDS_SUMMARY_FUNCTION_LAST)
    LoadStringChecked(function + IDS_SUMMARY_CAPTION_OFFSET, text, sizeof text);
  return text;
}

WORD* RSummaryPartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  if (result) *result = 0;
  if (g_summaryBuilder == nullptr) return result;
  // Taken before m_summarisedField may be replaced below, so the record line keeps the plain field
  // while the band shows the calculated one.
  const DWORD body = IsPartFieldSet(m_summarisedField) ? m_summarisedField : kNoPartField;
  // Any summary but "value" shows the summary's calculated field over the summarised one.
  if (body != kNoPartField && m_function > IDS_SUMMARY_FUNCTION_FIRST &&
      m_function <= IDS_SUMMARY_FUNCTION_LAST) {
    // Value has no command, so the commands start one function later: average, the function after
    // it, maps to kSummaryCommandFirst itself.
    const auto command =
        static_cast<WORD>(kSummaryCommandFirst + (m_function - IDS_SUMMARY_FUNCTION_FIRST - 1));
    const DWORD calculated = GetAutoCalcField(GetCurrentDocumentData(), command, body);
    if (calculated != 0) m_summarisedField = calculated;
  }
  const std::string caption = SummaryCaption(m_function);
  const ScaledRect r = Scaled(xScale, yScale);
  SummaryPartPlacement placement{};
  placement.kind = m_kind;
  placement.rect[0] = r.left;
  placement.rect[1] = r.top;
  placement.rect[2] = r.right;
  placement.rect[3] = r.bottom;
  placement.hasFieldsPart = m_hasFieldsPart;
  // Even indexes are left and right, scaled by x; odd ones are top and bottom, scaled by y.
  for (int i = 0; i < 4; ++i) placement.fieldsRect[i] = Times(m_fieldsRect[i], i % 2 == 0 ? xScale : yScale);
  placement.groupField = IsPartFieldSet(m_groupField) ? m_groupField : kNoPartField;
  placement.bodyField = body;
  placement.summaryField = body != kNoPartField ? m_summarisedField : kNoPartField;
  placement.ungrouped = m_ungrouped;
  // Points into the local string, so it is good only until this method returns.
  placement.caption = caption.c_str();
  placement.style = m_style;
  placement.secondStyle = m_secondStyle;
  placement.grandStyle = m_grandStyle;
  g_summaryBuilder(placement);
  return result;
}

void LinkSummaryParts(const OwnedPartArray& parts) {
  const RAssistantPart* fields = FirstPartOfKind(parts, kPartFields);
  if (fields == nullptr) fields = FirstPartOfKind(parts, kPartColumnarFields);
  for (int i = 0; i < parts.GetSize(); ++i) {
    auto* summary = dynamic_cast<RSummaryPartAssistant*>(GetPartAt(parts, i));
    if (summary == nullptr) continue;
    summary->m_hasFieldsPart = fields != nullptr ? TRUE : FALSE;
    // Zeroed when there is no fields part, so a rectangle from an earlier linking doesn't linger.
    for (int e = 0; e < 4; ++e) summary->m_fieldsRect[e] = fields != nullptr ? fields->m_rect[e] : SHORT{0};
  }
}

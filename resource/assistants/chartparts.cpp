#include "resource/assistants/chartparts.h"

RAssistantPart* RSeriesPartAssistant::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  RAssistantPart::Assign(source);
  if (const auto* series = dynamic_cast<const RSeriesPartAssistant*>(&source)) {
    m_field = series->m_field;
    m_function = series->m_function;
  }
  return this;
}

RAssistantPart* RSeriesPartAssistant::Clone() const {
  return ClonePart(*this);
}

// An axis copies as an axis: the chart's data definition tells the parts by their class.
RAssistantPart* RXAxisPartAssistant::Clone() const {
  return ClonePart(*this);
}

RAssistantPart* RYAxisPartAssistant::Clone() const {
  return ClonePart(*this);
}

WORD RSeriesPartAssistant::GetFieldIds(WORD capacity, DWORD* out) const {
  if (capacity == 0 || out == nullptr || m_field == kNoPartField) return 0;
  out[0] = m_field;
  return 1;
}

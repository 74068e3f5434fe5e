// The chart parts of the Chart Assistant: the x axis, the y axis with its summary, the series (also
// a crosstab's values). They place nothing: a chart view reads their fields and summaries back.
#pragma once

#include "resource/framework/tabbeddialog.h"

inline constexpr WORD kPartXAxis = 16;
inline constexpr WORD kPartYAxis = 17;
inline constexpr WORD kPartSeries = 19;
inline constexpr WORD kPartValues = 20;
// The summary code the series page gives (sum), and the x axis's ("value", a string id).
inline constexpr SHORT kSeriesSummarySum = 2;

class RSeriesPartAssistant : public RAssistantPart {
 public:
  // field kNoPartField: none. function: the summary's index in the page's list (0 average ... 7 net
  // present value), the x axis's the string id of "value".
  RSeriesPartAssistant(WORD kind, const AssistantEntry& entry, DWORD field, SHORT function)
      : RAssistantPart(kind, entry), m_field(field), m_function(function) {}
  RSeriesPartAssistant(const RSeriesPartAssistant& source) = default;
  RAssistantPart* Assign(const RAssistantPart& source) override;
  RAssistantPart* Clone() const override;
  // With room for one and a field: the field, answering 1; else 0.
  WORD GetFieldIds(WORD capacity, DWORD* out) const;
  SHORT GetSummaryFunction() const { return m_function; }

  DWORD m_field;
  SHORT m_function;
};

class RXAxisPartAssistant : public RSeriesPartAssistant {
 public:
  using RSeriesPartAssistant::RSeriesPartAssistant;
  RAssistantPart* Clone() const override;
};

class RYAxisPartAssistant : public RSeriesPartAssistant {
 public:
  using RSeriesPartAssistant::RSeriesPartAssistant;
  RAssistantPart* Clone() const override;
};

// The summary parts of a report: the bands a leading, trailing or grand summary adds around the
// report's records, holding the summary of one field, the field the records are grouped by and the
// grand total. The view windows place them through the summary-part builder they install.
#pragma once

#include "resource/assistants/ownedpartarray.h"
#include "resource/framework/tabbeddialog.h"

inline constexpr WORD kPartLeadingSummary = 9;
inline constexpr WORD kPartTrailingSummary = 10;
inline constexpr WORD kPartGrandSummary = 11;

// Whether a part's field id names a field: -1, 0 and the filler 0xAAAAAAAA name none.
bool IsPartFieldSet(DWORD field);

// What the summary-part builder is asked, in view units against the body's corner.
struct SummaryPartPlacement {
  WORD kind;
  LONG rect[4];  // the part's: left, top, right, bottom
  BOOL hasFieldsPart;
  LONG fieldsRect[4];  // the fields part's, when there is one
  DWORD groupField;    // kNoPartField none
  DWORD bodyField;     // the summarised field as the record line shows it; kNoPartField none
  DWORD summaryField;  // what the summary band shows: the summary's calculated field, or bodyField
  WORD ungrouped;
  LPCSTR caption;  // the grand summary's label
  LONG style;
  LONG secondStyle;
  LONG grandStyle;
};
// Adds the bands and fields to the current view; installed by the view windows, none places nothing.
using SummaryPartBuilder = void (*)(const SummaryPartPlacement& placement);
void SetSummaryPartBuilder(SummaryPartBuilder builder);

class RSummaryPartAssistant : public RAssistantPart {
 public:
  RSummaryPartAssistant(WORD kind, const AssistantEntry& entry, DWORD groupField, DWORD summarisedField,
                        WORD function, WORD ungrouped);
  RSummaryPartAssistant(const RSummaryPartAssistant& source) = default;
  // The base words, then the six own words (from a summary part) and the fields part's rectangle.
  RAssistantPart* Assign(const RAssistantPart& source) override;
  RAssistantPart* Clone() const override;
  // With room for two: the summarised field, then the group field; answers 2, else 0.
  WORD GetFieldIds(WORD capacity, DWORD* out) const;
  WORD GetSummaryFunction() const { return m_function; }
  DWORD GetPrimaryFieldId() const override { return m_groupField; }
  // The bands and their fields through the summary-part builder; the summarised field becomes the
  // summary's calculated field. *result 0.
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;

  DWORD m_groupField;
  DWORD m_summarisedField;
  WORD m_function;  // the summary's string id: value, average, ... net present value
  SHORT m_secondStyle = kNoPartStyle;
  SHORT m_grandStyle = kNoPartStyle;
  WORD m_ungrouped;
  // Where the report's fields part lies: where the bands go follows from it.
  BOOL m_hasFieldsPart = FALSE;
  SHORT m_fieldsRect[4] = {0, 0, 0, 0};
};

// The caption of a summary function: "Average:" ... "Net Present Value:" (string function + 16).
std::string SummaryCaption(WORD function);
// Each summary part of the list takes the rectangle of the list's fields part (the first of kind 1,
// else of kind 28).
void LinkSummaryParts(const OwnedPartArray& parts);

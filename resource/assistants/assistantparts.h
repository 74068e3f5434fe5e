// The body parts an assistant builds: a body part keeps its fields in order and two setting words;
// the worksheet's body is one of them. They copy into one another through Assign.
#pragma once

#include "resource/framework/tabbeddialog.h"
#include "utils/idarray.h"

class RBodyPartAssistant : public RAssistantPart {
 public:
  RBodyPartAssistant(WORD kind, const AssistantEntry& entry) : RAssistantPart(kind, entry) {}
  RBodyPartAssistant(const RBodyPartAssistant& source);  // throws the memory exception
  // The base words, then the field list refilled at the same positions and the two settings (from a
  // body part); null when memory failed, the field list then as it was.
  RAssistantPart* Assign(const RAssistantPart& source) override;
  RAssistantPart* Clone() const override;
  // The first min(capacity, count) fields into out; answers how many.
  WORD GetFieldIds(WORD capacity, DWORD* out) const;

  // Lays the part's fields out in the new view's body over its scaled rectangle, through the body
  // builder (in columns for the columnar fields part); the result is 0.
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;

  RFieldIDArray m_fields;
  WORD m_settings[2] = {0, 0};
};

// What the body builder is asked: the fields in order, in columns or rows, with headings, the area
// in the body's coordinates (view units) and the named styles of the fields and headings.
struct BodyPlacement {
  const DWORD* fields;
  WORD count;
  BOOL columnar;
  BOOL headings;
  LONG area[4];  // left, top, right, bottom
  LONG fieldStyle;
  LONG headingStyle;
};
// The view windows' body builder (the flow layout of a new view's fields): answers how many fields
// it placed. Installed at start-up; none places nothing.
using BodyBuilder = WORD (*)(const BodyPlacement& placement);
void SetBodyBuilder(BodyBuilder builder);
// The part kinds of the body: the fields, the blank body, the fields in columns.
inline constexpr WORD kPartFields = 1;
inline constexpr WORD kPartBlankBody = 27;
inline constexpr WORD kPartColumnarFields = 28;
// The worksheet's part: its grid over the fields.
inline constexpr WORD kPartWorksheet = 22;

class RWorksheetPartAssistant : public RBodyPartAssistant {
 public:
  RWorksheetPartAssistant(WORD kind, const AssistantEntry& entry) : RBodyPartAssistant(kind, entry) {}
  RWorksheetPartAssistant(const RWorksheetPartAssistant& source) = default;
  // Nothing when the source is this part; else the body part's Assign.
  RAssistantPart* Assign(const RAssistantPart& source) override;
  RAssistantPart* Clone() const override;
  // Makes the view's grid over the part's fields and one embedded grid object holding it in the
  // main layout's record body, selected, through the worksheet builder; the rectangle is not used.
  // The result is 0.
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;
};
// The view windows' worksheet builder: the grid of the current view over the fields, and the
// embedded grid object showing it; answers the object's index (0 when the object was refused; the
// grid is kept all the same). Installed at start-up; none places nothing.
using WorksheetBuilder = WORD (*)(const DWORD* fields, WORD count);
void SetWorksheetBuilder(WorksheetBuilder builder);

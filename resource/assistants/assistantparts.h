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

  RFieldIDArray m_fields;
  WORD m_settings[2] = {0, 0};
};

class RWorksheetPartAssistant : public RBodyPartAssistant {
 public:
  RWorksheetPartAssistant(WORD kind, const AssistantEntry& entry) : RBodyPartAssistant(kind, entry) {}
  RWorksheetPartAssistant(const RWorksheetPartAssistant& source) = default;
  // Nothing when the source is this part; else the body part's Assign.
  RAssistantPart* Assign(const RAssistantPart& source) override;
  RAssistantPart* Clone() const override;
};

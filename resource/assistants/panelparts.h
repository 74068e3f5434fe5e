// The repeating panel part of a form: a panel of the related records in the main layout, as many
// rows tall as fit into the part's rectangle, one row of the chosen fields side by side. The view
// windows place it through the panel-part builder they install.
#pragma once

#include "resource/assistants/assistantparts.h"

inline constexpr WORD kPartPanel = 3;

// What the panel-part builder is asked: the part's rectangle (view units against the body's
// corner), its fields, the table the panel repeats and the panel's named style.
struct PanelPartPlacement {
  LONG rect[4];
  const DWORD* fields;
  WORD count;
  WORD panelKind;
  LONG style;
};
using PanelPartBuilder = void (*)(const PanelPartPlacement& placement);
void SetPanelPartBuilder(PanelPartBuilder builder);

class RPanelPartAssistant : public RBodyPartAssistant {
 public:
  RPanelPartAssistant(WORD kind, const AssistantEntry& entry, WORD panelKind)
      : RBodyPartAssistant(kind, entry), m_panelKind(panelKind) {}
  RPanelPartAssistant(const RPanelPartAssistant& source) = default;
  // The body part's words and fields, then the panel kind (from a panel part).
  RAssistantPart* Assign(const RAssistantPart& source) override;
  RAssistantPart* Clone() const override;
  // The panel and its fields through the panel-part builder; *result 0.
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;

  WORD m_panelKind;  // the table the panel repeats
};

// The table a panel of the fields repeats: that of the first field of a table (1 to 255), else the
// table after the main one (1 when the main one is 2 or more).
WORD PanelTableOfFields(const DWORD* fields, WORD count, SHORT mainTable);

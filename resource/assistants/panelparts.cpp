/*
 * Hands a repeating panel part, with its scaled rectangle and fields, to the one builder installed
 * for the program, copies such parts, and chooses the table a panel repeats.
 */
#include "resource/assistants/panelparts.h"

namespace {

PanelPartBuilder g_panelBuilder = nullptr;

constexpr WORD kLastTable = 255;

}  // namespace

void SetPanelPartBuilder(PanelPartBuilder builder) {
  g_panelBuilder = builder;
}

RAssistantPart* RPanelPartAssistant::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  if (RBodyPartAssistant::Assign(source) == nullptr) return nullptr;
  if (const auto* panel = dynamic_cast<const RPanelPartAssistant*>(&source)) m_panelKind = panel->m_panelKind;
  return this;
}

RAssistantPart* RPanelPartAssistant::Clone() const {
  return ClonePart(*this);
}

WORD* RPanelPartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  if (result) *result = 0;
  if (g_panelBuilder == nullptr) return result;
  const ScaledRect r = Scaled(xScale, yScale);
  const auto count = static_cast<WORD>(m_fields.GetSize());
  // The fields pointer is the part's own array, not a copy.
  g_panelBuilder(PanelPartPlacement{
      {r.left, r.top, r.right, r.bottom}, count ? m_fields.GetData() : nullptr, count, m_panelKind, m_style});
  return result;
}

WORD PanelTableOfFields(const DWORD* fields, WORD count, SHORT mainTable) {
  // The table is the field id's high word: 0x00010002 gives 1, while 0x01000003 gives 256 and is
  // passed over.
  for (WORD i = 0; fields != nullptr && i < count; ++i)
    if (const WORD table = HIWORD(fields[i]); table >= 1 && table <= kLastTable) return table;
  // Main table 1 gives 2, main table 3 gives 1.
  return mainTable >= 2 ? 1 : 2;
}

// The Crosstab Assistant and the crosstab view its definition makes.
#include "resource/assistants/crosstabassistant.h"

#include "datamgr/records/viewstate.h"
#include "resource/assistants/assistantparts.h"
#include "resource/assistants/chartparts.h"
#include "resource/assistants/formassistant.h"
#include "resource/assistants/formtemplates_ids.h"
#include "utils/templatereaders.h"

namespace {

CrosstabViewMaker g_crosstabViewMaker = nullptr;

// The fields of a rows or columns part, appended while there is room.
void TakeAxisFields(const RBodyPartAssistant& part, DWORD* fields, WORD* count) {
  DWORD ids[kCrosstabAxisFields] = {};
  const WORD got = part.GetFieldIds(kCrosstabAxisFields, ids);
  // Counting goes on from what the caller already has, so the array never gets more than
  // kCrosstabAxisFields entries.
  for (WORD i = 0; i < got && *count < kCrosstabAxisFields; ++i) fields[(*count)++] = ids[i];
}

}  // namespace

RCrosstabAssistant::RCrosstabAssistant(DWORD userValue, CWnd* pParentWnd, CrosstabDefinitionItem* spec,
                                       DocumentData* pDocument)
    : RViewAssistant(userValue, IDD_CROSSTAB_ASSISTANT, pParentWnd, pDocument), m_spec(spec) {
  OpenTemplates<RCrosstabLayoutReader>(IDR_CROSSTAB_LAYOUTS, IDR_CROSSTAB_STYLES);
}

void RCrosstabAssistant::DoDataExchange(CDataExchange* pDX) {
  if (m_spec != nullptr) {
    AssistantExchange(pDX, this, m_spec);
  } else {
    RViewAssistant::DoDataExchange(pDX);
  }
}

// Gathers the choices in one pass over the parts. A part counts only when both its class and its
// kind fit, and the first of each kind wins: a second rows part is ignored, not appended. Missing
// parts leave the defaults, which are no fields, no value and function -1.
CrosstabChoices ReadCrosstabChoices(const OwnedPartArray& parts) {
  CrosstabChoices choices;
  bool rowsRead = false;
  bool columnsRead = false;
  bool valueRead = false;
  for (int i = 0; i < parts.GetSize(); ++i) {
    const RAssistantPart* part = GetPartAt(parts, i);
    if (part == nullptr) continue;
    const auto* body = dynamic_cast<const RBodyPartAssistant*>(part);
    if (body != nullptr && part->m_kind == kPartCrosstabRows && !rowsRead) {
      TakeAxisFields(*body, choices.rows, &choices.rowCount);
      rowsRead = true;
    } else if (body != nullptr && part->m_kind == kPartCrosstabColumns && !columnsRead) {
      TakeAxisFields(*body, choices.columns, &choices.columnCount);
      columnsRead = true;
    } else if (const auto* value = dynamic_cast<const RSeriesPartAssistant*>(part);
               value != nullptr && part->m_kind == kPartValues && !valueRead) {
      DWORD field = kNoFieldId;
      // A value part without a field answers 0 here, so the value stays kNoFieldId, but its
      // summary function is still taken below.
      if (value->GetFieldIds(1, &field) == 1 && field != kNoPartField) choices.value = field;
      choices.function = value->GetSummaryFunction();
      valueRead = true;
    }
  }
  return choices;
}

void SetCrosstabViewMaker(CrosstabViewMaker maker) {
  g_crosstabViewMaker = maker;
}

HANDLE CrosstabDefinitionItem::BuildView() {
  const CrosstabChoices c = ReadCrosstabChoices(parts);
  // A main table of -1 has not been settled yet. The current view's table, or 0 when it has none,
  // is passed along as a hint, and the answer is kept in the definition, so a second call uses it
  // again.
  if (mainTable == -1) {
    WORD viewTable = 0;
    if (const ViewState* state = GetCurrentViewState(); state != nullptr && state->document != nullptr &&
                                                        state->mainTable != 0 &&
                                                        state->mainTable != kViewNoMainTable)
      viewTable = state->mainTable;
    mainTable = static_cast<SHORT>(
        ChooseCrosstabMainTable(c.rows, c.rowCount, c.columns, c.columnCount, c.value, viewTable));
  }
  CrosstabDefinition* definition =
      MakeCrosstabDefinition(c.rows, c.rowCount, c.columns, c.columnCount, c.value, c.function);
  // Nothing has been allocated for the view at this point, so null can be answered without any
  // freeing.
  if (definition == nullptr) return nullptr;
  if (g_crosstabViewMaker == nullptr) {
    // Ownership passes to the maker only when it is called; without one the definition has to be
    // freed here or it would leak.
    DestroyCrosstabDefinition(definition);
    return nullptr;
  }
  return g_crosstabViewMaker(GetStringText(name), static_cast<WORD>(mainTable), definition);
}

// The Crosstab Assistant: the rows, columns and value pages over the crosstab layouts and styles, and
// the crosstab view its definition makes when the assistant is done.
#pragma once

#include "datamgr/grids/crosstabdefinitions.h"
#include "resource/assistants/dialogcatalogue_assistants.h"
#include "resource/assistants/viewdefinitionitems.h"

// The step kinds of a crosstab layout.
inline constexpr WORD kPartCrosstabRows = 7;
inline constexpr WORD kPartCrosstabColumns = 8;

class RCrosstabAssistant : public RViewAssistant {
 public:
  // The definition stays the caller's; without a document the current one.
  RCrosstabAssistant(DWORD userValue, CWnd* pParentWnd, CrosstabDefinitionItem* spec,
                     DocumentData* pDocument = nullptr);
  ViewDefinitionItem* Spec() const override { return m_spec; }
  // The parts the pages built go to the definition.
  void DoDataExchange(CDataExchange* pDX) override;

  CrosstabDefinitionItem* m_spec;
};

// What the parts of a finished Crosstab Assistant chose: up to four row and four column fields, the
// value field (kNoFieldId none) and its summary function (0 average ... 7 net present value, -1 the
// field's default).
struct CrosstabChoices {
  DWORD rows[kCrosstabAxisFields] = {};
  WORD rowCount = 0;
  DWORD columns[kCrosstabAxisFields] = {};
  WORD columnCount = 0;
  DWORD value = kNoFieldId;
  SHORT function = -1;
};
CrosstabChoices ReadCrosstabChoices(const OwnedPartArray& parts);

// The view windows' maker of a crosstab view: the view named, of kind 0x1800 over the main table,
// made from the definition (which the maker takes) and shown in the current window. Installed at
// start-up; the new view's handle, or null (also without a maker: the definition is then freed).
using CrosstabViewMaker = HANDLE (*)(LPCSTR name, WORD mainTable, CrosstabDefinition* definition);
void SetCrosstabViewMaker(CrosstabViewMaker maker);

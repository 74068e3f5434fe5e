// The Form Assistant and the data exchange it shares with the other view assistants: the choices
// move between the assistant and the form's view-definition item, whose parts the pages build.
#pragma once

#include "resource/assistants/dialogcatalogue_assistants.h"
#include "resource/assistants/formassistant_ids.h"
#include "resource/assistants/viewdefinitionitems.h"

class RFormAssistant : public RViewAssistant {
 public:
  // The item stays the caller's; without a document the current one.
  RFormAssistant(DWORD userValue, CWnd* pParentWnd, FormDefinitionItem* item,
                 DocumentData* pDocument = nullptr);
  ~RFormAssistant() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  ViewDefinitionItem* Spec() const override { return m_item; }
  // A layout with a repeating panel only when the document has a join.
  bool LayoutAvailable() const override;

  FormDefinitionItem* m_item;
  SHORT m_mainTable = -1;   // -1: not chosen
  SHORT m_panelTable = -1;  // the repeating panel's table, -1: not chosen
};

// The exchange common to the view assistants: the assistant's own exchange, then, when saving, the
// parts the pages built go to the item (which then owns them).
void AssistantExchange(CDataExchange* pDX, RViewAssistant* assistant, ViewDefinitionItem* item);

// Saving: the main table (the default of kind 1 when not chosen) and the panel table (the default of
// kind 3 when not chosen and the document has more than one table) into the item; loading: the item's
// two tables into the assistant. Then the common exchange, and the item's view-option word from the
// current view (0 without one).
void FormAssistantExchange(CDataExchange* pDX, RFormAssistant* assistant);

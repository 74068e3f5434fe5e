// The Form Letter Assistant over a letter's definition: the letter layouts and styles, the address
// layouts its inside address page shows, and the parts its pages build handed to the definition.
#include <new>

#include "classlib/except.h"
#include "resource/assistants/dialogcatalogue_assistants.h"
#include "resource/assistants/formassistant.h"
#include "resource/assistants/formtemplates_ids.h"
#include "resource/assistants/letterparts.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "resource/catalogue/dialogcatalogue_dialogs.h"

RFormLetterAssistant::RFormLetterAssistant(DWORD userValue, CWnd* pParentWnd, LetterDefinitionItem* spec,
                                           DocumentData* pDocument)
    : RViewAssistant(userValue, IDD_FORM_LETTER_ASSISTANT, pParentWnd, pDocument, kLetterStepKind),
      m_spec(spec) {
  OpenTemplates<RLetterLayoutReader>(IDR_LETTER_LAYOUTS, IDR_LETTER_STYLES);
}

RFormLetterAssistant::~RFormLetterAssistant() {
  // The pages hold slots of the address layout's records: they go first.
  m_pages.DeleteAll();
  delete m_addressLayout;
}

ViewDefinitionItem* RFormLetterAssistant::Spec() const {
  return m_spec;
}

RAddressLayoutReader* RFormLetterAssistant::AddressLayout() {
  if (m_addressLayout != nullptr) return m_addressLayout;
  try {
    m_addressLayout = new RAddressLayoutReader;
  } catch (CException* e) {
    e->Delete();
    m_addressLayout = nullptr;
  } catch (const std::bad_alloc&) {
    m_addressLayout = nullptr;
  }
  return m_addressLayout;
}

void RFormLetterAssistant::DoDataExchange(CDataExchange* pDX) {
  if (m_spec == nullptr) {
    RViewAssistant::DoDataExchange(pDX);
    return;
  }
  if (pDX->m_bSaveAndValidate) {
    SHORT main = m_spec->GetMainTable();
    if (main <= 0) main = static_cast<SHORT>(GetAssistantDefaultTable(this, kLetterStepKind));
    m_spec->SetMainTable(main);
  }
  AssistantExchange(pDX, this, m_spec);
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed) return;
  // The letter body has no page: its plain part becomes the body that makes the letter's text.
  for (int i = 0; i < m_spec->parts.GetSize(); ++i) {
    RAssistantPart* part = GetPartAt(m_spec->parts, i);
    if (part == nullptr || part->m_kind != kPartLetterBody || dynamic_cast<RLetterBodyPartAssistant*>(part))
      continue;
    try {
      auto* body = new RLetterBodyPartAssistant(*part, m_spec);
      m_spec->parts.SetAt(i, body);
      delete part;
    } catch (CException* e) {
      // Without the body the letter has nowhere to go: the assistant stays open.
      e->Delete();
      pDX->m_bFailed = TRUE;
      return;
    } catch (const std::bad_alloc&) {
      pDX->m_bFailed = TRUE;
      return;
    }
  }
}

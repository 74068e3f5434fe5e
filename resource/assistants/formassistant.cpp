/*
 * Moves a form's choices between the assistant and its definition item, and hands the item the
 * parts its pages built. FormAssistantExchange settles the two tables first; AssistantExchange
 * then runs the base exchange and, on a save that has not failed, passes the parts over. The
 * layout reader asks for a join count through a plain function, so the document of the asking
 * assistant is kept in a file-wide pointer.
 */
#include "resource/assistants/formassistant.h"

#include "classlib/except.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewoptions.h"
#include "resource/assistants/formtemplates_ids.h"
#include "resource/assistants/shapeparts.h"
#include "resource/assistants/summaryparts.h"
#include "resource/assistants/textparts.h"
#include "resource/catalogue/dialogcatalogue_dialogs.h"
#include "resource/framework/docaccess.h"
#include "utils/templatereaders.h"

namespace {

// The document whose joins the form layouts are offered for: the one of the assistant asking.
const DocumentData* g_joinDocument = nullptr;

int JoinCountOfAssistantDocument() {
  return g_joinDocument != nullptr ? g_joinDocument->joinCount : 0;
}

}  // namespace

RFormAssistant::RFormAssistant(DWORD userValue, CWnd* pParentWnd, FormDefinitionItem* item,
                               DocumentData* pDocument)
    : RViewAssistant(userValue, IDD_FORM_ASSISTANT, pParentWnd,
                     pDocument != nullptr ? pDocument : GetCurrentDocumentData()),
      m_item(item) {
  OpenTemplates<RFormLayoutReader>(IDR_FORM_LAYOUTS, IDR_FORM_STYLES);
}

RFormAssistant::~RFormAssistant() {
  // Cleared only while it still names this document, so a later count gives 0 instead of reading
  // through a stale pointer.
  if (g_joinDocument == m_document) g_joinDocument = nullptr;
}

bool RFormAssistant::LayoutAvailable() const {
  // Set again on each query, because another assistant may have asked last and the callback takes
  // no argument.
  g_joinDocument = m_document;
  RFormLayoutReader::SetTableCountSource(JoinCountOfAssistantDocument);
  return m_layoutReader != nullptr && m_layoutReader->GetEntryYesNo() != 0;
}

BOOL RFormAssistant::OnInitDialog() {
  if (m_model == nullptr) m_model = new RAssistantModel;
  return RViewAssistant::OnInitDialog();
}

void RFormAssistant::DoDataExchange(CDataExchange* pDX) {
  FormAssistantExchange(pDX, this);
}

void AssistantExchange(CDataExchange* pDX, RViewAssistant* assistant, ViewDefinitionItem* item) {
  // The qualified call bypasses the virtual override, which would lead back into this function
  // without end.
  assistant->RViewAssistant::DoDataExchange(pDX);
  if (!pDX->m_bSaveAndValidate || pDX->m_bFailed || assistant->m_model == nullptr || item == nullptr) return;
  auto& built = assistant->m_model->parts;
  try {
    for (auto& part : built) {
      if (part == nullptr) continue;
      // Text parts are tried first, then shapes; a part that neither function converts is handed
      // over unchanged.
      if (auto made = MakeTextPart(*part, GetStringText(item->name)))
        part = std::move(made);
      else if (auto shape = MakeShapePart(*part))
        part = std::move(shape);
      item->parts.Add(part.get());
      // The item owns it now.
      static_cast<void>(part.release());
    }
  } catch (CException* e) {
    // The parts not handed over stay with the model, which deletes them.
    e->Delete();
    pDX->m_bFailed = TRUE;
  }
  // Released parts leave null pointers behind. If the third of three parts throws, only that one
  // remains in the model.
  std::erase(built, nullptr);
  LinkSummaryParts(item->parts);
}

void FormAssistantExchange(CDataExchange* pDX, RFormAssistant* assistant) {
  FormDefinitionItem* item = assistant->m_item;
  if (item != nullptr && pDX->m_bSaveAndValidate) {
    SHORT main = assistant->m_mainTable;
    if (main == -1) main = static_cast<SHORT>(GetAssistantDefaultTable(assistant, 1));
    item->SetMainTable(main);
    SHORT panel = assistant->m_panelTable;
    // With a single table, an unchosen panel goes into the item as -1.
    if (panel == -1 && GetDocumentAccess().TableCount(assistant->m_document) > 1)
      panel = static_cast<SHORT>(GetAssistantDefaultTable(assistant, 3));
    item->SetPanelTable(panel);
  } else if (item != nullptr) {
    assistant->m_mainTable = item->GetMainTable();
    assistant->m_panelTable = item->GetPanelTable();
  }
  AssistantExchange(pDX, assistant, item);
  if (item != nullptr) item->viewOptions = AnyViewOptionSet(CurrentViewRecord()) ? 1 : 0;
}

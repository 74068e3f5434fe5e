#include "resource/assistants/dialogcatalogue_assistants.h"

#include "resource/framework/tabbox.h"
#include "user.h"

// ---- Step pages ----------------------------------------------------------------------------------

BOOL RAssistantStepPage::OnInitDialog() {
  BOOL answer = RStepPage::OnInitDialog();
  for (int id : {static_cast<int>(kFieldList), static_cast<int>(kSecondList)})
    if (HWND list = ::GetDlgItem(m_hWnd, id)) ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return answer;
}

BOOL RAssistantStepPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kFieldList && code == LBN_DBLCLK) {
    HWND add = ::GetDlgItem(m_hWnd, kAddButton);
    if (add != nullptr && ::IsWindowEnabled(add))
      ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(kAddButton, BN_CLICKED), reinterpret_cast<LPARAM>(add));
    return TRUE;
  }
  if (id == kChoiceList && code == LBN_SELCHANGE) {
    auto* assistant = dynamic_cast<RViewAssistant*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, kChoiceList, LB_GETCURSEL, 0, 0);
    if (assistant != nullptr && sel >= 0) {
      assistant->m_choiceWord = static_cast<WORD>(sel);
      // The letter page shows the choice.
      const int letter = assistant->m_pages.FindByKind(kLetterStepKind);
      if (RStepPage* page = assistant->m_pages.GetAt(letter); page != nullptr && page->m_hWnd != nullptr)
        ::InvalidateRect(page->m_hWnd, nullptr, TRUE);
    }
    return TRUE;
  }
  return RStepPage::OnCommand(wParam, lParam);
}

std::vector<DWORD> RAssistantStepPage::ChosenFields() const {
  std::vector<DWORD> fields;
  HWND list = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, kFieldList) : nullptr;
  const LRESULT count = list != nullptr ? ::SendMessage(list, LB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < count; ++i)
    if (::SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
      fields.push_back(static_cast<DWORD>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  return fields;
}

int RAssistantStepPage::BuildPart(RAssistantModel* model, const AssistantEntry& entry,
                                  RAssistantPart** part) {
  if (m_hWnd != nullptr && ::IsDlgButtonChecked(m_hWnd, kFieldCheck) == BST_CHECKED) {
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, kFieldList, LB_GETCURSEL, 0, 0);
    AssistantEntry field = entry;
    if (sel >= 0)
      field.data = static_cast<DWORD>(
          ::SendDlgItemMessage(m_hWnd, kFieldList, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    *part = new RAssistantPart(m_stepKind, field);
    return kBuilt;
  }
  return RStepPage::BuildPart(model, entry, part);
}

// ---- The assistants ------------------------------------------------------------------------------

RViewAssistant::RViewAssistant(DWORD userValue, UINT nIDTemplate, CWnd* pParentWnd, DocumentData* pDocument,
                               WORD defaultKind)
    : RTabbedDialog(userValue, nIDTemplate, pParentWnd, pDocument), m_defaultKind(defaultKind) {
  RegisterTabBoxClass();
}

RViewAssistant::~RViewAssistant() {
  // The template-set reader belongs to the views' side; none is made here.
  m_templateSet = nullptr;
}

void RViewAssistant::ExchangeChoices(CDataExchange* pDX) {
  if (m_model == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    WORD table = m_tableChoice;
    if (table == 0) {
      const int proposed = DefaultTableForKind(m_defaultKind);
      table = proposed > 0 ? static_cast<WORD>(proposed) : 0;
    }
    m_model->tableChoice = table;
  } else {
    m_tableChoice = m_model->tableChoice;
  }
}

void RViewAssistant::DoDataExchange(CDataExchange* pDX) {
  ExchangeChoices(pDX);
  RTabbedDialog::DoDataExchange(pDX);
  if (!pDX->m_bFailed) AfterExchange(pDX);
}

CWnd* RViewAssistant::GetFieldList() {
  RStepPage* page = m_pages.GetAt(m_currentStep);
  if (page == nullptr || page->m_hWnd == nullptr) return nullptr;
  return page->GetDlgItem(RStepPage::kFieldList);
}

BOOL RFormLetterAssistant::OnInitDialog() {
  if (m_model == nullptr) m_model = new RAssistantModel;
  m_currentStep = 0;
  RViewAssistant::OnInitDialog();
  m_choiceWord = 0;
  return TRUE;
}

BOOL RWorksheetAssistant::OnInitDialog() {
  RViewAssistant::OnInitDialog();
  return TRUE;
}

void RWorksheetAssistant::AfterExchange(CDataExchange*) {
  if (m_model != nullptr) m_model->sampleFlag = m_model->ReportsNoData() ? kNoDataSampleFlag : 0;
}

void RReportAssistant::ExchangeChoices(CDataExchange* pDX) {
  RViewAssistant::ExchangeChoices(pDX);
  if (m_model == nullptr) return;
  for (int i = 0; i < 2; ++i) {
    if (pDX->m_bSaveAndValidate) {
      m_model->choices[i] = m_choices[i];
    } else {
      m_choices[i] = m_model->choices[i];
    }
  }
}

void RReportAssistant::AfterExchange(CDataExchange*) {
  if (m_model != nullptr) m_model->sampleFlag = m_model->ReportsNoData() ? kNoDataSampleFlag : 0;
}

BOOL RChartAssistant::OnInitDialog() {
  RViewAssistant::OnInitDialog();
  return TRUE;
}

void RMailingLabelAssistant::ExchangeChoices(CDataExchange* pDX) {
  RViewAssistant::ExchangeChoices(pDX);
  if (m_model != nullptr && pDX->m_bSaveAndValidate) {
    char name[256] = "";
    ::GetDlgItemText(m_hWnd, kNameEdit, name, sizeof name);
    m_model->viewName = name;
  }
}

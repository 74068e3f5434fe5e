// The view assistants on the step assistant: Form Letter, Worksheet, Report, Chart and Mailing
// Label, and the step page class their pages share. What the pages show and the parts they build is
// the views' own; these classes move the assistants' choices between the dialog and the model.
#pragma once

#include "resource/catalogue/catalogue_ids.h"
#include "resource/framework/tabbeddialog.h"

inline constexpr WORD kNoDataSampleFlag = 160;
inline constexpr WORD kLetterStepKind = 15;

// The pages of the view assistants.
class RAssistantStepPage : public RStepPage {
 public:
  enum { kAddButton = 105, kFieldCheck = 251, kChoiceList = 62, kSecondList = 125 };
  RAssistantStepPage(WORD stepKind, UINT templateId) : RStepPage(stepKind, templateId) {}
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // With check 251 the selected entry of list 102 is the part's field.
  int BuildPart(RAssistantModel* model, const AssistantEntry& entry, RAssistantPart** part) override;
  // The field ids selected in list 102, in list order.
  std::vector<DWORD> ChosenFields() const;
};

class RViewAssistant : public RTabbedDialog {
 public:
  // defaultKind: the kind whose default table stands in for an unset table choice.
  RViewAssistant(DWORD userValue, UINT nIDTemplate, CWnd* pParentWnd, DocumentData* pDocument,
                 WORD defaultKind = 1);
  ~RViewAssistant() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CWnd* GetFieldList() override;

  WORD m_tableChoice = 0;
  WORD m_choiceWord = 0;

 protected:
  // The assistant's own choices into the model (saving) or out of it, before the base exchange.
  virtual void ExchangeChoices(CDataExchange* pDX);
  // After the base exchange (the worksheet and report sample flag).
  virtual void AfterExchange(CDataExchange*) {}
  WORD m_defaultKind;
};

class RFormLetterAssistant : public RViewAssistant {
 public:
  RFormLetterAssistant(DWORD userValue, CWnd* pParentWnd, DocumentData* pDocument = nullptr)
      : RViewAssistant(userValue, IDD_FORM_LETTER_ASSISTANT, pParentWnd, pDocument, kLetterStepKind) {}
  BOOL OnInitDialog() override;
};

class RWorksheetAssistant : public RViewAssistant {
 public:
  RWorksheetAssistant(DWORD userValue, CWnd* pParentWnd, DocumentData* pDocument = nullptr)
      : RViewAssistant(userValue, IDD_WORKSHEET_ASSISTANT, pParentWnd, pDocument) {}
  BOOL OnInitDialog() override;

 protected:
  void AfterExchange(CDataExchange* pDX) override;
};

class RReportAssistant : public RViewAssistant {
 public:
  RReportAssistant(DWORD userValue, CWnd* pParentWnd, DocumentData* pDocument = nullptr)
      : RViewAssistant(userValue, IDD_REPORT_ASSISTANT, pParentWnd, pDocument) {}
  WORD m_choices[2] = {0, 0};

 protected:
  void ExchangeChoices(CDataExchange* pDX) override;
  void AfterExchange(CDataExchange* pDX) override;
};

class RChartAssistant : public RViewAssistant {
 public:
  RChartAssistant(DWORD userValue, CWnd* pParentWnd, DocumentData* pDocument = nullptr)
      : RViewAssistant(userValue, IDD_CHART_ASSISTANT, pParentWnd, pDocument) {}
  BOOL OnInitDialog() override;
  WORD ChoiceHook() const override { return m_choiceWord; }
};

class RMailingLabelAssistant : public RViewAssistant {
 public:
  RMailingLabelAssistant(DWORD userValue, CWnd* pParentWnd, DocumentData* pDocument = nullptr)
      : RViewAssistant(userValue, IDD_MAILING_LABEL_ASSISTANT, pParentWnd, pDocument) {}
  // The dialog has no Back and Next buttons.
  void UpdateStepButtons() override {}

 protected:
  void ExchangeChoices(CDataExchange* pDX) override;
};

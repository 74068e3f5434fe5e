// The view assistants on the step assistant: Form Letter, Worksheet, Report, Chart and Mailing
// Label, and the step page class their pages share. What the pages show and the parts they build is
// the views' own; these classes move the assistants' choices between the dialog and the model.
#pragma once

#include "classlib/except.h"
#include "resource/catalogue/catalogue_ids.h"
#include "resource/framework/tabbeddialog.h"
#include "utils/templatereaders.h"

class ViewDefinitionItem;

inline constexpr WORD kNoDataSampleFlag = 160;
inline constexpr WORD kLetterStepKind = 15;

// The named style a style record (the reader's current one) gives the part kind (1 to 28); none
// without a record.
SHORT StyleOfKind(const RGroupListReader& reader, WORD kind);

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
  // With a layout reader: the layout page first, then the pages of the chosen layout.
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CWnd* GetFieldList() override;
  SHORT SetLayoutChoice(SHORT value) override;

  // The view definition the assistant fills; null when it fills none.
  virtual ViewDefinitionItem* Spec() const { return nullptr; }
  // Whether the layout record the reader stands on is offered (a repeating panel needs a join).
  virtual bool LayoutAvailable() const { return true; }
  // Rebuilds the pages, tabs and sample for the chosen layout and style: the model's entries become
  // the chosen layout's, a page is made for each kind that has one (kept when another layout names
  // it again), the pages the layout does not name are left out of the steps.
  void RefreshAssistant();
  // Moves the layout reader onto the record of the layout index (counted among offered records),
  // the style reader onto the style index; FALSE when the layout has no record.
  BOOL SeekLayout(SHORT layoutIndex);
  void SeekStyle(SHORT styleIndex);
  // Saving the layout page: the chosen layout's extent, whether it fills the window (option code 4)
  // and its arrangement word into the view definition.
  void TakeLayoutWords(ViewDefinitionItem* spec);
  // The named style of a part kind in the chosen style record, kNoPartStyle without one.
  SHORT StyleForKind(WORD kind) const;
  // The offered layouts' names, in record order.
  std::vector<std::string> LayoutNames();
  // Whether the first layout record names the layout step (the layout page comes first).
  bool LayoutsHaveStep();
  std::vector<std::string> StyleNames();

  WORD m_tableChoice = 0;
  WORD m_choiceWord = 0;
  SHORT m_styleChoice = 0;
  // The readers of the kind's layout and style tables, owned; null for an assistant without them.
  RResourceTableReader* m_layoutReader = nullptr;
  RGroupListReader* m_styleReader = nullptr;

 protected:
  // The assistant's own choices into the model (saving) or out of it, before the base exchange.
  virtual void ExchangeChoices(CDataExchange* pDX);
  // After the base exchange (the worksheet and report sample flag).
  virtual void AfterExchange(CDataExchange*) {}
  // The chosen layout's parts in the sample frame, the current step's highlighted.
  void PaintSample(HDC hdc) override;
  void RefreshSample() override;
  WORD m_defaultKind;

  // Opens the kind's layout table with its reader and its style table; without them the assistant
  // offers no layout and builds nothing.
  template <class LayoutReader>
  void OpenTemplates(WORD layoutId, WORD styleId);

 private:
  // Places the pages below the tab box, in the frame the steps share.
  void PlacePages();
};

class LetterDefinitionItem;

class RFormLetterAssistant : public RViewAssistant {
 public:
  RFormLetterAssistant(DWORD userValue, CWnd* pParentWnd, DocumentData* pDocument = nullptr)
      : RViewAssistant(userValue, IDD_FORM_LETTER_ASSISTANT, pParentWnd, pDocument, kLetterStepKind) {}
  // The assistant that fills a letter's definition (the caller's) from the letter layouts and styles.
  RFormLetterAssistant(DWORD userValue, CWnd* pParentWnd, LetterDefinitionItem* spec,
                       DocumentData* pDocument);
  ~RFormLetterAssistant() override;
  BOOL OnInitDialog() override;
  ViewDefinitionItem* Spec() const override;
  // With a definition the parts built go to it, the letter body made its own part.
  void DoDataExchange(CDataExchange* pDX) override;
  // The address layouts the inside address page shows, made on first use; null without memory.
  RAddressLayoutReader* AddressLayout();

  LetterDefinitionItem* m_spec = nullptr;
  RAddressLayoutReader* m_addressLayout = nullptr;
  SHORT m_addressLayoutIndex = 0;  // the address layout chosen, its record index
};

class RWorksheetAssistant : public RViewAssistant {
 public:
  RWorksheetAssistant(DWORD userValue, CWnd* pParentWnd, DocumentData* pDocument = nullptr)
      : RViewAssistant(userValue, IDD_WORKSHEET_ASSISTANT, pParentWnd, pDocument) {}
  // The assistant that fills a worksheet's definition (the caller's) from the worksheet layout
  // and styles.
  RWorksheetAssistant(DWORD userValue, CWnd* pParentWnd, ViewDefinitionItem* spec, DocumentData* pDocument);
  BOOL OnInitDialog() override;
  ViewDefinitionItem* Spec() const override { return m_spec; }
  // With a definition: its main table, the layout's extent (there is no layout step to give it)
  // and the parts built.
  void DoDataExchange(CDataExchange* pDX) override;
  ViewDefinitionItem* m_spec = nullptr;

 protected:
  void AfterExchange(CDataExchange* pDX) override;
};

class RReportAssistant : public RViewAssistant {
 public:
  RReportAssistant(DWORD userValue, CWnd* pParentWnd, DocumentData* pDocument = nullptr)
      : RViewAssistant(userValue, IDD_REPORT_ASSISTANT, pParentWnd, pDocument) {}
  // The assistant that fills a report's specification (the caller's) from the report layouts and
  // styles.
  RReportAssistant(DWORD userValue, CWnd* pParentWnd, ViewDefinitionItem* spec, DocumentData* pDocument);
  ViewDefinitionItem* Spec() const override { return m_spec; }
  // With a definition the parts built go to it.
  void DoDataExchange(CDataExchange* pDX) override;
  WORD m_choices[2] = {0, 0};
  ViewDefinitionItem* m_spec = nullptr;

 protected:
  void ExchangeChoices(CDataExchange* pDX) override;
  void AfterExchange(CDataExchange* pDX) override;
};

// The Chart Assistant: the chart types (RCDATA 26492) as its layouts and the chart groups (26394)
// as its styles; a reader that cannot be made stays null and the assistant goes on without it.
class RChartAssistant : public RViewAssistant {
 public:
  RChartAssistant(DWORD userValue, CWnd* pParentWnd, DocumentData* pDocument = nullptr)
      : RViewAssistant(userValue, IDD_CHART_ASSISTANT, pParentWnd, pDocument) {}
  // The assistant of a new chart view, filling the caller's definition.
  RChartAssistant(DWORD userValue, CWnd* pParentWnd, ViewDefinitionItem* spec, DocumentData* pDocument);
  BOOL OnInitDialog() override;
  WORD ChoiceHook() const override { return m_choiceWord; }
  ViewDefinitionItem* Spec() const override { return m_spec; }
  // With a definition the parts built go to it.
  void DoDataExchange(CDataExchange* pDX) override;
  ViewDefinitionItem* m_spec = nullptr;
  WORD m_pageWord = 0;  // the pages' own

 protected:
  RChartAssistant(DWORD userValue, CWnd* pParentWnd, DocumentData* pDocument, WORD chartTypes);

 private:
  void OpenChartReaders(WORD chartTypes);
};

// The Chart Data Source Assistant of an existing chart: the chart types without a layout step
// (RCDATA 26491), its title string 38011, and the chart reference its creator passes.
class RChartDataSourceAssistant : public RChartAssistant {
 public:
  RChartDataSourceAssistant(DWORD chartReference, DWORD userValue, CWnd* pParentWnd, DocumentData* pDocument);
  BOOL OnInitDialog() override;
  DWORD ChartReference() const { return m_chartReference; }

 private:
  DWORD m_chartReference;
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

template <class LayoutReader>
void RViewAssistant::OpenTemplates(WORD layoutId, WORD styleId) {
  try {
    m_layoutReader = new LayoutReader(layoutId);
    m_styleReader = new RGroupListReader(styleId);
  } catch (CException* e) {
    e->Delete();
    delete m_layoutReader;
    m_layoutReader = nullptr;
  }
}

// The view assistants' part pages: each page is made for a page kind from its template, inside the
// assistant, the moment it is constructed, and contributes one part to the view being built. The
// series page (also the base of the axis and summary-field pages), the summary pages (group-by and grand
// summary) and the pie chart page.
#pragma once

#include <memory>

#include "resource/assistants/assistantpages_ids.h"
#include "resource/assistants/dialogcatalogue_assistants.h"
#include "resource/catalogue/dialogcatalogue_controls.h"

// The common base: the page kind, the template (by name when one is given, else by id) and the mark
// that the page was created.
class RPartAssistantDlg : public RAssistantStepPage {
 public:
  RPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName);
  BOOL CreatePage(CWnd* pParent) override;
  // Shown, the page's step caption (static 199) takes its step number.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CWnd* m_parent;
  LPCSTR m_templateName;
  WORD m_created = 0;
  CString m_captionFormat;  // static 199's text, its "%d" the step number

 protected:
  // Marks the page created and makes its modeless dialog inside the parent; the step caption's text
  // is kept as its format.
  BOOL CreatePageDialog();
  // Fills the field list with the fields of the new view's main table (the first table without
  // one), none selected.
  void FillMainTableFields(int listId);
};

class RSeriesPartAssistantDlg : public RPartAssistantDlg {
 public:
  RSeriesPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName);
  // Box 251 follows list 102's selection and, clicked, clears the list or gives it back its selection.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The chart part of the page's kind: the field of list 102 (on the series page only with box 251
  // on), the summary of combo 204 as its index (the x axis "value", the series page sum).
  int BuildPart(RAssistantModel* model, const AssistantEntry& entry, RAssistantPart** part) override;
  RButtonText m_fieldLabel;
  SHORT m_savedSelection = -1;  // list 102's selection while box 251 is cleared
};

// The x-axis, y-axis and summary-field pages: their dialog is made by the series page's constructor,
// which runs the series page's initialisation.
class RXAxisPartAssistantDlg : public RSeriesPartAssistantDlg {
 public:
  using RSeriesPartAssistantDlg::RSeriesPartAssistantDlg;
};
class RYAxisPartAssistantDlg : public RSeriesPartAssistantDlg {
 public:
  using RSeriesPartAssistantDlg::RSeriesPartAssistantDlg;
};
// A crosstab's value: the field of list 102 and the summary of combo 204 ("sum" at first).
class RSummaryFieldPartAssistantDlg : public RSeriesPartAssistantDlg {
 public:
  RSummaryFieldPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName);
  // A field chosen in list 102.
  BOOL IsStepComplete() const override;
};

// A summary: the function list of combo 204 with "sum" chosen; grandSummary 1 on the grand-summary
// page.
class RSummaryPartAssistantDlg : public RPartAssistantDlg {
 public:
  RSummaryPartAssistantDlg(CWnd* parent, WORD grandSummary, WORD pageKind, UINT templateId,
                           LPCSTR templateName);
  // Boxes 251 and 252 follow the selections of lists 102 and 125 and, clicked, clear their list or
  // give it back its selection.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // A group summary with 251 or 252 on, a grand summary with 252 on, a pie with a field chosen in
  // both lists.
  BOOL IsStepComplete() const override;
  // A summary part: the group field of 102 when 251 is on, the summarised field of 125 when 252 is
  // on (the pie's two fields as chosen), the function of 204, ungrouped when 251 is off.
  int BuildPart(RAssistantModel* model, const AssistantEntry& entry, RAssistantPart** part) override;
  RButtonText m_groupLabel;
  RButtonText m_summaryLabel;
  WORD m_grandSummary;
  SHORT m_savedGroupSelection = -1;    // list 102's while box 251 is cleared
  SHORT m_savedSummarySelection = -1;  // list 125's while box 252 is cleared
};

class RPieChartPartAssistantDlg : public RSummaryPartAssistantDlg {
 public:
  RPieChartPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName)
      : RSummaryPartAssistantDlg(parent, 0, pageKind, templateId, templateName) {}
};

// The page of a kind from the factory's table (1, 3, 7 to 20, 22, 28, 29), made inside the
// assistant; null for another kind or when the page could not be allocated.
std::unique_ptr<RPartAssistantDlg> MakePartAssistantPage(CWnd* assistant, WORD pageKind);
// The template of a kind in that table, 0 for another kind.
UINT PartPageTemplate(WORD pageKind);

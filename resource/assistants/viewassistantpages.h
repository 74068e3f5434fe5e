// The pages every view assistant shares: the fields the view shows, picked from a table's fields
// into the chosen list (also the worksheet's fields, a crosstab's rows and columns and a form's
// repeating panel), and the layout page with the view's name, layout and style.
#pragma once

#include <vector>

#include "resource/assistants/assistantpages.h"

// The most fields a view or a panel takes.
inline constexpr int kMostPanelFields = 512;

class RChosenFieldPartAssistantDlg : public RPartAssistantDlg {
 public:
  RChosenFieldPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Complete once a field is chosen.
  BOOL IsStepComplete() const override;
  // The body part of the page's kind with the chosen fields (the worksheet's part for kind 22, the
  // repeating panel's for kind 3).
  int BuildPart(RAssistantModel* model, const AssistantEntry& entry, RAssistantPart** part) override;

  // Moves the fields selected in list 102 to the chosen list: more than kMostPanelFields in all shows
  // message 32796 and moves none. Answers how many were moved.
  int AddFields();
  // Takes the selected chosen fields out, last first.
  void RemoveFields();
  // The chosen fields' ids, in list order.
  std::vector<DWORD> ChosenFieldIds() const;
  // The table list's choice refilled into list 102.
  void FillFields();
  void UpdateAddButton();
  void UpdateRemoveButton();

 private:
  DocumentData* Document() const;
};

class RLayoutPartAssistantDlg : public RPartAssistantDlg {
 public:
  explicit RLayoutPartAssistantDlg(CWnd* parent);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Saving: the trimmed name into the view definition, refused when blank (32799) or another view's
  // (32795, this page brought forward); the layout's extent and words into the definition.
  int ExchangeLayout(BOOL save) override;
  // The layout list and the style list refilled from the assistant's readers.
  void FillLists();
};

// The step caption of a page (static 199) filled with its 1-based step number.
void SetPageStepCaption(HWND page, LPCSTR format, int step);

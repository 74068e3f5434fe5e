// The macro editor's Sort step page: whether the step opens the Sort dialog when the macro runs or
// sorts at once by the keys set here, and those keys, edited by the Sort dialog's procedure on the
// page's own list.
#pragma once

#include "resource/finds/sortdialog.h"
#include "resource/macros/dialogcatalogue_macro.h"

// Flag of a Sort step: sort at once by the step's list instead of asking.
inline constexpr WORD kSortStepNow = 0x0001;

class RSortStepPage : public RMacroStepPage {
 public:
  RSortStepPage();
  ~RSortStepPage() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // 1 when the step changed, 0 when not, -1 when "sort now" has no keys (the page stays).
  int SavePageToStep(MacroStep* step, RMacroStepPage* page) override;
  void LoadStepIntoPage(MacroStep* step, RMacroStepPage* page) override;

  // The page's own list (null: none).
  const ExprList* PageList() const { return m_list; }

 private:
  void StartSortProcedure();
  // Summaries>>: the page's host, the page and its group box grow or go back together.
  void ToggleSummaries();
  void RestoreHeights();

  ExprList* m_list = nullptr;
  SortDialogRequest m_request{};
  bool m_measured = false;
  int m_parentHeight = 0;
  int m_pageHeight = 0;
  int m_groupHeight = 0;
};

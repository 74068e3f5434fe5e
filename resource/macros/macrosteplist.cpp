/*
 * Fills the step grid from the dialog's steps and can rewrite the description of one row. The grid
 * is driven by messages that work on its current cell, so a row must be appended or selected
 * before its text is set. Each description comes from the installed describer or, when there is
 * none, from DescribeMacroStep.
 */
#include "resource/macros/macrosteplist.h"

#include <string>

#include "kernel.h"
#include "resource/framework/grid.h"
#include "resource/macros/macrostepdescriptions.h"
#include "resource/macros/macrostepnames.h"
#include "user.h"

namespace {

// One describer for the whole program; null selects the built-in summaries.
MacroStepDescriber g_describer = nullptr;
// Types past this one name no step; the empty step's -1 is one of them, its type being a 16-bit word.
constexpr WORD kLastStepType = 27;

// Writes to whichever cell is current, so callers place the row and column first.
void SetCell(HWND grid, const char* text) {
  SendMessage(grid, kGridSetCellText, 0, reinterpret_cast<LPARAM>(text));
}

}  // namespace

MacroStepDescriber SetMacroStepDescriber(MacroStepDescriber describer) {
  const MacroStepDescriber previous = g_describer;
  g_describer = describer;
  return previous;
}

void RefreshMacroStepList(RDefineMacroDialog* dialog) {
  HWND grid = ::GetDlgItem(dialog->m_hWnd, kStepListGrid);
  if (grid == nullptr) return;
  // Drawing stays off during the refill. Nothing between here and the matching TRUE may return
  // early, or the grid would stay without repainting.
  SendMessage(grid, WM_SETREDRAW, FALSE, 0);
  SendMessage(grid, kGridClearRows, 1, 0);
  for (const MacroStep& step : dialog->m_steps) {
    SendMessage(grid, kGridAppendRow, 0, 0);
    char name[kStepNameRoom] = "";
    char description[kStepDescriptionRoom] = "";
    // A type that names no step still keeps its row, with both cells blank, so that row numbers
    // and step positions agree.
    if (static_cast<WORD>(step.type) <= kLastStepType) {
      lstrcpyn(name, MacroStepName(step.type).c_str(), sizeof name);
      // The built-in summary gets no page, because the rows are for all steps and a page's
      // controls belong to just one of them.
      if (g_describer != nullptr)
        g_describer(step, description, sizeof description);
      else
        DescribeMacroStep(description, nullptr, step,
                          dialog->m_document != nullptr ? dialog->m_document->MacroList() : nullptr);
    }
    SetCell(grid, name);
    SendMessage(grid, kGridNextColumn, 0, 0);
    SetCell(grid, description);
  }
  // The row on which a new step is entered.
  if (!dialog->m_steps.empty() && dialog->m_steps.back().type != -1) SendMessage(grid, kGridAppendRow, 0, 0);
  // The step position and the grid's row are set to 0 together; SetCurrentStepDescription relies
  // on the two matching.
  dialog->m_currentStep = 0;
  SendMessage(grid, kGridSetRow, 0, 0);
  SendMessage(grid, kGridSetColumn, 0, 0);
  SendMessage(grid, WM_SETREDRAW, TRUE, 0);
  SendMessage(grid, kGridShowCurrent, 0, 0);
  RepaintStepPage(dialog);
  ::InvalidateRect(grid, nullptr, TRUE);
}

void SetCurrentStepDescription(RDefineMacroDialog* dialog, LPCSTR description) {
  HWND grid = ::GetDlgItem(dialog->m_hWnd, kStepListGrid);
  if (grid == nullptr) return;
  // Setting row or column -1 serves to ask for the current one. Both answers are put back at the
  // end, so the user's cell doesn't move.
  const auto row = SendMessage(grid, kGridSetRow, static_cast<WPARAM>(-1), 0);
  const auto column = SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(-1), 0);
  SendMessage(grid, kGridSetRow, static_cast<WPARAM>(dialog->m_currentStep), 0);
  SendMessage(grid, kGridSetColumn, 1, 0);
  SetCell(grid, description);
  SendMessage(grid, kGridSetRow, static_cast<WPARAM>(row), 0);
  SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(column), 0);
  ::InvalidateRect(grid, nullptr, TRUE);
}

void ClearAllMacroSteps(RDefineMacroDialog* dialog) {
  dialog->m_steps.clear();
  // The list keeps one step even when cleared, so m_currentStep 0 has a step to stand for.
  dialog->m_steps.emplace_back();
  RefreshMacroStepList(dialog);
  dialog->m_changed = TRUE;
  dialog->m_currentStep = 0;
}

void RepaintStepPage(RDefineMacroDialog* dialog) {
  if (HWND area = ::GetDlgItem(dialog->m_hWnd, RDefineMacroDialog::kHidden))
    ::InvalidateRect(area, nullptr, TRUE);
}

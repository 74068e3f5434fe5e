/*
 * Answers the calls for formulas and summaries without making anything: the makers return null or
 * 0, the text check refuses its input, and both dialog procedures pass their messages on to
 * NoOptionsPanelProc.
 */
#include "resource/express.h"

#include "resource/flddefpanels.h"

// The editor is still to come: the pages answer the protocol as the least panels do.

INT_PTR RunFormulaDialog(DocumentData*, FormulaRecordHead**, void**) {
  return 0;
}

extern "C" INT_PTR CALLBACK FormulaDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return NoOptionsPanelProc(dialog, message, wParam, lParam);
}

extern "C" INT_PTR CALLBACK RunningSummaryPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return NoOptionsPanelProc(page, message, wParam, lParam);
}

// The result is cleared even though the check fails, so the caller never reads an old pointer.
BOOL CheckFormulaText(DocumentData*, LPCSTR, FormulaRecordHead** out) {
  if (out) *out = nullptr;
  return FALSE;
}

SummaryDefinition* MakeSummaryDefinition(HANDLE, WORD, void*, WORD, DocumentData*) {
  return nullptr;
}

// Each output may be null; those given are set to null or 0.
void DecodeSummaryDefinition(const SummaryDefinition*, HANDLE* view, WORD* panel, void** panelTable,
                             WORD* table) {
  if (view) *view = nullptr;
  if (panel) *panel = 0;
  if (panelTable) *panelTable = nullptr;
  if (table) *table = 0;
}

LPSTR GetSummarizeOnText(HWND, const SummaryDefinition*) {
  return nullptr;
}

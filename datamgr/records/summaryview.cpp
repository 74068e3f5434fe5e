// The view windows' side of the summaries, and its least forms until they install their own.
#include "datamgr/records/summaryview.h"

namespace {

const SummaryViewHooks* g_hooks = nullptr;
// Kept apart from the hooks: installing others leaves the level as it is.
WORD g_level = 0;

}  // namespace

const SummaryViewHooks* SetSummaryViewHooks(const SummaryViewHooks* hooks) {
  const SummaryViewHooks* previous = g_hooks;
  // Only the pointer is kept, so the caller's table must stay alive while it is installed. Passing
  // the answered pointer back later restores the earlier state.
  g_hooks = hooks;
  return previous;
}

int WalkLayoutBands(const BandLayout* layout, LayoutBandProc proc, void* data, LPARAM argument) {
  // The table and its entry are both tested, here and in the other forwarding functions, so a
  // table may leave entries null.
  if (g_hooks && g_hooks->walkLayoutBands) return g_hooks->walkLayoutBands(layout, proc, data, argument);
  // 1 is what a finished walk answers, so the caller sees a layout without bands, not a stopped
  // walk.
  return 1;
}

const LayoutBand* FindLayoutBand(const BandLayout* layout, WORD bandId) {
  return g_hooks && g_hooks->findLayoutBand ? g_hooks->findLayoutBand(layout, bandId) : nullptr;
}

void UpdateRunningSummaries(BYTE* record) {
  if (g_hooks && g_hooks->updateRunningSummaries) g_hooks->updateRunningSummaries(record);
}

BYTE* GetPanelSummaryValue(DWORD fieldId, const BYTE* panelRecord) {
  return g_hooks && g_hooks->panelSummaryValue ? g_hooks->panelSummaryValue(fieldId, panelRecord) : nullptr;
}

ExprList* BuildViewFieldExprList() {
  return g_hooks && g_hooks->viewFieldExprList ? g_hooks->viewFieldExprList() : nullptr;
}

void ShowSummaryStatusWindow(BOOL show) {
  if (g_hooks && g_hooks->showStatusWindow) g_hooks->showStatusWindow(show);
}

WORD CurrentSummaryLevel() {
  return g_level;
}

void SetCurrentSummaryLevel(WORD level) {
  g_level = level;
}

/*
 * Passes progress calls on to the installed hooks and answers neutral values where a hook is
 * missing. A counter of open runs lets nested runs share one window, so each successful show needs
 * its own end.
 */
#include "datamgr/finds/findprogress.h"

namespace {
const FindProgressHooks* g_hooks = nullptr;
FindHourglassProc g_hourglass = nullptr;
// Runs that showed the window and have not ended it yet.
int g_openRuns = 0;
}  // namespace

void SetFindProgressHooks(const FindProgressHooks* hooks) {
  g_hooks = hooks;
  g_openRuns = 0;
}

BOOL ShowFindProgress(WORD stages) {
  // A joining run's stages are ignored.
  if (g_openRuns > 0) {
    ++g_openRuns;
    return TRUE;
  }
  const BOOL shown = g_hooks != nullptr && g_hooks->show != nullptr ? g_hooks->show(stages) : FALSE;
  if (shown) g_openRuns = 1;
  return shown;
}

void SetFindProgressStage(DWORD steps, WORD stage) {
  if (g_hooks != nullptr && g_hooks->setStage != nullptr) g_hooks->setStage(steps, stage);
}

WORD StepFindProgress() {
  return g_hooks != nullptr && g_hooks->step != nullptr ? g_hooks->step() : 0;
}

void EndFindProgress() {
  // With two runs open, the first end lowers the count to 1 and the second calls the hook.
  if (g_openRuns > 1) {
    --g_openRuns;
    return;
  }
  g_openRuns = 0;
  if (g_hooks != nullptr && g_hooks->end != nullptr) g_hooks->end();
}

void SetFindHourglassHook(FindHourglassProc hook) {
  g_hourglass = hook;
}

void ShowFindHourglass(BOOL on) {
  if (g_hourglass != nullptr) g_hourglass(on);
}

/*
 * Forwards progress calls to a replaceable table of hooks. The table is kept by pointer, so it
 * must outlive its use here; a missing table or entry makes the call do nothing.
 */
#include "datamgr/records/findprogress.h"

namespace {
const FindProgressHooks* g_hooks = nullptr;
}  // namespace

void SetFindProgressHooks(const FindProgressHooks* hooks) {
  g_hooks = hooks;
}

BOOL ShowFindProgress(WORD stages) {
  return g_hooks != nullptr && g_hooks->show != nullptr ? g_hooks->show(stages) : FALSE;
}

void SetFindProgressStage(DWORD steps, WORD stage) {
  if (g_hooks != nullptr && g_hooks->setStage != nullptr) g_hooks->setStage(steps, stage);
}

WORD StepFindProgress() {
  // RunFindSpecialStep takes a nonzero answer as a cancel, so 0 without a hook lets the pass run
  // on.
  return g_hooks != nullptr && g_hooks->step != nullptr ? g_hooks->step() : 0;
}

void EndFindProgress() {
  if (g_hooks != nullptr && g_hooks->end != nullptr) g_hooks->end();
}

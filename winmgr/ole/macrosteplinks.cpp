/*
 * Routes macro steps through one process-wide callback; without a callback or a step, the answer
 * is FALSE and nothing runs.
 */
#include "winmgr/ole/macrosteplinks.h"

#include <utility>

namespace {

MacroStepAdapter g_adapter = nullptr;

}  // namespace

MacroStepAdapter SetMacroStepAdapter(MacroStepAdapter adapter) {
  return std::exchange(g_adapter, adapter);
}

BOOL AdaptMacroStep(DocumentData* target, const CMapStringToString* map, MMSTEP* step) {
  return g_adapter && step ? g_adapter(target, map, step) : FALSE;
}

/*
 * Connects the program to a replaceable macro engine, keeps macros waiting to run per document,
 * and searches macro steps for names they refer to. The engine, the find result handler, the queue
 * and its switch are state shared by the whole process, with no locking here.
 */
#include "resource/macros/macrorun.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kernel.h"
#include "utils/rstring.h"

namespace {

MacroRunEngine g_engine = nullptr;
MacroFindResultHandler g_findResult = nullptr;
BOOL g_attachedEnabled = TRUE;
std::vector<std::pair<const DocumentData*, WORD>> g_queue;

}  // namespace

MacroRunEngine SetMacroRunEngine(MacroRunEngine engine) {
  const MacroRunEngine previous = g_engine;
  g_engine = engine;
  return previous;
}

int RunMacroEngine(DocumentData* document, Macro30* macro, BYTE* record) {
  // Without an engine or a macro nothing runs, and the result is 0.
  return g_engine && macro ? g_engine(document, macro, record) : 0;
}

MacroFindResultHandler SetMacroFindResultHandler(MacroFindResultHandler handler) {
  const MacroFindResultHandler previous = g_findResult;
  g_findResult = handler;
  return previous;
}

int RunMacrosDialog(DocumentData* document, int option) {
  (void)document;
  if (g_findResult) g_findResult(option);
  return 0;
}

int QueueMacro(DocumentData* document, WORD number) {
  // The document is kept as a bare pointer, so its entries should be cleared before it is
  // destroyed. The result is 1 even when nothing was queued.
  if (g_attachedEnabled && document) g_queue.emplace_back(document, number);
  return 1;
}

BOOL TakeQueuedMacro(DocumentData* document, WORD* number) {
  // Takes the document's oldest entry: with (A,3), (B,5), (A,7) queued, A gets 3, then 7, and B's
  // entry stays. When none is found, number is left untouched.
  auto it =
      std::find_if(g_queue.begin(), g_queue.end(), [document](const auto& e) { return e.first == document; });
  if (it == g_queue.end()) return FALSE;
  *number = it->second;
  g_queue.erase(it);
  return TRUE;
}

void ClearMacroQueue(DocumentData* document) {
  std::erase_if(g_queue, [document](const auto& e) { return e.first == document; });
}

void SetAttachedMacrosEnabled(BOOL enabled) {
  // Affects later queueing only; entries already waiting can still be taken.
  g_attachedEnabled = enabled;
}

int ScanMacroReferences(const RMacroArray* macros, int kind, LPCSTR target) {
  if (!macros || !target) return 0;
  const SHORT wanted = kind == kScanViewSteps         ? kStepView
                       : kind == kScanMenuSwitchSteps ? kStepMenuSwitch
                                                      : kStepEmpty;
  // A kind other than the two handled finds nothing, so empty steps are never compared.
  if (wanted == kStepEmpty) return 0;
  for (WORD m = 0; m < macros->Count(); ++m) {
    Macro30* macro = macros->At(m);
    // The null test sits in the loop condition, so an empty slot is skipped and the scan goes on.
    for (WORD s = 0; macro && s < macro->stepCount; ++s) {
      const MMSTEP* step = GetMacroStep(macro, s);
      if (step && step->kind == wanted && step->texts[0] &&
          lstrcmp(GetStringText(*step->texts[0]), target) == 0)
        return 1;
    }
  }
  return 0;
}

// Renames the view in each matching view step, in place and without stopping at the first. The
// result is 0 whether or not a step changed.
int ScanMacroReferences(const RMacroArray* macros, int kind, const MacroRenameTarget& names) {
  if (!macros || kind != kScanRenameView || !names.oldName || !names.newName) return 0;
  for (WORD m = 0; m < macros->Count(); ++m) {
    Macro30* macro = macros->At(m);
    for (WORD s = 0; macro && s < macro->stepCount; ++s) {
      MMSTEP* step = GetMacroStep(macro, s);
      if (step && step->kind == kStepView && step->texts[0] &&
          lstrcmp(GetStringText(*step->texts[0]), names.oldName) == 0)
        AssignStringText(*step->texts[0], names.newName);
    }
  }
  return 0;
}

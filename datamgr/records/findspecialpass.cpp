#include "datamgr/records/findspecialpass.h"

#include <cstring>

#include "datamgr/enginestatus.h"
#include "expr/velqexpr.h"

namespace {

BOOL g_evaluatingKeys = FALSE;

}  // namespace

SHORT RunFindSpecialStep(FindPlanStep* step) {
  // The pass is not in place yet: the find is refused rather than run without it.
  return step != nullptr ? kEngineMissingEntry : kEngineNoTable;
}

SHORT EvaluateKeyList(const FindSpecialKeyList* keys, const BYTE* image, DocumentData* document, WORD tableId,
                      BYTE* key) {
  (void)image;
  (void)document;
  (void)tableId;
  if (keys != nullptr && key != nullptr) std::memset(key, 0, EXPRSIZES(keys));
  return kEngineMissingEntry;
}

BOOL IsEvaluatingKeyList() {
  return g_evaluatingKeys;
}

#include "datamgr/finds/macrofinds.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/macroblocks.h"
#include "datamgr/finds/storedfinds.h"

namespace {

WORD MapIntoTarget(void* target, DocumentData* source, WORD number) {
  return MapStoredFind(static_cast<DocumentData*>(target), source, number);
}

}  // namespace

SHORT CopyMacroStoredFinds(DocumentData* target, DocumentData* source) {
  if (!target || !source) return 0;
  // The mapping words name copies made for an earlier target.
  for (WORD i = 0; source->finds && i < source->findCount; ++i) source->finds[i].copyNumber = 0;
  RemapMacroFindSteps(target, source, &MapIntoTarget);
  return 0;
}

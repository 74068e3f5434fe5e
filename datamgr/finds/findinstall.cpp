/*
 * Hands the find routines to the stored-find list and the condition sets as callbacks, one of
 * which looks up a formula's result length in the current document at each call.
 */
#include "datamgr/finds/findinstall.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/storedfindlist.h"

namespace {

const StoredFindListProcs kStoredFindProcs{&FreeDocumentStoredFinds, &CompactFindRequests};

}  // namespace

WORD CalcFieldResultLength(WORD tableId, WORD fieldIndex) {
  // Index 0xFFFF plus one would wrap to field number 0.
  if ((tableId != kCalcTableId && tableId != kSummaryKeyTable) || fieldIndex == 0xFFFF) return 0;
  const FieldDescriptor* field =
      GetFieldDescriptor(GetCurrentDocumentData(), MakeFieldId(tableId, static_cast<WORD>(fieldIndex + 1)));
  return field && field->formula ? field->formula->resultLength : WORD{0};
}

void InstallFindServices() {
  SetStoredFindListProcs(&kStoredFindProcs);
  SetCalcResultLength(&CalcFieldResultLength);
}

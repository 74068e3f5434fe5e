#include "datamgr/records/viewstatepasses.h"

#include "datamgr/fields/exprlistprune.h"
#include "datamgr/fields/fieldpasses.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"

void RemapActiveViewState(WORD pass) {
  ViewState* state = GetCurrentViewState();
  if (!state || !state->document || state->document != GetCurrentDocumentData()) return;
  RecordSet* set = state->recordSet;
  if (set) PruneExpressionList(&set->sortKeys, 0);
  if (pass != kPassRemap) return;
  if (set) set->mainTable = MapTableThroughPass(set->mainTable);
  state->mainTable = MapTableThroughPass(state->mainTable);
}

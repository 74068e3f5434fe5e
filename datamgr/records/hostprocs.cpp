#include "datamgr/records/hostprocs.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/viewstate.h"

namespace {

// The join matrix marks a step toward the root that is one-to-one with this bit of the parent entry.
constexpr WORD kOneToOneStep = 0x8000;

struct JoinStep {
  WORD parent;
  bool oneToOne;
};

JoinStep StepTowardRoot(const DocumentData* d, WORD root, WORD table) {
  if (!d || !d->joinMatrix || root < 1 || root > d->tableCount || table < 1 || table > d->tableCount)
    return {0, false};
  const WORD entry = d->joinMatrix[DWORD{root - 1u} * d->tableCount + (table - 1u)];
  return {static_cast<WORD>(entry & ~kOneToOneStep), (entry & kOneToOneStep) != 0};
}

// A table the view shows in rows of its own: one of a repeating panel of the view's root layout.
bool ShownInOwnRows(const ViewState* state, WORD table) {
  const ViewRecord* view = state ? state->viewRecord : nullptr;
  const BandLayout* root = view ? view->mainLayout : nullptr;
  for (WORD i = 0; root && i < root->childCount; ++i)
    if (root->children[i] && root->children[i]->tableId == table) return true;
  return false;
}

// Whether upper lies on the path from lower toward the root; with single, only through steps that
// give one record per parent record: a one-to-one step, or a table the view shows no rows of its own
// for, whose first related record stands in its parent's row.
bool Above(const DocumentData* d, const ViewState* state, WORD root, WORD upper, WORD lower, bool single) {
  WORD t = lower;
  for (WORD steps = 0; d && t != root && steps < d->tableCount; ++steps) {
    const JoinStep step = StepTowardRoot(d, root, t);
    if (step.parent == 0 || (single && !step.oneToOne && ShownInOwnRows(state, t))) return false;
    if (step.parent == upper) return true;
    t = step.parent;
  }
  return false;
}

}  // namespace

SHORT QueryIsLastRecord(ExprContext context) {
  const FormulaContext* c = FromExprContext(context);
  if (!c || !c->record) return 1;
  const ViewState* state = GetCurrentViewState();
  const WORD main = state ? GetViewRootTable(state) : WORD{0};
  BYTE* copy = AllocRecord(c->record[0]);
  if (!copy) return 1;
  copy[0] = c->record[0];
  CopyRecordBody(copy, c->record, GetCurrentDocumentData());
  const int moved = main ? FetchTableRecord(copy, main, 0) : 0;
  FreeRecord(copy);
  return moved ? 0 : 1;
}

SHORT QueryTableRelated(WORD tableId, DWORD fieldId, WORD* table) {
  const DocumentData* d = GetCurrentDocumentData();
  const ViewState* state = GetCurrentViewState();
  const WORD main = state ? GetViewRootTable(state) : WORD{0};
  WORD t = FieldTable(fieldId);
  if (t == kCalcTableId || t == kVariableTableId) {
    const FormulaRecord* formula = GetFieldFormulaRecord(d, fieldId);
    t = formula ? GetExpressionTable(FormulaCodeOf(formula)) : main;
  } else if (t == kPseudoTableId) {
    t = main;
  }
  if (table) *table = t;
  if (t == tableId) return 1;
  if (Above(d, state, main, t, tableId, false)) return 1;
  return Above(d, state, main, tableId, t, true) ? 1 : 0;
}

FormulaCode* GetCalcFieldCode(DWORD fieldId) {
  const WORD t = FieldTable(fieldId);
  if (t != kCalcTableId && t != kVariableTableId) return nullptr;
  FormulaRecord* formula = GetFieldFormulaRecord(GetCurrentDocumentData(), fieldId);
  return formula ? FormulaCodeOf(formula) : nullptr;
}

/*
 * Walks the field references in a find's conditions and sort keys to mark the tables they reach,
 * or to pick the one with the longest join path. Each entry point fills a walk record on its own
 * stack and passes its address as the expression context; the callbacks cast it back and leave
 * their results there. Nothing is kept between calls.
 */
#include "datamgr/finds/findtables.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/records/viewstate.h"

namespace {

// Nested calculated fields deeper than this are taken for a circle the dependency pass did not mark.
constexpr int kDeepestNesting = 64;

struct TableMarkWalk {
  const DocumentData* document;
  WORD* marks;
  WORD main;
  bool calculated;
  // Formulas open right now, not formulas met: it is lowered after each, so calculated fields side
  // by side do not add up.
  int depth;
};

WORD ViewMainTable() {
  return GetViewRootTable(GetCurrentViewState());
}

// The id starts at the reference's second byte, so it is copied out rather than read through a
// possibly misaligned pointer.
DWORD ReferenceId(const BYTE* reference) {
  DWORD id = 0;
  std::memcpy(&id, reference + 1, 4);
  return id;
}

bool IsComputedTable(WORD table) {
  return table == kCalcTableId || table == kSummaryKeyTable;
}

// The table and every table between it and the main table.
void MarkWithJoinPath(const TableMarkWalk& w, WORD table) {
  const WORD count = w.document->tableCount;
  // With main table 1 and parents 3 to 2 to 1, table 3 marks 3, 2 and 1. Parent 0 ends the walk
  // for an unjoined table, which keeps its own mark; the step limit ends a circle of parents.
  for (WORD steps = 0; table >= 1 && table <= count && steps <= count; ++steps) {
    w.marks[table] = kFindTableMarked;
    if (table == w.main) return;
    table = GetJoinParent(w.main, table);
  }
}

SHORT MarkFieldTable(BYTE* reference, ExprContext context) {
  auto* w = reinterpret_cast<TableMarkWalk*>(context);
  const DWORD id = ReferenceId(reference);
  const WORD table = FieldTable(id);
  if (table == kPseudoTableId) return 0;
  const FieldDescriptor* field = GetFieldDescriptor(w->document, id);
  if (!field) return 0;
  if (IsComputedTable(table)) {
    // Set before the formula is tested, so a summary or circular formula still counts although its
    // tables stay unmarked.
    w->calculated = true;
    const FormulaRecord* formula = field->formula;
    if (!formula || (formula->flags & (kFormulaSummaries | kFormulaCircular)) || w->depth >= kDeepestNesting)
      return 0;
    ++w->depth;
    // Re-enters this callback with the same walk record for each field of the formula.
    EXPRFINDFLD(const_cast<FormulaCode*>(FormulaCodeOf(formula)), &MarkFieldTable, context);
    --w->depth;
    return 0;
  }
  MarkWithJoinPath(*w, table);
  return 0;
}

// The number of join steps from the table to the main table; -1 when it is not joined to it.
int JoinDepth(WORD main, WORD table, WORD count) {
  int depth = 0;
  for (; table != main; ++depth) {
    if (depth > count) return -1;
    table = GetJoinParent(main, table);
    if (table == 0) return -1;
  }
  return depth;
}

struct DeepestWalk {
  const DocumentData* document;
  WORD main;
  WORD deepest;
  int depth;
};

SHORT NoteDeepestTable(BYTE* reference, ExprContext context) {
  auto* w = reinterpret_cast<DeepestWalk*>(context);
  const WORD table = FieldTable(ReferenceId(reference));
  if (table < 1 || table > w->document->tableCount) return 0;
  const int depth = JoinDepth(w->main, table, w->document->tableCount);
  // The first table met wins a tie, and an unjoined table's -1 never beats the starting 0.
  if (depth > w->depth) {
    w->depth = depth;
    w->deepest = table;
  }
  return 0;
}

}  // namespace

int MarkFindTables(WORD* marks, BYTE* set, ExprList* sortKeys, WORD* noCalculated, const BYTE* wanted) {
  const DocumentData* d = GetCurrentDocumentData();
  if (!marks || !d) {
    if (noCalculated) *noCalculated = 1;
    return 1;
  }
  TableMarkWalk w{d, marks, ViewMainTable(), false, 0};
  // Entry 0 holds a table number, not a mark. The other entries are only set, never cleared, so
  // earlier marks stay.
  marks[0] = w.main;
  if (w.main >= 1 && w.main <= d->tableCount) marks[w.main] = kFindTableMarked;
  const auto context = reinterpret_cast<ExprContext>(&w);
  if (set) ForEachConditionField(set, &MarkFieldTable, context);
  if (sortKeys) EXPRFINDFLDS(sortKeys, &MarkFieldTable, context);
  if (wanted && d->tableCount > 1) {
    for (WORD t = 1; t <= d->tableCount; ++t)
      if (wanted[t - 1] && marks[t] != kFindTableMarked) MarkWithJoinPath(w, t);
  }
  const int result = w.calculated ? 0 : 1;
  if (noCalculated) *noCalculated = static_cast<WORD>(result);
  return result;
}

WORD DeepestConditionTable(BYTE* set) {
  const DocumentData* d = GetCurrentDocumentData();
  DeepestWalk w{d, ViewMainTable(), 0, 0};
  w.deepest = w.main;
  // Without a document the walk is skipped, because the callback reads the table count through it.
  if (set && d) ForEachConditionField(set, &NoteDeepestTable, reinterpret_cast<ExprContext>(&w));
  return w.deepest;
}

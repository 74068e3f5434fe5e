/*
 * Works out which formulas read which fields and orders a table's fields so that a field follows
 * those it reads, as far as no circle prevents it. BuildCalculationOrder starts
 * AnalyseFormulaDependencies once per field; that visitor and AnalyseFormula then call each other
 * through EXPRFINDFLD, depth first. The visited marks and the order are shared by the whole run,
 * while each formula gets its own context for what it finds.
 */
#include "datamgr/fields/formuladependencies.h"

#include <utility>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/fieldpasses.h"
#include "datamgr/fields/referencepass.h"

namespace {

inline constexpr WORD kAnalysisFlags = kFormulaSummaries | kFormulaSimpleSummaries | kFormulaUnderAnalysis;

// What a formula met in the caller's walk passes back to it.
void PassBack(const FormulaRecordHead* f, DependencyContext* c) {
  // The flag is still set on a formula whose walk is under way and on one found circular. If A
  // reads B and B reads A, meeting A again marks B, and B then marks A, so both keep the flag.
  if (f->flags & kFormulaUnderAnalysis) c->circular = TRUE;
  if (f->flags & kFormulaSummaries) {
    c->summary = TRUE;
    if (!(f->flags & kFormulaSimpleSummaries)) c->simple = FALSE;
  }
}

void AnalyseFormula(FormulaRecordHead* f, std::vector<bool>& visited, WORD index, DependencyContext* c,
                    WORD appendNumber) {
  if (!f || f->codeLength == 0) return;
  if (!visited[index]) {
    // Marked before the walk, otherwise a circular reference would recurse without end.
    visited[index] = true;
    f->flags |= kFormulaUnderAnalysis;
    DependencyContext inner = {c->state, c->document, c->table, FALSE, FALSE, TRUE};
    EXPRFINDFLD(reinterpret_cast<BYTE*>(f) + kFormulaHeadSize, &AnalyseFormulaDependencies,
                reinterpret_cast<ExprContext>(&inner));
    // Appended after the walk, so the fields this formula reads already stand before it.
    if (appendNumber) c->state->order.push_back(appendNumber);
    if (!inner.circular) {
      f->flags &= static_cast<WORD>(~kFormulaUnderAnalysis);
      if (f->summarySize) {
        f->flags |= kFormulaSummaries;
      } else if (inner.summary) {
        f->flags |= kFormulaSummaries;
        if (inner.simple) f->flags |= kFormulaSimpleSummaries;
      }
    }
  }
  // Also runs for a formula visited earlier, whose flags then answer without a second walk.
  PassBack(f, c);
}

}  // namespace

SHORT AnalyseFormulaDependencies(BYTE* reference, ExprContext context) {
  auto* c = reinterpret_cast<DependencyContext*>(context);
  const DWORD id = ReadReferenceId(reference);
  const WORD table = FieldTable(id);
  const WORD number = FieldNumber(id);
  FieldDescriptor* f = GetFieldDescriptor(c->document, id);
  // Number 0 must stop here, because the marks are indexed by number - 1.
  if (!f || number == 0) return 0;
  if (table == kCalcTableId) {
    std::vector<bool>& visited = c->state->visitedCalc;
    if (visited.size() < number) visited.resize(c->document->calcTable->fieldCount, false);
    // Calculated fields get a place only when their own table is ordered. For another table they
    // are just walked through: if field 1 reads a calculated field that reads field 3, the order
    // is 3, 1.
    const bool ordering = c->table == kCalcTableId;
    AnalyseFormula(f->formula, visited, static_cast<WORD>(number - 1), c, ordering ? number : 0);
  } else if (table == c->table) {
    std::vector<bool>& visited = c->state->visitedFields;
    if (FormulaRecordHead* formula = DefaultFormula(f)) {
      AnalyseFormula(formula, visited, static_cast<WORD>(number - 1), c, number);
    } else if (!visited[number - 1]) {
      visited[number - 1] = true;
      c->state->order.push_back(number);
    }
  }
  return 0;
}

int BuildCalculationOrder(DocumentData* d, WORD tableId, std::vector<WORD>* order) {
  TableDescriptor* t = GetTableDescriptor(d, tableId);
  if (!t) return 0;
  DependencyOrder state;
  state.visitedFields.assign(t->fieldCount, false);
  state.visitedCalc.assign(d->calcTable->fieldCount, false);
  for (WORD n = 0; n < d->calcTable->fieldCount; ++n) {
    if (FormulaRecordHead* f = d->calcTable->fields[n].formula) {
      if (tableId == kCalcTableId) f->table = 0;
      f->flags &= static_cast<WORD>(~kAnalysisFlags);
    }
  }
  for (WORD n = 1; n <= t->fieldCount; ++n) {
    DependencyContext c = {&state, d,     tableId == kVariableTableId ? kCalcTableId : tableId,
                           FALSE,  FALSE, TRUE};
    // A made-up reference lets a field start the walk as if a formula had named it. The id goes in
    // from byte 1, low byte first: 0x12345678 is stored as 78 56 34 12.
    BYTE reference[7] = {0};
    const DWORD id = MakeFieldId(c.table, n);
    for (int i = 0; i < 4; ++i) reference[1 + i] = static_cast<BYTE>(id >> (8 * i));
    AnalyseFormulaDependencies(reference, reinterpret_cast<ExprContext>(&c));
  }
  // A null order still leaves the formulas' flags worked out.
  if (order) *order = std::move(state.order);
  return 1;
}

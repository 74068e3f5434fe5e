#include "utils/fieldfilter.h"

bool FieldListShowsPart(FieldListPart part, WORD table, DWORD filter) {
  switch (part) {
    case FieldListPart::kTable:
      return !(filter & kFieldListSortable) && table != kFieldListNoTables &&
             table != kFieldListVariablesOnly && table != kFieldListCalculatedOnly;
    case FieldListPart::kVariable:
      return !(filter & (kFieldListNoSecondTable | kFieldListSortable));
    case FieldListPart::kCalculated:
      return !(filter & kFieldListNoCalculated);
  }
  return false;
}

bool FieldPassesFilter(FieldListPart part, const FieldFilterFacts& f, WORD table, DWORD filter,
                       FieldFilterQueries& queries) {
  if (!f.named || f.hidden) return false;
  if ((filter & kFieldListNoLinked) && f.linked) return false;
  switch (part) {
    case FieldListPart::kVariable:
      return true;
    case FieldListPart::kTable:
      return !(f.type < 7 && (filter & (DWORD{1} << f.type)));
    case FieldListPart::kCalculated:
      break;
  }
  if ((filter & kFieldListNonSummary) && (!f.hasFormula || f.summaryFormula)) return false;
  if (filter & kFieldListTableBound) {
    if (!f.hasFormula || f.formulaTable == 0) return false;
    if (table >= 1 && table <= 255 && f.formulaTable != table) return false;
  }
  if (filter & kFieldListSortable)
    return queries.CanSortOnField(f.fieldId) || (!f.summaryDefinition && queries.IsOnSummaryPanel(f.fieldId));
  return true;
}

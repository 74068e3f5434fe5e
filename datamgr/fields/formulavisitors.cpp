/*
 * Inspects and rewrites the field references inside compiled formula code, and marks field values
 * as changed. The visitors are handed to the formula library's walks, which call them with a
 * pointer to a reference and a context; they return 0 to go on, and answer through the context,
 * the walk's result or two globals. Calculated fields are followed through their own formulas, so
 * indirect references count too. The remaining functions search the variables of a document and
 * mark the fields that depend on a changed table.
 */
#include "datamgr/fields/formulavisitors.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/fields/joinpath.h"
#include "datamgr/fields/referencepass.h"

namespace {

inline constexpr SHORT kStopWalk = 1;
inline constexpr SHORT kFieldUsed = -1;

void MarkChanged(TableDescriptor* t) {
  for (WORD n = 0; t && t->fields && n < t->fieldCount; ++n) t->fields[n].marks |= kMarkValueChanged;
}

}  // namespace

// 0 before the first reference, then its table number, then -1 once a second table is met. It must
// be set to 0 before each walk.
SHORT SingleTableOfFields = 0;
DWORD LastFieldIdSeen = kNoFieldSeen;

SHORT CollectSingleTableCallback(BYTE* reference, ExprContext) {
  const auto table = static_cast<SHORT>(FieldTable(ReadReferenceId(reference)));
  if (SingleTableOfFields == 0)
    SingleTableOfFields = table;
  else if (SingleTableOfFields != table)
    SingleTableOfFields = -1;
  return 0;
}

SHORT NoteFieldIdCallback(BYTE* reference, ExprContext) {
  LastFieldIdSeen = ReadReferenceId(reference);
  return 0;
}

SHORT FormulaTableVisitor(BYTE* reference, ExprContext context) {
  auto* c = reinterpret_cast<FormulaTableContext*>(context);
  const DWORD id = ReadReferenceId(reference);
  WORD table = FieldTable(id);
  if (table == kCalcTableId) {
    const FieldDescriptor* f = GetFieldDescriptor(c->document, id);
    // A calculated field counts as the table recorded in its formula; one without such a table
    // says nothing and is passed over.
    table = f && f->formula ? f->formula->table : 0;
    if (table == 0) return 0;
  }
  if (table == kPseudoTableId || (c->table && c->table != table)) {
    // A second table, or the pseudo-table, clears what was found so far, so the caller cannot take
    // a partial answer for the result.
    c->table = 0;
    return kStopWalk;
  }
  c->table = table;
  return 0;
}

// The answer 0 covers missing code, code that refers to no table and code that mixes tables.
WORD GetFormulaTable(const DocumentData* d, FormulaCode* code) {
  FormulaTableContext c = {d, 0};
  if (!code || EXPRFINDFLDSPECIAL(code, &FormulaTableVisitor, reinterpret_cast<ExprContext>(&c)) != 0)
    return 0;
  return c.table;
}

// Searches depth first: a reference to a calculated field or variable starts a new walk over that
// field's formula, and kFieldUsed is passed up through the levels.
SHORT FormulaUsesField(BYTE* reference, ExprContext context) {
  auto* c = reinterpret_cast<FieldUseContext*>(context);
  const DWORD id = ReadReferenceId(reference);
  if (id == c->fieldId) return kFieldUsed;
  if (FieldTable(id) != kCalcTableId && FieldTable(id) != kVariableTableId) return 0;
  const FieldDescriptor* f = GetFieldDescriptor(c->document, id);
  // A circular chain of formulas ends at the number of calculated fields.
  if (!f || !f->formula || !f->formula->codeLength || c->depth > c->document->calcTable->fieldCount) return 0;
  // Each level has its own context, so depth measures the current chain and not the references
  // visited.
  FieldUseContext inner = {c->document, c->fieldId, static_cast<WORD>(c->depth + 1)};
  return EXPRFINDFLD(reinterpret_cast<BYTE*>(f->formula) + kFormulaHeadSize, &FormulaUsesField,
                     reinterpret_cast<ExprContext>(&inner)) == kFieldUsed
             ? kFieldUsed
             : 0;
}

SHORT ToDriverFieldNumbers(BYTE* reference, ExprContext context) {
  const auto* d = reinterpret_cast<const DocumentData*>(context);
  const FieldDescriptor* f = GetFieldDescriptor(d, ReadReferenceId(reference));
  // Overwrites the id in the code itself, with table word 0. Afterwards the code no longer holds
  // document field ids.
  if (f) WriteReferenceId(reference, MakeFieldId(0, f->driverFieldNumber));
  return 0;
}

DWORD FindFieldReference(const DocumentData* d, WORD number, WORD tableId, WORD viewNumber, WORD panel,
                         DWORD objectId) {
  const VariableBlock* v = d ? d->variables : nullptr;
  for (WORD i = 0; v && i < v->count; ++i) {
    const VariableEntry& e = v->entries[i];
    const WORD table = FieldTable(e.fieldId);
    // A search for a calculated field also accepts entries whose field lies in the variable table.
    const bool sameTable = table == tableId || (tableId == kCalcTableId && table == kVariableTableId);
    if (sameTable && FieldNumber(e.fieldId) == number && e.viewReference == viewNumber && e.panel == panel &&
        e.objectId == objectId)
      return MakeFieldId(kVariableTableId, static_cast<WORD>(i + 1));
  }
  return kNoField;
}

void MarkJoinedFieldsChanged(WORD tableId) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d) return;
  // The join path is judged from the current main table, so the set of tables marked depends on
  // it.
  const WORD root = GetDocumentParts().CurrentMainTable();
  for (WORD c = 1; c <= d->tableCount; ++c)
    if (c == tableId || IsOnJoinPath(d, root, tableId, c)) MarkChanged(&d->tables[c - 1]);
  TableDescriptor* calc = d->calcTable;
  for (WORD n = 0; calc->fields && n < calc->fieldCount; ++n) {
    const FormulaRecordHead* f = calc->fields[n].formula;
    // Only calculated fields whose formula carries this mark are touched; their values depend on
    // records beyond the current one.
    if (f && (f->flags & kFormulaSimpleSummaries)) calc->fields[n].marks |= kMarkValueChanged;
  }
}

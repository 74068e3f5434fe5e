/*
 * Turns a field's stored formula into a record compiled over one table, into text, or into pair
 * and numbering data. For the single-table record, the references are walked to find their common
 * table, the formula is written out with calculated fields expanded in brackets, and that text is
 * compiled again. Both the walk and the expansion recurse through callbacks handed to the
 * expression library, each with a depth count that ends an unmarked circle.
 */
#include "datamgr/fields/fieldexpressions.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/summarykeys.h"
#include "utils/memory.h"

namespace {

// Deeper nesting than this is taken for a circle the dependency pass has not marked.
constexpr int kMaxExpansionDepth = 64;
// The callback's context is one FormulaContext shared by all levels of an expansion, so the
// nesting is counted here.
int g_expansionDepth = 0;

bool IsFormulaTable(WORD table) {
  return table == kCalcTableId || table == kVariableTableId;
}

// Travels through the library's callback as its ExprContext. Once several is set nothing clears
// it, and it also stands for each case that rules out a home table.
struct HomeSearch {
  const DocumentData* document;
  WORD table;  // the one table met so far, 0 none yet
  bool several;
  int depth;
};

SHORT NoteReferenceTable(BYTE* reference, ExprContext context);

void SearchFormula(const FormulaRecord* formula, HomeSearch* search) {
  if (!formula || (formula->flags & (kFormulaCircular | kFormulaSummaries)) || formula->summarySize ||
      search->depth >= kMaxExpansionDepth) {
    search->several = true;
    return;
  }
  // Raised and lowered around the walk, so it measures nesting: ten calculated fields side by side
  // count as one level.
  ++search->depth;
  EXPRFINDFLD(const_cast<FormulaCode*>(FormulaCodeOf(formula)), &NoteReferenceTable,
              reinterpret_cast<ExprContext>(search));
  --search->depth;
}

SHORT NoteReferenceTable(BYTE* reference, ExprContext context) {
  auto* search = reinterpret_cast<HomeSearch*>(context);
  if (search->several) return 0;
  // The id starts at the second byte of the reference.
  const DWORD id = ReadLE32(reference + 1);
  const WORD table = FieldTable(id);
  if (IsFormulaTable(table)) {
    // A calculated reference counts as the tables behind its formula: fields of table 2 beside a
    // calculated field that reads table 3 set several.
    SearchFormula(GetFieldFormulaRecord(search->document, id), search);
  } else if (table == 0 || table > search->document->tableCount ||
             (search->table != 0 && search->table != table)) {
    // A variable, the no-field id or a reference to nothing belongs to no table; a second table
    // makes the formula one over several.
    search->several = true;
  } else {
    search->table = table;
  }
  return 0;
}

}  // namespace

WORD FormulaHomeTable(const DocumentData* d, const FormulaRecord* formula) {
  if (!d || !formula) return 0;
  HomeSearch search{d, 0, false, 0};
  SearchFormula(formula, &search);
  // A formula of constants alone meets no table and also gives 0.
  return search.several ? WORD{0} : search.table;
}

// EXPRDISPLAY gets this same function for the inner formula, so references expand to the bottom.
// The brackets keep the precedence: a field holding a+b, used in x*field, must become x*(a+b).
SHORT ExpandCalcFieldName(DWORD fieldId, LPSTR text, ExprContext context) {
  const FormulaContext* c = FromExprContext(context);
  text[0] = '\0';
  if (!c || !c->document) return EXPR_ERR_MALFORMED;
  const DWORD id = ContextFieldId(c, fieldId);
  if (!IsFormulaTable(FieldTable(id))) {
    FormatDocumentFieldReference(c->document, id, text, kReferenceTextRoom, kReferenceQuoteSyntax);
    return 0;
  }
  const FormulaRecord* formula = GetFieldFormulaRecord(c->document, id);
  if (!formula || (formula->flags & kFormulaCircular) || g_expansionDepth >= kMaxExpansionDepth)
    return EXPR_ERR_MALFORMED;
  // The brackets and the zero take three bytes of the reference buffer.
  char inner[kReferenceTextRoom];
  WORD room = kReferenceTextRoom - 2;
  ++g_expansionDepth;
  const SHORT status = EXPRDISPLAY(FormulaCodeOf(formula), &room, inner, &ExpandCalcFieldName, context);
  // Lowered before the status is looked at, so a failed expansion leaves no level behind.
  --g_expansionDepth;
  if (status != 0) return status;
  const size_t length = std::strlen(inner);
  if (length + 3 > kReferenceTextRoom) return EXPR_ERR_NOROOM;
  text[0] = '(';
  std::memcpy(text + 1, inner, length);
  text[length + 1] = ')';
  text[length + 2] = '\0';
  return 0;
}

FormulaRecord* CompileFieldExpression(DocumentData* d, DWORD fieldId, WORD mode) {
  const FieldDescriptor* field = d ? GetFieldDescriptor(d, fieldId) : nullptr;
  if (!field) return nullptr;
  FormulaRecord* compiled = nullptr;
  if (mode == kSingleTableMode && IsFormulaTable(FieldTable(fieldId))) {
    const FormulaRecord* formula = field->formula;
    if (!formula || (formula->flags & kFormulaCircular)) return nullptr;
    const WORD home = FormulaHomeTable(d, formula);
    if (home == 0 || home > d->tableCount) return nullptr;
    char text[kFormulaCodeRoom];
    WORD room = sizeof text;
    FormulaContext context{d, home, kDocumentReferences, nullptr};
    if (EXPRDISPLAY(FormulaCodeOf(formula), &room, text, &ExpandCalcFieldName, ToExprContext(&context)) != 0)
      return nullptr;
    CompileFormula(text, d, home, kSingleTableMode, &compiled);
    return compiled;
  }
  const WORD own = FieldTable(fieldId);
  const WORD table = own >= 1 && own <= d->tableCount ? own : WORD{1};
  // The text "A" is only a name for the compiler to meet; the forced id decides the field. It must
  // go back to 0 afterwards, or later compilations would still find it set.
  SetForcedFieldId(fieldId);
  CompileFormula("A", d, table, mode, &compiled);
  SetForcedFieldId(0);
  return compiled;
}

LPSTR FieldFormulaText(DocumentData* d, DWORD fieldId, WORD table) {
  const FormulaRecord* formula = GetFieldFormulaRecord(d, fieldId);
  if (!formula) return nullptr;
  LPSTR text = GetFormulaText(formula, d, table, kDocumentReferences);
  // The no-memory result is a marker known by its address, not a heap block, so it must not reach
  // a caller that frees the text.
  return text == kFormulaTextNoMemory ? nullptr : text;
}

int LinkedFieldPairs(const DocumentData* d, LPVOID* pairs, WORD* count) {
  *pairs = nullptr;
  *count = 0;
  if (!d) return 0;
  DWORD total = 0;
  for (WORD t = 0; t < d->tableCount; ++t) total += d->tables[t].fieldCount;
  if (total == 0) return 0;
  // The count is handed out as a WORD, so the sum is kept in a DWORD and refused above 65535
  // before it is cut.
  if (total > 0xFFFF) return -1000;
  auto* entry = static_cast<BYTE*>(AllocFieldPairArray(static_cast<WORD>(total)));
  if (!entry) return -1000;
  *pairs = entry;
  *count = static_cast<WORD>(total);
  for (WORD t = 0; t < d->tableCount; ++t) {
    const TableDescriptor& table = d->tables[t];
    for (WORD i = 0; i < table.fieldCount; ++i, entry += kFieldPairEntrySize) {
      const FieldDescriptor& f = table.fields[i];
      const bool linked = f.linkedField != 0;
      WriteLE16(entry, linked ? 1 : 0);
      WriteLE32(entry + 2, linked ? f.linkedField : kNoFieldId);
      WriteLE32(entry + 6, f.fieldId);
    }
  }
  return 0;
}

int NumberExpressionFields(DocumentData* d, ExprList* list) {
  // The order matters: old words are cleared, the counter restarts at 1, then the walk numbers. A
  // null list still clears the words.
  ResetFieldMarks(d);
  SetFieldUseCounter(1);
  if (list) EXPRFINDFLDS(list, &NumberFieldUses, reinterpret_cast<ExprContext>(d));
  return 0;
}

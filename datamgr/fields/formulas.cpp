// Compiling formulas against a document, resolving the field names the parser meets, and the case
// rule of fields.
#include "datamgr/fields/formulas.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/fields/tablenames.h"
#include "kernel/memory.h"
#include "utils/submem.h"

namespace {

// Zero means no forcing. The value is shared by every parse in the process, so it stays in force
// for later compiles, whatever their document, until it is set back to 0.
DWORD g_forcedFieldId = 0;

// Looks an unqualified name up: calculated fields and variables first, then every table; a name two
// tables hold names no field.
DWORD FindUnqualifiedField(const DocumentData* d, LPCSTR name) {
  // A calculated field or variable hides a table field of the same name, and this is not treated
  // as an ambiguity.
  if (DWORD id = FindFieldByName(d, name, kBothPseudoTables)) return id;
  DWORD found = 0;
  for (WORD t = 1; t <= d->tableCount; ++t) {
    const DWORD id = FindFieldByName(d, name, t);
    // A hit counts only when its id lies in table t, so one field cannot be met twice and look
    // ambiguous.
    if (id == 0 || FieldTable(id) != t) continue;
    // With the name in tables 1 and 3, found holds the id from table 1 when t reaches 3, and the
    // answer is 0.
    if (found) return 0;
    found = id;
  }
  return found;
}

}  // namespace

void SetForcedFieldId(DWORD fieldId) {
  g_forcedFieldId = fieldId;
}

DWORD GetForcedFieldId() {
  return g_forcedFieldId;
}

// The parser writes into a stack buffer because the size of the record is known only afterwards.
// The pool block is allocated once parsing, typing and the size check have passed, so those
// failures leave nothing to give back.
int CompileFormula(LPCSTR text, DocumentData* d, WORD table, WORD mode, FormulaRecord** out) {
  if (out) *out = nullptr;
  if (!text || !d || !out) return EXPR_ERR_SYNTAX;
  FormulaContext context{d, table, mode, nullptr};
  BYTE code[kFormulaCodeRoom];
  // Goes in as the room of the buffer and comes back as the bytes of code written.
  WORD length = kFormulaCodeRoom;
  WORD summarySize = 0;
  WORD span = 0;
  SHORT status =
      EXPRPARSE(text, &length, code, &ResolveFormulaFieldName, &summarySize, &span, ToExprContext(&context));
  if (status != 0) return status;
  WORD type = 0;
  WORD size = 0;
  // Code that does not type is refused before anything is allocated. The two results are dropped
  // here; RetypeFormulaRecord works them out again on the stored copy.
  status = EXPRTYPE(code, &type, &size);
  if (status != 0) return status;
  // Summed as a DWORD because the allocator takes a WORD: 14 + 600 + 65000 is 65614, which would
  // wrap to 78 bytes.
  const DWORD total = DWORD{kFormulaHeadSize} + length + summarySize;
  if (total > 0xFFFF) return kFormulaNoMemory;
  auto* record = static_cast<FormulaRecord*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(total), d->pool));
  if (!record) return kFormulaNoMemory;
  record->summarySize = summarySize;
  // Counted from the start of the record: 100 bytes of code put the summary area at 114. Offset 0
  // stands for no area.
  record->summaryOffset = summarySize ? static_cast<WORD>(kFormulaHeadSize + length) : WORD{0};
  record->codeLength = length;
  std::memcpy(FormulaCodeOf(record), code, length);
  RetypeFormulaRecord(record);
  *out = record;
  return 0;
}

SHORT RetypeFormulaRecord(FormulaRecord* formula) {
  WORD type = 0;
  WORD size = 0;
  const SHORT status = EXPRTYPE(FormulaCodeOf(formula), &type, &size);
  if (status != 0) return status;
  formula->resultType = type;
  formula->resultLength = type == EXPR_MEMO ? WORD{2} : size;
  return 0;
}

SHORT ResolveFormulaFieldName(LPCSTR tableName, LPCSTR fieldName, DWORD* fieldId, WORD* valueType,
                              WORD* length, WORD* caseSensitive, ExprContext context) {
  const FormulaContext* c = FromExprContext(context);
  const DocumentData* d = c ? c->document : nullptr;
  // A forced id wins before the names are looked at, so they may be null in that case.
  DWORD id = g_forcedFieldId;
  if (id == kSequenceParameterId) {
    *fieldId = id;
    *valueType = EXPR_NUMBER;
    *length = 8;
    *caseSensitive = 0;
    return 0;
  }
  if (id == 0) {
    if (!d || !fieldName) return kFieldReferenceNoField;
    WORD table = 0;
    // A table name made of just two quote characters counts as no table name.
    if (tableName && tableName[0] && std::strcmp(tableName, "\"\"") != 0) {
      table = FindTableByName(d, tableName);
      if (table == 0) return kFieldReferenceNoTable;
    } else if (c->mode == kSingleTableMode) {
      table = c->table;
    }
    if (table) {
      id = FindFieldByName(d, fieldName, table);
    } else if (IsNoFieldKeyword(fieldName)) {
      id = kNoField;
    } else {
      id = FindUnqualifiedField(d, fieldName);
    }
  }
  if (id == 0) return kFieldReferenceNoField;
  const FieldDescriptor* f = GetFieldDescriptor(d, id);
  if (!f) {
    if (id != kNoField || (c && c->mode == kSingleTableMode)) return kFieldReferenceNoField;
    *fieldId = id;
    *valueType = EXPR_TEXT;
    *length = 1;
    *caseSensitive = 0;
    return 0;
  }
  WORD flag = 0;
  // Must run before the id is cut down below, since the case rule needs the table number in it.
  IsFieldCaseSensitive(c, &flag, id);
  if (c && c->mode == kSingleTableMode) {
    if (FieldTable(id) != c->table) return kFieldReferenceNoField;
    // Field number 5 becomes index 4 with table word 0; ContextFieldId makes the reverse step.
    id = static_cast<DWORD>(FieldNumber(id) - 1);
  }
  *fieldId = id;
  *valueType = f->type;
  *length = FieldReferenceLength(*f);
  *caseSensitive = flag;
  return 0;
}

FormulaRecord* GetFieldFormulaRecord(const DocumentData* d, DWORD fieldId) {
  const FieldDescriptor* f = GetFieldDescriptor(d, fieldId);
  return f ? f->formula : nullptr;
}

void IsFieldCaseSensitive(const FormulaContext* c, WORD* flag, DWORD fieldId) {
  if (!flag) return;
  *flag = 0;
  const DocumentData* d = c && c->document ? c->document : GetCurrentDocumentData();
  const WORD table = FieldTable(fieldId);
  if (table == kCalcTableId || table == kVariableTableId) {
    const FormulaRecord* formula = GetFieldFormulaRecord(d, fieldId);
    *flag = formula && EXPRISCASESENS(FormulaCodeOf(formula)) == 1 ? 1 : 0;
    return;
  }
  // Table 0 and numbers above tableCount keep the flag at 0.
  if (table < 1 || !d || table > d->tableCount) return;
  ReferenceContext own = MakeReferenceContext(const_cast<DocumentData*>(d));
  ::IsFieldCaseSensitive(fieldId, flag, reinterpret_cast<ExprContext>(&own));
  *flag = *flag ? 1 : 0;
}

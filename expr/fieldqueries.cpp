// Questions about formula code without running it: the fields it uses, whether it depends on more
// than the record, and whether its text comparisons respect case.
#include "expr/exprlib.h"
#include "expr/formulacode.h"

namespace exprlib {

namespace {

bool HasHeader(const FormulaCode* code) {
  return code[0] == kOpCaseHeader || code[0] == kOpNoCaseHeader;
}

// Functions whose value does not follow from the record's fields: Random, Today, the summaries and
// CurrTime.
bool IsSpecialFunction(WORD index) {
  return index == 42 || index == 54 || IsSummaryFunction(index) || index == 78;
}

// Visits the field references in code order, summary arguments included; with special set, a call
// of a special function answers -1 at once.
SHORT WalkFields(FormulaCode* code, FieldVisitProc visit, ExprContext context, bool special) {
  if (!code) return 0;
  for (BYTE* p = code; *p != kOpEnd; p += InstructionSize(p, false)) {
    if (*p == kOpField && visit) {
      const SHORT result = visit(p + 1, context);
      if (result) return result;
    } else if (special && *p == kOpCall && IsSpecialFunction(ReadLE16(p + 1))) {
      return -1;
    }
  }
  return 0;
}

}  // namespace

}  // namespace exprlib

using namespace exprlib;

EXPRAPI SHORT EXPRUSESFLD(const FormulaCode* code, DWORD fieldId) {
  if (!code) return 0;
  for (const BYTE* p = code; *p != kOpEnd; p += InstructionSize(p, false)) {
    if (*p == kOpField && ReadLE32(p + 2) == fieldId) return 1;
  }
  return 0;
}

EXPRAPI SHORT EXPRFINDFLD(FormulaCode* code, FieldVisitProc visit, ExprContext context) {
  return WalkFields(code, visit, context, false);
}

EXPRAPI SHORT EXPRFINDFLDSPECIAL(FormulaCode* code, FieldVisitProc visit, ExprContext context) {
  return WalkFields(code, visit, context, true);
}

EXPRAPI SHORT EXPRISCASESENS(const FormulaCode* code) {
  if (!code) return -1;
  if (code[0] == kOpCaseHeader) return 1;
  if (code[0] == kOpNoCaseHeader) return 0;
  return -1;
}

EXPRAPI SHORT EXPRSETCASE(FormulaCode* code, FieldCaseProc procedure, ExprContext context) {
  if (!code || !HasHeader(code)) return -1;
  WORD flag = 0;
  for (const BYTE* p = code; *p != kOpEnd; p += InstructionSize(p, false)) {
    if (*p == kOpField && flag == 0 && procedure) procedure(ReadLE32(p + 2), &flag, context);
  }
  code[0] = flag ? kOpCaseHeader : kOpNoCaseHeader;
  return 0;
}

// Questions about formula code without running it. Not carried by this build yet: each answers
// EXPR_ERR_UNAVAILABLE, which the callers read as "uses the field", "not only the record" or "no
// header", the cautious answers.
#include "expr/exprlib.h"

EXPRAPI SHORT EXPRUSESFLD(const FormulaCode*, DWORD) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRFINDFLD(FormulaCode*, FieldVisitProc, ExprContext) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRFINDFLDSPECIAL(FormulaCode*, FieldVisitProc, ExprContext) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRISCASESENS(const FormulaCode*) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRSETCASE(FormulaCode*, FieldCaseProc, ExprContext) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRDISPLAY(const FormulaCode*, WORD*, LPSTR text, FieldNameProc, ExprContext) {
  if (text) text[0] = '\0';
  return EXPR_ERR_UNAVAILABLE;
}

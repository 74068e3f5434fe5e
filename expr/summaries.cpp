// Running summaries over caller-owned summary areas. Not carried by this build yet: every call
// answers EXPR_ERR_UNAVAILABLE and leaves the area as it is.
#include "expr/exprlib.h"

EXPRAPI SHORT EXPRSUMINIT(const FormulaCode*, LPVOID) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRSUMINC(const FormulaCode*, FieldValueProc, LPVOID, ExprContext) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRSUMDEC(const FormulaCode*, FieldValueProc, LPVOID, ExprContext) {
  return EXPR_ERR_UNAVAILABLE;
}

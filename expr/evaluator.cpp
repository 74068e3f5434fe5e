// Running formula code for one record. Not carried by this build yet: the result is blank and the
// status EXPR_ERR_UNAVAILABLE.
#include "expr/exprlib.h"

EXPRAPI SHORT EXPREVAL(const FormulaCode*, EvalResult* result, FieldValueProc, LPVOID, ExprContext) {
  if (result) *result = EvalResult{0, EXPR_NUMBER, nullptr, 1};
  return EXPR_ERR_UNAVAILABLE;
}

// Compiling formula text into formula code. This build does not carry the parser yet: every call
// answers EXPR_ERR_UNAVAILABLE and writes no code.
#include "expr/exprlib.h"

EXPRAPI SHORT EXPRPARSE(LPCSTR, WORD*, FormulaCode*, FieldLookupProc, WORD*, WORD* span, ExprContext) {
  if (span) *span = 0;
  return EXPR_ERR_UNAVAILABLE;
}

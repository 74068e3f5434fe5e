// The result type and size of formula code. Not carried by this build yet: EXPR_ERR_UNAVAILABLE.
#include "expr/exprlib.h"

EXPRAPI SHORT EXPRTYPE(const FormulaCode*, WORD*, WORD*) {
  return EXPR_ERR_UNAVAILABLE;
}

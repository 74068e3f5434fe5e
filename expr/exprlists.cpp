// Expression lists, keys and value comparison. Not carried by this build yet: every call answers
// EXPR_ERR_UNAVAILABLE (a comparison "different"), no list is made and no key is built.
#include "expr/exprlib.h"

EXPRAPI SHORT EXPRCREATES(ExprList** list) {
  if (list) *list = nullptr;
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRDELS(ExprList*) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRADDS(const FormulaCode*, WORD, WORD, WORD, WORD, ExprList**) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRDELPARTS(ExprList*, WORD) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI WORD EXPRSIZES(const ExprList*) {
  return 0;
}

EXPRAPI SHORT EXPRCMPS(const ExprList*, const ExprList*) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRUSESFLDS(const ExprList*, DWORD) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRFINDFLDS(ExprList*, FieldVisitProc, ExprContext) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRSETCASES(ExprList**, FieldCaseProc, ExprContext) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPREXTRACTS(const ExprList*, WORD, ExprList** newList, BYTE** tableMap, ExprContext) {
  if (newList) *newList = nullptr;
  if (tableMap) *tableMap = nullptr;
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPREVALS(const ExprList*, FieldValueProc, ExprContext, BYTE** key) {
  if (key) *key = nullptr;
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRCMPVALS(const BYTE*, const BYTE*, const ExprList*) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT CMPVALUES(const BYTE*, const BYTE*, WORD, WORD) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT EXPRCONVERTVALS(const BYTE*, BYTE*, const ExprList*, const ExprList*) {
  return EXPR_ERR_UNAVAILABLE;
}

EXPRAPI SHORT GETSORTFIELD(const ExprList*, DWORD*, WORD*, WORD) {
  return EXPR_ERR_UNAVAILABLE;
}

/*
 * Gives fixed empty answers, and zeroes the caller's table word when there is one.
 */
#include "winmgr/hostprocs.h"

SHORT QueryIsLastRecord(ExprContext) {
  return 0;
}

SHORT QueryTableRelated(WORD, DWORD, WORD* table) {
  if (table) *table = 0;
  return 0;
}

FormulaCode* GetCalcFieldCode(DWORD) {
  return nullptr;
}

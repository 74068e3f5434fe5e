// Find conditions as formula text, compiled for a driver that evaluates expressions itself.
#include "datamgr/records/findformulas.h"

ExprList* CompileGeneratedFormula(BYTE*, const FindCondition*, WORD, BOOL, DocumentData*) {
  return nullptr;
}

// The text and length slots are not written, so callers must go by the status.
SHORT BuildRequestFormulaText(BYTE*, const FindCondition*, LPSTR*, DWORD*, BOOL, DocumentData*) {
  return kFormulaTextNoRoom;
}

SHORT ConditionToFormulaText(BYTE*, const FindCondition*, LPSTR*, DWORD*, DocumentData*) {
  return kFormulaTextNoRoom;
}

const FormulaCode* FindFormulaOperation(const FormulaCode*, BYTE) {
  return nullptr;
}

// Marks the context foreign whatever table the reference names, as the reference is not read. A
// zero context is skipped, and the result is 0 either way.
SHORT MakeRefsTableLocal(BYTE*, ExprContext context) {
  if (auto* c = reinterpret_cast<LocalRefsContext*>(context)) c->foreign = TRUE;
  return 0;
}

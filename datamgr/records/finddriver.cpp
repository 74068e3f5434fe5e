// The find driver and the pieces its record passes share.
#include "datamgr/records/finddriver.h"

// Returns at once without calling the producer. The state and list slots keep what the caller put
// there.
SHORT RunFindDriver(HGLOBAL, FindScanState**, ScanRowProducer, void*, WORD, HGLOBAL*, const ExprList*) {
  return kFindDriverNoTable;
}

SHORT SortWholeTable(FindScanState**, ScanRowProducer, void*, WORD, HGLOBAL*, const ExprList*, void*) {
  return kFindDriverNoTable;
}

SHORT FindByRecordPass(HGLOBAL, FindCondition*, FindScanState**, ScanRowProducer, void*, WORD, HGLOBAL*,
                       const ExprList*, void*, BOOL, void**, WORD, BOOL) {
  return kFindDriverNoTable;
}

SHORT BuildFormulaJoinPairs(HGLOBAL, WORD, void**) {
  return kFindDriverNoTable;
}

SHORT CollectIntoRecordList(RecordProducer, void*, WORD, WORD, HGLOBAL*) {
  return kFindDriverNoTable;
}

SHORT CompleteBrowseRecordList(FindPlanStep*) {
  return kFindDriverNoTable;
}

// Gives length 0 and, where there is room for a byte, an empty string, so the buffer can still be
// read as text.
WORD ConditionText(const BYTE*, const FindCondition*, LPSTR out, WORD size) {
  if (out && size) out[0] = 0;
  return 0;
}

// The operand's handle slot is left unchanged.
WORD ConvertConditionOperand(HGLOBAL*, WORD, WORD, const ExprValueDesc*) {
  return 0;
}

/*
 * Gives fixed answers: a value lookup is null, a sound comparison 0, and the status functions
 * return kOutOfMemory. Output slots stay as they were, except the memo length and the match flag,
 * which are cleared.
 */
#include "datamgr/records/findevaluation.h"

#include "utils/status.h"

BYTE* LocateRecordBufferValue(RecordBufferList*, WORD, WORD) {
  return nullptr;
}

int ReadMemoForFind(WORD, DWORD, WORD, const BYTE*, BYTE**, DWORD*, DWORD* length, BOOL) {
  if (length) *length = 0;
  return kOutOfMemory;
}

// Leaves the buffer and its size alone; ReadMemoForFind above never allocates one.
void FreeFindMemoBuffer(BYTE**, DWORD*) {}

int SoundsAlike(const BYTE*, const BYTE*) {
  return 0;
}

int ComputeOperandValue(BYTE*, const ConditionOperand*, const FindTestContext&, const BYTE**, BYTE*, WORD,
                        WORD*) {
  return kOutOfMemory;
}

int TestFindCondition(BYTE*, const FindCondition*, const FindTestContext&, const BYTE*) {
  return kOutOfMemory;
}

int EvaluateConditionList(BYTE*, WORD, BOOL, BOOL, const FindTestContext&) {
  return kOutOfMemory;
}

int TestAlternativeOnKey(BYTE*, WORD, const BYTE*, const FindTestContext&) {
  return kOutOfMemory;
}

int TestAllRequests(HGLOBAL, FieldValueProc, ExprContext, BOOL* matched, BOOL) {
  if (matched) *matched = FALSE;
  return kOutOfMemory;
}

int TestRecordConditions(HGLOBAL, const BYTE*) {
  return kOutOfMemory;
}

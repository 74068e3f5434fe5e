// Index key ranges of a find's conditions and the index reads over them.
#include "datamgr/records/keyranges.h"

// Answers 0 for every condition without reading it; otherField may be null.
int IsKeyableCondition(BYTE*, const FindCondition*, BOOL* otherField) {
  if (otherField) *otherField = FALSE;
  return 0;
}

int CheckOperandFields(BYTE*, const FindCondition*, const ConditionOperand*, BOOL* otherField) {
  if (otherField) *otherField = FALSE;
  return 0;
}

int CountKeyableFields(BYTE*, const FindCondition*, WORD* count, BOOL) {
  *count = 0;
  return 0;
}

FindCondition* ChooseKeyField(const TableDescriptor*, BYTE*, const FindCondition*, BOOL) {
  return nullptr;
}

// No ranges are filled in, and unusable is set so that the zero count is not read as an empty
// result.
int BuildKeyRanges(BYTE*, FindCondition**, KeyRange*, WORD* count, BOOL* unusable) {
  *count = 0;
  *unusable = TRUE;
  return 0;
}

void NarrowKeyRange(BYTE*, FindCondition*, KeyRange*) {}

SHORT CombinePrefixBound(const BYTE*, const ConditionOperand*, SHORT, const ConditionOperand*, WORD*) {
  return kKeyEmpty;
}

int CompareKeyBounds(const BYTE*, SHORT, const ConditionOperand*, BOOL, SHORT, const ConditionOperand*,
                     BOOL) {
  return 0;
}

int ReadRangePositions(const TableDescriptor*, WORD, BYTE*, WORD, const KeyRange*, void*) {
  return -1;
}

// The output pointers are left untouched; the returned code alone carries the answer.
int CollectRangePositions(const TableDescriptor*, BYTE*, FindCondition*, WORD, const KeyRange*, void**,
                          void**, BOOL, void**) {
  return kKeyIndexUnavailable;
}

// Positions is null on return, so there is no candidate list for the caller to filter or free.
int BuildFindCandidates(const TableDescriptor*, BYTE*, FindCondition*, BOOL* check, void** positions, BOOL) {
  *check = FALSE;
  *positions = nullptr;
  return kNoKeyCandidates;
}

int FilterCandidates(const TableDescriptor*, BYTE*, FindCondition*, void*) {
  return -1;
}

int ScanKeyRanges(KeyRangeScan*) {
  return -1;
}

// Ends the sequence at the first call; neither output pointer is set, so they must not be read.
SHORT ProduceRangeRecord(void*, const BYTE**, const BYTE**) {
  return kNoMoreRecords;
}

void FinishKeyRangeScan(KeyRangeScan*) {}

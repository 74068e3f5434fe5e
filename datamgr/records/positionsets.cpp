// Position sets over the scan blocks of the find engine.
#include "datamgr/records/positionsets.h"

#include "datamgr/enginestatus.h"

// Keeps no positions: creating a set yields null and kOutOfMemory, a walk ends at its first step,
// and combining or adding is refused.
DWORD HeldPositionCount(const void*) {
  return 0;
}
SHORT NewBitmapPositionSet(void** set, WORD, OpenTableHead*, DWORD) {
  *set = nullptr;
  return kOutOfMemory;
}
SHORT RewindPositionSet(void*) {
  return kEngineCannotServe;
}
SHORT NextPosition(void*, DWORD*) {
  // The output position stays unwritten, so callers must check the status first.
  return kNoMorePositions;
}
int TestPositionBit(const void*, DWORD) {
  return 0;
}
SHORT ClearPositionSet(void*) {
  return kEngineOk;
}
SHORT RemoveCurrentPosition(void*) {
  return kEndOfIndex;
}
SHORT IntersectPositionSets(void*, void*) {
  return kEngineCannotServe;
}
SHORT UnitePositionSets(void*, void*) {
  return kEngineCannotServe;
}
SHORT InsertTreePosition(void*, const BYTE*) {
  return kEngineCannotServe;
}
SHORT AddPosition(void*, DWORD, BOOL, FieldValueProc, ExprContext) {
  return kEngineCannotServe;
}
// Succeeds with 0 even for a null set, but count must be valid.
SHORT GetPositionCount(const void*, DWORD* count) {
  *count = 0;
  return kEngineOk;
}

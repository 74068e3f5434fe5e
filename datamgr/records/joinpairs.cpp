// Join pairs of the tables a find or a sort reads together.
#include "datamgr/records/joinpairs.h"

#include "datamgr/enginestatus.h"

SHORT PrepareKeyConversion(KeyConversion* c, const ExprList* p, const ExprList* k) {
  *c = {0, p, k};
  return kEngineOk;
}
WORD CountNeededJoins(const DocumentData*, WORD, const WORD*, const BYTE*, const JoinPairList*) {
  return 0;
}
int CollectJoinPairs(DocumentData*, WORD, const WORD*, const BYTE*, JoinPairList*, WORD, WORD*) {
  return 0;
}
SHORT ReserveJoinPairs(JoinPairList**, WORD) {
  return kOutOfMemory;
}
SHORT ReserveJoinKeyArea(JoinPairList*, WORD) {
  return kOutOfMemory;
}
void FreeJoinPairList(JoinPairList*) {}
SHORT BuildJoinPairList(const ExprList*, WORD, ExprList** k, JoinPairList** l) {
  *k = nullptr;
  *l = nullptr;
  return kOutOfMemory;
}
SHORT BuildJoinPairsFor(const BYTE*, JoinPairList** l) {
  *l = nullptr;
  return kOutOfMemory;
}
SHORT PrepareJoinPairBuffers(RecordBufferList**, JoinPairList*) {
  return kOutOfMemory;
}

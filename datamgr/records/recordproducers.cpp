// Record producers of the find engine.
#include "datamgr/records/recordproducers.h"

#include "datamgr/enginestatus.h"

SHORT SelectBufferRow(RecordBufferList*, WORD, WORD) {
  return -1;
}
SHORT BuildJoinKey(RecordBufferList*, const JoinPair*, const BYTE*, BYTE**) {
  return kEngineCannotServe;
}
SHORT ConvertJoinKey(const JoinPair*, BYTE**, BYTE*) {
  return kEngineOk;
}
SHORT ReadJoinedRecords(RecordBufferList*, JoinPairList*, WORD) {
  return kEngineCannotServe;
}
SHORT ProducePositionRecord(void*, const BYTE**, const BYTE**) {
  return kEngineCannotServe;
}
SHORT ProduceTableRecord(void*, const BYTE**, const BYTE**) {
  return kEngineCannotServe;
}
SHORT ProduceIndexGroupRecord(void*, const BYTE**, const BYTE**) {
  return kEngineCannotServe;
}
SHORT ProduceSearchRecord(void*, const BYTE**, const BYTE**) {
  return kEngineCannotServe;
}
SHORT ProduceRecordOrderRecord(void*, const BYTE**, const BYTE**) {
  return kEngineCannotServe;
}
SHORT ProduceSetRecord(void*, const BYTE**, const BYTE**) {
  return kEngineCannotServe;
}
SHORT ProduceCandidateRecords(ProducerScan*, WORD, HGLOBAL*) {
  return kEngineCannotServe;
}
void FinishProducerScan(ProducerScan*) {}

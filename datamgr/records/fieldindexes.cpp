#include "datamgr/records/fieldindexes.h"

#include "datamgr/documents/documentdata.h"

int RunIndexRequest(OpenTableHead*, IndexRequest* request, DWORD fieldId, WORD) {
  if (!request) return kIndexKeyMissing;
  if (!request->keyList && (fieldId == 0 || fieldId == kNoField)) return kIndexKeyMissing;
  // No index is built yet: the caller goes on as without one.
  request->indexNumber = 0;
  return kNoSuchIndex;
}

int BuildFieldIndex(IndexRequest* request, DWORD, DWORD, WORD) {
  if (request) request->indexNumber = 0;
  return -1;
}

int UpdateFieldIndexes(TableDescriptor* table, WORD) {
  return table ? 1 : 0;
}

int PrepareDocumentKeys(DocumentData* document) {
  return document ? 1 : 0;
}

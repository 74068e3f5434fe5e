#include "datamgr/records/tablewrites.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/enginestatus.h"
#include "datamgr/records/editbuffer.h"

namespace {

// The failure of a table that nobody can write: the commit's error record for it.
int NoWriter(WORD tableId, ErrorInfo* error, WORD messageId) {
  if (error) {
    error->tableId = tableId;
    error->code = kEngineMissingEntry;
    error->messageId = messageId;
  }
  return 0;
}

}  // namespace

int CheckTableBeforeWrite(WORD, WORD, ErrorInfo*) {
  return 1;
}

int WriteTableRecord(WORD tableId, WORD, ErrorInfo* error) {
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  if (!GetEditBufferSlice(tableId, &slice, &pending, &flag))
    return NoWriter(tableId, error, IDS_RECORD_MODIFY_FAILED);
  if (slice[0] == kSlicePendingNew) return NoWriter(tableId, error, IDS_RECORD_ADD_FAILED);
  if (*flag & kEditTableChanged) return NoWriter(tableId, error, IDS_RECORD_MODIFY_FAILED);
  return 1;
}

int CheckRecordNotChangedByOthers(BYTE*, WORD tableId, BOOL, ErrorInfo* error) {
  return NoWriter(tableId, error, IDS_RECORD_DELETE_FAILED);
}

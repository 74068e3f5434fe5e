/*
 * Finds a temporary file again from its unique number alone, so work records carry no path.
 */
#include "datamgr/documents/workfiles.h"

#include "kernel.h"
#include "utils/memory.h"

namespace {

constexpr char kWorkFilePrefix[] = "VLQ";

}  // namespace

int DeleteTempFile(HFILE file, int uniqueNumber) {
  // Closing comes first so that the deletion does not meet our own open handle.
  if (file != HFILE_ERROR) _lclose(file);
  if (uniqueNumber != -1) {
    char name[260];
    // A nonzero number only forms the name; it creates nothing.
    GetTempFileName(0, kWorkFilePrefix, static_cast<UINT>(uniqueNumber), name);
    OFSTRUCT record{};
    OpenFile(name, &record, OF_DELETE);
  }
  return 0;
}

void FreeWorkFileRecord(WorkFileRecord* record) {
  if (record == nullptr) return;
  if (record->entries != nullptr) GlobalFree(record->entries);
  DeleteTempFile(record->file, record->uniqueNumber);
  // Freed last, because the steps above still read its fields.
  FreeMemory(record);
}

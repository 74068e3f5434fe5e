// Work files of the document side: temporary files with the prefix "VLQ" on the temporary drive, and
// the work records whose entries live in a memory block until they are written out to one.
#pragma once

#include "wintypes.h"

// A work record: its entries in a global memory block, or once written out in a temporary file
// (its DOS handle and the unique number of its name, -1 when none).
struct WorkFileRecord {
  HGLOBAL entries;
  HFILE file;
  int uniqueNumber;
};

// Closes the handle (unless -1) and deletes the temporary file "VLQ" of that number (unless -1); a
// failed deletion is ignored. 0.
int DeleteTempFile(HFILE file, int uniqueNumber);
// Frees the record's block, its temporary file and the record itself (made with AllocZeroMemory).
void FreeWorkFileRecord(WorkFileRecord* record);

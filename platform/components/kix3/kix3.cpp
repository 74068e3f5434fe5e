// The dBASE III+ index module: the .NDX files attached to each open table.
#include "platform/components/kix3/kix3.h"

#include "platform/components/kix3/indexmodule.h"
#include "platform/components/kix3/ndxfile.h"

void* Kix3ProcByOrdinal(WORD ordinal) {
  return IndexModuleEntries<NdxFile>::ByOrdinal(ordinal);
}

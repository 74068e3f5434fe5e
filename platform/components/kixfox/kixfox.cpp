// The FoxPro index module: the .IDX and .CDX files attached to each open table.
#include "platform/components/kixfox/kixfox.h"

#include "platform/components/kix3/indexmodule.h"
#include "platform/components/kixfox/foxindex.h"

void* KixFoxProcByOrdinal(WORD ordinal) {
  return IndexModuleEntries<FoxFile>::ByOrdinal(ordinal);
}

// The dBASE IV index module: the .MDX files attached to each open table.
#include "platform/components/kix4/kix4.h"

#include "platform/components/kix3/indexmodule.h"
#include "platform/components/kix4/mdxfile.h"

void* Kix4ProcByOrdinal(WORD ordinal) {
  return IndexModuleEntries<MdxFile>::ByOrdinal(ordinal);
}

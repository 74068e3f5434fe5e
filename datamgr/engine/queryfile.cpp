#include "datamgr/engine/queryfile.h"

// Query files need server connections and the download of a server table; until they exist a query
// file cannot be opened.
SHORT OpenQueryFile(LPCSTR /*path*/, OpenTableHead** record, BYTE* /*options*/) {
  *record = nullptr;
  return kEngineMissingEntry;
}

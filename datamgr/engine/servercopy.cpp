#include "datamgr/engine/servercopy.h"

// The download needs the built-in engine's table creation; until it exists no copy can be made.
SHORT DownloadServerTable(int /*typeIndex*/, DWORD /*connection*/, OpenTableHead** record, LPCSTR /*select*/,
                          BYTE* /*options*/) {
  *record = nullptr;
  return kEngineMissingEntry;
}

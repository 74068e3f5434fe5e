// The version block a driver module answers through "DriverVersion" (datamgr/driverapi.h), for the
// modules to share: the fixed file-information signature, structure version 1.0, the file version.
#pragma once

#include <cstring>

#include "datamgr/driverapi.h"

inline SHORT FillDriverVersionBlock(BYTE* info, WORD size, DWORD versionMS, DWORD versionLS) {
  if (size < kFixedFileInfoSize) return -1;
  std::memset(info, 0, size);
  WriteLE32(info, kFixedFileInfoSignature);
  WriteLE32(info + 4, 0x00010000);
  WriteLE32(info + 8, versionMS);
  WriteLE32(info + 12, versionLS);
  return 0;
}

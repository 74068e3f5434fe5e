// Writing a whole index file so that a failed write (a full disk) leaves the old file as it was: the
// new bytes go to a sibling file first, which then takes the old file's place in one step. And the
// stamp that tells whether another program has written the file since.
#pragma once

#include <string>
#include <vector>

#include "indexstatus.h"
#include "wintypes.h"

// 0, or kEngineWriteFailed when the file could not be written (the old file is kept).
SHORT ReplaceIndexFile(const std::string& path, const std::vector<BYTE>& bytes);

// The file's size and time of last change (both 0 when it cannot be seen).
struct IndexFileStamp {
  unsigned long long size = 0;
  long long time = 0;
  bool operator==(const IndexFileStamp&) const = default;
};
IndexFileStamp StampIndexFile(const std::string& path);
// The same for a name of the system's (as ResolveDosPath gives it): one look at the file.
IndexFileStamp StampSystemFile(const std::string& systemPath);

// Whole-file writes of the index modules through a sibling file and a rename.
#include "platform/components/kix3/indexfilewrite.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "kernel/file.h"

// Writes and stamps index files under the system's name for a DOS path; the rename happens only
// once write, flush and close have all succeeded, and any failure removes the sibling.
SHORT ReplaceIndexFile(const std::string& path, const std::vector<BYTE>& bytes) {
  std::string target;
  if (ResolveDosPath(path.c_str(), &target) != 0) return kEngineWriteFailed;
  std::string sibling = target + ".new";
  FILE* f = std::fopen(sibling.c_str(), "wb");
  if (f == nullptr) return kEngineWriteFailed;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  // The call stands before && so that the file is closed even after a failed write; buffered bytes
  // may also fail only here or at the flush.
  ok = std::fclose(f) == 0 && ok;
  std::error_code error;
  if (ok) std::filesystem::rename(sibling, target, error);
  if (!ok || error) {
    std::filesystem::remove(sibling, error);
    return kEngineWriteFailed;
  }
  return 0;
}

IndexFileStamp StampIndexFile(const std::string& path) {
  std::string target;
  if (ResolveDosPath(path.c_str(), &target) != 0) return IndexFileStamp{};
  return StampSystemFile(target);
}

IndexFileStamp StampSystemFile(const std::string& systemPath) {
  IndexFileStamp stamp;
  struct stat seen = {};
  if (stat(systemPath.c_str(), &seen) != 0) return stamp;
  stamp.size = static_cast<unsigned long long>(seen.st_size);
  // Seconds and nanoseconds join in one number, 5 s and 20 ns giving 5000000020, so writes within
  // the same second can differ.
  stamp.time = static_cast<long long>(seen.st_mtim.tv_sec) * 1000000000LL + seen.st_mtim.tv_nsec;
  return stamp;
}

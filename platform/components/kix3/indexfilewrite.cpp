// Whole-file writes of the index modules through a sibling file and a rename.
#include "platform/components/kix3/indexfilewrite.h"

#include <cstdio>
#include <filesystem>

#include "kernel/file.h"

SHORT ReplaceIndexFile(const std::string& path, const std::vector<BYTE>& bytes) {
  std::string target;
  if (ResolveDosPath(path.c_str(), &target) != 0) return kEngineWriteFailed;
  std::string sibling = target + ".new";
  FILE* f = std::fopen(sibling.c_str(), "wb");
  if (f == nullptr) return kEngineWriteFailed;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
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
  IndexFileStamp stamp;
  std::string target;
  if (ResolveDosPath(path.c_str(), &target) != 0) return stamp;
  std::error_code error;
  auto size = std::filesystem::file_size(target, error);
  if (error) return stamp;
  auto time = std::filesystem::last_write_time(target, error);
  if (error) return stamp;
  stamp.size = size;
  stamp.time = static_cast<long long>(time.time_since_epoch().count());
  return stamp;
}

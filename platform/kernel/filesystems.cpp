// The file systems files lie on: which of them other machines reach.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

#include "file_private.h"

namespace velq_file {

bool FileSystemTypeOf(const std::string& systemPath, unsigned long* type) {
  std::string probe = systemPath.empty() ? "." : systemPath;
  struct statfs fs;
  while (statfs(probe.c_str(), &fs) != 0) {
    size_t slash = probe.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return false;
    probe.resize(slash);
  }
  *type = static_cast<unsigned long>(fs.f_type);
  return true;
}

bool IsNetworkFileSystemType(unsigned long type) {
  switch (type) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x564C:      // NCP
    case 0x5346414F:  // AFS
      return true;
    default:
      return false;
  }
}

}  // namespace velq_file

BOOL IsRemoteFileSystem(const std::string& systemPath) {
  unsigned long type = 0;
  return velq_file::FileSystemTypeOf(systemPath, &type) && velq_file::IsNetworkFileSystemType(type);
}

BOOL IsRemoteFileSystem(const std::string& systemPath, const struct stat& status) {
  // Network file systems are given anonymous devices (major number 0), never a block device's.
  if (major(status.st_dev) != 0) return FALSE;
  return IsRemoteFileSystem(systemPath);
}

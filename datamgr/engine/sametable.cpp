/*
 * Decides whether two DOS paths, or two open tables, are one file by resolving each path and
 * comparing the device and inode numbers that stat reports, so links and different spellings still
 * match.
 */
#include "datamgr/engine/sametable.h"

#include <sys/stat.h>

#include <string>

#include "kernel/file.h"

namespace {

UINT Identity(LPCSTR name, struct stat* st) {
  std::string path;
  if (const UINT error = ResolveDosPath(name, &path)) return error;
  return stat(path.c_str(), st) == 0 ? 0u : static_cast<UINT>(kDosFileNotFound);
}

}  // namespace

SHORT SameDosFile(LPCSTR a, LPCSTR b, WORD* same) {
  *same = 0;
  struct stat first {};
  struct stat second {};
  if (const UINT error = Identity(a, &first)) return static_cast<SHORT>(error);
  if (const UINT error = Identity(b, &second)) return static_cast<SHORT>(error);
  *same = first.st_dev == second.st_dev && first.st_ino == second.st_ino ? 1 : 0;
  return 0;
}

SHORT BuiltinIsSameTable(OpenTableHead* a, OpenTableHead* b) {
  if (a == b) return 1;
  if (a == nullptr || b == nullptr) return 0;
  WORD same = 0;
  // An error from either path is dropped here and counts as "not the same table".
  if (SameDosFile(a->path, b->path, &same) != 0) return 0;
  return same ? 1 : 0;
}

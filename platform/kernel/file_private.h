// What the kernel's file routines share among themselves: the table of open handles and the
// helpers that turn system failures into DOS errors.
#pragma once

#include <sys/stat.h>

#include <string>

#include "kernel/file.h"

namespace velq_file {

// What one open handle may do.
struct HandleAccess {
  bool read = false;
  bool write = false;
  bool lockable = false;  // the descriptor was opened for writing, so its locks can be exclusive
};

// Registers a descriptor opened by the layer.
void AddHandle(int fd, HandleAccess access);
// Looks a handle up: FALSE (and error 6) when it is not one of the layer's.
bool FindHandle(HFILE file, HandleAccess* access);
// Forgets a handle and the locks recorded for it.
void RemoveHandle(int fd);
// The regions a handle has locked: adding fails when one overlaps, removing when no region has
// exactly this offset and length.
bool RecordLock(int fd, DWORD offset, DWORD length);
bool ForgetLock(int fd, DWORD offset, DWORD length);

// Records the failure and returns its code.
UINT Fail(UINT error);
// The DOS error of a failed call on a resolved name: tells a missing file (2) from a missing
// folder on the way (3).
UINT FailForPath(int error, const std::string& systemPath);

// Opens a resolved name for the access asked (read-write underneath when the file allows it);
// flags are extra open flags (O_CREAT, O_TRUNC, O_EXCL). The descriptor, or -1 with the DOS error
// recorded.
int OpenResolved(const std::string& systemPath, int access, int flags, mode_t mode);

// The folder of temporary files as a system name, without a trailing separator.
std::string TempDirectory();

// A system name made absolute and free of "." and ".." components.
std::string AbsoluteName(const std::string& systemPath);

}  // namespace velq_file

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
  bool lockable = false;    // the descriptor was opened for writing, so its locks can be exclusive
  bool regionLocks = true;  // false for a handle opened to be read at offsets only: it locks no region
};

// What a handle holds of its file's sharing besides its own locks, given back when it is closed.
struct ShareClaim {
  bool compat = false;  // counted as a user of the program's compatibility-mode anchor of the file
  pid_t program = 0;
  dev_t device = 0;
  ino_t inode = 0;
};

// The sharing-mode bits of an open's mode (OF_SHARE_COMPAT .. OF_SHARE_DENY_NONE).
constexpr int kShareModeMask = 0x70;

// How an open holds the gate that serialises the sharing checks of one file: through its own
// descriptor (open for writing), through one more descriptor opened for writing for the while (its
// own is read-only though the file may be writable), or not at all (the file cannot be written).
enum class GateRoute { kDescriptor, kOwnDescriptor, kNone };

// Admits an open of a descriptor for the access (OF_READ, OF_WRITE, OF_READWRITE) in the sharing
// mode against every other handle of the file, in this program or another, by the rules of DOS file
// sharing, and takes what the handle then holds. FALSE with the error recorded: 32 when another
// handle refuses the open, 12 for a sharing mode DOS does not know. st is the descriptor's status;
// readable tells whether the descriptor itself can read.
bool ClaimShare(int fd, const struct stat& st, int access, int share, bool readable, GateRoute gateRoute,
                ShareClaim* claim);
// Gives back a claim; the locks of a handle go with its descriptor.
void ReleaseShare(const ShareClaim& claim);

// Registers a descriptor opened by the layer, with the device and inode of the file it opened.
void AddHandle(int fd, HandleAccess access, const ShareClaim& claim, const struct stat& st);
// Looks a handle up: FALSE (and error 6) when it is not one of the layer's.
bool FindHandle(HFILE file, HandleAccess* access);
// The device and inode of the file a handle opened: FALSE (and error 6) as FindHandle.
bool FindHandleFile(HFILE file, std::uint64_t* device, std::uint64_t* inode);
// Forgets a handle and the locks recorded for it, and gives back its sharing claim: FALSE (and
// error 6) when it is not one of the layer's.
bool RemoveHandle(int fd);
// Inside a commit group: marks the handle to be synced at the group's end and answers true; false
// when no group is open (the commit is the caller's to make now).
bool DeferCommit(int fd);
// Syncs a handle a group marked, before it is closed; nothing for one not marked.
void CommitBeforeClose(int fd);
// The regions a handle has locked: adding fails when one overlaps, removing when no region has
// exactly this offset and length.
bool RecordLock(int fd, DWORD offset, DWORD length);
bool ForgetLock(int fd, DWORD offset, DWORD length);

// ResolveDosPath's answer; without lookUp the name as given, not looked for (what a file that
// opens by it is found by, without the look). With missing the name as given is known not to exist
// (a file that did not open by it): it is not looked at again. *folderFound (when given) tells
// whether the look found the folder of the last part (so it exists as a folder), and *entryFound
// whether that folder holds an entry of the last part's name in some case.
UINT DosPathOf(LPCSTR name, bool lookUp, std::string* systemPath, bool missing = false,
               bool* folderFound = nullptr, bool* entryFound = nullptr);

// Records the failure and returns its code.
UINT Fail(UINT error);
// The DOS error of a failed call on a resolved name: tells a missing file (2) from a missing
// folder on the way (3).
UINT FailForPath(int error, const std::string& systemPath);

// Opens a resolved name for the access asked (read-write underneath when the file allows it) in the
// sharing mode (OF_SHARE_*); flags are extra open flags (O_CREAT, O_TRUNC, O_EXCL), and a file is
// cut only once the open is admitted. The descriptor, or -1 with the DOS error recorded; size (if
// asked) gets the file's size as the open left it. Without regionLocks the handle refuses region
// locks, and one for reading alone of an existing regular file is read-only underneath.
int OpenResolved(const std::string& systemPath, int access, int share, int flags, mode_t mode,
                 std::uint64_t* size = nullptr, bool regionLocks = true);
// The same, with the file's status as the open found it in *status (false in *statusTaken when the
// open cut the file, which changed it).
int OpenResolvedWithStatus(const std::string& systemPath, int access, int share, int flags, mode_t mode,
                           struct stat* status, bool* statusTaken);

// The folder of temporary files as a system name, without a trailing separator.
std::string TempDirectory();

// A system name made absolute and free of "." and ".." components.
std::string AbsoluteName(const std::string& systemPath);

// The entry of a folder (a system name) whose name equals the ANSI component without regard to
// case; the first in byte order when several do. Empty when none does; *listed (when asked) tells
// whether the folder exists and could be looked in.
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& component,
                                  bool* listed = nullptr);

// The type (statfs's f_type) of the file system holding a system name, judged by the nearest folder
// on its way that exists; false when none does.
bool FileSystemTypeOf(const std::string& systemPath, unsigned long* type);
// Whether file systems of the type are ones other machines reach.
bool IsNetworkFileSystemType(unsigned long type);

}  // namespace velq_file

// File handles: opening, reading, writing, seeking and closing, with the access of each handle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "file_private.h"
#include "kernel/filefault.h"

namespace velq_file {
namespace {

struct Region {
  DWORD offset;
  DWORD length;
};

struct OpenHandle {
  HandleAccess access;
  ShareClaim share;
  std::vector<Region> locks;
  // The file the descriptor opened, which stays its file whatever happens to its name.
  dev_t device = 0;
  ino_t inode = 0;
};

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<int, OpenHandle> handles;
  // The entry of the last handle closed, kept for the next one opened: no allocation an open.
  std::unordered_map<int, OpenHandle>::node_type spare;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

bool Overlaps(const Region& r, DWORD offset, DWORD length) {
  std::uint64_t aEnd = std::uint64_t{r.offset} + r.length;
  std::uint64_t bEnd = std::uint64_t{offset} + length;
  return r.offset < bEnd && offset < aEnd;
}

}  // namespace

void AddHandle(int fd, HandleAccess access, const ShareClaim& claim, const struct stat& st) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (t.spare.empty()) {
    t.handles[fd] = OpenHandle{access, claim, {}, st.st_dev, st.st_ino};
    return;
  }
  t.spare.key() = fd;
  OpenHandle& entry = t.spare.mapped();
  entry.access = access;
  entry.share = claim;
  entry.locks.clear();
  entry.device = st.st_dev;
  entry.inode = st.st_ino;
  auto placed = t.handles.insert(std::move(t.spare));
  if (!placed.inserted) {
    placed.position->second = OpenHandle{access, claim, {}, st.st_dev, st.st_ino};
    t.spare = std::move(placed.node);
  }
}

namespace {

// Hands the handle's entry to take under the table's lock: false (and error 6) when the handle is not
// one of the layer's.
template <class Take>
bool WithHandle(HFILE file, Take take) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.handles.find(file);
  if (it == t.handles.end()) {
    Fail(kDosInvalidHandle);
    return false;
  }
  take(it->second);
  return true;
}

}  // namespace

bool FindHandleFile(HFILE file, std::uint64_t* device, std::uint64_t* inode) {
  return WithHandle(file, [&](const OpenHandle& handle) {
    *device = handle.device;
    *inode = handle.inode;
  });
}

bool FindHandle(HFILE file, HandleAccess* access) {
  return WithHandle(file, [&](const OpenHandle& handle) { *access = handle.access; });
}

bool RemoveHandle(int fd) {
  ShareClaim claim;
  {
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.handles.find(fd);
    if (it == t.handles.end()) {
      Fail(kDosInvalidHandle);
      return false;
    }
    claim = it->second.share;
    if (t.spare.empty()) {
      t.spare = t.handles.extract(it);
    } else {
      t.handles.erase(it);
    }
  }
  ReleaseShare(claim);
  return true;
}

bool RecordLock(int fd, DWORD offset, DWORD length) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.handles.find(fd);
  if (it == t.handles.end()) return false;
  for (const Region& r : it->second.locks) {
    if (Overlaps(r, offset, length)) return false;
  }
  it->second.locks.push_back(Region{offset, length});
  return true;
}

bool ForgetLock(int fd, DWORD offset, DWORD length) {
  HandleTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.handles.find(fd);
  if (it == t.handles.end()) return false;
  auto& locks = it->second.locks;
  for (auto r = locks.begin(); r != locks.end(); ++r) {
    if (r->offset == offset && r->length == length) {
      locks.erase(r);
      return true;
    }
  }
  return false;
}

namespace {

// A read-only descriptor of an existing regular file, or -1 (the caller opens as any handle opens).
// It serves a handle that reads and locks no region: a writable one costs the system more to open
// and to close, and tells those watching the file that it may have been written. Opened without
// waiting, so that a FIFO does not wait for a writer here (and O_NONBLOCK does nothing to a regular
// file's reads); a file held under a lease, or anything but a regular file, goes the usual way.
int OpenForReadingOnly(const std::string& systemPath, struct stat* st) {
  const int fd = open(systemPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// OpenResolved, with the status the open found when it did not cut the file. Without folderCheck a
// file that is not there fails with error 2 whether or not its folder is: the caller, about to look
// in the folder, tells the two apart itself.
int OpenWithStatus(const std::string& systemPath, int access, int share, int flags, mode_t mode,
                   std::uint64_t* size, bool regionLocks, struct stat* status, bool* statusTaken,
                   bool folderCheck = true) {
  *statusTaken = false;
  HandleAccess granted;
  granted.read = access != OF_WRITE;
  granted.write = access != OF_READ;
  granted.regionLocks = regionLocks;
  // A file is cut only once the open is admitted: another handle may be refusing it.
  bool cut = (flags & O_TRUNC) != 0;
  flags &= ~O_TRUNC;
  struct stat st;
  int fd = !regionLocks && access == OF_READ && flags == 0 ? OpenForReadingOnly(systemPath, &st) : -1;
  bool readable = fd >= 0;
  GateRoute gate = GateRoute::kOwnDescriptor;
  if (fd < 0) {
    // Read-write first, so that the handle's region locks can be exclusive.
    fd = open(systemPath.c_str(), O_RDWR | O_CLOEXEC | flags, mode);
    readable = fd >= 0;
    granted.lockable = fd >= 0;
    gate = GateRoute::kDescriptor;
    if (fd < 0 && !granted.write && errno != ENOENT && errno != ENOTDIR) {
      fd = open(systemPath.c_str(), O_RDONLY | O_CLOEXEC | (flags & ~(O_CREAT | O_EXCL)));
      readable = fd >= 0;
      gate = GateRoute::kNone;
    } else if (fd < 0 && !granted.read && errno != ENOENT && errno != ENOTDIR) {
      fd = open(systemPath.c_str(), O_WRONLY | O_CLOEXEC | flags, mode);
      granted.lockable = fd >= 0;
    }
    if (fd < 0) {
      if (folderCheck) {
        FailForPath(errno, systemPath);
      } else {
        Fail(DosErrorFromErrno(errno));
      }
      return -1;
    }
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      close(fd);
      Fail(kDosAccessDenied);
      return -1;
    }
  }
  ShareClaim claim;
  if (!ClaimShare(fd, st, access, share, readable, gate, &claim)) {
    close(fd);
    return -1;
  }
  // An empty file is left alone: cutting it changes nothing, and on ext4 a cut to nothing marks the
  // file as one being replaced, whose blocks its close then starts writing out at once.
  if (cut && st.st_size == 0 && fstat(fd, &st) == 0 && st.st_size == 0) cut = false;
  if (cut && ftruncate(fd, 0) != 0) {
    int error = errno;
    ReleaseShare(claim);
    close(fd);
    Fail(DosErrorFromErrno(error));
    return -1;
  }
  AddHandle(fd, granted, claim, st);
  if (size != nullptr) *size = cut ? 0 : static_cast<std::uint64_t>(st.st_size);
  if (!cut) {
    *status = st;
    *statusTaken = true;
  }
  return fd;
}

}  // namespace

int OpenResolved(const std::string& systemPath, int access, int share, int flags, mode_t mode,
                 std::uint64_t* size, bool regionLocks) {
  struct stat st;
  bool taken = false;
  return OpenWithStatus(systemPath, access, share, flags, mode, size, regionLocks, &st, &taken);
}

int OpenResolvedWithStatus(const std::string& systemPath, int access, int share, int flags, mode_t mode,
                           struct stat* status, bool* statusTaken) {
  return OpenWithStatus(systemPath, access, share, flags, mode, nullptr, true, status, statusTaken);
}

}  // namespace velq_file

using namespace velq_file;

namespace {

constexpr off_t kAtPosition = -1;

// Reads or writes the whole count unless the file ends or the system fails; -1 on failure. From
// the handle's position, moving it, or from the offset given, leaving it.
long long TransferAll(HFILE file, void* buffer, std::uint64_t count, bool writing, off_t at = kAtPosition) {
  HandleAccess access;
  if (!FindHandle(file, &access)) return -1;
  if (writing ? !access.write : !access.read) {
    Fail(kDosAccessDenied);
    return -1;
  }
  auto* bytes = static_cast<char*>(buffer);
  std::uint64_t done = 0;
  while (done < count) {
    const off_t where = at + static_cast<off_t>(done);
    ssize_t n = at == kAtPosition ? (writing ? write(file, bytes + done, count - done)
                                             : read(file, bytes + done, count - done))
                : writing         ? pwrite(file, bytes + done, count - done, where)
                                  : pread(file, bytes + done, count - done, where);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(DosErrorFromErrno(errno));
      return -1;
    }
    if (n == 0) {
      if (writing) {
        Fail(kDosDiskFull);
        return -1;
      }
      break;
    }
    done += static_cast<std::uint64_t>(n);
  }
  return static_cast<long long>(done);
}

// A write of zero bytes sets the file's end at the current position.
long long CutAtPosition(HFILE file) {
  HandleAccess access;
  if (!FindHandle(file, &access)) return -1;
  if (!access.write) {
    Fail(kDosAccessDenied);
    return -1;
  }
  off_t position = lseek(file, 0, SEEK_CUR);
  if (position < 0 || ftruncate(file, position) != 0) {
    Fail(DosErrorFromErrno(errno));
    return -1;
  }
  return 0;
}

struct FaultHook {
  std::atomic<long> failAt{0};
  std::atomic<long> counted{0};
  std::atomic<bool> sticky{false};
  std::atomic<long> reads{0};
};

FaultHook& Faults() {
  static FaultHook hook;
  return hook;
}

// The test hook's verdict on one more write or commit.
bool FaultHere() {
  FaultHook& f = Faults();
  long n = ++f.counted;
  long at = f.failAt.load();
  if (at == 0) return false;
  return n == at || (f.sticky.load() && n > at);
}

long long Write(HFILE file, LPCVOID buffer, std::uint64_t count) {
  if (FaultHere()) {
    Fail(kDosDiskFull);
    return -1;
  }
  if (count == 0) return CutAtPosition(file);
  return TransferAll(file, const_cast<void*>(buffer), count, true);
}

}  // namespace

namespace {

// Opens the named file in the access and sharing mode given; creating (flags O_CREAT) gives
// read-write access unless writing alone was asked for. size and regionLocks as OpenResolved takes
// them.
HFILE OpenNamed(LPCSTR name, int mode, int flags, std::uint64_t* size = nullptr, bool regionLocks = true) {
  int access = mode & 0x0F;
  if (access > OF_READWRITE) {
    Fail(kDosInvalidAccess);
    return HFILE_ERROR;
  }
  // An existing file that opens by its name as given is the one the name resolves to, so the look
  // along its path is spared; a name that does not open so is resolved and tried again. A file
  // to be created is resolved first: it may exist under another case.
  const bool creating = (flags & O_CREAT) != 0;
  std::string path;
  if (UINT error = DosPathOf(name, creating, &path)) {
    Fail(error);
    return HFILE_ERROR;
  }
  if (creating) access = access == OF_WRITE ? OF_WRITE : OF_READWRITE;
  const int share = mode & kShareModeMask;
  struct stat st;
  bool taken = false;
  // A name that does not open as given is looked for in its folder, which tells a missing file from
  // a missing folder too: the first try does not look at the folder for that.
  int fd = OpenWithStatus(path, access, share, flags, creating ? 0666 : 0, size, regionLocks, &st, &taken,
                          creating);
  const UINT error = fd < 0 ? GetLastDosError() : kDosOk;
  if (!creating && (error == kDosFileNotFound || error == kDosPathNotFound)) {
    std::string resolved;
    bool folderFound = false;
    if (DosPathOf(name, true, &resolved, true, &folderFound) == kDosOk && resolved != path) {
      fd = OpenResolved(resolved, access, share, flags, 0, size, regionLocks);
    } else if (error == kDosFileNotFound && !folderFound) {
      FailForPath(ENOENT, path);
    } else {
      Fail(error);
    }
  }
  return fd < 0 ? HFILE_ERROR : fd;
}

}  // namespace

HFILE _lopen(LPCSTR name, int mode) {
  return OpenNamed(name, mode, 0);
}

HFILE DosOpenExisting(LPCSTR name, int mode, std::uint64_t* size) {
  return OpenNamed(name, mode, 0, size, false);
}

HFILE DosOpenOftenMissing(LPCSTR name, int mode) {
  if ((mode & 0x0F) > OF_READWRITE) {
    Fail(kDosInvalidAccess);
    return HFILE_ERROR;
  }
  std::string path;
  bool folderFound = false;
  bool entryFound = false;
  // Looked for as a name known not to open as given: the look goes to its folder at once.
  if (DosPathOf(name, true, &path, true, &folderFound, &entryFound) != kDosOk || !folderFound)
    return _lopen(name, mode);
  if (!entryFound) {
    Fail(kDosFileNotFound);
    return HFILE_ERROR;
  }
  // There after all: opened the usual way, the name as given before any other case of it.
  return _lopen(name, mode);
}

HFILE DosCreateFile(LPCSTR name, int mode) {
  return OpenNamed(name, mode, O_CREAT | O_TRUNC);
}

HFILE _lcreat(LPCSTR name, int attribute) {
  std::string path;
  if (UINT error = ResolveDosPath(name, &path)) {
    Fail(error);
    return HFILE_ERROR;
  }
  mode_t mode = (attribute & ATTR_READONLY) ? 0444 : 0666;
  // A created file is open in compatibility mode, as DOS creates it.
  int fd = OpenResolved(path, OF_READWRITE, OF_SHARE_COMPAT, O_CREAT | O_TRUNC, mode);
  return fd < 0 ? HFILE_ERROR : fd;
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
  ++Faults().reads;
  long long n = TransferAll(file, buffer, count, false);
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

UINT _lwrite(HFILE file, LPCVOID buffer, UINT count) {
  long long n = Write(file, buffer, count);
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

LONG _hread(HFILE file, LPVOID buffer, LONG count) {
  ++Faults().reads;
  if (count < 0) {
    Fail(kDosInvalidParameter);
    return HFILE_ERROR;
  }
  return static_cast<LONG>(TransferAll(file, buffer, static_cast<std::uint64_t>(count), false));
}

LONG _hwrite(HFILE file, LPCVOID buffer, LONG count) {
  if (count < 0) {
    Fail(kDosInvalidParameter);
    return HFILE_ERROR;
  }
  return static_cast<LONG>(Write(file, buffer, static_cast<std::uint64_t>(count)));
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  HandleAccess access;
  if (!FindHandle(file, &access)) return HFILE_ERROR;
  int whence = origin == FILE_BEGIN     ? SEEK_SET
               : origin == FILE_CURRENT ? SEEK_CUR
               : origin == FILE_END     ? SEEK_END
                                        : -1;
  if (whence < 0) {
    Fail(kDosInvalidFunction);
    return HFILE_ERROR;
  }
  off_t base = whence == SEEK_SET ? 0 : lseek(file, 0, whence);
  if (base < 0) {
    Fail(DosErrorFromErrno(errno));
    return HFILE_ERROR;
  }
  long long target = static_cast<long long>(base) + offset;
  if (target < 0 || target > LONG_MAX) {
    Fail(kDosSeekError);
    return HFILE_ERROR;
  }
  // Asking where the file stands (or for its end) has already put it there.
  if (whence != SEEK_SET && offset == 0) return static_cast<LONG>(target);
  if (lseek(file, static_cast<off_t>(target), SEEK_SET) < 0) {
    Fail(DosErrorFromErrno(errno));
    return HFILE_ERROR;
  }
  return static_cast<LONG>(target);
}

LONG DosReadAt(HFILE file, DWORD offset, LPVOID buffer, LONG count) {
  if (count < 0) {
    Fail(kDosInvalidParameter);
    return HFILE_ERROR;
  }
  return static_cast<LONG>(TransferAll(file, buffer, static_cast<std::uint64_t>(count), false, offset));
}

LONG DosWriteAt(HFILE file, DWORD offset, LPCVOID buffer, LONG count) {
  if (count < 0) {
    Fail(kDosInvalidParameter);
    return HFILE_ERROR;
  }
  if (FaultHere()) {
    Fail(kDosDiskFull);
    return HFILE_ERROR;
  }
  return static_cast<LONG>(
      TransferAll(file, const_cast<void*>(buffer), static_cast<std::uint64_t>(count), true, offset));
}

UINT DosGetFileSize(HFILE file, std::uint64_t* size) {
  HandleAccess access;
  if (!FindHandle(file, &access)) return kDosInvalidHandle;
  struct stat st;
  if (fstat(file, &st) != 0) return Fail(DosErrorFromErrno(errno));
  *size = static_cast<std::uint64_t>(st.st_size);
  return kDosOk;
}

HFILE _lclose(HFILE file) {
  if (!RemoveHandle(file)) return HFILE_ERROR;
  CommitBeforeClose(file);
  if (close(file) != 0 && errno != EINTR) {
    Fail(DosErrorFromErrno(errno));
    return HFILE_ERROR;
  }
  return 0;
}

UINT DosCommit(HFILE file) {
  HandleAccess access;
  if (!FindHandle(file, &access)) return kDosInvalidHandle;
  if (FaultHere()) return Fail(kDosDiskFull);
  if (DeferCommit(file)) return kDosOk;
  if (fsync(file) != 0) return Fail(DosErrorFromErrno(errno));
  return kDosOk;
}

void SetFileFault(long n, bool sticky) {
  FaultHook& f = Faults();
  f.failAt = 0;
  f.counted = 0;
  f.sticky = sticky;
  f.failAt = n;
}

long FileFaultCount() {
  return Faults().counted.load();
}

void ResetFileReadCount() {
  Faults().reads = 0;
}

long FileReadCount() {
  return Faults().reads.load();
}

UINT DosGetFileIdentity(HFILE file, std::uint64_t* device, std::uint64_t* inode) {
  return FindHandleFile(file, device, inode) ? kDosOk : kDosInvalidHandle;
}

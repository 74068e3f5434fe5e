// Change marks of index files, locked with open-file-description locks so that two handles of one
// program exclude each other as two programs do.
#include "platform/components/kix3/changemark.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "indexstatus.h"

namespace {

constexpr int kBeginAttempts = 8;

std::string MarkerOf(const std::string& index) {
  return index + ".chg";
}

enum LockResult { kLocked, kLockedElsewhere, kNoLocks };

// A file system without such locks (kNoLocks) still gets the marks; a mark found there counts as left
// over, so that the file is made again rather than trusted.
LockResult LockMarker(int fd, short type, BOOL wait) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  int result = 0;
  do {
    result = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return kLocked;
  return errno == EAGAIN || errno == EACCES || errno == EDEADLK ? kLockedElsewhere : kNoLocks;
}

// Whether the name still leads to the file open under fd (a finished rebuild removes it).
BOOL StillNamed(int fd, const std::string& marker) {
  struct stat open = {};
  struct stat named = {};
  return fstat(fd, &open) == 0 && stat(marker.c_str(), &named) == 0 && open.st_ino == named.st_ino &&
         open.st_dev == named.st_dev;
}

}  // namespace

IndexChangeMark::IndexChangeMark(IndexChangeMark&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), marker_(std::move(other.marker_)) {}

IndexChangeMark& IndexChangeMark::operator=(IndexChangeMark&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    marker_ = std::move(other.marker_);
  }
  return *this;
}

IndexChangeMark::~IndexChangeMark() {
  Release();
}

void IndexChangeMark::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

SHORT IndexChangeMark::Begin(const std::string& index) {
  if (fd_ >= 0) return 0;
  marker_ = MarkerOf(index);
  for (int attempt = 0; attempt < kBeginAttempts; ++attempt) {
    int fd = open(marker_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return kEngineWriteFailed;
    // A rebuild under way elsewhere holds the mark exclusively: the change waits for it.
    if (LockMarker(fd, F_RDLCK, TRUE) != kLockedElsewhere && StillNamed(fd, marker_)) {
      fd_ = fd;
      return 0;
    }
    close(fd);
  }
  return kEngineWriteFailed;
}

void IndexChangeMark::End() {
  if (fd_ < 0) return;
  if (LockMarker(fd_, F_WRLCK, FALSE) != kLockedElsewhere) unlink(marker_.c_str());
  Release();
}

IndexMarkState IndexChangeMark::TakeOver(const std::string& index) {
  Release();
  marker_ = MarkerOf(index);
  int fd = open(marker_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return kMarkNone;
  if (LockMarker(fd, F_WRLCK, FALSE) == kLockedElsewhere) {
    close(fd);
    return kMarkHeld;
  }
  if (!StillNamed(fd, marker_)) {
    close(fd);
    return kMarkNone;
  }
  fd_ = fd;
  return kMarkLeftOver;
}

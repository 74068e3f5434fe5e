// DOS sharing modes, between the handles of one program and between programs.
//
// Each handle states what it does and what it denies as shared open-file-description locks on single
// bytes of a range far past any DOS region lock (those take 32-bit offsets), and an open tests the
// bytes that would refuse it. Such locks belong to the handle's own open file description, so two
// handles of one program see each other as two programs do, and the system drops them when the
// handle is closed or its program ends.
//
// Compatibility mode is the exception DOS makes: any number of compatibility-mode handles of one
// program live together, but not with a handle in another mode, nor with a handle of another
// program. One descriptor per file and program (the anchor) holds the program's compatibility mark,
// so a test made through the anchor sees only the marks of other programs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "file_private.h"

namespace velq_file {
namespace {

// The bytes of the reserved range, near the top of the file offsets. Their order makes the bytes
// an open takes, and those it tests, one run each for the modes tables and their companions open
// in (reading and writing denying writes or nothing, reading denying nothing): one call takes the
// marks and one tests. Reading denying writes (a document file's open, once a document) takes two
// of each.
constexpr off_t kShareBase = std::numeric_limits<off_t>::max() - 15;
enum ShareByte : off_t {
  kReading = 0,
  kSharingMode = 1,  // held by every handle not in compatibility mode
  kWriting = 2,
  kDenyingWrite = 3,
  kCompatMode = 4,  // held by the anchors of programs with compatibility-mode handles
  kDenyingRead = 5,
  kGate = 6,  // held exclusively while an open takes and tests its bytes
};

enum SetResult { kSet, kTaken, kUnsupported };

// Takes (or with F_UNLCK gives back) count bytes from the first.
SetResult SetBytes(int fd, off_t first, off_t count, short type, bool wait = false) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kShareBase + first;
  lock.l_len = count;
  while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EACCES ? kTaken : kUnsupported;
  }
  return kSet;
}

SetResult SetByte(int fd, ShareByte byte, short type, bool wait = false) {
  return SetBytes(fd, byte, 1, type, wait);
}

// Whether another open file description holds any of count bytes from the first.
bool HeldElsewhere(int fd, off_t first, off_t count) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kShareBase + first;
  lock.l_len = count;
  return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

bool HeldElsewhere(int fd, ShareByte byte) {
  return HeldElsewhere(fd, byte, 1);
}

// A set of share bytes, one bit each, visited as runs of neighbouring bytes: one system call a
// run instead of one a byte.
using ByteSet = unsigned;

constexpr ByteSet Bit(ShareByte byte) {
  return 1u << byte;
}

// Calls visit(first, count) for each run of the set until visit answers false; false then.
template <class Visit>
bool EachRun(ByteSet set, Visit visit) {
  for (unsigned byte = 0; set >> byte != 0;) {
    if ((set >> byte & 1u) == 0) {
      ++byte;
      continue;
    }
    unsigned count = 1;
    while ((set >> (byte + count) & 1u) != 0) ++count;
    if (!visit(static_cast<off_t>(byte), static_cast<off_t>(count))) return false;
    byte += count;
  }
  return true;
}

// Serialises the takes and tests of opens of one file. Every open takes its marks before it tests,
// so two opens that would refuse each other never both pass, gate or not; the gate settles a race in
// which each saw the other and both would be refused: of opens that wait for it in turn, the first
// finds the others' marks gone. Only a descriptor open for writing can hold it: a handle read through
// a read-only descriptor of a file it could write holds it through a writable descriptor of its own
// for the while. Where the file cannot be opened for writing, at worst two racing opens are both
// refused.
class Gate {
 public:
  Gate(int fd, GateRoute route) {
    int holder = route == GateRoute::kDescriptor ? fd : -1;
    if (route == GateRoute::kOwnDescriptor) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      own_ = open(self.c_str(), O_RDWR | O_CLOEXEC);
      holder = own_;
    }
    if (holder >= 0 && SetByte(holder, kGate, F_WRLCK, true) == kSet) fd_ = holder;
  }
  ~Gate() {
    if (fd_ >= 0) SetByte(fd_, kGate, F_UNLCK);
    // Closing its own descriptor gives its lock back with it.
    if (own_ >= 0) close(own_);
  }
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  int own_ = -1;
};

struct Anchor {
  int fd = -1;
  int users = 0;
};

struct AnchorTable {
  std::mutex mutex;
  // By program as well: a child made by fork is a program of its own, with anchors of its own.
  std::map<std::tuple<pid_t, dev_t, ino_t>, Anchor> anchors;
};

AnchorTable& Anchors() {
  static AnchorTable table;
  return table;
}

// The program's anchor of the file, one more user counted: its descriptor, or -1 when none can be
// opened or locked.
int TakeAnchor(int fd, const struct stat& st, pid_t program) {
  AnchorTable& t = Anchors();
  std::lock_guard<std::mutex> lock(t.mutex);
  Anchor& a = t.anchors[{program, st.st_dev, st.st_ino}];
  if (a.fd < 0) {
    // A new description of the same file, whatever has happened to its name since.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    int anchor = open(self.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat seen;
    if (anchor >= 0 && (fstat(anchor, &seen) != 0 || seen.st_dev != st.st_dev || seen.st_ino != st.st_ino ||
                        SetByte(anchor, kCompatMode, F_RDLCK) != kSet)) {
      close(anchor);
      anchor = -1;
    }
    if (anchor < 0) {
      t.anchors.erase({program, st.st_dev, st.st_ino});
      return -1;
    }
    a.fd = anchor;
  }
  ++a.users;
  return a.fd;
}

void DropAnchor(pid_t program, dev_t device, ino_t inode) {
  AnchorTable& t = Anchors();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.anchors.find({program, device, inode});
  if (it == t.anchors.end() || --it->second.users > 0) return;
  close(it->second.fd);
  t.anchors.erase(it);
}

// What an open not in compatibility mode holds and what it must find free.
struct ShareBytes {
  ByteSet marks;
  ByteSet refusing;
};

ShareBytes BytesOf(int mode, bool reads, bool writes) {
  const bool deniesRead = mode == OF_SHARE_EXCLUSIVE || mode == OF_SHARE_DENY_READ;
  const bool deniesWrite = mode == OF_SHARE_EXCLUSIVE || mode == OF_SHARE_DENY_WRITE;
  return ShareBytes{(reads ? Bit(kReading) : 0) | (writes ? Bit(kWriting) : 0) |
                        (deniesRead ? Bit(kDenyingRead) : 0) | (deniesWrite ? Bit(kDenyingWrite) : 0) |
                        Bit(kSharingMode),
                    Bit(kCompatMode) | (reads ? Bit(kDenyingRead) : 0) | (writes ? Bit(kDenyingWrite) : 0) |
                        (deniesRead ? Bit(kReading) : 0) | (deniesWrite ? Bit(kWriting) : 0)};
}

enum TryResult { kAdmitted, kRefused, kUnchecked };

// Takes the marks, then tests the refusing bytes: the marks are kept only when admitted. Taken
// before testing, so that of two opens racing at least one sees the other.
TryResult TryShare(int fd, const ShareBytes& bytes) {
  const bool supported = EachRun(bytes.marks, [fd](off_t first, off_t count) {
    return SetBytes(fd, first, count, F_RDLCK) != kUnsupported;
  });
  if (!supported) return kUnchecked;
  const bool refused =
      !EachRun(bytes.refusing, [fd](off_t first, off_t count) { return !HeldElsewhere(fd, first, count); });
  if (!refused) return kAdmitted;
  EachRun(bytes.marks, [fd](off_t first, off_t count) {
    SetBytes(fd, first, count, F_UNLCK);
    return true;
  });
  return kRefused;
}

}  // namespace

bool ClaimShare(int fd, const struct stat& st, int access, int share, bool readable, GateRoute gateRoute,
                ShareClaim* claim) {
  *claim = ShareClaim{};
  int mode = share & kShareModeMask;
  if (mode > OF_SHARE_DENY_NONE) {
    Fail(kDosInvalidAccess);
    return false;
  }
  // Locks of a handle that may not read its file could only be exclusive: such a handle goes
  // unchecked, as on a system without file sharing.
  if (!readable) return true;
  bool reads = access != OF_WRITE;
  bool writes = access != OF_READ;
  // DOS reads a file with the read-only attribute in compatibility mode as if denying writes.
  if (mode == OF_SHARE_COMPAT && !writes && (st.st_mode & 0222) == 0) mode = OF_SHARE_DENY_WRITE;

  if (mode == OF_SHARE_COMPAT) {
    // Compatibility-mode opens, the rare kind, take and test behind the gate throughout.
    Gate gate(fd, gateRoute);
    pid_t program = getpid();
    int anchor = TakeAnchor(fd, st, program);
    if (anchor < 0) return true;
    if (HeldElsewhere(fd, kSharingMode) || HeldElsewhere(anchor, kCompatMode)) {
      DropAnchor(program, st.st_dev, st.st_ino);
      Fail(kDosSharingViolation);
      return false;
    }
    *claim = ShareClaim{true, program, st.st_dev, st.st_ino};
    return true;
  }

  // Most opens meet no conflict and pass without the gate. A refusal may come from another open
  // racing this one, which may be refused by this one's marks in turn: once behind the gate, with
  // this one's marks given back meanwhile, the first of them to get there passes.
  const ShareBytes bytes = BytesOf(mode, reads, writes);
  TryResult result = TryShare(fd, bytes);
  if (result == kRefused) {
    Gate gate(fd, gateRoute);
    if (gate.held()) result = TryShare(fd, bytes);
  }
  if (result == kRefused) {
    Fail(kDosSharingViolation);
    return false;
  }
  return true;
}

void ReleaseShare(const ShareClaim& claim) {
  if (claim.compat) DropAnchor(claim.program, claim.device, claim.inode);
}

}  // namespace velq_file

// Renaming and deleting, folders, the current directory and the one drive.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "file_private.h"
#include "kernel/codepage.h"

using namespace velq_file;

namespace {

// Resolves a name for an operation; the DOS error is recorded on failure.
UINT Resolve(LPCSTR name, std::string* path) {
  UINT error = ResolveDosPath(name, path);
  return error == kDosOk ? kDosOk : Fail(error);
}

// The folder part resolved, the last component as given: the name a new entry gets.
std::string NameAsGiven(const std::string& resolved, LPCSTR given) {
  std::string text = given;
  size_t cut = text.find_last_of("\\/:");
  std::string last = AnsiToUtf8(cut == std::string::npos ? text : text.substr(cut + 1));
  return std::filesystem::path(resolved).replace_filename(last).string();
}

// DOS refuses to delete or rename a file that a handle of this program or another holds open. The
// file is held here as an exclusive open holds it, for as long as its name changes, so that no open
// slips in between the test and the change. A file that cannot be opened to be tested (not a regular
// file, or one nobody may read) changes unchecked, as on a system without file sharing.
class HeldAlone {
 public:
  HeldAlone(const std::string& path, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return;
    const UINT before = GetLastDosError();
    fd_ = OpenResolved(path, OF_READ, OF_SHARE_EXCLUSIVE, 0, 0);
    refused_ = fd_ < 0 && GetLastDosError() == kDosSharingViolation;
    // An open that failed otherwise is no failure of the change.
    if (fd_ < 0 && !refused_) SetLastDosError(before);
  }
  ~HeldAlone() {
    if (fd_ >= 0) _lclose(fd_);
  }
  HeldAlone(const HeldAlone&) = delete;
  HeldAlone& operator=(const HeldAlone&) = delete;
  // Another handle holds the file: the error is recorded.
  bool refused() const { return refused_; }

 private:
  int fd_ = -1;
  bool refused_ = false;
};

}  // namespace

UINT DosRename(LPCSTR oldName, LPCSTR newName) {
  std::string from;
  std::string to;
  if (UINT error = Resolve(oldName, &from)) return error;
  if (UINT error = Resolve(newName, &to)) return error;
  struct stat source;
  if (lstat(from.c_str(), &source) != 0) return FailForPath(errno, from);
  HeldAlone held(from, source);
  if (held.refused()) return kDosSharingViolation;
  struct stat target;
  if (lstat(to.c_str(), &target) == 0) {
    // Only a change of case may name an existing entry: the file itself.
    if (target.st_dev != source.st_dev || target.st_ino != source.st_ino) return Fail(kDosAccessDenied);
    to = NameAsGiven(to, newName);
    if (rename(from.c_str(), to.c_str()) != 0) return FailForPath(errno, to);
    return kDosOk;
  }
  int done = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  // A file system without the no-replace flag: the target was just seen missing.
  if (done != 0 && errno == EINVAL) done = rename(from.c_str(), to.c_str());
  if (done != 0) return errno == EEXIST ? Fail(kDosAccessDenied) : FailForPath(errno, to);
  return kDosOk;
}

UINT DosDelete(LPCSTR name) {
  std::string path;
  if (UINT error = Resolve(name, &path)) return error;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return FailForPath(errno, path);
  // DOS keeps read-only files and folders from being deleted.
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)) return Fail(kDosAccessDenied);
  HeldAlone held(path, st);
  if (held.refused()) return kDosSharingViolation;
  if (unlink(path.c_str()) != 0) return FailForPath(errno, path);
  return kDosOk;
}

UINT DosMakeDirectory(LPCSTR name) {
  std::string path;
  if (UINT error = Resolve(name, &path)) return error;
  if (mkdir(path.c_str(), 0777) != 0)
    return errno == EEXIST ? Fail(kDosAccessDenied) : FailForPath(errno, path);
  return kDosOk;
}

UINT DosRemoveDirectory(LPCSTR name) {
  std::string path;
  if (UINT error = Resolve(name, &path)) return error;
  if (rmdir(path.c_str()) != 0) return FailForPath(errno, path);
  return kDosOk;
}

UINT DosSetCurrentDirectory(LPCSTR name) {
  std::string path;
  if (UINT error = Resolve(name, &path)) return error;
  if (chdir(path.c_str()) != 0) return Fail(errno == ENOENT ? kDosPathNotFound : DosErrorFromErrno(errno));
  return kDosOk;
}

UINT DosGetCurrentDirectory(LPSTR buffer, UINT size) {
  std::error_code failed;
  std::filesystem::path current = std::filesystem::current_path(failed);
  if (failed) return Fail(DosErrorFromErrno(failed.value()));
  std::string ansi = Utf8ToAnsi(current.string());
  if (buffer == nullptr || ansi.size() + 1 > size) return Fail(kDosInvalidParameter);
  std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
  return kDosOk;
}

int GetCurrentDosDrive() {
  return kDosDrive;
}

UINT SetCurrentDosDrive(int drive) {
  return drive == kDosDrive ? kDosOk : Fail(kDosInvalidDrive);
}

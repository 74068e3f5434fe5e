// DOS region locks as open-file-description locks: they belong to the handle, so two handles (in
// one program or in two) exclude each other, and closing a handle releases its locks.
#include <fcntl.h>

#include <cerrno>

#include "file_private.h"

using namespace velq_file;

namespace {

UINT SetRegionLock(HFILE file, DWORD offset, DWORD length, short type) {
  HandleAccess access;
  if (!FindHandle(file, &access)) return kDosInvalidHandle;
  struct flock region {};
  // Without a descriptor open for writing only a shared lock is possible; it still keeps writers out.
  region.l_type = static_cast<short>(type == F_UNLCK ? F_UNLCK : (access.lockable ? F_WRLCK : F_RDLCK));
  region.l_whence = SEEK_SET;
  region.l_start = static_cast<off_t>(offset);
  region.l_len = static_cast<off_t>(length);
  region.l_pid = 0;
  if (fcntl(file, F_OFD_SETLK, &region) != 0) {
    return Fail(errno == EAGAIN || errno == EACCES ? kDosLockViolation : DosErrorFromErrno(errno));
  }
  return kDosOk;
}

}  // namespace

UINT DosLockFile(HFILE file, DWORD offset, DWORD length) {
  if (length == 0) return kDosOk;
  HandleAccess access;
  if (!FindHandle(file, &access)) return kDosInvalidHandle;
  // Its descriptor may be read-only, so that its locks could only be shared: it takes none.
  if (!access.regionLocks) return Fail(kDosAccessDenied);
  // DOS refuses a second lock of the same handle over bytes it already holds.
  if (!RecordLock(file, offset, length)) return Fail(kDosLockViolation);
  UINT error = SetRegionLock(file, offset, length, F_WRLCK);
  if (error != kDosOk) ForgetLock(file, offset, length);
  return error;
}

UINT DosUnlockFile(HFILE file, DWORD offset, DWORD length) {
  if (length == 0) return kDosOk;
  HandleAccess access;
  if (!FindHandle(file, &access)) return kDosInvalidHandle;
  if (!ForgetLock(file, offset, length)) return Fail(kDosLockViolation);
  return SetRegionLock(file, offset, length, F_UNLCK);
}

BOOL IsFileSharingLoaded() {
  return TRUE;
}

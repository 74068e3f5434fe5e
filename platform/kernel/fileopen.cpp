// OpenFile and the temporary-file names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file_private.h"
#include "kernel/codepage.h"

using namespace velq_file;

namespace {

// Fail returns the code it is given, so the record and the program's last error get the same
// value.
HFILE FailOpen(LPOFSTRUCT record, UINT error) {
  record->nErrCode = static_cast<WORD>(Fail(error));
  return HFILE_ERROR;
}

// Writes the full name into the record: FALSE when it does not fit.
bool FillRecordName(LPOFSTRUCT record, const std::string& path) {
  std::string oem = Utf8ToOem(AbsoluteName(path));
  // A name of exactly the field's size is refused too, because the terminating zero needs a byte.
  if (oem.size() >= sizeof record->szPathName) return false;
  std::memcpy(record->szPathName, oem.c_str(), oem.size() + 1);
  return true;
}

// The file's date and time into the record, from the status the open found when it has one.
void StampRecord(LPOFSTRUCT record, int fd, const struct stat* status) {
  WORD date = 0;
  WORD time = 0;
  if (status != nullptr) {
    UnixTimeToDosDateTime(status->st_mtim.tv_sec, &date, &time);
  } else if (DosGetFileStamp(fd, &date, &time) != kDosOk) {
    // The record's stamp fields stay as they were, so the caller clears them beforehand.
    return;
  }
  record->Reserved1 = date;
  record->Reserved2 = time;
}

}  // namespace

namespace {

HFILE OpenFileAs(LPCSTR name, const std::string* resolved, LPOFSTRUCT record, UINT style) {
  if (record == nullptr) {
    Fail(kDosInvalidParameter);
    return HFILE_ERROR;
  }
  std::string given;
  // Reopening ignores the name argument and takes the record's own, stored in the OEM character
  // set. It is copied out here because FillRecordName overwrites that field below, and the last
  // byte is forced to zero in case the record holds no terminator.
  if (style & OF_REOPEN) {
    char ansi[OFS_MAXPATHNAME];
    std::memcpy(ansi, record->szPathName, sizeof ansi);
    ansi[sizeof ansi - 1] = '\0';
    OemToAnsi(ansi, ansi);
    given = ansi;
  } else if (name != nullptr) {
    given = name;
  }
  // The expected stamp must be saved now: the same two fields are cleared and restamped once the
  // file is open.
  WORD verifyDate = (style & OF_VERIFY) ? record->Reserved1 : 0;
  WORD verifyTime = (style & OF_VERIFY) ? record->Reserved2 : 0;
  record->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT));
  record->fFixedDisk = 1;
  record->nErrCode = 0;
  std::string path;
  if (resolved != nullptr) {
    path = *resolved;
  } else if (UINT error = ResolveDosPath(given.c_str(), &path)) {
    return FailOpen(record, error);
  }
  if (!FillRecordName(record, path)) return FailOpen(record, kDosPathNotFound);
  // Parsing ends with the record filled in and no file opened, so this 0 is not a handle to close.
  if (style & OF_PARSE) return 0;
  if (style & OF_DELETE) {
    UINT error = DosDelete(given.c_str());
    return error == kDosOk ? 1 : FailOpen(record, error);
  }
  int access = static_cast<int>(style & 0x0F);
  if (access > OF_READWRITE) return FailOpen(record, kDosInvalidAccess);
  int share = static_cast<int>(style) & kShareModeMask;
  int fd;
  struct stat status {};
  bool statusTaken = false;
  if (style & OF_CREATE) {
    // Creating gives read-write access unless writing alone was asked for.
    fd = OpenResolvedWithStatus(path, access == OF_WRITE ? OF_WRITE : OF_READWRITE, share, O_CREAT | O_TRUNC,
                                0666, &status, &statusTaken);
  } else {
    fd = OpenResolvedWithStatus(path, access, share, 0, 0, &status, &statusTaken);
  }
  if (fd < 0) return FailOpen(record, GetLastDosError());
  record->Reserved1 = 0;
  record->Reserved2 = 0;
  StampRecord(record, fd, statusTaken ? &status : nullptr);
  if ((style & OF_VERIFY) && (record->Reserved1 != verifyDate || record->Reserved2 != verifyTime)) {
    _lclose(fd);
    return FailOpen(record, kDosFileNotFound);
  }
  // The existence test really opens the file, so a refused access or sharing mode also counts as
  // failure. The 1 means success and is no handle.
  if (style & OF_EXIST) {
    _lclose(fd);
    return 1;
  }
  return fd;
}

}  // namespace

HFILE OpenFile(LPCSTR name, LPOFSTRUCT record, UINT style) {
  return OpenFileAs(name, nullptr, record, style);
}

HFILE OpenFileResolved(LPCSTR name, const std::string& systemPath, LPOFSTRUCT record, UINT style) {
  // When reopening, the record's name decides, so the path resolved from the name argument is
  // dropped.
  return OpenFileAs(name, (style & OF_REOPEN) ? nullptr : &systemPath, record, style);
}

UINT GetTempFileName(BYTE, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  if (tempFileName == nullptr) {
    Fail(kDosInvalidParameter);
    return 0;
  }
  tempFileName[0] = '\0';
  std::string folder = TempDirectory();
  char stem[4] = {};
  for (int i = 0; i < 3 && prefix != nullptr && prefix[i] != '\0'; ++i) stem[i] = prefix[i];
  auto nameFor = [&](UINT number) {
    char leaf[16];
    // Only the low 16 bits show: prefix "ab" with number 0x12345 gives "~ab2345.TMP".
    std::snprintf(leaf, sizeof leaf, "~%s%04X.TMP", stem, number & 0xFFFF);
    return folder + "/" + AnsiToUtf8(leaf);
  };
  auto finish = [&](UINT number, const std::string& path) {
    std::string oem = Utf8ToOem(path);
    std::memcpy(tempFileName, oem.c_str(), oem.size() + 1);
    return number;
  };
  // A number chosen by the caller only forms the name; no file is created or looked for.
  if (unique != 0) return finish(unique & 0xFFFF, nameFor(unique));
  DosClock now;
  GetDosClock(&now);
  // At 10 min 20.30 s the clock part is 62030 (0xF24E); with process id 1234 (0x04D2) the search
  // starts at 0xF69C.
  UINT number =
      (((now.minute * 60u + now.second) * 100u + now.hundredths) ^ static_cast<UINT>(getpid())) & 0xFFFF;
  for (UINT tries = 0; tries < 0xFFFF; ++tries) {
    // Zero is skipped because returning it means failure. The 0xFFFF tries thus cover each number
    // from 1 to 0xFFFF once, wrapping round.
    if (number == 0) number = 1;
    std::string path = nameFor(number);
    // O_EXCL makes creation itself the test, so two programs cannot get the same name. The empty
    // file stays behind to reserve it.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      return finish(number, path);
    }
    // Only a taken name is worth another number.
    if (errno != EEXIST) {
      FailForPath(errno, path);
      return 0;
    }
    number = (number + 1) & 0xFFFF;
  }
  Fail(kDosFileExists);
  return 0;
}

// C is the one drive letter that DosPathOf accepts.
BYTE GetTempDrive(char) {
  return 'C';
}

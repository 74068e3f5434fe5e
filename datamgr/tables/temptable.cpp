// Temporary tables and unique file names.
#include "datamgr/tables/temptable.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "datamgr/builtin/dbffile.h"
#include "datamgr/enginestatus.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/dosfile.h"

namespace {

// Reserves file names by creating the files: CreateFileExclusive does the creating, and two
// searches step a counter past names already taken. CreateUniqueFile wraps CreateUniqueFileName
// for callers with a fixed buffer. PrepareScratchTable builds on that and reaches the document
// only through the callbacks in g_scratch, so SetScratchTableServices must have run before it can
// succeed.
ScratchTableServices g_scratch{};

}  // namespace

UINT CreateFileExclusive(LPCSTR name) {
  std::string systemPath;
  UINT error = ResolveDosPath(name, &systemPath);
  if (error != 0) {
    SetLastDosError(error);
    return error;
  }
  int fd = open(systemPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    // An existing file gets its own code because both searches go on to the next number only for
    // that one.
    error = errno == EEXIST ? UINT{kDosFileExists} : DosErrorFromErrno(errno);
    SetLastDosError(error);
    return error;
  }
  close(fd);
  return kDosOk;
}

void MakeTempTableName(LPSTR path) {
  char windowsName[kDosMaxPath] = {};
  if (GetTempFileName(GetTempDrive(0), "velq", 0, windowsName) != 0) {
    OemToAnsi(windowsName, windowsName);
    // GetTempFileName creates the file it names when given 0; only its folder is wanted here, so
    // the file is removed.
    DosDelete(windowsName);
  }
  // Keep the folder, the tilde and three letters of the prefix; four hex digits of a counter follow.
  std::string stem(windowsName, static_cast<size_t>(FindFileNamePart(windowsName) - windowsName));
  // "~vel" and four digits, as in ~vel01A3.DBF, fill the eight characters of a DOS name.
  stem += "~vel";
  WORD counter = static_cast<WORD>(GetTimeHundredths());
  char leaf[16];
  for (UINT tries = 0; tries < 0xFFFF; ++tries, ++counter) {
    std::snprintf(leaf, sizeof leaf, "%04X.DBF", counter);
    std::string name = stem + leaf;
    if (name.size() >= static_cast<size_t>(kTablePathBuffer)) break;
    // Taking the name by creating its file closes the gap between a test and the create.
    UINT error = CreateFileExclusive(name.c_str());
    if (error == kDosFileExists) continue;
    // An error other than an existing file also ends the search with this name, as there is no
    // status to return it in.
    std::memcpy(path, name.c_str(), name.size() + 1);
    return;
  }
  std::snprintf(leaf, sizeof leaf, "%04X.DBF", static_cast<WORD>(GetTimeHundredths()));
  lstrcpyn(path, (stem + leaf).c_str(), kTablePathBuffer);
}

SHORT CreateUniqueFile(LPSTR path, LPCSTR prefix, LPCSTR extension) {
  std::string name = path;
  const SHORT status = CreateUniqueFileName(&name, prefix, extension);
  if (status != kEngineOk) return status;
  if (name.size() >= static_cast<size_t>(kTablePathBuffer)) {
    // The caller will not learn this name, so the file just created for it is removed.
    DosDelete(name.c_str());
    return kEngineCreateFailed;
  }
  std::memcpy(path, name.c_str(), name.size() + 1);
  return kEngineOk;
}

SHORT CreateUniqueFileName(std::string* path, LPCSTR prefix, LPCSTR extension) {
  std::string folder(path->c_str(), static_cast<size_t>(FindFileNamePart(path->c_str()) - path->c_str()));
  DosDateTime now;
  GetDosDateTime(&now);
  WORD minutes = now.hourMinute & 0xFF;
  WORD hours = now.hourMinute >> 8;
  WORD seconds = now.secondHundredths >> 8;
  WORD hundredths = now.secondHundredths & 0xFF;
  // Spreads the starting points by the clock: 10:20:30.40 gives 580 + 90 + 4520 + 10 = 5200,
  // hexadecimal 1450, so prefix and extension "dbf" try dbf1450.dbf first.
  WORD start = static_cast<WORD>(minutes * 29 + seconds * 3 + hundredths * 113 + hours);
  WORD number = start;
  do {
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, "%s%X.%s", prefix, number, extension);
    std::string name = folder + leaf;
    UINT error = CreateFileExclusive(name.c_str());
    if (error == kDosOk) {
      *path = name;
      return kEngineOk;
    }
    if (error == kDosTooManyOpenFiles) return kTooManyOpenFiles;
    // A missing or unwritable folder frees no name however long one searches.
    if (error != kDosFileExists) return kEngineCreateFailed;
    // The cast wraps 65535 to 0, so the loop ends after trying all 65536 numbers once.
    number = static_cast<WORD>(number + 1);
  } while (number != start);
  return kEngineCreateFailed;
}

void ScratchTableBasePath(LPSTR path) {
  const char* temp = std::getenv("TEMP");
  std::string base = temp != nullptr && temp[0] != 0 ? temp : "C:";
  while (base.size() > 1 && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  base += "\\UNDK.DBF";
  lstrcpyn(path, base.c_str(), kTablePathBuffer);
}

void SetScratchTableServices(const ScratchTableServices* services) {
  g_scratch = services != nullptr ? *services : ScratchTableServices{};
}

SHORT PrepareScratchTable(WORD tableId) {
  LPSTR path = g_scratch.tablePath != nullptr ? g_scratch.tablePath(tableId) : nullptr;
  if (path == nullptr) return kEngineNoTable;
  // Writes straight into the descriptor's buffer, so the reserved name is in place before
  // createTableFile runs.
  ScratchTableBasePath(path);
  SHORT status = CreateUniqueFile(path, "UNDK", "DBF");
  if (status != kEngineOk) return status;
  if (g_scratch.setFileTable != nullptr) g_scratch.setFileTable(tableId);
  status = g_scratch.createTableFile != nullptr ? g_scratch.createTableFile(tableId) : kEngineNoTable;
  if (status != kEngineOk) {
    // Removes the reserved file after a failed create; the document is then not marked as
    // modified.
    DosDelete(path);
    return status;
  }
  if (g_scratch.setModified != nullptr) g_scratch.setModified();
  return kEngineOk;
}

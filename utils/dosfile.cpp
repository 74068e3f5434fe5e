// DOS file services and file names over the kernel's file layer.
#include "utils/dosfile.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "heap.h"
#include "kernel/codepage.h"

namespace {

// 24 x 60 x 60 x 100: what is added when the clock has passed midnight between two readings.
constexpr DWORD kHundredthsPerDay = 8640000;
// In hundredths of a second, so 300 milliseconds between two attempts at a lock.
constexpr DWORD kLockRetryPause = 30;
constexpr UINT kSpillRows = 100;

// The colon counts here, so that the name in C:NAME starts after the drive.
bool IsNameSeparator(char c) {
  return c == '\\' || c == '/' || c == ':';
}
bool IsFolderSeparator(char c) {
  return c == '\\' || c == '/';
}

// Midnight is 0 and 23:59:59.99 is 8639999, one below kHundredthsPerDay.
DWORD HundredthsOf(const DosClock& c) {
  return ((c.hour * 60u + c.minute) * 60u + c.second) * 100u + c.hundredths;
}

// A reading below the start means that midnight was crossed once: from 8639990 to 20 is 20 +
// 8640000 - 8639990 = 30. Spans of a day or more cannot be told from shorter ones.
DWORD ElapsedSince(DWORD start) {
  DWORD now = GetTimeHundredths();
  return now >= start ? now - start : now + kHundredthsPerDay - start;
}

// Error class, suggested action and locus of a DOS error, as function 59h reports them.
void DescribeError(WORD error, DosRegisters* r) {
  BYTE errorClass = 13;  // unknown
  BYTE action = 4;       // abort
  BYTE locus = 2;        // block device
  switch (error) {
    case kDosFileNotFound:
    case kDosPathNotFound:
    case kDosNoMoreFiles:
      errorClass = 8;  // not found
      action = 3;      // ask for other input
      break;
    case kDosAccessDenied:
      errorClass = 3;  // authorisation
      action = 3;
      break;
    case kDosSharingViolation:
    case kDosLockViolation:
      errorClass = 10;  // locked
      action = 2;       // retry after a pause
      break;
    case kDosTooManyOpenFiles:
    case kDosOutOfMemory:
    case kDosDiskFull:
      errorClass = 1;  // out of a resource
      break;
    case kDosFileExists:
      errorClass = 12;  // already exists
      action = 3;
      break;
    case kDosInvalidFunction:
    case kDosInvalidHandle:
    case kDosInvalidAccess:
    case kDosInvalidParameter:
      errorClass = 7;  // application error
      locus = 1;
      break;
    default:
      break;
  }
  // BH gets the class and BL the action, so a file not found gives 0x0803. CH gets the locus and
  // CL keeps what the caller had in it.
  r->bx = MAKEWORD(action, errorClass);
  r->cx = MAKEWORD(LOBYTE(r->cx), locus);
}

// Sets AX to the error of a failed call: FALSE, as CallDos answers.
BOOL Failed(DosRegisters* r, WORD error) {
  r->ax = error;
  return FALSE;
}

// The find buffer's name from ANSI to OEM; FALSE when the name has no OEM spelling that leads back.
bool NameToOem(BYTE* findBuffer) {
  char* name = reinterpret_cast<char*>(findBuffer + kFindNameOffset);
  char oem[kFindNameSize];
  char back[kFindNameSize];
  AnsiToOem(name, oem);
  OemToAnsi(oem, back);
  // A character without an OEM counterpart is replaced in the conversion, so only a name that
  // survives the way there and back still names the same file. On FALSE the buffer keeps its ANSI
  // name.
  if (std::strcmp(back, name) != 0) return false;
  std::memcpy(name, oem, kFindNameSize);
  return true;
}

// Steps a scan past entries whose names DOS could not spell.
WORD FinishFind(WORD result, BYTE* findBuffer) {
  while (result == kDosOk && !NameToOem(findBuffer)) result = static_cast<WORD>(DosFindNextEntry(findBuffer));
  // Either the buffer now holds a name in OEM, or the result is the error that ended the scan.
  return result;
}

// Null becomes the empty text. The conversion works in place by count, as it turns one byte into
// one byte.
std::string OemName(LPCSTR oem) {
  std::string ansi = oem != nullptr ? oem : "";
  OemToAnsiBuff(ansi.data(), ansi.data(), static_cast<UINT>(ansi.size()));
  return ansi;
}

// The path without a trailing separator, unless that separator is the path's root.
std::string WithoutTrailingSeparator(LPCSTR path) {
  std::string text = path;
  if (text.size() <= 1) return text;
  // AnsiPrev steps back a whole character, so the second byte of a double-byte character is not
  // mistaken for a separator.
  LPCSTR last = AnsiPrev(path, path + text.size());
  if (!IsFolderSeparator(*last)) return text;
  size_t at = static_cast<size_t>(last - path);
  bool root = at == 0 || (at == 2 && path[1] == ':');
  if (!root) text.erase(at);
  return text;
}

// Moves the rows first to last, both included, in one transfer. With rows of 20 bytes, rows 3 to 5
// are 60 bytes at offset 60.
BOOL TransferViewRows(LPCSTR fileName, DWORD first, DWORD last, UINT rowSize, void* rows, bool writing) {
  if (last < first) return TRUE;
  // Computed in 64 bits, since the product of two 32-bit values could wrap and pass the range test
  // below.
  std::uint64_t offset = std::uint64_t{first} * rowSize;
  std::uint64_t size = (std::uint64_t{last} - first + 1) * rowSize;
  // The file calls take signed 32-bit offsets and lengths.
  if (offset > 0x7FFFFFFF || size > 0x7FFFFFFF) return FALSE;
  if (size == 0) return TRUE;
  HFILE file = _lopen(fileName, writing ? OF_READWRITE : OF_READ);
  if (file == HFILE_ERROR) return FALSE;
  // Nothing is transferred unless the seek arrived, and a short transfer counts as a failure, so
  // rows past the end of the file cannot be read as if they were there.
  bool done = _llseek(file, static_cast<LONG>(offset), FILE_BEGIN) == static_cast<LONG>(offset) &&
              (writing ? _hwrite(file, rows, static_cast<LONG>(size))
                       : _hread(file, rows, static_cast<LONG>(size))) == static_cast<LONG>(size);
  _lclose(file);
  return done ? TRUE : FALSE;
}

// A temporary name with the prefix, created empty, in ANSI.
bool MakeTempName(LPCSTR prefix, LPSTR fileName) {
  // The 0 for the unique number makes GetTempFileName pick a free name and create the file, so a
  // caller that gives up must delete it.
  if (GetTempFileName(0, prefix, 0, fileName) == 0) return false;
  OemToAnsi(fileName, fileName);
  return true;
}

}  // namespace

// --- The DOS module ------------------------------------------------------------------------------

BOOL CallDos(DosRegisters* r) {
  if (r == nullptr) return FALSE;
  // The arguments are gathered before any case overwrites a register. Offset and length are split
  // high word first: CX 1 and DX 0x10 give offset 0x00010010.
  HFILE handle = r->bx;
  DWORD offset = (DWORD{r->cx} << 16) | r->dx;
  DWORD length = (DWORD{r->si} << 16) | r->di;
  // Functions told apart by AL are matched on the whole of AX first; the second switch looks at AH
  // alone.
  switch (r->ax) {
    case 0x5C00:
    case 0x5C01: {
      WORD error =
          r->ax == 0x5C00 ? LockFileRegion(handle, offset, length) : UnlockFileRegion(handle, offset, length);
      return error == kDosOk ? TRUE : Failed(r, error);
    }
    case 0x5700: {
      DWORD stamp = GetFileDateTime(handle);
      // GetFileDateTime answers no error code of its own, so it is fetched from the last DOS
      // error.
      if (stamp == 0xFFFFFFFF) return Failed(r, GetDosExtendedError());
      r->cx = LOWORD(stamp);
      r->dx = HIWORD(stamp);
      return TRUE;
    }
    case 0x5701:
      return SetFileDateTime(handle, r->cx, r->dx) == 0 ? TRUE : Failed(r, GetDosExtendedError());
    default:
      break;
  }
  switch (HIBYTE(r->ax)) {
    case 0x2A: {
      DosClock c;
      GetDosClock(&c);
      // AL gets the day of the week, while AH keeps the function number.
      r->ax = MAKEWORD(c.dayOfWeek, 0x2A);
      r->cx = c.year;
      r->dx = MAKEWORD(c.day, c.month);
      return TRUE;
    }
    case 0x2C: {
      DosClock c;
      GetDosClock(&c);
      r->ax = MAKEWORD(0, 0x2C);
      r->cx = MAKEWORD(c.minute, c.hour);
      r->dx = MAKEWORD(c.hundredths, c.second);
      return TRUE;
    }
    case 0x19:
      // Drives count from 1 for A in DosGetCurrentDrive but from 0 in this function: C is 3 there
      // and 2 in AL.
      r->ax = MAKEWORD(DosGetCurrentDrive() - 1, 0x19);
      return TRUE;
    case 0x59:
      // The error is the result here, not a failure of the call, hence TRUE with a nonzero AX.
      r->ax = GetDosExtendedError();
      DescribeError(r->ax, r);
      return TRUE;
    case 0x68: {
      WORD error = CommitFile(handle);
      return error == kDosOk ? TRUE : Failed(r, error);
    }
    default:
      return Failed(r, kDosInvalidFunction);
  }
}

WORD GetDosExtendedError() {
  return static_cast<WORD>(GetLastDosError());
}

DWORD GetTimeHundredths() {
  DosClock c;
  GetDosClock(&c);
  return HundredthsOf(c);
}

void WaitHundredths(DWORD delay) {
  // Widened before multiplying, since ten times a large 32-bit delay would wrap.
  std::this_thread::sleep_for(std::chrono::milliseconds(std::uint64_t{delay} * 10));
}

WORD LockFileRegion(HFILE file, DWORD offset, DWORD length) {
  return static_cast<WORD>(DosLockFile(file, offset, length));
}

WORD UnlockFileRegion(HFILE file, DWORD offset, DWORD length) {
  return static_cast<WORD>(DosUnlockFile(file, offset, length));
}

WORD LockFileRegionWithRetry(HFILE file, DWORD offset, DWORD length, DWORD retryLimit) {
  WORD error = LockFileRegion(file, offset, length);
  // Only a region locked by someone else is worth waiting for; success and every other error go
  // back at once.
  if (error != kDosLockViolation) return error;
  // The limit counts from the first refusal, not from the call.
  DWORD firstRefusal = GetTimeHundredths();
  for (;;) {
    WaitHundredths(kLockRetryPause);
    error = LockFileRegion(file, offset, length);
    if (error != kDosLockViolation) return error;
    // Tested after an attempt, so even a limit of 0 gets one retry. With a limit of 100 the pauses
    // end at about 30, 60, 90 and 120, and the fourth refusal is final.
    if (ElapsedSince(firstRefusal) >= retryLimit) return kDosLockViolation;
  }
}

// Pattern and found name are OEM for the caller, while the entry functions beneath work in ANSI.
WORD DosFindFirst(LPCSTR pattern, WORD attributes, BYTE* findBuffer) {
  std::string ansi = OemName(pattern);
  return FinishFind(static_cast<WORD>(DosFindFirstEntry(ansi.c_str(), attributes, findBuffer)), findBuffer);
}

WORD DosFindNext(BYTE* findBuffer) {
  return FinishFind(static_cast<WORD>(DosFindNextEntry(findBuffer)), findBuffer);
}

DWORD GetFileDateTime(HFILE file) {
  WORD date = 0;
  WORD time = 0;
  if (DosGetFileStamp(file, &date, &time) != kDosOk) return 0xFFFFFFFF;
  // With the date in the high word, stamps compare as unsigned numbers in order of time.
  return (DWORD{date} << 16) | time;
}

int SetFileDateTime(HFILE file, WORD time, WORD date) {
  // Time comes before date in this signature, as in CX and DX, but after it in the kernel call.
  return DosSetFileStamp(file, date, time) == kDosOk ? 0 : -1;
}

void GetDosDateTime(DosDateTime* record) {
  DosClock c;
  GetDosClock(&c);
  record->year = c.year;
  // The larger unit goes into the high byte: 31 December is 0x0C1F.
  record->monthDay = MAKEWORD(c.day, c.month);
  record->hourMinute = MAKEWORD(c.minute, c.hour);
  record->secondHundredths = MAKEWORD(c.hundredths, c.second);
}

WORD DosRenameFile(LPCSTR oldName, LPCSTR newName) {
  // Both converted names are temporaries that live until the end of this statement, long enough
  // for the call.
  return static_cast<WORD>(DosRename(OemName(oldName).c_str(), OemName(newName).c_str()));
}

WORD CommitFile(HFILE file) {
  return static_cast<WORD>(DosCommit(file));
}

WORD DosChangeDirectory(LPCSTR path) {
  return static_cast<WORD>(DosSetCurrentDirectory(path));
}

WORD DosGetCurrentDrive() {
  return static_cast<WORD>(GetCurrentDosDrive());
}

// --- Text conversions ----------------------------------------------------------------------------

void SpacePadToNul(LPSTR field, WORD width) {
  // Runs from the end and stops at the first other character, so inner spaces stay. A field filled
  // to its width gets no NUL. The signed index lets a width of 0 end at once.
  for (int i = width - 1; i >= 0 && field[i] == ' '; --i) field[i] = '\0';
}

void NulToSpacePad(LPSTR field, WORD width) {
  // Everything from the first NUL on becomes spaces, whatever followed it. A field without a NUL
  // is full and stays as it is.
  auto* zero = static_cast<char*>(std::memchr(field, '\0', width));
  if (zero != nullptr) std::memset(zero, ' ', static_cast<size_t>(field + width - zero));
}

// Passes over leading characters that are not digits, then takes the first run of digits, looking
// at no more than count characters. AB12C3 gives 12, but 1 with a count of 3. Without digits the
// value is 0, and larger values wrap at 32 bits.
DWORD ParseDigitsN32(LPCSTR text, WORD count) {
  WORD i = 0;
  while (i < count && text[i] != '\0' && (text[i] < '0' || text[i] > '9')) ++i;
  DWORD value = 0;
  for (; i < count && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<DWORD>(text[i] - '0');
  return value;
}

WORD ParseDigitsN(LPCSTR text, WORD count) {
  // Keeps the low 16 bits: 70000 becomes 4464.
  return static_cast<WORD>(ParseDigitsN32(text, count));
}

SHORT WriteBlanks(HFILE file, DWORD count) {
  char blanks[512];
  std::memset(blanks, ' ', sizeof blanks);
  while (count > 0) {
    // 1300 blanks go out as 512, 512 and 276.
    UINT piece = count < sizeof blanks ? static_cast<UINT>(count) : static_cast<UINT>(sizeof blanks);
    if (_lwrite(file, blanks, piece) != piece) return kBlankWriteFailed;
    count -= piece;
  }
  return 0;
}

// --- Directories and names -----------------------------------------------------------------------

LPSTR GetProgramDirectory(LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return buffer;
  // Emptied first, so that every failure below leaves an empty text.
  buffer[0] = '\0';
  char target[4096];
  // Linux keeps a link to the running program here. readlink adds no NUL, so the length n bounds
  // the text.
  ssize_t n = readlink("/proc/self/exe", target, sizeof target - 1);
  if (n <= 0) return buffer;
  std::string name = Utf8ToAnsi(std::string(target, static_cast<size_t>(n)));
  size_t cut = name.find_last_of("\\/:");
  // The directory keeps its trailing separator and is given whole or not at all: /opt/app/ has 9
  // characters and needs a size of 10.
  if (cut == std::string::npos || cut + 1 >= static_cast<size_t>(size)) return buffer;
  std::memcpy(buffer, name.data(), cut + 1);
  buffer[cut + 1] = '\0';
  return buffer;
}

LPSTR GetCurrentDirectoryText(LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return buffer;
  char current[4096];
  if (DosGetCurrentDirectory(current, sizeof current) != kDosOk) current[0] = '\0';
  lstrcpyn(buffer, current, size);
  return buffer;
}

int ChangeDriveAndDirectory(LPCSTR path, int drive) {
  // A drive of -1 keeps the current one. The drive changes first, so that a path without a drive
  // applies to it; it stays changed when the directory then fails.
  if (drive != -1 && SetCurrentDosDrive(drive) != kDosOk) return -1;
  if (path == nullptr || *path == '\0') return 0;
  return DosChangeDirectory(WithoutTrailingSeparator(path).c_str()) == kDosOk ? 0 : -1;
}

int ChangeToPathDirectory(LPCSTR path, LPSTR savedDirectory, SHORT* savedDrive) {
  // Saved before any change of drive, as this is the directory the caller will return to. The
  // buffer must hold kDosMaxPath bytes.
  if (DosGetCurrentDirectory(savedDirectory, kDosMaxPath) != kDosOk) savedDirectory[0] = '\0';
  *savedDrive = -1;
  LPCSTR rest = path;
  // The search starts at the second character, so that there is a character before the colon to
  // take as the drive letter.
  LPCSTR colon = path[0] != '\0' ? std::strchr(path + 1, ':') : nullptr;
  if (colon != nullptr) {
    char letter = AnsiUpperChar(colon[-1]);
    if (letter >= 'A' && letter <= 'Z') {
      int drive = letter - 'A' + 1;
      int current = GetCurrentDosDrive();
      // savedDrive stays -1 when the path names the current drive. With C current, D:\DATA saves
      // 3, switches to 4 and leaves \DATA as the rest.
      if (drive != current) {
        *savedDrive = static_cast<SHORT>(current);
        if (SetCurrentDosDrive(drive) != kDosOk) return -1;
      }
      rest = colon + 1;
    }
  }
  if (*rest == '\0') return 0;
  if (DosChangeDirectory(WithoutTrailingSeparator(rest).c_str()) == kDosOk) return 0;
  // A failed directory change puts the former drive back, so the caller is not left on the other
  // one.
  if (*savedDrive != -1) SetCurrentDosDrive(*savedDrive);
  return -1;
}

BOOL IsWin31OrLater() {
  return TRUE;
}

// Points into the path itself; a path ending in a separator gives the empty text at its end.
LPCSTR FindFileNamePart(LPCSTR path) {
  LPCSTR part = path;
  for (LPCSTR p = path; *p != '\0'; ++p) {
    if (IsNameSeparator(*p)) part = p + 1;
  }
  return part;
}

LPSTR FindFileNamePart(LPSTR path) {
  return const_cast<LPSTR>(FindFileNamePart(static_cast<LPCSTR>(path)));
}

void GetFileExtension(LPSTR out, LPCSTR name) {
  LPCSTR part = FindFileNamePart(name);
  // Searched in the name alone, so a dot in a folder does not count. A leading dot, as in .PRF, is
  // not an extension either.
  LPCSTR dot = std::strrchr(part, '.');
  if (dot == nullptr || dot == part) {
    out[0] = '\0';
    return;
  }
  // memmove allows out to be the buffer the name lies in.
  std::memmove(out, dot + 1, std::strlen(dot + 1) + 1);
}

void ReplaceFileExtension(LPSTR out, LPCSTR path, LPCSTR extension) {
  std::string result = path;
  size_t part = static_cast<size_t>(FindFileNamePart(path) - path);
  // Cuts at the first dot of the name, where GetFileExtension looks for the last: A.B.TXT with
  // .BAK becomes A.BAK. The extension brings its own dot.
  size_t dot = result.find('.', part);
  if (dot != std::string::npos) result.erase(dot);
  result += extension;
  std::memcpy(out, result.c_str(), result.size() + 1);
}

int ReplaceFileNamePart(LPSTR out, LPCSTR path, LPCSTR otherPath) {
  std::string result(path, static_cast<size_t>(FindFileNamePart(path) - path));
  result += FindFileNamePart(otherPath);
  std::memcpy(out, result.c_str(), result.size() + 1);
  // Zero means that both paths have the same folder. The comparison comes after out is written, so
  // out must not be the buffer of otherPath.
  return lstrcmp(out, otherPath);
}

namespace {

// The head, the elision mark between two separators, then the tail.
std::string ElidedPath(const std::string& head, char separator, const std::string& tail) {
  std::string result = head;
  result += separator;
  result += "...";
  result += separator;
  return result + tail;
}

}  // namespace

// Keeps the drive, the last folder and the name of a path above 32 characters:
// C:\DOCUMENTS\PROJECTS\REPORTS\MAY.TXT becomes C:\...\REPORTS\MAY.TXT. The result is not held to
// 32 and can be up to five characters longer than the path, for which out needs room.
LPSTR ShortenPath(LPCSTR path, LPSTR out) {
  std::string text = path;
  if (text.size() <= 32) {
    std::memmove(out, path, text.size() + 1);
    return out;
  }
  size_t nameAt = text.find_last_of("\\/");
  char separator = nameAt == std::string::npos ? '\\' : text[nameAt];
  std::string head;
  if (text.size() > 1 && text[1] == ':') head = text.substr(0, 2);
  std::string result;
  if (nameAt != std::string::npos) {
    size_t folderEnd = nameAt;
    // The test for 0 keeps the position from wrapping when the path's only separator is its first
    // character.
    size_t folderAt = text.find_last_of("\\/:", folderEnd == 0 ? 0 : folderEnd - 1);
    size_t start = folderAt == std::string::npos ? 0 : folderAt + 1;
    if (folderEnd > start) {
      result += text.substr(start, folderEnd - start);
      result += separator;
    }
  }
  result += FindFileNamePart(path);
  result = ElidedPath(head, separator, result);
  std::memcpy(out, result.c_str(), result.size() + 1);
  return out;
}

void ShortenPathForDisplay(LPSTR path, int maximum) {
  const int length = lstrlen(path);
  if (length <= maximum) return;
  LPCSTR name = FindFileNamePart(path);
  // The 5 is the length of the elision mark with its two separators.
  const int room = maximum - lstrlen(name) - 5;
  // With no room for any of the head the path stays whole, longer than the maximum.
  if (room <= 1) return;
  std::string copy(static_cast<size_t>(room), '\0');
  // lstrcpyn counts the NUL, so room - 1 characters are kept. For the path
  // C:\DOCUMENTS\PROJECTS\REPORTS\MAY.TXT and a maximum of 30, room is 18 and C:\DOCUMENTS\PROJ
  // remains.
  lstrcpyn(copy.data(), path, room);
  copy.resize(std::strlen(copy.c_str()));
  // Cuts back to whole folders; the example ends as C:\DOCUMENTS\...\MAY.TXT.
  const size_t cut = copy.find_last_of(":\\");
  copy.resize(cut == std::string::npos ? 0 : cut);
  const std::string result = ElidedPath(copy, '\\', name);
  // The name points into path, so the result had to be complete before path is overwritten.
  std::memmove(path, result.c_str(), result.size() + 1);
}

// --- Temporary files of record sets and views ----------------------------------------------------

HFILE CreateRowSpillFile(UINT rowSize, LPSTR fileName) {
  if (!MakeTempName("FSCF", fileName)) return HFILE_ERROR;
  HFILE file = _lopen(fileName, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  // One byte written at this offset stretches the file over its first 100 rows: rows of 40 bytes
  // give a file of 4001 bytes.
  std::uint64_t end = std::uint64_t{rowSize} * kSpillRows;
  static const char kOneByte = 0;
  if (file != HFILE_ERROR && end <= 0x7FFFFFFF &&
      _llseek(file, static_cast<LONG>(end), FILE_BEGIN) == static_cast<LONG>(end) &&
      _lwrite(file, &kOneByte, 1) == 1) {
    return file;
  }
  // Closed before it is deleted; the emptied name then tells the caller that no file is left.
  if (file != HFILE_ERROR) _lclose(file);
  DosDelete(fileName);
  fileName[0] = '\0';
  return HFILE_ERROR;
}

BOOL WriteSpillRow(HFILE file, DWORD offset, LPCVOID row, UINT rowSize) {
  if (offset > 0x7FFFFFFF || rowSize > 0x7FFFFFFF) return FALSE;
  return DosWriteAt(file, offset, row, static_cast<LONG>(rowSize)) == static_cast<LONG>(rowSize) ? TRUE
                                                                                                 : FALSE;
}

BOOL ReadSpillRow(HFILE file, DWORD offset, LPVOID row, UINT rowSize) {
  // Unlike WriteSpillRow, an empty row is refused here before the file is touched.
  if (rowSize == 0 || offset > 0x7FFFFFFF || rowSize > 0x7FFFFFFF) return FALSE;
  return DosReadAt(file, offset, row, static_cast<LONG>(rowSize)) == static_cast<LONG>(rowSize) ? TRUE
                                                                                                : FALSE;
}

// A run holds the file's bytes from first up to but not including end, and bytes[0] stands for
// file offset base. Equal first and end mean an empty run.
BOOL FlushSpillRowRun(HFILE file, SpillRowRun* run) {
  const DWORD length = run->end - run->first;
  if (length == 0) return TRUE;
  const LONG written =
      DosWriteAt(file, run->first, run->bytes + (run->first - run->base), static_cast<LONG>(length));
  // Emptied whether or not the write came through, so a FALSE from here is the only notice that
  // the held rows did not reach the file.
  run->first = run->end = run->base;
  return written == static_cast<LONG>(length) ? TRUE : FALSE;
}

BOOL WriteSpillRowToRun(HFILE file, SpillRowRun* run, DWORD offset, LPCVOID row, UINT rowSize) {
  if (rowSize == 0) return TRUE;
  if (!run->bytes) {
    if (run->capacity == 0) run->capacity = kSpillRunBytes;
    run->bytes = static_cast<BYTE*>(MemMalloc(run->capacity));
    // Without memory the row goes straight to the file; bytes stays null, so the next row tries
    // the allocation again.
    if (!run->bytes) return WriteSpillRow(file, offset, row, rowSize);
    run->first = run->end = run->base = 0;
  }
  const UINT capacity = run->capacity;
  // Half the capacity is the largest row that fits behind the middle, where a new run starts. This
  // first test also keeps the subtraction in the second from wrapping.
  if (rowSize > capacity / 2 || offset > 0x7FFFFFFF - rowSize) {
    // The run is written first; otherwise an older copy of this row held in it would later
    // overwrite the new one.
    return FlushSpillRowRun(file, run) && WriteSpillRow(file, offset, row, rowSize);
  }
  const DWORD rowEnd = offset + rowSize;
  const bool empty = run->first == run->end;
  // A row joins the run when it touches it and the run, with it, still fits the bytes.
  const bool joins = !empty && offset <= run->end && rowEnd >= run->first && offset >= run->base &&
                     rowEnd <= run->base + capacity;
  if (!joins) {
    // Must come before base moves, since the flush finds the held bytes through the old base.
    const BOOL flushed = FlushSpillRowRun(file, run);
    // A new run starts in the middle of the bytes, free to grow towards either end.
    run->base = offset > capacity / 2 ? offset - capacity / 2 : 0;
    // With a capacity of 1000, a row at 5000 gives base 4500 and lies 500 bytes in. The run is
    // still empty here; the row is counted further down.
    run->first = run->end = offset;
    if (!flushed) {
      run->first = run->end = run->base;
      return FALSE;
    }
  }
  // A row written again replaces its held bytes, so the run has the latest contents.
  std::memcpy(run->bytes + (offset - run->base), row, rowSize);
  if (run->first == run->end || offset < run->first) run->first = offset;
  if (rowEnd > run->end) run->end = rowEnd;
  return TRUE;
}

BOOL ReadSpillRowFromRun(HFILE file, const SpillRowRun* run, DWORD offset, LPVOID row, UINT rowSize) {
  if (rowSize == 0 || offset > 0x7FFFFFFF - rowSize) return FALSE;
  const DWORD rowEnd = offset + rowSize;
  auto* out = static_cast<BYTE*>(row);
  const bool inRun = run->bytes && run->first < run->end;
  if (inRun && offset >= run->first && rowEnd <= run->end) {
    std::memcpy(out, run->bytes + (offset - run->base), rowSize);
    return TRUE;
  }
  // A row not wholly held is read from the file in full, so the file must reach its end even where
  // the run holds newer bytes.
  if (DosReadAt(file, offset, out, static_cast<LONG>(rowSize)) != static_cast<LONG>(rowSize)) return FALSE;
  // Held bytes are newer than the file's and are laid over them after the read. With a run of 100
  // to 160 and a row of 40 bytes at 140, the first 20 bytes come from the run.
  if (inRun && offset < run->end && rowEnd > run->first) {
    const DWORD from = offset > run->first ? offset : run->first;
    const DWORD to = rowEnd < run->end ? rowEnd : run->end;
    std::memcpy(out + (from - offset), run->bytes + (from - run->base), to - from);
  }
  return TRUE;
}

void FreeSpillRowRun(SpillRowRun* run) {
  // Held rows are dropped, not written: call FlushSpillRowRun first when they are still wanted.
  if (run->bytes) MemFree(run->bytes);
  *run = SpillRowRun{};
}

BOOL MakeViewRowFileName(LPSTR fileName, WORD* made) {
  // Once made, the name is kept, so repeated calls create one file. The mark is set after success
  // alone, which lets a failed call be repeated.
  if (*made) return TRUE;
  if (!MakeTempName("PARR", fileName)) return FALSE;
  *made = 1;
  return TRUE;
}

BOOL ReadViewRows(LPCSTR fileName, DWORD first, DWORD last, UINT rowSize, LPVOID rows) {
  return TransferViewRows(fileName, first, last, rowSize, rows, false);
}

BOOL WriteViewRows(LPCSTR fileName, DWORD first, DWORD last, UINT rowSize, LPCVOID rows) {
  // The const is cast away for the shared signature alone; with writing true the rows are just
  // read from.
  return TransferViewRows(fileName, first, last, rowSize, const_cast<LPVOID>(rows), true);
}

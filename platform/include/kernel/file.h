// Files and the DOS file services: handles (_lopen, OpenFile, ...), temporary files, region locks,
// directory scans, file stamps, names, directories and the one drive.
//
// Names are DOS-style texts in the ANSI code page: '\' and '/' both separate, a leading "C:" (the
// only drive, drive 3 with A = 1) stands for the root of the file system, and an existing file or
// directory is found whatever the case of its name (each component matches exactly first, then
// without regard to case). A new file keeps the case it was given. Names reach the system as UTF-8.
//
// Failures set the extended error (GetLastDosError) to a DOS code: 2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 6 invalid handle, 12 invalid access code, 15 invalid
// drive, 18 no more files, 32 sharing violation, 33 lock violation, 39 disk full, 80 file exists,
// 87 invalid parameter.
//
// A handle (HFILE) is the system's file descriptor. Every handle is opened for reading and writing
// underneath when the file allows it, so that its region locks can be exclusive; the access asked for
// is enforced here (a write through a read-only handle fails with 5).
//
// Sharing modes hold as under DOS file sharing, between the handles of one program and between
// programs: an open that another open handle of the file refuses fails with 32. A handle in a mode
// other than compatibility mode is refused when it would read (write) a file another handle denies
// reading (writing) to, or deny what another handle does; a handle in exclusive mode denies both.
// Compatibility-mode handles (the mode 0 of _lopen and the handles _lcreat makes) of one program live
// together but exclude every handle in another mode and every handle of another program; a file
// with the read-only attribute opened for reading in compatibility mode counts as deny-write. The
// sharing marks are released when the handle is closed or its program ends.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

struct stat;

#include "wintypes.h"

// Access and sharing modes of _lopen and OpenFile.
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
// Actions of OpenFile.
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

// Origins of _llseek.
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// Attributes of _lcreat and of directory entries.
#define ATTR_NORMAL 0x00
#define ATTR_READONLY 0x01
#define ATTR_HIDDEN 0x02
#define ATTR_SYSTEM 0x04
#define ATTR_VOLUME 0x08
#define ATTR_DIRECTORY 0x10
#define ATTR_ARCHIVE 0x20

// DOS error codes the layer reports.
enum : UINT {
  kDosOk = 0,
  kDosInvalidFunction = 1,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosOutOfMemory = 8,
  kDosInvalidAccess = 12,
  kDosInvalidDrive = 15,
  kDosNotSameDevice = 17,
  kDosNoMoreFiles = 18,
  kDosSeekError = 25,
  kDosGeneralFailure = 31,
  kDosSharingViolation = 32,
  kDosLockViolation = 33,
  kDosDiskFull = 39,
  kDosFileExists = 80,
  kDosInvalidParameter = 87,
};

// The drive number of "C:" (A = 1).
constexpr int kDosDrive = 3;
// The longest name a DOS path buffer holds, terminator included.
constexpr int kDosMaxPath = 144;

// --- Handles -------------------------------------------------------------------------------------

// Opens an existing file; mode is an access (OF_READ, OF_WRITE, OF_READWRITE) with a sharing mode.
HFILE _lopen(LPCSTR name, int mode);
// Opens as _lopen does and gives the file's size as the open found it, for a reader and writer at
// offsets that locks no region: DosLockFile refuses the handle (5), and one for reading alone of a
// regular file is read-only underneath.
HFILE DosOpenExisting(LPCSTR name, int mode, std::uint64_t* size);
// Opens as _lopen does a file that is more often missing than there (a file one kind of program
// keeps beside another's): the look in its folder, which a missing name takes anyway, comes first,
// and a name the folder lacks in any case fails with 2 without trying to open it.
HFILE DosOpenOftenMissing(LPCSTR name, int mode);
// Creates (or truncates) a file and opens it for reading and writing in compatibility mode; a file
// another handle refuses is left as it was. Attribute ATTR_READONLY makes the file read-only for
// later opens; the other attribute bits are accepted and ignored.
HFILE _lcreat(LPCSTR name, int attribute);
// Creates (or truncates) a file and opens it in the access and sharing mode given, as OpenFile's
// OF_CREATE does, for a name of any length (OpenFile's record holds 128 characters).
HFILE DosCreateFile(LPCSTR name, int mode);
// The bytes read or written, HFILE_ERROR (as UINT or LONG) on failure. A read stops early only at
// the end of the file. A write of zero bytes cuts (or extends) the file at the current position.
UINT _lread(HFILE file, LPVOID buffer, UINT count);
UINT _lwrite(HFILE file, LPCVOID buffer, UINT count);
LONG _hread(HFILE file, LPVOID buffer, LONG count);
LONG _hwrite(HFILE file, LPCVOID buffer, LONG count);
// The new position, or HFILE_ERROR (a position before the start or past 2 GB fails with 25).
LONG _llseek(HFILE file, LONG offset, int origin);
// Reads count bytes from offset without moving the handle's position: the bytes read (fewer only
// at the end of the file), or HFILE_ERROR.
LONG DosReadAt(HFILE file, DWORD offset, LPVOID buffer, LONG count);
// Writes count bytes at offset without moving the handle's position: count, or HFILE_ERROR.
LONG DosWriteAt(HFILE file, DWORD offset, LPCVOID buffer, LONG count);
// The size of an open file in bytes: 0 or the DOS error.
UINT DosGetFileSize(HFILE file, std::uint64_t* size);
// 0, or HFILE_ERROR for a handle that is not open. Closing releases the handle's region locks.
HFILE _lclose(HFILE file);

// Writes the file's data and directory entry to disk: 0 or the DOS error. Inside a commit group
// the write to disk waits for the group's end (or the handle's close).
UINT DosCommit(HFILE file);
// Opens a commit group, for a command that commits many records in a row: groups nest, and the
// outermost end syncs every file committed inside once. The end answers 0 or the first DOS error.
void BeginFileCommitGroup();
UINT EndFileCommitGroup();

// --- OpenFile ------------------------------------------------------------------------------------

constexpr int OFS_MAXPATHNAME = 128;
struct OFSTRUCT {
  BYTE cBytes;      // the size of the record
  BYTE fFixedDisk;  // always 1: the one drive is a fixed disk
  WORD nErrCode;    // the DOS error of a failure, else 0
  WORD Reserved1;   // the file's DOS date, as OF_VERIFY compares it
  WORD Reserved2;   // the file's DOS time
  // The full name of the file (absolute, its existing components in the case found on disk), in
  // the OEM code page as Windows gives it.
  char szPathName[OFS_MAXPATHNAME];
};
using LPOFSTRUCT = OFSTRUCT*;

// Opens, creates, tests or deletes a file by the style's action:
// - OF_PARSE fills the record only and answers 0;
// - OF_DELETE deletes the file and answers 1;
// - OF_EXIST opens (or with OF_CREATE creates) and closes the file again and answers 1;
// - OF_CREATE creates or truncates the file (read-write unless OF_WRITE alone was asked);
// - otherwise the file is opened with the style's access.
// OF_REOPEN takes the name from the record; OF_VERIFY fails when the file's date and time differ
// from the record's; OF_PROMPT and OF_CANCEL have nothing to prompt for. HFILE_ERROR on failure
// with nErrCode set. A name is taken as given, relative to the current directory; no other folders
// are searched.
HFILE OpenFile(LPCSTR name, LPOFSTRUCT record, UINT style);
// OpenFile (without OF_REOPEN) of a name whose system name the caller had from
// ResolveDosPathStatus a moment before and found existing: the name is not resolved again.
HFILE OpenFileResolved(LPCSTR name, const std::string& systemPath, LPOFSTRUCT record, UINT style);

// --- Temporary files -----------------------------------------------------------------------------

// Makes the name "~PPPNNNN.TMP" in the temporary folder ($TMPDIR when it is a folder, else /tmp):
// PPP the first three characters of the prefix, NNNN the unique number in hexadecimal. With a unique
// number of 0 one is chosen for a file that does not exist yet and the file is created (empty);
// otherwise nothing is created. Answers the number used (0 on failure). The name (at most 143
// characters) is written in the OEM code page, as Windows gives it. The drive byte is ignored.
UINT GetTempFileName(BYTE drive, LPCSTR prefix, UINT unique, LPSTR tempFileName);
// The letter of the drive that holds the temporary folder: 'C'.
BYTE GetTempDrive(char driveLetter);

// --- Extended error ------------------------------------------------------------------------------

// The DOS error of the last failed call of this layer (not cleared by a success).
UINT GetLastDosError();
void SetLastDosError(UINT error);
// The DOS error for a system error number.
UINT DosErrorFromErrno(int error);

// --- Region locks --------------------------------------------------------------------------------

// Locks or unlocks bytes offset .. offset + length - 1 of an open file: 0, or the DOS error (33
// when another handle, in this or another program, holds an overlapping lock, or when this handle
// already holds one; 33 also when unlocking a region this handle did not lock with the same offset
// and length). A length of 0 locks nothing and succeeds.
UINT DosLockFile(HFILE file, DWORD offset, DWORD length);
UINT DosUnlockFile(HFILE file, DWORD offset, DWORD length);
// Whether file sharing (region locking) is available: always TRUE.
BOOL IsFileSharingLoaded();

// --- Directory scans -----------------------------------------------------------------------------

// The 43-byte find record of a directory scan, owned by the caller. Bytes 0 to 20 hold the scan's
// state; the entry found is described at the offsets below.
constexpr int kFindRecordSize = 43;
constexpr int kFindAttributeOffset = 21;  // byte
constexpr int kFindTimeOffset = 22;       // DOS time word
constexpr int kFindDateOffset = 24;       // DOS date word
constexpr int kFindSizeOffset = 26;       // 32-bit size
constexpr int kFindNameOffset = 30;       // zero-terminated name, 13 bytes
constexpr int kFindNameSize = 13;

// Starts a scan: the pattern is a name whose last component may hold the wildcards * (any run of
// characters) and ? (any one character), matched without regard to case; a pattern ending in ".*"
// (such as "*.*") also matches names without a dot. Plain files, read-only and archive ones are
// always found; hidden ones (names starting with a dot) only with ATTR_HIDDEN in the attributes and
// directories only with ATTR_DIRECTORY; a search for ATTR_VOLUME alone finds nothing. Names that do
// not fit the 13-byte name field are left out of wildcard scans (a name given without wildcards is
// found whatever its length and its name field holds it cut to 12 bytes). Names are in the ANSI
// code page. 0 and the first entry, or the DOS error: 3 when the folder does not exist, 18 when
// nothing matches. Scans with different records run independently of one another.
UINT DosFindFirstEntry(LPCSTR pattern, UINT attributes, BYTE* findRecord);
// The next entry of the record's scan: 0, or 18 at the end (or for a record that holds no scan).
UINT DosFindNextEntry(BYTE* findRecord);

// The whole list of what DosFindFirstEntry's scan would find, but with names of any length (what the
// file dialogs show a Linux user): 0, or the DOS error as for DosFindFirstEntry.
struct DosListedEntry {
  BYTE attribute;
  std::string name;  // ANSI
};
UINT DosListEntries(LPCSTR pattern, UINT attributes, std::vector<DosListedEntry>* entries);

// --- Dates and times -----------------------------------------------------------------------------

// DOS date word: year - 1980 in bits 9-15, month in bits 5-8, day in bits 0-4.
// DOS time word: hours in bits 11-15, minutes in bits 5-10, seconds / 2 in bits 0-4.
WORD MakeDosDate(int year, int month, int day);
WORD MakeDosTime(int hour, int minute, int second);
// A system time (seconds since 1970) as DOS words in local time; times before 1980 give 1 January
// 1980, times past 2107 the last representable moment.
void UnixTimeToDosDateTime(std::int64_t unixTime, WORD* date, WORD* time);
// FALSE for words that name no valid date and time.
BOOL DosDateTimeToUnixTime(WORD date, WORD time, std::int64_t* unixTime);
// A local date and time (fields out of range carried over, as mktime takes them; the zone decides
// whether summer time applies, tm_isdst is not read) as seconds since 1970, as mktime answers;
// FALSE when it names no moment the system can give. The zone is read again when TZ changes.
BOOL LocalTimeToUnixTime(const struct tm& local, std::int64_t* unixTime);

// The last-write date and time of an open file: 0 or the DOS error.
UINT DosGetFileStamp(HFILE file, WORD* date, WORD* time);
// The device and inode of the file an open handle opened (kept from its open, whatever has become of
// the name since): 0, or 6 for no handle of the layer's.
UINT DosGetFileIdentity(HFILE file, std::uint64_t* device, std::uint64_t* inode);
UINT DosSetFileStamp(HFILE file, WORD date, WORD time);

// The local date and time of day.
struct DosClock {
  WORD year;
  BYTE month;      // 1-12
  BYTE day;        // 1-31
  BYTE dayOfWeek;  // 0 = Sunday
  BYTE hour;
  BYTE minute;
  BYTE second;
  BYTE hundredths;
};
void GetDosClock(DosClock* clock);

// --- Names, directories and the drive -----------------------------------------------------------

// The system name (UTF-8) of a DOS-style name, resolved as described at the top: 0, or 15 for
// another drive than C and 2 for an empty name. Components that do not exist are kept as given.
UINT ResolveDosPath(LPCSTR name, std::string* systemPath);
// ResolveDosPath with the status (stat) of the file or folder the name comes to, in the fewest
// calls: a name that exists as given is not looked up. *exists tells whether status was filled.
UINT ResolveDosPathStatus(LPCSTR name, std::string* systemPath, struct stat* status, bool* exists);
// The DOS form of a full system name in ANSI: "/home/me" -> "c:\home\me", "/" -> "c:\".
std::string DosFormOfSystemName(const std::string& systemName);
// The full DOS form of a name, as the file dialogs show names: the drive "c:", the folders from the
// root, "." and ".." resolved and existing components in their case on disk; a relative name is taken
// from the current directory. 0, or 15 for another drive and 2 for an empty name.
UINT GetFullDosName(LPCSTR name, std::string* full);
// Whether the file system holding a system name is one other machines reach (NFS, SMB, CIFS, NCP,
// AFS); a name that does not exist is judged by the nearest folder on its way that does.
BOOL IsRemoteFileSystem(const std::string& systemPath);
// The same for a file whose status gives its device: a file on a block device lies on a file system
// of this machine's own (the remote ones have none), which is told without asking the system again.
BOOL IsRemoteFileSystem(const std::string& systemPath, const struct stat& status);

// Renames or moves a file or directory; fails with 5 when the new name exists (unless it is the same
// file under another case), and with 32 when a handle of this program or another holds the file
// open, in whatever mode. 0 or the DOS error.
UINT DosRename(LPCSTR oldName, LPCSTR newName);
// Deletes a file: 0 or the DOS error (5 for a directory or a read-only file, 32 when a handle of this
// program or another holds it open, in whatever mode).
UINT DosDelete(LPCSTR name);
UINT DosMakeDirectory(LPCSTR name);
UINT DosRemoveDirectory(LPCSTR name);
UINT DosSetCurrentDirectory(LPCSTR name);
// The current directory as a full name in the ANSI code page (at most size - 1 characters): 0, or
// 87 when the buffer is too small.
UINT DosGetCurrentDirectory(LPSTR buffer, UINT size);
// The current drive (3) and making one current: 0, or 15 for any drive but 3.
int GetCurrentDosDrive();
UINT SetCurrentDosDrive(int drive);

// The error mode: whether the system shows its own boxes for critical and open-file errors. Nothing
// here shows such boxes; the mode is kept so that callers can set and restore it. The previous mode.
#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOOPENFILEERRORBOX 0x8000
UINT SetErrorMode(UINT mode);

// DOS file services and file names: the DOS calls (region locks, directory scans with the caller's
// find buffer, file stamps, rename, commit, the extended error, the clock), the conversion between
// space-padded fields and zero-terminated text, the file-name routines, the current drive and
// directory, and the temporary files of record sets and views.
//
// DOS status codes are those of kernel/file.h (2 file not found, 5 access denied, 18 no more files,
// 33 lock violation, ...). DosFindFirst, DosFindNext and DosRenameFile take and give names in the DOS
// (OEM) code page as DOS does; every other routine takes ANSI names. The name routines treat '/' like
// '\' as a separator.
#pragma once

#include "kernel/file.h"
#include "utils/status.h"
#include "wintypes.h"

// --- The DOS module ------------------------------------------------------------------------------

// The register block of CallDos.
struct DosRegisters {
  WORD ax;
  WORD bx;
  WORD cx;
  WORD dx;
  WORD si;
  WORD di;
};

// Performs the DOS function in AX (AH for 2Ah, 2Ch, 19h, 59h and 68h; the whole of AX for 5C00h,
// 5C01h, 5700h and 5701h) with the registers as DOS expects them and writes the results back: 1 on
// success, 0 on failure with the error in AX. A function that needs a pointer (or any other) fails
// with AX = 1, invalid function.
BOOL CallDos(DosRegisters* registers);

// The DOS error of the last failed call.
WORD GetDosExtendedError();
// The time of day in hundredths of a second since midnight (0 to 8639999).
DWORD GetTimeHundredths();
// Waits that long, also across midnight.
void WaitHundredths(DWORD delay);

// 0 or the DOS error (33 lock violation); a length of 0 succeeds at once and locks nothing.
WORD LockFileRegion(HFILE file, DWORD offset, DWORD length);
WORD UnlockFileRegion(HFILE file, DWORD offset, DWORD length);
// Locks, retrying every 30 hundredths while another holds the region, until retryLimit hundredths
// have passed since the first refusal; then 33. Any other error returns at once.
WORD LockFileRegionWithRetry(HFILE file, DWORD offset, DWORD length, DWORD retryLimit);

// The DOS find buffer: 43 bytes owned by the caller, one per directory scan; the found entry's
// attribute at byte 21, time word at 22, date word at 24, 32-bit size at 26 and name at 30 (13
// bytes, zero-terminated). Scans with different buffers may interleave.
constexpr int kDosFindBufferSize = kFindRecordSize;
// 0 or the DOS error (3 for a missing folder, 18 when nothing (more) matches).
WORD DosFindFirst(LPCSTR pattern, WORD attributes, BYTE* findBuffer);
WORD DosFindNext(BYTE* findBuffer);

// The last-write stamp of an open file: the date word in the high half, the time word in the low
// half; 0xFFFFFFFF on failure.
DWORD GetFileDateTime(HFILE file);
// 0, or -1 on failure (also for words that name no valid date and time).
int SetFileDateTime(HFILE file, WORD time, WORD date);

// The date and time of GetDosDateTime, all from one reading of the clock.
struct DosDateTime {
  WORD year;
  WORD monthDay;          // month in the high byte, day in the low byte
  WORD hourMinute;        // hour in the high byte, minute in the low byte
  WORD secondHundredths;  // second in the high byte, hundredths in the low byte
};
void GetDosDateTime(DosDateTime* record);

// 0 or the DOS error; fails when the new name exists.
WORD DosRenameFile(LPCSTR oldName, LPCSTR newName);
// Writes the file's buffers and directory entry to disk: 0 or the DOS error.
WORD CommitFile(HFILE file);
// Makes the path (which may begin with the drive) the current directory: 0 or the DOS error.
WORD DosChangeDirectory(LPCSTR path);
// The current drive, A = 1.
WORD DosGetCurrentDrive();

// The names other subsystems know these routines by.
inline WORD DosExtendedError() {
  return GetDosExtendedError();
}
inline WORD DosLockRegion(HFILE file, DWORD offset, DWORD length) {
  return LockFileRegion(file, offset, length);
}
inline WORD DosUnlockRegion(HFILE file, DWORD offset, DWORD length) {
  return UnlockFileRegion(file, offset, length);
}
inline DWORD DosGetFileTime(HFILE file) {
  return GetFileDateTime(file);
}
inline WORD DosCommitFile(HFILE file) {
  return CommitFile(file);
}
inline void DelayHundredths(DWORD delay) {
  WaitHundredths(delay);
}

// --- Text conversions ----------------------------------------------------------------------------

// The trailing spaces of a fixed-width field become zero bytes (all of them for a blank field).
void SpacePadToNul(LPSTR field, WORD width);
// The first zero byte within the width and every byte after it up to the width become spaces.
void NulToSpacePad(LPSTR field, WORD width);
// Within the first count characters (and before the terminator): skips to the first decimal digit,
// then reads digits up to the first non-digit, modulo 2^16 (2^32); 0 without a digit.
WORD ParseDigitsN(LPCSTR text, WORD count);
DWORD ParseDigitsN32(LPCSTR text, WORD count);
// Writes count spaces: 0, or kBlankWriteFailed when a write fails or is short.
SHORT WriteBlanks(HFILE file, DWORD count);

// --- Directories and names -----------------------------------------------------------------------

// The program's folder with its trailing separator; an empty text when it cannot be had or does not
// fit in size - 1 characters. Returns the buffer.
LPSTR GetProgramDirectory(LPSTR buffer, int size);
// The current directory (a full name), at most size - 1 characters. Returns the buffer.
LPSTR GetCurrentDirectoryText(LPSTR buffer, int size);
// Makes the drive (unless -1) and then the path current; an empty path changes only the drive. A
// trailing separator is left out for the change, except the one of a root ("C:\", "\"). 0 or -1.
int ChangeDriveAndDirectory(LPCSTR path, int drive);
// Saves the current directory (144 bytes, empty when it cannot be had) and the drive to return to
// (-1 when the drive does not change) and makes the path's drive and directory current; undone by
// ChangeDriveAndDirectory(savedDirectory, *savedDrive). 0 or -1.
int ChangeToPathDirectory(LPCSTR path, LPSTR savedDirectory, SHORT* savedDrive);
// 1: the system offers everything of Windows 3.1.
BOOL IsWin31OrLater();

// The text after the last separator or colon; the path itself when it has neither.
LPCSTR FindFileNamePart(LPCSTR path);
LPSTR FindFileNamePart(LPSTR path);
// The text after the last '.' of the file-name part; empty when the part has no '.', or when its
// only '.' is its first character.
void GetFileExtension(LPSTR out, LPCSTR name);
// The path with everything from the first '.' of its file-name part replaced by the extension
// (which brings its own dot); the extension is appended when the file name has no '.'.
void ReplaceFileExtension(LPSTR out, LPCSTR path, LPCSTR extension);
// The path with its file-name part replaced by that of the other path; answers the collation
// comparison (lstrcmp) of the result with the other path, 0 when they are equal.
int ReplaceFileNamePart(LPSTR out, LPCSTR path, LPCSTR otherPath);
// A path of up to 32 characters unchanged; a longer one as its drive and colon (when it has them),
// "\...\", the last folder name and a separator (when there is a folder), and the file name, with
// the path's own separator in place of '\'. The out buffer takes the path's length + 6. Returns out.
LPSTR ShortenPath(LPCSTR path, LPSTR out);
// The path shortened in place to fit the maximum for display: the file name kept whole, the drive and
// the first directories that fit, then "\...\" before the name. A path shorter than the maximum, or
// one whose name leaves no room, stays as it is.
void ShortenPathForDisplay(LPSTR path, int maximum);

// --- Temporary files of record sets and views ----------------------------------------------------

// Creates a row spill file ("FSCF" temporary name, written into fileName, 144 bytes, ANSI), open for
// reading and writing and extended at once to room for 100 rows. HFILE_ERROR when it cannot be
// created or extended (nothing is left behind).
HFILE CreateRowSpillFile(UINT rowSize, LPSTR fileName);
// Writes or reads one row at its offset: TRUE when the whole row was transferred.
BOOL WriteSpillRow(HFILE file, DWORD offset, LPCVOID row, UINT rowSize);
BOOL ReadSpillRow(HFILE file, DWORD offset, LPVOID row, UINT rowSize);
// The rows on their way to a spill file. Rows leave a cache one by one, mostly beside the one that
// left before, so they gather into one run of neighbouring bytes written in a single transfer; a row
// that does not join the run writes the run out first. Reads see the run over the file.
struct SpillRowRun {
  BYTE* bytes;  // kSpillRunBytes, made at the first write; null until then
  DWORD base;   // the file offset of bytes[0]
  DWORD first;  // the run: file offsets [first, end) held in bytes
  DWORD end;
  UINT capacity;  // the bytes made at the first write: kSpillRunBytes when 0 then
};
inline constexpr UINT kSpillRunBytes = 64 * 1024;
// Into the run, or, when the row does not join it, after the run was written out: FALSE when a
// write to the file failed; the rows of the run it held are then lost to the file (the run is empty
// again) and the caller no longer trusts what the file holds.
BOOL WriteSpillRowToRun(HFILE file, SpillRowRun* run, DWORD offset, LPCVOID row, UINT rowSize);
// The row as the file and the run over it hold it: TRUE when the whole row was had.
BOOL ReadSpillRowFromRun(HFILE file, const SpillRowRun* run, DWORD offset, LPVOID row, UINT rowSize);
// Writes the run to the file and empties it: FALSE when the write failed (the run is emptied too).
BOOL FlushSpillRowRun(HFILE file, SpillRowRun* run);
// Frees the run's bytes without writing them.
void FreeSpillRowRun(SpillRowRun* run);

// Makes the name of a view's row file ("PARR" temporary name, 144 bytes, ANSI) unless *made says it
// was made already; then sets *made. FALSE when no name could be made.
BOOL MakeViewRowFileName(LPSTR fileName, WORD* made);
// Rows first to last (inclusive) of rowSize bytes each, at offset first x rowSize of the row file:
// TRUE when all of them were transferred.
BOOL ReadViewRows(LPCSTR fileName, DWORD first, DWORD last, UINT rowSize, LPVOID rows);
BOOL WriteViewRows(LPCSTR fileName, DWORD first, DWORD last, UINT rowSize, LPCVOID rows);

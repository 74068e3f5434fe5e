// Memo files of built-in tables: .DBT (dBASE III+ and dBASE IV) and .FPT (FoxPro) layouts, pictures
// stored under the "Velquist Picture" header, the line wrapping of dBASE memo text, block allocation
// (the dBASE IV free chain), the entries ReadMemo and WriteMemo, and the helpers that create, open,
// rename, delete and copy memo files.
//
// A value at block b starts at file offset b x block size; block number 0 in a record means no value.
#pragma once

#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct OpenTableHead;
struct OpenTableRecord;

inline constexpr UINT kMemoStateSize = 16;
inline constexpr UINT kPictureHeaderSize = 80;
inline constexpr UINT kDbtHeaderSize = 24;
inline constexpr UINT kFptHeaderSize = 512;
inline constexpr WORD kDbtBlockSize = 512;
inline constexpr WORD kFptNewBlockSize = 64;
inline constexpr int kSoftLineLength = 65;  // the longest stored line of dBASE memo text

// Opens the current table's memo file when it is not open (else refreshes its use): 0 or kMemoUnusable (the
// file is closed again and the table stays usable for its other fields).
SHORT OpenMemoFile();
// The memo file of a new table beside tableFileName: 0, or kMemoCreateFailed when it exists or cannot be
// written (a half-written file is deleted).
SHORT CreateMemoFile(WORD tableType, LPCSTR tableFileName);
// Renames the memo file with its table: 0, kEngineRenameFailed when the rename fails, kEngineFileError when
// the renamed .DBT cannot be opened to update its name field.
SHORT RenameMemoFile(WORD tableType, LPCSTR oldTableName, LPCSTR newTableName);
// Deletes the memo file of a table; errors are ignored.
void DeleteMemoFile(WORD tableType, LPCSTR tableFileName);
// The memo file's name for a table file name (the extension replaced by ".DBT" or ".FPT").
void MemoFileName(WORD tableType, LPCSTR tableFileName, LPSTR out);

// Reads the value at block of the current table (picture: the field holds a picture). count: the
// buffer size on entry, bytes delivered on return (0 when the buffer is too small); total: the length
// needed (a text's terminator included); state: the 16-byte memo state, or null. 0, kMemoReadFailed,
// kMemoUnusable.
SHORT ReadMemoValue(DWORD block, BOOL picture, DWORD* count, BYTE* buffer, DWORD* total, BYTE* state);
// Stores a value for a field whose value is at *block (0: none) and answers its block in *block; a
// text's count includes its terminator, count 0 leaves no value (block 0). A replaced value's blocks
// are released only when releaseOld is set; otherwise *oldBlocks tells the caller what to release
// with ReleaseMemoValue once the record points at the new value. 0, kMemoReadFailed, kMemoWriteFailed,
// kMemoUnusable.
SHORT StoreMemoValue(DWORD* block, BOOL picture, DWORD count, const BYTE* data, BOOL releaseOld);
// Gives the blocks of the value at block back (dBASE IV: to the free chain; other layouts never
// reuse blocks). 0, kMemoReadFailed, kMemoWriteFailed.
SHORT ReleaseMemoValue(DWORD block, BOOL picture);
// The first characters of a memo text (memo-to-text conversion): at most *count - 1 characters,
// zero-terminated, soft line breaks removed; *count returns the characters delivered. 0 or a code.
SHORT ReadMemoStart(DWORD block, DWORD* count, LPSTR buffer);
// Compaction: copies the memo and picture values of the file record (current table's layout) into
// the new memo file (open handle) at block *nextBlock onwards, rewriting their block numbers in the
// record as ten digits, and advances *nextBlock. 0, kEngineFileError, kMemoReadFailed, kMemoWriteFailed.
SHORT CopyRecordMemos(BYTE* record, HFILE newMemo, DWORD* nextBlock);
// Writes the next free block into a memo file made by CreateMemoFile and filled by CopyRecordMemos.
SHORT FinishCopiedMemoFile(HFILE newMemo, DWORD nextBlock);

// The 16-byte digest of stored text bytes (the memo state of a text).
void MemoDigest(BYTE* state, const BYTE* bytes, DWORD count);

// Entries. slot: the caller's field slot (flag byte and 32-bit block number).
SHORT BuiltinReadMemo(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot, DWORD* count,
                      BYTE* buffer, DWORD* total, BYTE* state);
// The caller's data is never changed (the OEM form is made in a copy).
SHORT BuiltinWriteMemo(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot, DWORD count,
                       const BYTE* data);

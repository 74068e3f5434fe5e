// The open-table record of the built-in engine, the open options, opening and closing a table, the
// chain of open tables and the synchronisation of a table with its companion index file.
#pragma once

#include <cstdint>
#include "datamgr/builtin/dbffile.h"
#include "datamgr/driverapi.h"

#include "wintypes.h"

struct IndexDescriptor;
struct OutsideIndexState;

constexpr SHORT kBuiltinDriverSlot = -2;
constexpr UINT kStampSize = 8;
constexpr UINT kOutsideIndexBlockSize = 46;

// Where the last read in index order stopped, so that the next call goes on without a seek.
struct ReadContinuation {
  BYTE key[600];   // the last delivered record's key
  DWORD position;  // 0 for none
  IndexDescriptor* index;
  DWORD page;
  SHORT entry;  // group within the page; -1 when the end of the index was reached
  WORD reference;
  WORD kind;  // 1 forward, 6 backward, or a search mode
};

// The record every opener of one table file shares. Made by OpenTable (or CreateTable), freed at
// the last CloseTable. The head's path is ANSI, with the extension ".DBF"/".dbf" between operations.
struct OpenTableRecord : OpenTableHead {
  WORD lockingActive;
  WORD openedShared;
  DWORD lockedRecord;
  HFILE dbfHandle;
  WORD recordsAppended;
  WORD insertBatch;
  SHORT dbfSlot;
  WORD markerBits;
  DWORD recordCount;  // 0xFFFFFFFF when unknown
  WORD headerLength;
  WORD indexCount;
  IndexDescriptor* indexEntries;
  BYTE indexState[12];
  WORD branchPageSize;
  WORD leafPageSize;
  HFILE companionHandle;
  SHORT companionSlot;
  LPCSTR companionExtension;  // ".LOO" until a companion was opened, then ".OYZ" or ".VDX"
  BYTE companionLayoutStamp[kStampSize];
  WORD companionUnusable;
  WORD companionMayBeCreated;
  WORD indexGroupAreaLocked;
  WORD companionSlotCount;
  SHORT memoSlot;
  HFILE memoHandle;
  WORD memoBlockSize;
  BYTE memoState[4];
  WORD hasMemoFields;
  WORD tableType;
  WORD memoDirty;
  WORD hasUnsupportedFields;
  WORD fileRecordLength;
  BYTE* recordImage;   // fileRecordLength + 1 bytes
  BYTE* recordImage2;  // the same, behind the first
  WORD bufferCount;
  WORD recordsPerBuffer;
  HLOCAL bufferListHandle;
  void* bufferList;
  WORD headerDirty;
  WORD tableChanged;
  WORD readOnly;
  WORD companionReadOnly;
  WORD memoIndexState;
  WORD sharingMethod;  // 0 dBASE III+ style, 1 dBASE IV style
  WORD checkForeignChanges;
  WORD textIsAnsi;
  WORD temporary;
  WORD reserved;
  WORD openOption8;
  OpenTableRecord* nextOpenTable;
  WORD openCount;
  BYTE* outsideIndexState;        // the 46-byte block behind the record images
  ReadContinuation continuation;  // where the last read in index order stopped
  WORD extraBytes;
  DWORD countAtBufferStart;
  // The DBF names of the usable fields, 11 bytes each, as the table file holds them.
  BYTE* dbfNames;
  // The file's identity, so that another spelling of its name finds this record.
  std::uint64_t fileDevice;
  std::uint64_t fileInode;
};

// The 12-byte options of OpenTable and CreateTable.
struct TableOpenOptions {
  DWORD flags;
  WORD type;
  WORD result;
  BYTE rest[4];
};

// The 12 option bytes of the OpenTable and CreateTable entries, field by field: the flags are
// written back always, the type and result words after a successful open.
void LoadTableOpenOptions(const BYTE* bytes, TableOpenOptions* options);
void StoreTableOpenOptions(const TableOpenOptions& options, BOOL opened, BYTE* bytes);

inline constexpr DWORD kOpenReadOnly = 0x01;     // in: open for reading; out: opened for reading only
inline constexpr DWORD kOpenMemoMissing = 0x02;  // out
inline constexpr DWORD kOpenAllowConvert = 0x08;
inline constexpr DWORD kOpenNoCompanion = 0x10;
inline constexpr DWORD kOpenTextIsOem = 0x40;

constexpr DWORD kUnknownCount = 0xFFFFFFFF;
constexpr SHORT kNoSharing = -1;

// Engine-wide sharing settings (set by the login entry).
struct EngineSharing {
  SHORT method;  // 0 dBASE III+ style, 1 dBASE IV style, -1 none
  WORD checkForeignChanges;
  WORD shareLocal;
};
EngineSharing* GetEngineSharing();
void ResetEngineSharing();

// "OpenTable": the databaseType code is not read.
SHORT OpenTable(DWORD databaseType, LPCSTR path, OpenTableRecord** table, TableOpenOptions* options,
                HINSTANCE instance);
// The built-in table type a requested type stands for: dBASE III for one the engine does not know.
WORD BuiltinTableType(WORD requested);
// The last step of an open or a create that succeeded: *table is t and the options answer the
// table's database-type code.
SHORT HandOverTable(OpenTableRecord* t, OpenTableRecord** table, TableOpenOptions* options);
// "CloseTable".
SHORT CloseTable(OpenTableRecord* table);

SHORT SelectTable(OpenTableRecord* table);
OpenTableRecord* GetCurrentTable();
void ClearCurrentTable();
OpenTableRecord* FindOpenTable(LPCSTR path);
OpenTableRecord* FirstOpenTable();
void EmptyOpenTableChain();

SHORT OpenTableFiles(OpenTableRecord* table, TableOpenOptions* options, BOOL full);
SHORT CloseTableFiles();
SHORT CloseDbfFile();

// Brings the companion's last-write stamp in step with the table file after a commit or close:
// before and after are the file's DOS date and time (date in the high word) from before the commit
// and after it (0 when unknown). Answers whether the stamp was written.
BOOL UpdateLastWriteStamp(DWORD before, DWORD after);

// Keeps the index-group area lock on return when keepLock is set (on success only).
SHORT SyncWithCompanion(BOOL keepLock, BOOL fullCheck);

// The header's record count as the file bears it out (the count is read with the read-with-wait);
// kEngineBusy, kEngineFileError (a read error).
SHORT ReadRecordCount(OpenTableRecord* table, DWORD* count);

// The shared scratch buffer of the companion pages.
BYTE* GetCompanionScratch();
void FreeCompanionScratch();

// The table password prompt: asks for the password of the table file and answers its masked
// 17-byte form: 0, kCancelled when cancelled, kOutOfMemory when no prompt can be shown (the
// default). The window side installs the real one at start-up.
using TablePasswordPrompt = SHORT (*)(LPCSTR path, BYTE* maskedPassword);
void SetTablePasswordPrompt(TablePasswordPrompt prompt);
TablePasswordPrompt GetTablePasswordPrompt();

// A table password has at most this many characters; longer texts are cut.
constexpr UINT kMaxTablePasswordLength = 16;
// The masked 17-byte form of a typed password in which the engine keeps and compares it: a length
// byte (255 for an empty password), then the upper-cased characters each combined with the engine's
// mask, then zero bytes.
void MaskTablePassword(LPCSTR typed, BYTE* masked);

// Two masked passwords match when their length bytes agree and, unless that is 255, their
// characters do without regard to case.
BOOL MaskedPasswordsMatch(const BYTE* a, const BYTE* b);

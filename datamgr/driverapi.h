// The driver-module interface: what a database driver module ("db*.so") exports and what the program
// hands it. A module exports "DBInfo", optionally "DriverVersion", and any subset of the table entries
// below under exactly these names (C linkage). The program's own built-in engine serves its tables
// through a table of the same layout.
//
// Every entry returns a 16-bit status: 0 success, negative failure (kEngineBusy: the record or table is
// locked by another user and the program offers to try again). The first argument of most entries is
// the open-table record the module made at OpenTable; it begins with OpenTableHead.
#pragma once

#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct ExprList;

// --- The head of every open-table record ------------------------------------------------------------

// Room for the longest path the system opens (its PATH_MAX, terminator included): a table in a deep
// folder opens where it is rather than under a cut name that is found nowhere.
inline constexpr int kTablePathSize = 4096;

// Whoever opens a table (the built-in engine or a module) allocates its own record and starts it with
// this head; the dispatch sets driverSlot and instanceHandle after a successful open.
struct OpenTableHead {
  SHORT driverSlot;          // -2 the built-in engine, else the slot of the module's entry table
  HINSTANCE instanceHandle;  // the program's instance
  WORD fieldCount;
  BYTE* fieldEntries;  // fieldCount entries of 51 bytes
  WORD memoryRecordLength;
  WORD recordIdSize;
  char path[kTablePathSize];  // the table's name as shown to the user, zero-terminated
};

// --- The database-type record handed to "DBInfo" and "DBLogin" ----------------------------------------

// 516 bytes, little-endian, at these offsets. The three pointer slots (334, 344, 496) carry no address
// across the interface: they are 0 in what the program hands out and ignored in what it reads back.
inline constexpr int kDatabaseTypeRecordSize = 516;
namespace dbrec {
inline constexpr int kFieldLimits = 0;  // 8 entries of 7 words
inline constexpr int kFieldLimitsEntrySize = 14;
inline constexpr int kTypeCode = 112;
inline constexpr int kSubtype = 114;
inline constexpr int kModuleWord = 116;
inline constexpr int kDriverSlot = 118;
inline constexpr int kOpenCount = 120;
inline constexpr int kBrowseFlags = 122;
inline constexpr int kUsesConnection = 124;
inline constexpr int kOwnLogin = 126;
inline constexpr int kDialogFlags = 128;
inline constexpr int kReserved130 = 130;  // 80 bytes, of which the creation words below
// What creating a table of the type takes (nonzero words): its text is always OEM; it handles the
// character sets itself; every table needs key fields; a key field may be added to a new table.
inline constexpr int kTextAlwaysOem = 130;
inline constexpr int kOwnCharacterSets = 132;
inline constexpr int kRequiresKeys = 134;
inline constexpr int kCanAddKey = 136;
inline constexpr int kCapability210 = 210;
inline constexpr int kReserved212 = 212;
inline constexpr int kOpenOptionsKind = 214;
inline constexpr int kEntryKind = 216;
inline constexpr int kCanCompress = 218;
inline constexpr int kNeedsExtension = 220;
inline constexpr int kDriverQueries = 222;  // non-zero: the driver runs queries (ExtCreate ...)
inline constexpr int kCapability224 = 224;
inline constexpr int kOutsideIndexes = 226;
inline constexpr int kCapability228 = 228;
inline constexpr int kWholeRecordLock = 230;
inline constexpr int kPasswords = 232;
inline constexpr int kNotForNewFiles = 234;
inline constexpr int kCleared236 = 236;   // 21 bytes
inline constexpr int kModuleName = 257;   // 13 bytes
inline constexpr int kDisplayName = 270;  // 64 bytes
inline constexpr int kExtensionListPointer = 334;
inline constexpr int kDefaultExtension = 338;  // 4 bytes
inline constexpr int kMaxFields = 342;
inline constexpr int kConnectionPointer = 344;
inline constexpr int kFilter = 348;            // 80 bytes
inline constexpr int kIndexExtension = 428;    // 4 bytes
inline constexpr int kIndexDescription = 432;  // 64 bytes
inline constexpr int kIndexFilterPointer = 496;
inline constexpr int kVersionMS = 500;
inline constexpr int kVersionLS = 504;
inline constexpr int kFileTime = 508;
inline constexpr int kFileDate = 510;
inline constexpr int kFileSize = 512;
}  // namespace dbrec

// --- Search modes ------------------------------------------------------------------------------------

// How the keys that Search, SearchNext, SearchIdx and SearchNextIdx deliver stand to the search key, in
// index order; 18 and 19 are taken as kEqual. kQuery reads a driver query's records (the index number
// is the query's handle).
namespace searchmode {
enum : WORD {
  kEqual = 0,
  kGreater = 1,
  kGreaterOrEqual = 2,
  kLess = 3,
  kLessOrEqual = 4,
  kAll = 5,
  kAllBackward = 6,
  kQuery = 16,
};
}  // namespace searchmode

// --- The entry table ----------------------------------------------------------------------------------

using DriverProc = void (*)();

// Entry numbers: the byte offset in the original 4-byte-pointer layout divided by 4.
enum DriverEntry : int {
  kEntryInitDB = 0,
  kEntryExitDB = 1,
  kEntryExecEnd = 2,
  kEntryOpenTable = 3,
  kEntryCreateTable = 4,
  kEntryCloseTable = 5,
  kEntryDeleteTable = 6,
  kEntryRenameTable = 7,
  kEntryMakeSelect = 8,
  kEntryAlterTable = 9,
  kEntryReadRecord = 10,
  kEntryReadFirst = 11,
  kEntryReadLast = 12,
  kEntryReadNext = 13,
  kEntryReadPrev = 14,
  kEntrySearch = 15,
  kEntrySearchNext = 16,
  kEntryDeleteRecord = 17,
  kEntryModifyRecord = 18,
  kEntryInsertRecord = 19,
  kEntryIndex = 20,
  kEntryReadMemo = 21,
  kEntryWriteMemo = 22,
  // 23 to 25 are never bound.
  kEntryDBLogin = 26,
  kEntryDBLogout = 27,
  kEntryGetTables = 28,
  kEntryUnlockRecord = 29,
  kEntryChkFldName = 30,
  kEntryRecordCount = 31,
  kEntryGetIndexes = 32,
  kEntryWriteSequence = 33,
  kEntryReadSequence = 34,
  kEntryGetSequence = 35,
  kEntryDeleteSequence = 36,
  kEntryFieldSequence = 37,
  kEntryCompactTable = 38,
  kEntrySearchIdx = 39,
  kEntrySearchNextIdx = 40,
  kEntryIsLocal = 41,
  kEntryCreateKeyTable = 42,
  kEntryDeleteIndex = 43,
  kEntryGetCategories = 44,
  kEntryGetCurrentCat = 45,
  kEntryOpenCategory = 46,
  kEntryIsKeyField = 47,
  kEntryIsSameTable = 48,
  kEntryCmpFldNm = 49,
  kEntryFldNmConvert = 50,
  kEntryList = 51,
  kEntryListNext = 52,
  kEntrySetTableOptions = 53,
  kEntryGetTableOptions = 54,
  kEntryGetExtIdx = 55,
  kEntrySetExtIdx = 56,
  kEntrySetPassword = 57,
  kEntryGetPassword = 58,
  kEntryOpenSelect = 59,
  kEntryCloseSelect = 60,
  kEntryReadSelect = 61,
  kEntryCopyTable = 62,
  kEntryBeginInsert = 63,
  kEntryEndInsert = 64,
  kEntryCreateQuery = 65,
  kEntryReadCache = 66,
  kEntryCloseCache = 67,
  kEntrySearchCount = 68,
  kEntryExtCreate = 69,
  kEntryExtAddExpr = 70,
  kEntryExtAddJoin = 71,
  kEntryExtJoinTrue = 72,
  kEntryExtCombine = 73,
  kEntryReserved = 74,  // kept 0
  kEntryFlush = 75,
  kEntryHold = 76,
  kEntryRelativeRead = 77,
  kEntryGetSecondaryIndexes = 78,
  kEntryGetSecondaryIndexInfo = 79,
  kEntryGetServers = 80,
  kEntryGetSpecialCategories = 81,
  kEntryGetCategoryInfo = 82,
  kEntryConfigure = 83,
  kEntryOpenSpecialCategory = 84,
  kEntryCategoryShortToLong = 85,
  kEntryRecIdSz = 86,
  kEntryRecordSize = 87,
  kEntryFieldList = 88,
  // The program's own addition: reads that decode only the fields the caller names.
  kEntryReadFields = 89,
  // And reads of several records by position in one call.
  kEntryReadRecords = 90,
  // And appending a table's stored records to another of the same layout as they are stored.
  kEntryCopyRecords = 91,
  kDriverEntryCount = 92,
};

// One module's entry points; 0 where the module does not export the name.
struct DriverEntryTable {
  DriverProc entries[kDriverEntryCount];
};

// The exported name of an entry, or null for the unbound numbers (23 to 25, 74).
LPCSTR GetDriverEntryName(int entry);

// --- Entry signatures -----------------------------------------------------------------------------------

using FillBuiltinEntriesProc = SHORT (*)(HINSTANCE instance, DriverEntryTable* table);

using DriverInitDBProc = SHORT (*)(FillBuiltinEntriesProc fillBuiltinEntries);
using DriverExitDBProc = SHORT (*)(HINSTANCE instance);
using DriverExecEndProc = SHORT (*)();
// (connection or type id, table name, out record, 12-byte options, program instance)
using DriverOpenTableProc = SHORT (*)(DWORD argument, LPCSTR name, OpenTableHead** record, BYTE* options,
                                      HINSTANCE instance);
// (connection or type id, path, flags or field count, 51-byte field entries, out record, options, instance)
using DriverCreateTableProc = SHORT (*)(DWORD argument, LPCSTR path, WORD flags, const BYTE* fields,
                                        OpenTableHead** record, BYTE* options, HINSTANCE instance);
using DriverTableProc = SHORT (*)(OpenTableHead* table);  // CloseTable, DeleteTable, UnlockRecord, ...
using DriverRenameTableProc = SHORT (*)(OpenTableHead* table, LPCSTR newPath);
// (connection, table name, buffer, in/out size: buffer size on entry, the size needed on return)
using DriverMakeSelectProc = SHORT (*)(DWORD connection, LPCSTR name, LPSTR buffer, WORD* size);
using DriverAlterTableProc = SHORT (*)(OpenTableHead* table, WORD count, const BYTE* changes);
struct ReadFieldList;
using DriverReadRecordProc = SHORT (*)(OpenTableHead* table, WORD* count, const DWORD* position, BYTE* buffer,
                                       WORD lock);
// (table, in/out count: the positions asked, then the records delivered, the 32-bit positions in any
// order, buffer for that many memory records): no lock is taken or kept; the records there are come
// in the order asked, one deleted or gone left out; a file shorter than its record count ends the
// call with 1000 after the records before; the fields to decode as for "ReadFields", null every field).
using DriverReadRecordsProc = SHORT (*)(OpenTableHead* table, WORD* count, const DWORD* positions,
                                        BYTE* buffer, const ReadFieldList* fields);
// "CopyRecords": (target, source, in/out next: the first source position to look at, then the first
// not taken; in/out count: the most records to append, then those appended). Inside the target's
// bulk insert, the source's live records are appended to the target as they are stored, for as long
// as each holds exactly what the target's own encoding of its values would write. 0 when it stopped
// at a live record it leaves to the caller (*next names it), kEngineNothingDone when it reached the
// end of the source or the count, kEngineCannotServe (nothing done) for a pair it does not serve, a
// failure otherwise (the records before it appended and counted).
using DriverCopyRecordsProc = SHORT (*)(OpenTableHead* target, OpenTableHead* source, DWORD* next,
                                        DWORD* count);
// ReadFirst, ReadLast: (table, index number, in/out count, buffer)
using DriverReadEndProc = SHORT (*)(OpenTableHead* table, WORD index, WORD* count, BYTE* buffer);
// ReadNext, ReadPrev: (table, index number, key of the last record, its position, in/out count, buffer)
using DriverReadStepProc = SHORT (*)(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position,
                                     WORD* count, BYTE* buffer);
// Search, SearchIdx: (table, index number, key, mode, in/out count, buffer)
using DriverSearchProc = SHORT (*)(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, WORD* count,
                                   BYTE* buffer);
// SearchNext, SearchNextIdx: (table, index, key, last key delivered, its position, mode, in/out count,
// buffer)
using DriverSearchNextProc = SHORT (*)(OpenTableHead* table, WORD index, const BYTE* key, const BYTE* lastKey,
                                       const DWORD* position, WORD mode, WORD* count, BYTE* buffer);
using DriverDeleteRecordProc = SHORT (*)(OpenTableHead* table, WORD count, const DWORD* positions);
using DriverRecordProc = SHORT (*)(OpenTableHead* table, BYTE* record);  // ModifyRecord, INSERTRECORD
using DriverIndexProc = SHORT (*)(OpenTableHead* table, const void* keyList, WORD* index, WORD option,
                                  WORD unused1, WORD unused2);
// (table, position, field index, field slot, in/out count, buffer, out total length, 16-byte memo state)
using DriverReadMemoProc = SHORT (*)(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot,
                                     DWORD* count, BYTE* buffer, DWORD* total, BYTE* state);
using DriverWriteMemoProc = SHORT (*)(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot,
                                      DWORD count, const BYTE* data);
// (type id, five values whose meaning depends on the type, the type's 516-byte record, instance)
using DriverDBLoginProc = SHORT (*)(DWORD typeId, LPARAM v1, LPARAM v2, LPARAM v3, LPARAM v4, LPARAM v5,
                                    BYTE* typeRecord, HINSTANCE instance);
using DriverDBLogoutProc = SHORT (*)(DWORD connection);
using DriverGetTablesProc = SHORT (*)(DWORD a, DWORD b, void* data);
// (type id, argument, flag, name in place, three words) -> 0 or a code or message id
using DriverChkFldNameProc = SHORT (*)(DWORD typeId, DWORD argument, WORD flag, LPSTR name, WORD w1, WORD w2,
                                       WORD w3);
using DriverRecordCountProc = SHORT (*)(OpenTableHead* table, DWORD* count, WORD unused);
using DriverGetIndexesProc = SHORT (*)(OpenTableHead* table, BYTE* kinds);
using DriverWriteSequenceProc = SHORT (*)(OpenTableHead* table, DWORD* result, WORD field, LONG next,
                                          LONG upper, LONG lower, LONG increment, WORD wrap);
using DriverReadSequenceProc = SHORT (*)(OpenTableHead* table, DWORD field, LONG* next, LONG* upper,
                                         LONG* lower, LONG* increment, WORD* wrap, WORD* exhausted);
using DriverGetSequenceProc = SHORT (*)(OpenTableHead* table, DWORD field, LONG* value);
using DriverDeleteSequenceProc = SHORT (*)(OpenTableHead* table, DWORD field);
using DriverFieldSequenceProc = SHORT (*)(OpenTableHead* table, WORD field, DWORD* result);
// (source table name, new table name, out record, flag, the two login arguments of the open request):
// a copy of the table with a key field, opened
using DriverCreateKeyTableProc = SHORT (*)(LPCSTR sourceName, LPCSTR newName, OpenTableHead** record,
                                           WORD flag, LPARAM login1, LPARAM login2);
using DriverDeleteIndexProc = SHORT (*)(OpenTableHead* table, WORD index);
// GetCategories, GetCurrentCat, OpenCategory, GetCategoryInfo, CategoryShortToLong: (connection, text, size)
using DriverCategoryProc = SHORT (*)(DWORD connection, LPSTR text, WORD size);
using DriverIsKeyFieldProc = SHORT (*)(OpenTableHead* table, WORD field);
using DriverTablePairProc = SHORT (*)(OpenTableHead* a, OpenTableHead* b);  // IsSameTable, ExtJoinTrue
using DriverCmpFldNmProc = SHORT (*)(DWORD typeId, DWORD argument, LPCSTR a, LPCSTR b);
using DriverFldNmConvertProc = SHORT (*)(DWORD typeId, DWORD argument, LPSTR name);
using DriverListProc = SHORT (*)(OpenTableHead* table, WORD index, const BYTE* startKey, WORD* count,
                                 BYTE* buffer);
using DriverListNextProc = SHORT (*)(OpenTableHead* table, WORD index, const BYTE* afterKey,
                                     const BYTE* startKey, WORD* count, BYTE* buffer);
using DriverSetTableOptionsProc = SHORT (*)(OpenTableHead* table, WORD option, WORD value);
using DriverGetTableOptionsProc = SHORT (*)(OpenTableHead* table, WORD option, WORD* value);
using DriverGetExtIdxProc = SHORT (*)(OpenTableHead* table, WORD* size, WORD* length, LPSTR buffer);
using DriverSetExtIdxProc = SHORT (*)(OpenTableHead* table, WORD length, LPCSTR list);
using DriverSetPasswordProc = SHORT (*)(OpenTableHead* table, WORD kind, const BYTE* value, const BYTE* old);
using DriverGetPasswordProc = SHORT (*)(OpenTableHead* table, WORD kind, BYTE* value);
// (type id, connection, statement, out record, options, instance)
using DriverOpenSelectProc = SHORT (*)(DWORD typeId, DWORD connection, LPCSTR statement,
                                       OpenTableHead** record, BYTE* options, HINSTANCE instance);
using DriverReadSelectProc = SHORT (*)(OpenTableHead* table, WORD* count, BYTE* buffer);
using DriverCopyTableProc = SHORT (*)(OpenTableHead* table, LPCSTR newPath);
using DriverCreateQueryProc = SHORT (*)(OpenTableHead* table, LPSTR text, WORD size);
using DriverReadCacheProc = SHORT (*)(OpenTableHead* table, DWORD bytes);
using DriverSearchCountProc = SHORT (*)(OpenTableHead* table, WORD index, const BYTE* key, WORD mode,
                                        DWORD* count);

// --- Driver queries ---------------------------------------------------------------------------------
//
// A driver whose type sets the driver-queries capability word runs finds itself. The program builds a
// query on an open table and reads its records back:
//   ExtCreate(table, keys or null, out query, field callback) makes an empty query: all the table's
//     records, in the order of the key list when one is given (else the driver's own order).
//   ExtAddExpr(table, query, formula) keeps only the records for which the formula (a one-entry
//     expression list) is true; several formulas all must be true. With a null formula the query is
//     closed as one alternative of a union: a query of the same table combined into it afterwards (and
//     joined to nothing) adds its records, each record found once. A driver that keeps no
//     alternatives answers kEngineCannotServe.
//   ExtCombine(table, query, child query) hands a query of a joined table over to the query: it goes
//     with the query from then on. ExtAddJoin(table, query, parent keys, child query, child keys) then
//     keeps only the records for which the child query holds a record whose child keys equal the
//     record's parent keys (a combined child without join keys keeps every record while it has one).
//     With child query 0 it joins the table the child keys name without narrowing: beside each record
//     the first record of that table with equal keys (none: blank fields), whose fields the keys and
//     formulas may then use.
//   ExtJoinTrue(parent table, child table) non-zero when the driver can join the two tables' queries.
//   SearchCount(table, query, null, searchmode::kQuery, out count) the number of the query's records.
//   Search and SearchIdx (table, query, null, searchmode::kQuery, in/out count, buffer) deliver the
//     query's first records as memory records (ReadFirst's layout); SearchNext and SearchNextIdx
//     (table, query, null, last key or null, position of the last record delivered, searchmode::kQuery,
//     in/out count, buffer) the records after it. A batch may hold fewer records than asked; an empty
//     batch, or the answer kEndOfIndex, ends the query's records.
//   DeleteIndex(table, query) drops the query and the child queries it took over.
// The formulas' and keys' field references name document fields (table id in the high word, field
// number from 1 in the low word) or, with table word 0, fields of the query's own table by index
// from 0. The driver maps each through the field callback: a reference of its own table passes the
// open table as given and gets it back with the index unchanged; any other gets the open table of the
// document's table and the field's index in it.

// (table id, field number, out open table, out field index from 0, given open table or null) -> 0, or
// non-zero when the document has no such field.
using DriverQueryFieldProc = SHORT (*)(WORD table, WORD field, OpenTableHead** openTable, WORD* fieldIndex,
                                       OpenTableHead* given);
using DriverExtCreateProc = SHORT (*)(OpenTableHead* table, const ExprList* keys, WORD* query,
                                      DriverQueryFieldProc fields);
using DriverExtAddExprProc = SHORT (*)(OpenTableHead* table, WORD query, const ExprList* formula);
using DriverExtAddJoinProc = SHORT (*)(OpenTableHead* table, WORD query, const ExprList* parentKeys,
                                       WORD childQuery, const ExprList* childKeys);
using DriverExtCombineProc = SHORT (*)(OpenTableHead* table, WORD query, WORD childQuery);
// Hold, Flush: the code of the notice (which table of the view, what happens to its set)
using DriverNoticeProc = SHORT (*)(OpenTableHead* table, WORD code);
using DriverRelativeReadProc = SHORT (*)(OpenTableHead* table, WORD index, const BYTE* key,
                                         const DWORD* position, DWORD* skip, WORD* count, BYTE* buffer);
using DriverGetSecondaryIndexesProc = SHORT (*)(OpenTableHead* table, BYTE* buffer, WORD size);
using DriverGetSecondaryIndexInfoProc = SHORT (*)(OpenTableHead* table, WORD index, BYTE* buffer, WORD size);
using DriverGetServersProc = SHORT (*)(DWORD typeId, HINSTANCE instance, LPSTR buffer, WORD size);
using DriverConfigureProc = SHORT (*)(DWORD typeId, HINSTANCE instance, HWND owner);
// GetSpecialCategories, OpenSpecialCategory: (type id, connection, text, size)
using DriverSpecialCategoryProc = SHORT (*)(DWORD typeId, DWORD connection, LPSTR text, WORD size);
using DriverTableWordProc = SHORT (*)(OpenTableHead* table, WORD* value);  // RecIdSz, RecordSize
using DriverFieldListProc = SHORT (*)(OpenTableHead* table, WORD* count, BYTE** entries);

// The fields a read decodes into its memory records: count field numbers from 0, in any order. Only
// their slots (and each record's position) are written; the other slots keep what the buffer held.
struct ReadFieldList {
  WORD count;
  const WORD* fields;
};
// Which read "ReadFields" makes: the records ReadFirst, ReadLast, ReadNext or ReadPrev would deliver.
enum ReadFieldsKind : WORD {
  kReadFieldsFirst = 0,
  kReadFieldsLast = 1,
  kReadFieldsNext = 2,
  kReadFieldsPrev = 3
};
// (table, index number, kind, key of the last record and its position (ReadNext and ReadPrev only),
// in/out count, buffer, the fields to decode; a null list decodes every field)
using DriverReadFieldsProc = SHORT (*)(OpenTableHead* table, WORD index, WORD kind, const BYTE* key,
                                       const DWORD* position, WORD* count, BYTE* buffer,
                                       const ReadFieldList* fields);

// --- The module's own exports ---------------------------------------------------------------------------

// "DBInfo" (516-byte record to fill or null, program instance, the frame-window variable (for the type of
// code 14 and subtype 0 a 16-bit status word instead), the active-view-window variable, 1 when file
// sharing works, in/out type number) -> 0 when the record was filled. On each call the type number holds
// the 1-based number of the type asked for; the module leaves in it the number of types it serves.
using DriverInfoProc = SHORT (*)(BYTE* record, HINSTANCE instance, void* frameVariable, HWND* activeView,
                                 WORD sharing, WORD* typeNumber);

// "DriverVersion" stands for the module's version resource: it fills the fixed file-information block
// (52 bytes: signature 0xFEEF04BD, structure version, file version MS and LS, ...) and returns 0.
inline constexpr int kFixedFileInfoSize = 52;
inline constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BDu;
using DriverVersionProc = SHORT (*)(BYTE* info, WORD size);

// The table-operation dispatch: one routine per driver entry, named Call and the entry's name. Each
// takes the open table's driver slot (or the database type's) and calls the built-in engine's routine
// (slot -2) or the driver module's entry; a missing entry answers kEngineMissingEntry. Most operations on an
// open table ask "Someone locked this record in the database %s. Try again?" while the entry answers busy
// (kEngineBusy): Retry calls again with the in/out argument as it was, Cancel answers kCancelled.
//
// The arguments after the first are handed on unchanged in the entry's order (datamgr/driverapi.h).
#pragma once

#include "datamgr/driverapi.h"
#include "wintypes.h"

// The lock wait of the built-in engine's lock loop (datamgr/builtin/tablelock.h) is set to 100 hundredths
// after every call and to 500 just before a retry the user asked for.

// While an index build runs under the progress window, CallIndex does not ask about busy tables.
// Answers the earlier setting.
BOOL SetIndexBuildRunning(BOOL running);

// --- Questions ---------------------------------------------------------------------------------------

// Asks whether to try the busy table again (the file-name part of the name is shown): 1 Retry, 0 not.
BOOL AskRetryBusy(LPCSTR tableName);

// TRUE when the type is the built-in engine's or its driver exports the entry (the driver is loaded
// first when needed; a failed load answers FALSE).
BOOL DriverHasEntry(int typeIndex, int entry);

// --- Database-type operations --------------------------------------------------------------------------

SHORT OpenTableThroughDriver(int typeIndex, DWORD argument, LPCSTR name, OpenTableHead** record,
                             BYTE* options);
SHORT CreateTableThroughDriver(int typeIndex, DWORD argument, LPCSTR path, WORD flags, const BYTE* fields,
                               OpenTableHead** record, BYTE* options);
SHORT CallDBLogin(int typeIndex, LPARAM v1, LPARAM v2, LPARAM v3, LPARAM v4, LPARAM v5);
SHORT CallDBLogout(int typeIndex, DWORD connection);
SHORT CallMakeSelect(int typeIndex, DWORD connection, LPCSTR name, LPSTR buffer, WORD* size);
SHORT CallGetTables(int typeIndex, DWORD a, DWORD b, void* data);
// (type index, argument, flag, name in place, three words): 0 for a valid name, else a code or message id.
int CallChkFldName(int typeIndex, DWORD argument, WORD flag, LPSTR name, WORD w1, WORD w2, WORD w3);
SHORT CallCmpFldNm(int typeIndex, DWORD argument, LPCSTR a, LPCSTR b);
// Quotes the name in place by the type's rules; the buffer holds size bytes. 0, the driver's status, or
// 60524 when the quoted name would not fit (the name is then left alone).
int QuoteFieldName(int typeIndex, DWORD argument, LPSTR name, int size);
// A keyed copy of the source table under the new name, opened into *record; kEngineMissingEntry for the
// built-in engine and a driver without the entry.
SHORT CallCreateKeyTable(int typeIndex, LPCSTR sourceName, LPCSTR newName, OpenTableHead** record, WORD flag,
                         LPARAM login1, LPARAM login2);
SHORT CallOpenSelect(int typeIndex, DWORD connection, LPCSTR statement, OpenTableHead** record,
                     BYTE* options);
SHORT CallGetCategories(int typeIndex, DWORD connection, LPSTR text, WORD size);
SHORT CallGetCurrentCat(int typeIndex, DWORD connection, LPSTR text, WORD size);
SHORT CallOpenCategory(int typeIndex, DWORD connection, LPSTR text, WORD size);
SHORT CallGetCategoryInfo(int typeIndex, DWORD connection, LPSTR text, WORD size);
SHORT CallCategoryShortToLong(int typeIndex, DWORD connection, LPSTR text, WORD size);
SHORT CallGetServers(int typeIndex, LPSTR buffer, WORD size);
SHORT CallConfigure(int typeIndex, HWND owner);
SHORT CallGetSpecialCategories(int typeIndex, DWORD connection, LPSTR text, WORD size);
SHORT CallOpenSpecialCategory(int typeIndex, DWORD connection, LPSTR text, WORD size);

// Lets the built-in engine (when a built-in type is in use) and every loaded driver finish pending work.
// Every loaded driver is called, also after one fails; the first failure is the answer, else 0.
SHORT CallExecEndAll();

// --- Open-table operations ---------------------------------------------------------------------------

SHORT CallCloseTable(OpenTableHead* table);
SHORT DriverDeleteTable(OpenTableHead* table);
SHORT CallAlterTable(OpenTableHead* table, WORD count, const BYTE* changes);
SHORT CallReadRecord(OpenTableHead* table, WORD* count, const DWORD* position, BYTE* buffer, WORD lock);
// Several records by 32-bit position without a lock ("ReadRecords"): those there are, in the order
// asked, *count answering how many came (a deleted or gone record left out; any other status of a
// record ends the call with it). fields: those to decode (null: every field); a driver without that
// entry reads the records one by one through ReadRecord, every field.
SHORT CallReadRecords(OpenTableHead* table, WORD* count, const DWORD* positions, BYTE* buffer,
                      const ReadFieldList* fields = nullptr);
SHORT CallReadFirst(OpenTableHead* table, WORD index, WORD* count, BYTE* buffer);
SHORT CallReadLast(OpenTableHead* table, WORD index, WORD* count, BYTE* buffer);
SHORT CallReadNext(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position, WORD* count,
                   BYTE* buffer);
SHORT CallReadPrev(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position, WORD* count,
                   BYTE* buffer);
// The read of that kind decoding only the listed fields ("ReadFields"); a driver without that entry
// delivers whole records through the plain read, which hold the listed fields as well.
SHORT CallReadFields(OpenTableHead* table, WORD index, WORD kind, const BYTE* key, const DWORD* position,
                     WORD* count, BYTE* buffer, const ReadFieldList* fields);
SHORT CallSearch(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, WORD* count, BYTE* buffer);
SHORT CallSearchNext(OpenTableHead* table, WORD index, const BYTE* key, const BYTE* lastKey,
                     const DWORD* position, WORD mode, WORD* count, BYTE* buffer);
SHORT CallDeleteRecord(OpenTableHead* table, WORD count, const DWORD* positions);
SHORT CallModifyRecord(OpenTableHead* table, BYTE* record);
SHORT CallInsertRecord(OpenTableHead* table, BYTE* record);
SHORT CallIndex(OpenTableHead* table, const void* keyList, WORD* index, WORD option, WORD unused1,
                WORD unused2);
SHORT CallReadMemo(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot, DWORD* count,
                   BYTE* buffer, DWORD* total, BYTE* state);
SHORT CallWriteMemo(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot, DWORD count,
                    const BYTE* data);
SHORT CallUnlockRecord(OpenTableHead* table);
SHORT GetTableRecordCount(OpenTableHead* table, DWORD* count, WORD unused);
SHORT CallGetIndexes(OpenTableHead* table, BYTE* kinds);
// The range a serial number's sequence spans: the whole positive range, and its lower end.
inline constexpr LONG kSequenceUpper = 0x7FFFFFFF;
inline constexpr LONG kSequenceLower = static_cast<LONG>(0x80000001u);
SHORT CallWriteSequence(OpenTableHead* table, DWORD* result, WORD field, LONG next, LONG upper, LONG lower,
                        LONG increment, WORD wrap);
SHORT CallReadSequence(OpenTableHead* table, DWORD field, LONG* next, LONG* upper, LONG* lower,
                       LONG* increment, WORD* wrap, WORD* exhausted);
SHORT CallGetSequence(OpenTableHead* table, DWORD field, LONG* value);
SHORT CallDeleteSequence(OpenTableHead* table, DWORD field);
SHORT CallFieldSequence(OpenTableHead* table, WORD field, DWORD* result);
SHORT CallCompactTable(OpenTableHead* table);
SHORT CallSearchIdx(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, WORD* count, BYTE* buffer);
SHORT CallSearchNextIdx(OpenTableHead* table, WORD index, const BYTE* key, const BYTE* lastKey,
                        const DWORD* position, WORD mode, WORD* count, BYTE* buffer);
SHORT CallIsLocal(OpenTableHead* table);
SHORT CallDeleteIndex(OpenTableHead* table, WORD index);
// 0 for the built-in engine and for a driver without the entry.
SHORT CallIsKeyField(OpenTableHead* table, WORD field);
// 0 (not the same) unless both tables use one slot whose driver has the entry.
SHORT CallIsSameTable(OpenTableHead* a, OpenTableHead* b);
// The source's stored records appended to the target as they are ("CopyRecords", datamgr/driverapi.h):
// kEngineMissingEntry (none appended) unless both tables use one slot whose driver has the entry. Never asks
// about a busy table: a caller takes the records the field-by-field way then, whose reads ask.
SHORT CallCopyRecords(OpenTableHead* target, OpenTableHead* source, DWORD* next, DWORD* count);
SHORT CallList(OpenTableHead* table, WORD index, const BYTE* startKey, WORD* count, BYTE* buffer);
SHORT CallListNext(OpenTableHead* table, WORD index, const BYTE* afterKey, const BYTE* startKey, WORD* count,
                   BYTE* buffer);
SHORT CallSetTableOptions(OpenTableHead* table, WORD option, WORD value);
SHORT CallGetTableOptions(OpenTableHead* table, WORD option, WORD* value);
SHORT CallGetExtIdx(OpenTableHead* table, WORD* size, WORD* length, LPSTR buffer);
SHORT CallSetExtIdx(OpenTableHead* table, WORD length, LPCSTR list);
SHORT CallSetPassword(OpenTableHead* table, WORD kind, const BYTE* value, const BYTE* old);
SHORT CallGetPassword(OpenTableHead* table, WORD kind, BYTE* value);
SHORT CallCloseSelect(OpenTableHead* table);
SHORT CallReadSelect(OpenTableHead* table, WORD* count, BYTE* buffer);
SHORT CallCopyTable(OpenTableHead* table, LPCSTR newPath);
SHORT CallBeginInsert(OpenTableHead* table);
SHORT CallEndInsert(OpenTableHead* table);
SHORT CallCreateQuery(OpenTableHead* table, LPSTR text, WORD size);
SHORT CallReadCache(OpenTableHead* table, DWORD bytes);
SHORT CallCloseCache(OpenTableHead* table);
// With index a query handle, a null key and mode searchmode::kQuery: the number of the query's records.
SHORT CallSearchCount(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, DWORD* count);
// The driver queries (their protocol is in datamgr/driverapi.h). The built-in engine runs none: each
// answers kEngineMissingEntry for its tables, as for a driver without the entry. ExtCreate is called
// once; the others ask about a busy table like the table operations.
SHORT CallExtCreate(OpenTableHead* table, const ExprList* keys, WORD* query, DriverQueryFieldProc fields);
SHORT CallExtAddExpr(OpenTableHead* table, WORD query, const ExprList* formula);
SHORT CallExtAddJoin(OpenTableHead* table, WORD query, const ExprList* parentKeys, WORD childQuery,
                     const ExprList* childKeys);
SHORT CallExtCombine(OpenTableHead* table, WORD query, WORD childQuery);
// 0 unless both tables use one slot, not the built-in engine's, whose driver has the entry.
SHORT CallExtJoinTrue(OpenTableHead* a, OpenTableHead* b);
// The notices that a view's set is being rebuilt; kEngineMissingEntry for a table of the built-in
// engine or a driver without the entry.
SHORT CallFlush(OpenTableHead* table, WORD code);
SHORT CallHold(OpenTableHead* table, WORD code);
SHORT CallRelativeRead(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position, DWORD* skip,
                       WORD* count, BYTE* buffer);
SHORT CallGetSecondaryIndexes(OpenTableHead* table, BYTE* buffer, WORD size);
SHORT CallGetSecondaryIndexInfo(OpenTableHead* table, WORD index, BYTE* buffer, WORD size);
// With the entry missing (or for the built-in engine) the values kept in the record, with status 0.
SHORT CallRecIdSz(OpenTableHead* table, WORD* size);
SHORT CallRecordSize(OpenTableHead* table, WORD* size);
SHORT CallFieldList(OpenTableHead* table, WORD* count, BYTE** entries);

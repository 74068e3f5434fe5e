// The built-in dBASE/FoxPro engine's entries, with the signatures of a driver module's entries.
#pragma once

#include "datamgr/driverapi.h"
#include "wintypes.h"

SHORT BuiltinInitDB(FillBuiltinEntriesProc unused);
SHORT BuiltinExitDB(HINSTANCE unused);
SHORT BuiltinExecEnd();
// options: the 12 open-option bytes (flags, type, result word).
SHORT BuiltinOpenTable(DWORD databaseType, LPCSTR path, OpenTableHead** table, BYTE* options,
                       HINSTANCE instance);
SHORT BuiltinCloseTable(OpenTableHead* table);
// v1 the sharing-method text (or 0), v2 the foreign-change switch, v3 the share-local switch.
SHORT BuiltinDBLogin(DWORD typeId, LPARAM v1, LPARAM v2, LPARAM v3, LPARAM v4, LPARAM v5, BYTE* typeRecord,
                     HINSTANCE instance);
SHORT BuiltinUnlockRecord(OpenTableHead* table);
SHORT BuiltinRecordCount(OpenTableHead* table, DWORD* count, WORD unused);
// One byte per field: 0, or the option bits of the engine's own index over that field alone.
SHORT BuiltinGetIndexes(OpenTableHead* table, BYTE* kinds);
// Index number from 1; 0 drops every index of the table.
SHORT BuiltinDeleteIndex(OpenTableHead* table, WORD index);
SHORT BuiltinCmpFldNm(DWORD typeId, DWORD argument, LPCSTR a, LPCSTR b);
SHORT BuiltinIsLocal(OpenTableHead* table);
SHORT BuiltinList(OpenTableHead* table, WORD index, const BYTE* startKey, WORD* count, BYTE* buffer);
SHORT BuiltinListNext(OpenTableHead* table, WORD index, const BYTE* afterKey, const BYTE* startKey,
                      WORD* count, BYTE* buffer);
// Option 1, the character set: 1 the DOS (OEM) set, 0 the Windows set.
SHORT BuiltinSetTableOptions(OpenTableHead* table, WORD option, WORD value);
SHORT BuiltinGetTableOptions(OpenTableHead* table, WORD option, WORD* value);
SHORT BuiltinGetExtIdx(OpenTableHead* table, WORD* size, WORD* length, LPSTR buffer);
// Kind 1 the read-only password, 2 the full-access password; values in their masked 17-byte form.
SHORT BuiltinSetPassword(OpenTableHead* table, WORD kind, const BYTE* value, const BYTE* old);
SHORT BuiltinGetPassword(OpenTableHead* table, WORD kind, BYTE* value);

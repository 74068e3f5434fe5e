// Creating, deleting and renaming built-in tables ("CreateTable", "DeleteTable", "RenameTable").
// A table created over the name of an existing, closed table is built under a work name and put in
// its place only when it is complete, so that a failure leaves the old table as it was.
#pragma once

#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct OpenTableHead;
struct OpenTableRecord;
struct TableOpenOptions;

// "CreateTable": path null or empty makes a temporary table (deleted at its last close). Leaves the
// table open. kTooManyFields, kOutOfMemory, kEngineRecordTooLong, kFieldTypeInvalid, kEngineCreateFailed,
// kEngineNoPermission, kEngineInUse (the name belongs to an open table), or the statuses of opening, the memo
// file and the companion file; a failed create leaves no file behind and the files of a table it was to
// replace unchanged.
SHORT CreateTable(LPCSTR path, WORD fieldCount, const BYTE* fields, OpenTableRecord** table,
                  TableOpenOptions* options);
// The file work of "CreateTable" on a new record whose path, tableType, textIsAnsi and temporary are
// set.
SHORT CreateTableFiles(OpenTableRecord* table, WORD fieldCount, const BYTE* fields,
                       TableOpenOptions* options);
// "DeleteTable": kEngineInUse while others have the table open (one opener fewer), kEngineNoPermission for a
// read-only table, kDeleteFailed when the table file cannot be deleted; the record is freed in every case but
// the first.
SHORT DeleteTable(OpenTableRecord* table);
// "RenameTable": the record stays valid and open on success and is freed on failures from the
// rename of the table file on. kEngineInUse, kEngineNoPermission, kEngineFileError, or the statuses of the
// memo rename and of opening.
SHORT RenameTable(OpenTableRecord* table, LPCSTR newPath);

// The files that belong to a table: its .DBF, memo file, companion file (the ".VDX" only when it is
// the engine's own) and the old ".INF" set.
void DeleteTableCompanions(LPCSTR tablePath, WORD tableType, LPCSTR companionExtension);

// Entries.
SHORT BuiltinCreateTable(DWORD unused, LPCSTR path, WORD fieldCount, const BYTE* fields,
                         OpenTableHead** table, BYTE* options, HINSTANCE instance);
SHORT BuiltinDeleteTable(OpenTableHead* table);
SHORT BuiltinRenameTable(OpenTableHead* table, LPCSTR newPath);

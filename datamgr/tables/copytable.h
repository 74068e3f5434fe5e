// Copying a built-in table without its deleted records ("CopyTable") and compacting it in place
// ("CompactTable"), the memo file with it where its layout allows. A compact, and a copy over an
// existing table, build the new files under work names and put them in place only when they are
// complete.
#pragma once

#include "wintypes.h"

struct OpenTableHead;
struct OpenTableRecord;

// "CopyTable": NEWNAME.dbf with its memo file and companion; the source stays open and unchanged.
// kUnsupportedFields, kEngineFileError (create, read or write failures; kEngineInUse when the new name is an
// open table), kOutOfMemory, kEngineBusy, kEngineWriteFailed.
SHORT CopyTable(OpenTableRecord* table, LPCSTR newPath);
// "CompactTable": kEngineNoPermission, kEngineInUse, kEngineFileError, kOutOfMemory, kEngineBusy, or a
// memo failure; the table stays open and unchanged on failure.
SHORT CompactTable(OpenTableRecord* table);

SHORT BuiltinCopyTable(OpenTableHead* table, LPCSTR newPath);
SHORT BuiltinCompactTable(OpenTableHead* table);

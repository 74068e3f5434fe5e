// Names nobody else uses: temporary tables (prefix "velq", in the temporary folder), work copies of
// a table beside it (prefix "dbf") and the scratch table that stands in for a document table
// (prefix "UNDK"). Every name is taken by creating its file exclusively, so that two programs never
// receive the same one.
#pragma once

#include <string>

#include "wintypes.h"

// The size of the path buffers the names are written into.
inline constexpr int kTablePathBuffer = 145;

// Creates the file only when no file has the name: 0, or the DOS error (80 when it exists).
UINT CreateFileExclusive(LPCSTR name);

// A free name for a temporary table in the temporary folder (145 bytes, ANSI, extension ".DBF").
// Its .DBF is created empty to hold the name; the create that follows overwrites it.
void MakeTempTableName(LPSTR path);

// Finds a free name PREFIX + hexadecimal number + "." + EXTENSION in the folder of the path in the
// buffer, creates the file empty and closes it, and leaves the full name in the buffer (145 bytes).
// 0, kTooManyOpenFiles when no handle is left, kEngineCreateFailed when no name is free or the file cannot be
// created.
SHORT CreateUniqueFile(LPSTR path, LPCSTR prefix, LPCSTR extension);
// The same for a path of any length (a document deep in a Linux folder tree): *path names a file of
// the folder, and holds the new file's full name on success.
SHORT CreateUniqueFileName(std::string* path, LPCSTR prefix, LPCSTR extension);

// The name the scratch table's search starts from: the folder of the environment variable TEMP
// (without a trailing separator; "C:" when TEMP is missing or empty) and "\UNDK.DBF".
void ScratchTableBasePath(LPSTR path);

// What the scratch table needs of the document that owns the table.
struct ScratchTableServices {
  // The table descriptor's path buffer (145 bytes), or null when the current document has no such
  // table.
  LPSTR (*tablePath)(WORD tableId);
  // Makes the table a dBASE IV file table (type 7, no connection).
  void (*setFileTable)(WORD tableId);
  // Creates the table's file from the descriptor's fields: 0 or a status.
  SHORT (*createTableFile)(WORD tableId);
  // Sets the current document's modified byte.
  void (*setModified)();
};
// Null services restore the default: no document, so no table.
void SetScratchTableServices(const ScratchTableServices* services);

// Gives a table of the current document a new, empty scratch table: 0, kEngineNoTable when the document has
// no such table, or the failure of naming or creating it.
SHORT PrepareScratchTable(WORD tableId);

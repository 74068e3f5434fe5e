// Query files (.QRY): a server database and one SELECT statement, opened as a read-only table. The
// header names the database type, the server and the login (datamgr/engine/queryheader.h); the
// statement's rows are downloaded into a temporary local table that stands in for the query.
//
// The open errors are the engine's codes, which the error reporter shows by their message ids:
// kTooManyOpenFiles (60521), kEngineInUse (60536, a sharing violation), kEngineOpenFailed (60527).
#pragma once

#include "datamgr/driverapi.h"
#include "datamgr/engine/queryheader.h"

// The statement is read as one block below 64 KB.
inline constexpr DWORD kMaxQueryStatement = 0xFFF0;

// Opens the ".QRY" beside the path (the path's own extension is replaced), for reading, shared:
// 0 with the handle and the size of the file opened, kEngineNotFound when it is absent, or an open
// error above.
SHORT OpenQueryFileHandle(LPCSTR path, DWORD* size, HFILE* file);

// Reads the header of the open query file and connects: 0 with the driver's connection handle and
// the database type, or a header fault of queryheader.h, a connect failure, the failure of opening
// the header's database on the server. The file is left at the statement.
SHORT ParseQueryHeader(HFILE file, DWORD* connection, int* typeIndex);

// A logged-in connection of the type with the server and user (when both are given) is reused; a
// known one that is logged out is logged in; else a new record logs in directly when server, user
// and password are all given, or through the connect dialog (server and user filled in) when one
// is missing. 0 with the driver's connection handle, kCancelled, kOutOfMemory, or the login failure.
// The password is kept nowhere but in the connection record.
SHORT ConnectForQuery(DWORD* connection, int typeIndex, LPCSTR server, LPCSTR user, BOOL userGiven,
                      LPCSTR password, BOOL passwordGiven);

// The built-in Query type's OpenTable: (path, out open-table record, 12-byte open options) -> status.
// Every failure closes the query file.
SHORT OpenQueryFile(LPCSTR path, OpenTableHead** record, BYTE* options);

// Copies the query file beside the source path to the ".QRY" beside the target path: 0, the codes of
// OpenQueryFileHandle, or kEngineCreateFailed, with no target left behind, when the target cannot be
// created or written whole.
SHORT CopyQueryFile(LPCSTR source, LPCSTR target);

// The header of a query file (.QRY): lines of a keyword and a value naming the database type, the
// server, the login and a database, up to the word "SELECT", where the statement starts.
#pragma once

#include "datamgr/enginestatus.h"
#include "utils/resource_ids.h"
#include "wintypes.h"

// The file's faults, as the 16-bit message ids the error reporter shows with the file's name: it could
// not be read, it has no "TYPE" line, it ends before "SELECT", or it names no known database type.
inline constexpr SHORT kQueryReadError = static_cast<SHORT>(IDS_ERR_QUERY_READ);
inline constexpr SHORT kQueryNoType = static_cast<SHORT>(IDS_ERR_QUERY_NO_TYPE);
inline constexpr SHORT kQueryNoSelect = static_cast<SHORT>(IDS_ERR_QUERY_NO_SELECT);
inline constexpr SHORT kQueryUnknownType = static_cast<SHORT>(IDS_ERR_QUERY_UNKNOWN_TYPE);

// What the header names. The texts are kept to the lengths below (terminator not counted).
inline constexpr int kQueryTypeLength = 254;
inline constexpr int kQueryServerLength = 254;
inline constexpr int kQueryUserLength = 32;
inline constexpr int kQueryPasswordLength = 31;
inline constexpr int kQueryDatabaseLength = 30;
inline constexpr int kQueryKeywordLength = 19;

struct QueryHeader {
  int typeIndex;   // -1 without a "TYPE" line
  char netLetter;  // 0 without a "NETTYPE" line
  char server[kQueryServerLength + 2];
  char user[kQueryUserLength + 1];
  char password[kQueryPasswordLength + 1];  // wiped by the caller once it is handed on
  char database[kQueryDatabaseLength + 1];
  BOOL userGiven;
  BOOL passwordGiven;
  BOOL databaseGiven;
  DWORD statementOffset;  // of the "S" of "SELECT"
};

// Reads the header from the file's current position; the file is left at the "S" of "SELECT".
// A network letter is already joined to the server ("letter:server"). 0, or kQueryNoType,
// kQueryNoSelect, kQueryUnknownType, kQueryReadError (a failed read or seek).
SHORT ReadQueryHeader(HFILE file, QueryHeader* header);

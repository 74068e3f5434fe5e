// A new local replica of a groupware database, made through the groupware client's entry points.
// The client's library lies outside the program: its entries are bound by ordinal when the groupware
// link starts (platform/components/gwclient names the ordinals and stands in for it in tests).
#pragma once

#include <string>
#include <vector>

#include "utils/rstring.h"
#include "wintypes.h"

// The client's entry points; every status is 16-bit, 0 for success.
struct GroupwareEntryTable {
  SHORT (*GwDataDirPath)(LPSTR path);
  SHORT (*GwBuildNetPath)(WORD zero1, WORD zero2, LPCSTR server, LPCSTR file, LPSTR path);
  SHORT (*GwOpenDb)(LPCSTR path, WORD* handle);
  SHORT (*GwCloseDb)(WORD handle);
  SHORT (*GwCreateDb)(LPCSTR path, WORD mode, WORD zero);
  SHORT (*GwDeleteDb)(LPCSTR path);
  SHORT (*GwReadInfo1)(WORD handle, BYTE* block);
  SHORT (*GwWriteInfo1)(WORD handle, const BYTE* block);
  SHORT (*GwReadInfo2)(WORD handle, BYTE* block);
  SHORT (*GwWriteInfo2)(WORD handle, const BYTE* block);
  SHORT (*GwCopyDbSettings)(WORD source, WORD target);
  SHORT (*GwGetTime)(WORD kind, BYTE* time);
  SHORT (*GwCurrentTime)(BYTE* scratch);
  SHORT (*GwTimeFromCurrent)(const BYTE* scratch, WORD zero, BYTE* time);
  SHORT (*GwAdjustTime)(BYTE* time, WORD zero1, WORD zero2, WORD zero3, SHORT days, WORD zero4, WORD zero5);
  SHORT (*GwCopyEntries)(WORD source, WORD target, const BYTE* time, WORD classWord);
  // The client's own text for a status it answered.
  SHORT (*GwStatusText)(SHORT status, LPSTR text, WORD size);
};

// Starts the groupware link: loads the client's library and binds every entry. TRUE when bound (or
// bound already); FALSE when the library is missing or lacks an entry (nothing is bound then).
BOOL StartGroupwareLink();
// Releases the client's library; the table is gone until the link starts again.
void EndGroupwareLink();
// The bound table, null while the link is not started.
const GroupwareEntryTable* GetGroupwareEntryTable();

// The status the link answers while the client hands over no list of its servers.
inline constexpr SHORT kGroupwareNoServerList = 0x3FFE;

// The names of the servers the client knows, in its order. 0, or the client's status (then no
// names). The client offers no server list yet: this answers kGroupwareNoServerList.
SHORT ListGroupwareServers(std::vector<std::string>* names);

// What the New Replica dialog asks for. The server name is the request's own and goes with it.
struct ReplicaRequest {
  RString server;       // "Local" for the client's local data folder
  LPCSTR sourceFile;    // the source database's file name
  LPCSTR secondServer;  // the server of the new replica, null or empty for a path as given
  LPCSTR newFile;       // the new replica's file name
  SHORT days;           // -1: every document; else those saved in the last so many days
};

// The status the replica answers when a file name does not fit the client's 100-byte path.
inline constexpr SHORT kReplicaPathTooLong = 0x3FFF;

// Makes the replica: 0, or the failing entry's status masked with 0x3FFF. A failure after the new
// database was created leaves no new database file; every database opened is closed again.
SHORT CreateLocalReplica(ReplicaRequest request);

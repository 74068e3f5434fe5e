// Server connections: one record per login to a server, kept in one list for the program's run.
// Opening a table of a server type finds or makes the right connection, asks for the login in the
// connect dialog the type calls for, logs in through the driver and remembers the last seven logins
// (user "@" server, never a password) in "sRecentConnect1".."7" so the dialogs can offer them again.
// Tables hold uses of a connection; of the unused ones only those among the first three of the list
// stay logged in, and none at shutdown.
#pragma once

#include <cstddef>

#include "datamgr/engine/logindialog_ids.h"
#include "datamgr/enginestatus.h"
#include "wintypes.h"

inline constexpr int kConnectionServerSize = 256;
inline constexpr int kConnectionUserSize = 33;
inline constexpr int kConnectionPasswordSize = 32;
inline constexpr int kConnectionNameSize = 296;
inline constexpr int kConnectionDatabaseSize = 144;
inline constexpr int kRecentConnectionCount = 7;

// Results of RunConnectDialog besides 0 and a login failure.
inline constexpr int kConnectCancelled = 2;
inline constexpr int kConnectNoDialog = 3;

// Message shown when a network login of the Paradox type fails.

struct ServerConnection {
  DWORD typeId;                            // code in the low word, subtype in the high word
  char server[kConnectionServerSize];      // for the Oracle dialog network ":" server
  char user[kConnectionUserSize];          // for the DB2 MDI dialog tablespace ":" user
  WORD loginFlag;                          // 1 once a login through this record succeeded
  char password[kConnectionPasswordSize];  // in memory only, never written anywhere
  WORD typeIndex;                          // found from typeId at login
  DWORD handle;                            // the driver's connection handle, 0 while logged out
  WORD useCount;                           // open tables using the connection
  char name[kConnectionNameSize];          // filled by the driver, unique within the list
  char currentDatabase[kConnectionDatabaseSize];
  ServerConnection* next;
};

// Overwrites a password so that it lingers nowhere in memory once it is no longer needed.
void WipeSecret(char* text, size_t size);

// The head of the list: used records first (most recently acquired first), then the unused ones
// (most recently released first).
ServerConnection* GetConnectionList();

// The first record of the type whose server and user equal these, ignoring case; null when none.
ServerConnection* FindConnection(LPCSTR server, LPCSTR user, DWORD typeId);
// The first record whose name equals the text, ignoring case; null when none.
ServerConnection* FindConnectionByName(LPCSTR name);
// Puts the record into the list (taking it out first when it is there), renamed "%u.%s" while another
// record has its name: at the head for mode 1, else behind the used records. It becomes its type's
// current connection. Answers the record.
ServerConnection* AddConnection(ServerConnection* record, int mode);
void AcquireConnection(ServerConnection* record);
void ReleaseConnection(ServerConnection* record);
// Logs out every unused record behind the first count records (count 0: every unused record).
void TrimConnectionList(int count);
// Logs an unused, logged-in record out; 1 when it did.
BOOL DisconnectConnection(ServerConnection* record);
// Logs the record in through its type's driver; 0, kConnectionRefused, kConnectionNoType or the driver's
// code.
SHORT LoginConnection(ServerConnection* record);
// Finds or makes the record and logs it in unless it is; a record made here whose login fails is
// freed. 0 with the record, 3 without memory, or the login failure (no record).
SHORT OpenServerConnection(DWORD typeId, LPCSTR server, LPCSTR user, WORD loginFlag, LPCSTR password,
                           ServerConnection** record);
// Asks for the login of a server type (in/out: the record to start from, the record logged in), in the
// dialog its type code calls for; other types reached through a connection use the SQL Server layout
// under their own name, and a type that logs in by itself shows none:
// 0 logged in, 2 cancelled (also for kConnectionNoType, kConnectionRefused and the driver's
// kDriverLoginCancelled), 3 no memory or no dialog, or the login failure.
int RunConnectDialog(ServerConnection** record, int typeIndex);

// Puts "%lu %s" (type id, login text) at the top of the remembered logins, each login once.
void RememberConnection(DWORD typeId, LPCSTR loginText);
// Adds to the combo box the remembered login texts of that type, in key order.
void FillPriorConnections(WORD code, WORD subtype, HWND comboBox);

// Reports a failed network login through the error reporter: "Couldn't connect to server. (%d)".
void ReportConnectFailure(SHORT code);

// Shutdown: logs out every unused record and frees the list (passwords are wiped first).
void FreeConnectionList();

// The command line's "/USER=" and "/PWD=" values, read where the start-up keeps them (null: none).
void SetCommandLineLogin(char* const* user, char* const* password);

// The dialog that asks for a login: the template id, the record to show and fill; 1 OK, 0 Cancel,
// -1 when it could not be shown. The program's dialogs install theirs at start-up; without one a type
// that asks for a login has none to give (kConnectNoDialog).
using ConnectDialogRunner = int (*)(UINT templateId, ServerConnection* record, HWND owner);
void SetConnectDialogRunner(ConnectDialogRunner runner);

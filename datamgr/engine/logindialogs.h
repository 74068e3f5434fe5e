// The connect dialogs of the server types: "Connect to SQL Server" (32718), "Connect to DB2 - DDCS/2"
// (32414), "Connect to ORACLE" (32721) and "Connect to DB2 - MDI" (32698, with its "Connect Options"
// 32697). Each shows a login record, offers the remembered logins of its type, and stores what was
// typed back into the record on OK.
#pragma once

#include "datamgr/engine/logindialog_ids.h"
#include "wintypes.h"

struct ServerConnection;

// Runs the dialog of that template for the record: 1 OK (the record holds the login), 0 Cancel, -1
// when the dialog could not be made (or, for the DB2 MDI dialog, its options block).
int RunLoginDialog(UINT templateId, ServerConnection* record, HWND owner);

// The login text a dialog shows in its "Prior connections" box for the values typed; network is the
// Oracle dialog's, catalog and tablespace the DB2 MDI dialog's (empty when not set).
void MakeLoginText(UINT templateId, LPCSTR user, LPCSTR server, LPCSTR network, LPCSTR catalog,
                   LPCSTR tablespace, LPSTR text, int size);
// A login text split into the dialog's fields by its reading pattern; the parts not read are empty.
struct LoginParts {
  char user[256];
  char server[256];
  char network[256];
  char catalog[256];
  char tablespace[256];
};
void SplitLoginText(UINT templateId, LPCSTR text, LoginParts* parts);

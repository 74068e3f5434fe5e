// The connect dialogs of the server types: "Connect to SQL Server" (32718), "Connect to DB2 - DDCS/2"
// (32414), "Connect to ORACLE" (32721) and "Connect to DB2 - MDI" (32698, with its "Connect Options"
// 32697). Each shows a login record, offers the remembered logins of its type, and stores what was
// typed back into the record on OK.
#pragma once

#include "datamgr/engine/logindialog_ids.h"
#include "resource/framework/dialogs.h"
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

// The DB2 MDI dialog's connect-options block: the system catalog and the tablespace that go in front
// of the server and the user.
struct ConnectOptions {
  char catalog[33];
  char tablespace[256];
};

// "Connect Options": edits the block; 1 OK (the block holds what was typed), 0 Cancel.
class RConnectOptionsDialog : public RModalDialog {
 public:
  RConnectOptionsDialog(ConnectOptions* options, HWND owner)
      : RModalDialog(IDD_CONNECT_OPTIONS, owner), m_options(options) {}
  BOOL OnInitDialog() override;

 protected:
  void OnOK() override;
  void OnCancel() override;

 private:
  ConnectOptions* m_options;
};

// One of the four connect dialogs, told apart by its template: the fields show the record's login,
// the "Prior connections" box follows what is typed, and OK writes the fields back into the record.
class RConnectDialog : public RModalDialog {
 public:
  // What tells the four dialogs apart: the type code whose layout they are and their field limits.
  struct Spec {
    UINT id;
    WORD code;
    int serverLimit;
    int userLimit;
    int passwordLimit;
  };
  // Null for a template that is not a connect dialog.
  static const Spec* SpecOf(UINT templateId);

  // The options block must outlive the dialog; typeIndex is the record's type (-1: none).
  RConnectDialog(const Spec& spec, ServerConnection* record, ConnectOptions* options, int typeIndex,
                 HWND owner);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnOK() override;
  void OnCancel() override;

 private:
  // Selects the box's entry for what the fields now hold, or nothing.
  void MatchPriorConnection();
  // A remembered login chosen: its parts go into the fields, the password goes.
  void TakePriorConnection();
  // OK: the fields go into the record; false (the record as it was, the user told) when the server
  // or user text would not fit its field whole.
  bool StoreFields();

  const Spec& m_spec;
  ServerConnection* m_record;
  ConnectOptions* m_options;
  int m_typeIndex;
};

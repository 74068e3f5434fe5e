// The connect dialogs: the login texts their "Prior connections" box shows and reads back, and the
// real dialogs driven by keys and from inside their modal loop.
#include "resource/logins/logindialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "datamgr/engine/connections.h"
#include "kernel/codepage.h"
#include "user.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"

namespace {

// The remembered logins go to a settings file of the test's own.
class LoginDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velq-logins-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    setenv("VELQUIST_HOME", root_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

 private:
  std::filesystem::path root_;
};

// The dialog's login texts and reading patterns, as the combo box and the fields exchange them.
struct LoginTextCase {
  UINT dialog;
  const char* user;
  const char* server;
  const char* network;
  const char* catalog;
  const char* tablespace;
  const char* text;
};
const LoginTextCase kLoginTexts[] = {
    {IDD_CONNECT_SQLSERVER, "ann", "srv", "", "", "", "ann@srv"},
    {IDD_CONNECT_DB2DDCS, "ann", "sample", "", "", "", "ann@sample"},
    {IDD_CONNECT_ORACLE, "scott", "orcl", "T", "", "", "scott@T:orcl"},
    {IDD_CONNECT_DB2MDI, "ann", "srv", "", "", "", "ann@srv"},
    {IDD_CONNECT_DB2MDI, "ann", "srv", "", "", "space", "space:ann@srv"},
    {IDD_CONNECT_DB2MDI, "ann", "srv", "", "cat", "", "ann@cat:srv"},
    {IDD_CONNECT_DB2MDI, "ann", "srv", "", "cat", "space", "space:ann@cat:srv"},
};

TEST(LoginTexts, MadeAndReadBackByEachDialog) {
  for (const LoginTextCase& c : kLoginTexts) {
    SCOPED_TRACE(c.text);
    char text[300];
    MakeLoginText(c.dialog, c.user, c.server, c.network, c.catalog, c.tablespace, text, sizeof text);
    EXPECT_STREQ(text, c.text);
    LoginParts parts;
    SplitLoginText(c.dialog, c.text, &parts);
    EXPECT_STREQ(parts.user, c.user);
    EXPECT_STREQ(parts.server, c.server);
    EXPECT_STREQ(parts.network, c.network);
    EXPECT_STREQ(parts.catalog, c.catalog);
    EXPECT_STREQ(parts.tablespace, c.tablespace);
  }
}

// The real dialog, driven by keys: a known server puts the focus on the password.
TEST_F(LoginDialogs, SqlServerDialogTakesThePasswordTyped) {
  ServerConnection record{};
  record.typeId = MAKELONG(8, 0);
  lstrcpyn(record.server, "srv", sizeof record.server);
  lstrcpyn(record.user, "ann", sizeof record.user);
  for (char c : std::string("s3cret")) UserInjectChar(static_cast<BYTE>(c));
  UserInjectKey(VK_RETURN, true);
  UserInjectKey(VK_RETURN, false);
  EXPECT_EQ(RunLoginDialog(IDD_CONNECT_SQLSERVER, &record, nullptr), 1);
  EXPECT_STREQ(record.password, "s3cret");
  EXPECT_STREQ(record.server, "srv");
  EXPECT_STREQ(record.user, "ann");
  UserInjectKey(VK_ESCAPE, true);
  UserInjectKey(VK_ESCAPE, false);
  EXPECT_EQ(RunLoginDialog(IDD_CONNECT_ORACLE, &record, nullptr), 0);
  // The key releases still queued go nowhere.
  UserPumpUntilIdle();
}

// The real Oracle dialog, worked from inside its modal loop: choosing a remembered login splits it
// into the fields and empties the password; typing selects the matching entry or none.
struct OracleSeen {
  bool ran = false;
  std::string network, server, user, password;
  LRESULT selectionAfterTyping = -2;
  LRESULT selectionAfterEdit = -2;
  LRESULT selectionMatching = -2;
};
OracleSeen g_oracle;

void CALLBACK WorkOracleDialog(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND dialog = GetActiveWindow();
  g_oracle.ran = true;
  SendDlgItemMessage(dialog, IDC_CONNECT_PRIOR, CB_SETCURSEL, 0, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_CONNECT_PRIOR, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_CONNECT_PRIOR)));
  char text[256];
  GetDlgItemText(dialog, IDC_CONNECT_NETWORK, text, sizeof text);
  g_oracle.network = text;
  GetDlgItemText(dialog, IDC_CONNECT_SERVER, text, sizeof text);
  g_oracle.server = text;
  GetDlgItemText(dialog, IDC_CONNECT_USER, text, sizeof text);
  g_oracle.user = text;
  GetDlgItemText(dialog, IDC_CONNECT_PASSWORD, text, sizeof text);
  g_oracle.password = text;
  SetDlgItemText(dialog, IDC_CONNECT_SERVER, "other");
  g_oracle.selectionAfterEdit = SendDlgItemMessage(dialog, IDC_CONNECT_PRIOR, CB_GETCURSEL, 0, 0);
  SetDlgItemText(dialog, IDC_CONNECT_USER, "bob");
  SetDlgItemText(dialog, IDC_CONNECT_SERVER, "two");
  g_oracle.selectionAfterTyping = SendDlgItemMessage(dialog, IDC_CONNECT_PRIOR, CB_GETCURSEL, 0, 0);
  SetDlgItemText(dialog, IDC_CONNECT_NETWORK, "P");
  g_oracle.selectionMatching = SendDlgItemMessage(dialog, IDC_CONNECT_PRIOR, CB_GETCURSEL, 0, 0);
  PostMessage(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(LoginDialogs, OracleDialogSplitsAChosenLoginAndFollowsTyping) {
  WriteIniString(IDS_KEY_RECENT_CONNECT1, "3 scott@T:orcl");
  WriteIniString(IDS_KEY_RECENT_CONNECT2, "8 ann@srv");
  WriteIniString(IDS_KEY_RECENT_CONNECT3, "3 bob@P:two");
  ServerConnection record{};
  record.typeId = MAKELONG(3, 0);
  lstrcpyn(record.password, "old", sizeof record.password);
  g_oracle = OracleSeen{};
  UserPumpUntilIdle();
  // The timer is due when the dialog's loop starts, so the headless loop does not take it as idle.
  UserSetFakeClock(true);
  SetTimer(nullptr, 0, 20, WorkOracleDialog);
  UserAdvanceClock(50);
  EXPECT_EQ(RunLoginDialog(IDD_CONNECT_ORACLE, &record, nullptr), 1);
  UserSetFakeClock(false);
  ASSERT_TRUE(g_oracle.ran);
  EXPECT_EQ(g_oracle.network, "T");
  EXPECT_EQ(g_oracle.server, "orcl");
  EXPECT_EQ(g_oracle.user, "scott");
  EXPECT_EQ(g_oracle.password, "");
  EXPECT_EQ(g_oracle.selectionAfterEdit, -1);
  EXPECT_EQ(g_oracle.selectionAfterTyping, -1);  // "bob@T:two" is not remembered; "bob@P:two" is
  EXPECT_EQ(g_oracle.selectionMatching, 1);
  // OK stores the network letter, ":" and the server.
  EXPECT_STREQ(record.server, "P:two");
  EXPECT_STREQ(record.user, "bob");
  EXPECT_STREQ(record.password, "");
}

// The DB2 MDI dialog with a remembered login chosen and OK pressed: the tablespace, ":" and the user
// are stored when they fit the record's user field (32 characters) whole; else OK is refused with the
// field named and the room the tablespace leaves, the record kept and the dialog left open.
struct LongLoginCase {
  std::string login;  // the remembered login text
  int result;
  std::string user;     // stored
  std::string message;  // shown, empty for none
};

bool g_refusedOk = false;

void CALLBACK ChooseAndPressOk(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND dialog = GetActiveWindow();
  SendDlgItemMessage(dialog, IDC_CONNECT_PRIOR, CB_SETCURSEL, 0, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_CONNECT_PRIOR, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_CONNECT_PRIOR)));
  SendMessage(dialog, WM_COMMAND, IDOK, 0);
  g_refusedOk = GetShownMessageCount() > 0;
  if (g_refusedOk) PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(LoginDialogs, Db2DialogStoresTheUserWholeOrRefusesOk) {
  const std::string space23(23, 'T');
  const std::string space29(29, 'T');
  const std::string tooLong = "The text entered into Authorization ID is too long.  It can have at most ";
  const LongLoginCase cases[] = {
      {space23 + ":ann12345@srv", 1, space23 + ":ann12345", ""},
      {space23 + "T:ann12345@srv", 0, "old", tooLong + "7 characters."},
      {space29 + ":ab@srv", 1, space29 + ":ab", ""},
      {space29 + ":abc@srv", 0, "old", tooLong + "2 characters."},
  };
  for (const LongLoginCase& c : cases) {
    SCOPED_TRACE(c.login);
    WriteIniString(IDS_KEY_RECENT_CONNECT1, ("11 " + c.login).c_str());
    ServerConnection record{};
    record.typeId = MAKELONG(11, 0);
    lstrcpyn(record.user, "old", sizeof record.user);
    ResetShownMessages();
    UserPumpUntilIdle();
    UserSetFakeClock(true);
    SetTimer(nullptr, 0, 20, ChooseAndPressOk);
    UserAdvanceClock(50);
    EXPECT_EQ(RunLoginDialog(IDD_CONNECT_DB2MDI, &record, nullptr), c.result);
    UserSetFakeClock(false);
    EXPECT_EQ(g_refusedOk, !c.message.empty());
    EXPECT_EQ(record.user, c.user);
    if (!c.message.empty()) {
      ASSERT_EQ(GetShownMessageCount(), 1);
      EXPECT_STREQ(GetShownMessageText(0), c.message.c_str());
    }
    EXPECT_STREQ(record.server, c.result == 1 ? "srv" : "");
  }
}

}  // namespace

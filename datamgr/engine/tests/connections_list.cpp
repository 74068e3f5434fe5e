// Server connections: the order of the list and who stays logged in, one record per login, unique
// names, the remembered logins (never a password), and the connect step with its command-line login
// and its dialog (a test double: the program's dialogs are tested beside them).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/engine/connections.h"
#include "datamgr/engine/tests/connection_module/logindriver.h"
#include "datamgr/engine/tests/driver_fixture.h"
#include "kernel/codepage.h"
#include "user.h"
#include "user/testing.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"

namespace {

constexpr WORD kLoginCode = 8;

// Runs the connection code against the real test module: each test starts with the driver loaded,
// and state_ points into that module, so a test can read its login counters and set its refusal
// code. The counters are not reset here, so exact counts rely on a freshly loaded module.
class Connections : public DriverFolder {
 protected:
  void SetUp() override {
    DriverFolder::SetUp();
    AddModule("dblogin");
    ASSERT_EQ(Build(), 0);
    type_ = IndexOfCode(kLoginCode);
    ASSERT_GE(type_, 0);
    typeId_ = MAKELONG(kLoginCode, 0);
    // The driver has to be loaded before StateOfLoaded, which looks the export up through the
    // type's moduleHandle.
    ASSERT_EQ(LoadDriver(type_), 0);
    state_ = StateOfLoaded();
    ASSERT_NE(state_, nullptr);
    g_dialogs.clear();
    SetConnectDialogRunner(nullptr);
    SetCommandLineLogin(nullptr, nullptr);
  }

  void TearDown() override {
    // Connections go first, before the base fixture takes down what they were opened through. The
    // dialog runner and the command-line login are set program-wide, and the latter is given
    // addresses of a test's local variables, so neither may outlive the test.
    FreeConnectionList();
    SetConnectDialogRunner(nullptr);
    SetCommandLineLogin(nullptr, nullptr);
    DriverFolder::TearDown();
  }

  // The module's state as the program loaded it.
  LoginDriverState* StateOfLoaded() {
    // Going through the handle the program holds reaches the same g_state that its logins change.
    auto get = reinterpret_cast<LoginDriverStateProc>(
        dlsym(GetDatabaseType(type_)->moduleHandle, "GetLoginDriverState"));
    return get != nullptr ? get() : nullptr;
  }

  // A failed login is recorded as a test failure but does not stop the test, so a caller that
  // dereferences the result relies on the login having worked.
  ServerConnection* Open(const std::string& server, const std::string& user = "ann",
                         const std::string& password = kLoginDriverPassword) {
    ServerConnection* record = nullptr;
    EXPECT_EQ(OpenServerConnection(typeId_, server.c_str(), user.c_str(), 0, password.c_str(), &record), 0);
    return record;
  }

  // The list as "server" per record, "*" behind the logged-in ones, "+n" for its uses.
  static std::string ListText() {
    std::string text;
    for (const ServerConnection* r = GetConnectionList(); r != nullptr; r = r->next) {
      if (!text.empty()) text += ' ';
      text += r->server;
      if (r->handle != 0) text += '*';
      if (r->useCount != 0) text += "+" + std::to_string(r->useCount);
    }
    return text;
  }

  static std::string Recent(int key) {
    char value[300];
    // Keys count from 1 and their string ids are consecutive, so key 3 reads
    // IDS_KEY_RECENT_CONNECT1 + 2. A key that is not there reads as an empty string.
    ReadIniString(IDS_KEY_RECENT_CONNECT1 + key - 1, "", value, sizeof value);
    return value;
  }

  std::string IniFileText() const {
    std::ifstream in(root_ / kProgramIniFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Holds copies of the texts, because the record shown to the dialog is changed right after the
  // call is noted.
  struct DialogCall {
    UINT id;
    std::string server;
    std::string user;
    std::string password;
  };
  static std::vector<DialogCall> g_dialogs;
  // What the dialog double types; empty makes it cancel. SetUp clears g_dialogs but not this, so
  // each test that sets it clears it again at its end.
  static std::string g_typedPassword;
  // A person at the dialog: notes what it showed and types the password.
  static int AnswerDialog(UINT id, ServerConnection* record, HWND) {
    // Noted before the password is filled in, so the entry holds what the dialog was opened with.
    // The double then answers 0 for a cancel or 1 for a confirmed login.
    g_dialogs.push_back({id, record->server, record->user, record->password});
    if (g_typedPassword.empty()) return 0;
    lstrcpyn(record->password, g_typedPassword.c_str(), sizeof record->password);
    return 1;
  }

  int type_ = -1;
  DWORD typeId_ = 0;
  LoginDriverState* state_ = nullptr;
};
std::vector<Connections::DialogCall> Connections::g_dialogs;
std::string Connections::g_typedPassword;

// Steps on records a..e (each a server of its own) and the list they leave.
struct ListCase {
  const char* what;
  std::vector<std::string> steps;  // "open x", "acquire x", "release x"
  const char* list;
};

// The limit of three logins counts used records too. In the last case a is still used once after
// two acquires and one release, so it heads the list; d and c keep their logins behind it, and b,
// in fourth place, loses its own. In the case before, all four are used and none is logged out.
const ListCase kListCases[] = {
    {"new logins go behind the used ones, newest first", {"open a", "open b", "open c"}, "c* b* a*"},
    {"acquired records move to the head", {"open a", "open b", "acquire a"}, "a*+1 b*"},
    {"a released record goes behind the used ones",
     {"open a", "open b", "acquire a", "acquire b", "release a"},
     "b*+1 a* "},
    {"only three records stay logged in while unused",
     {"open a", "open b", "open c", "open d", "acquire d", "release d"},
     "d* c* b* a"},
    {"used records stay logged in wherever they stand",
     {"open a", "acquire a", "open b", "acquire b", "open c", "acquire c", "open d", "acquire d"},
     "d*+1 c*+1 b*+1 a*+1"},
    {"two uses need two releases",
     {"open a", "acquire a", "acquire a", "open b", "open c", "open d", "release a"},
     "a*+1 d* c* b"},
};

TEST_F(Connections, ListOrderAndLoginsAsTheRulesSay) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(c.what);
    // All cases run in one test, so each must start from an empty list.
    FreeConnectionList();
    for (const std::string& step : c.steps) {
      const std::string server = step.substr(step.find(' ') + 1);
      // Looked up anew for each step, with the user name that Open takes by default. For an "open"
      // step the result is not used, as the record does not exist yet.
      ServerConnection* record = FindConnection(server.c_str(), "ann", typeId_);
      if (step.rfind("open", 0) == 0) {
        Open(server);
      } else if (step.rfind("acquire", 0) == 0) {
        AcquireConnection(record);
      } else {
        ReleaseConnection(record);
      }
    }
    // ListText puts spaces only between records, so a trailing one in the expected text has to go
    // before comparing.
    std::string expected = c.list;
    while (!expected.empty() && expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(ListText(), expected);
  }
}

// Server and user are matched without regard to case: "srv"/"Ann" and "SRV"/"ann" give one record,
// and the module sees a single login.
TEST_F(Connections, OneRecordPerLoginAndNoSecondLogin) {
  ServerConnection* first = Open("srv", "Ann");
  ServerConnection* again = Open("SRV", "ann");
  EXPECT_EQ(first, again);
  EXPECT_EQ(state_->logins, 1);
  EXPECT_EQ(first->loginFlag, 1);
  EXPECT_EQ(first->typeIndex, type_);
  // The module names the current database after the handle, so handle 101 gives "db101"; this
  // shows that the login asked for it with its own handle.
  EXPECT_STREQ(first->currentDatabase, ("db" + std::to_string(first->handle)).c_str());
  EXPECT_EQ(GetDatabaseType(type_)->connection, first);
  // Another user is another login.
  EXPECT_NE(Open("srv", "bob"), first);
  EXPECT_EQ(state_->logins, 2);
}

// The module answers every login with the server text as the connection's name, so three users on
// "srv" collide, and the second and third get the prefixes "1." and "2.".
TEST_F(Connections, SameNameFromTheDriverIsNumbered) {
  ServerConnection* a = Open("srv", "ann");
  ServerConnection* b = Open("srv", "bob");
  ServerConnection* c = Open("srv", "cy");
  EXPECT_STREQ(a->name, "srv");
  EXPECT_STREQ(b->name, "1.srv");
  EXPECT_STREQ(c->name, "2.srv");
  // Cut so that the whole stays within the field.
  ServerConnection* d = Open(std::string(250, 'x'), "ann");
  ServerConnection* e = Open(std::string(250, 'x'), "bob");
  ASSERT_NE(d, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::strlen(e->name), 252u);
  EXPECT_EQ(std::string(e->name).substr(0, 2), "1.");
}

TEST_F(Connections, FailedFirstLoginLeavesNoRecord) {
  // Starts as a non-null pointer so that the check below proves the failed call cleared it.
  ServerConnection* record = reinterpret_cast<ServerConnection*>(1);
  EXPECT_EQ(OpenServerConnection(typeId_, "srv", "ann", 0, "wrong", &record), -7001);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(GetConnectionList(), nullptr);
  // Logging in twice through one record, or with a type the table lacks, is refused.
  ServerConnection* good = Open("srv");
  EXPECT_EQ(LoginConnection(good), -501);
  EXPECT_EQ(LoginConnection(nullptr), -501);
  ServerConnection stray{};
  // No type of code 77 is in the table, which gives -500, while a null record or one already
  // logged in gives -501.
  stray.typeId = MAKELONG(77, 0);
  EXPECT_EQ(LoginConnection(&stray), -500);
}

TEST_F(Connections, ShutdownLogsOutEveryUnusedRecord) {
  ServerConnection* a = Open("a");
  Open("b");
  AcquireConnection(a);
  // With 0 no unused login is kept. Record b stays in the list without its login, while a, in use,
  // keeps its own and cannot be disconnected either.
  TrimConnectionList(0);
  EXPECT_EQ(ListText(), "a*+1 b");
  EXPECT_EQ(state_->logouts, 1);
  EXPECT_FALSE(DisconnectConnection(a));
}

TEST_F(Connections, RememberedLoginsMostRecentFirstEachOnceNeverAPassword) {
  // Eight logins for seven keys. An entry is the type id, a space and user@server, so with type id
  // 8 the last login is stored as "8 u@s8".
  for (int i = 1; i <= 8; ++i) Open("s" + std::to_string(i), "u", kLoginDriverPassword);
  const std::string prefix = std::to_string(typeId_) + " u@s";
  EXPECT_EQ(Recent(1), prefix + "8");
  EXPECT_EQ(Recent(7), prefix + "2");  // the eighth pushed s1 out
  // A remembered login used again moves to the top without a copy.
  FreeConnectionList();
  // Moving s5 to the top turns 8 7 6 5 4 3 2 into 5 8 7 6 4 3 2: keys 2 to 4 shift down by one,
  // and those from key 5 on stay where they were.
  Open("s5", "u");
  EXPECT_EQ(Recent(1), prefix + "5");
  EXPECT_EQ(Recent(2), prefix + "8");
  EXPECT_EQ(Recent(4), prefix + "6");
  EXPECT_EQ(Recent(5), prefix + "4");
  EXPECT_EQ(Recent(7), prefix + "2");
  for (int key = 1; key <= 7; ++key) EXPECT_NE(Recent(key), "") << key;
  // Searches the whole file, so no server, user or other text this test writes may contain the
  // word "right".
  EXPECT_EQ(IniFileText().find(kLoginDriverPassword), std::string::npos);
}

TEST_F(Connections, PriorConnectionsOfTheDialogsTypeOnly) {
  WriteIniString(IDS_KEY_RECENT_CONNECT1, (std::to_string(typeId_) + " ann@one").c_str());
  WriteIniString(IDS_KEY_RECENT_CONNECT2, "3 bob@T:two");
  WriteIniString(IDS_KEY_RECENT_CONNECT3, (std::to_string(typeId_) + " cy@three").c_str());
  HWND combo =
      CreateWindow("COMBOBOX", "", CBS_DROPDOWNLIST, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  // Of the three remembered logins only the first and third carry type code 8. They keep their
  // order and lose the type id, so entry 1 reads "cy@three".
  FillPriorConnections(kLoginCode, 0, combo);
  ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
  char text[64];
  SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "cy@three");
  DestroyWindow(combo);
}

TEST_F(Connections, CommandLineLoginSkipsTheDialogOnce) {
  char* user = const_cast<char*>("ann");
  char* password = const_cast<char*>(kLoginDriverPassword);
  SetCommandLineLogin(&user, &password);
  SetConnectDialogRunner(AnswerDialog);
  ServerConnection start{};
  lstrcpyn(start.server, "srv", sizeof start.server);
  ServerConnection* record = &start;
  EXPECT_EQ(RunConnectDialog(&record, type_), 0);
  ASSERT_NE(record, nullptr);
  // The caller's record only supplies the server; what comes back is another record holding the
  // finished login.
  EXPECT_NE(record, &start);
  EXPECT_TRUE(g_dialogs.empty());
  EXPECT_STREQ(record->user, "ann");
}

TEST_F(Connections, WrongCommandLinePasswordFallsBackToTheDialog) {
  char* user = const_cast<char*>("ann");
  char* password = const_cast<char*>("wrong");
  SetCommandLineLogin(&user, &password);
  SetConnectDialogRunner(AnswerDialog);
  g_typedPassword = kLoginDriverPassword;
  ServerConnection start{};
  lstrcpyn(start.server, "srv", sizeof start.server);
  ServerConnection* record = &start;
  EXPECT_EQ(RunConnectDialog(&record, type_), 0);
  ASSERT_EQ(g_dialogs.size(), 1u);
  EXPECT_EQ(g_dialogs[0].id, IDD_CONNECT_SQLSERVER);
  EXPECT_EQ(g_dialogs[0].server, "srv");
  EXPECT_EQ(g_dialogs[0].user, "ann");
  EXPECT_EQ(g_dialogs[0].password, "");
  // One attempt with the command line's password and one with the typed one. The dialog was
  // offered the server and user but an empty password, so the refused one is not shown again.
  EXPECT_EQ(state_->attempts, 2);
  g_typedPassword.clear();
}

TEST_F(Connections, FailedNetworkLoginIsReportedWithItsCode) {
  ReportConnectFailure(-7001);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), IDS_CONNECT_FAILED);
  EXPECT_STREQ(GetShownMessageText(0), "Couldn't connect to server. (-7001)");
}

struct CancelCase {
  const char* what;
  const char* typed;  // empty: the person cancels the dialog
  SHORT refusal;
  int result;
};
// Result 2 stands for a cancel, whether from the dialog or from the driver, which answers "cancel"
// with -7002. Refusals -501 and -500 also end as 2, while -7001 is passed on to the caller.
const CancelCase kCancelCases[] = {
    {"the dialog cancelled", "", -7001, 2},
    {"the driver's own cancel", "cancel", -7001, 2},
    {"a refusal the driver reports", "wrong", -7001, -7001},
    {"a refused login record", "wrong", -501, 2},
    {"a type that is gone", "wrong", -500, 2},
};

TEST_F(Connections, CancelledAndFailedConnects) {
  SetConnectDialogRunner(AnswerDialog);
  for (const CancelCase& c : kCancelCases) {
    SCOPED_TRACE(c.what);
    g_typedPassword = c.typed;
    // Makes the module itself answer a wrong password with this code; the first two cases never
    // reach it, as one has no password and the other is the driver's cancel.
    state_->refusal = c.refusal;
    ServerConnection* record = nullptr;
    EXPECT_EQ(RunConnectDialog(&record, type_), c.result);
    EXPECT_EQ(record, nullptr);
  }
  g_typedPassword.clear();
}

}  // namespace

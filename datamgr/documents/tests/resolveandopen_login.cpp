// Opening a server table whose stored login no longer works: the type's connect dialog is asked (a test
// double stands for the person) and the table's open goes on with the login it gives; a cancel ends the
// open silently. The login test module opens no tables, so the open itself fails after the login.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/docopen.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/tests/connection_module/logindriver.h"
#include "datamgr/engine/tests/driver_fixture.h"
#include "kernel/codepage.h"
#include "user.h"

namespace {

constexpr WORD kLoginCode = 8;

std::vector<std::string> g_shownPasswords;
std::string g_typedPassword;

// A person at the connect dialog: notes the password it was shown and types one, or cancels.
int AnswerDialog(UINT, ServerConnection* record, HWND) {
  g_shownPasswords.emplace_back(record->password);
  if (g_typedPassword.empty()) return 0;
  lstrcpyn(record->password, g_typedPassword.c_str(), sizeof record->password);
  return 1;
}

class StoredLoginFails : public DriverFolder {
 protected:
  void SetUp() override {
    DriverFolder::SetUp();
    AddModule("dblogin");
    ASSERT_EQ(Build(), 0);
    type_ = IndexOfCode(kLoginCode);
    ASSERT_GE(type_, 0);
    ASSERT_EQ(LoadDriver(type_), 0);
    // Its tables are named on the server, not by a path.
    GetDatabaseType(type_)->browseFlags = 2;
    auto get = reinterpret_cast<LoginDriverStateProc>(
        dlsym(GetDatabaseType(type_)->moduleHandle, "GetLoginDriverState"));
    ASSERT_NE(get, nullptr);
    state_ = get();
    g_shownPasswords.clear();
    SetConnectDialogRunner(AnswerDialog);
    SetCommandLineLogin(nullptr, nullptr);
    // A login that worked once, logged out since, whose password is no longer the right one.
    ASSERT_EQ(
        OpenServerConnection(MAKELONG(kLoginCode, 0), "sales", "ann", 0, kLoginDriverPassword, &stored_), 0);
    ASSERT_TRUE(DisconnectConnection(stored_));
    lstrcpyn(stored_->password, "stale", sizeof stored_->password);
    logins_ = state_->logins;
    ResetShownMessages();
  }

  void TearDown() override {
    FreeConnectionList();
    SetConnectDialogRunner(nullptr);
    DriverFolder::TearDown();
  }

  int Open(OpenRequest* request) {
    return docopen::ResolveAndOpenFile("ORDERS", type_ + 1, stored_, nullptr, request, 0);
  }

  int type_ = -1;
  LoginDriverState* state_ = nullptr;
  ServerConnection* stored_ = nullptr;
  int logins_ = 0;
};

TEST_F(StoredLoginFails, TheRightPasswordTypedInTheDialogLogsIn) {
  g_typedPassword = kLoginDriverPassword;
  OpenRequest request{};
  Open(&request);
  ASSERT_EQ(g_shownPasswords.size(), 1U);
  EXPECT_EQ(g_shownPasswords[0], "") << "the dialog never shows the stored password";
  EXPECT_EQ(state_->logins, logins_ + 1);
  EXPECT_STREQ(state_->lastPassword, kLoginDriverPassword);
  EXPECT_NE(stored_->handle, 0U);
  docopen::CloseTableFile(&request);
}

TEST_F(StoredLoginFails, CancellingTheDialogEndsTheOpenSilently) {
  g_typedPassword.clear();
  OpenRequest request{};
  EXPECT_EQ(Open(&request), kOpenReported);
  EXPECT_EQ(g_shownPasswords.size(), 1U);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(state_->logins, logins_);
  EXPECT_EQ(request.openTable, nullptr);
  EXPECT_EQ(request.connection, nullptr);
}

}  // namespace

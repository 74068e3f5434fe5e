// Tables whose companion file holds passwords, opened after the program's start-up: the prompt the
// start-up installs asks for the password, and the engine answers full access, read-only access, a
// refusal (kEngineNoPermission) or a cancel (kCancelled), never "out of memory".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"
#include "resource/filedialogs/tablepassword.h"
#include "user/testing.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"

namespace {

void Key(UINT vk) {
  UserInjectKey(vk, true);
  UserInjectKey(vk, false);
}

class PasswordTables : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    SetTablePasswordPrompt(nullptr);
    ProgramInstance = GetModuleHandle(nullptr);
    ASSERT_TRUE(InitProgramTables(ProgramInstance));
    *GetEngineSharing() = EngineSharing{0, 0, 0};
    dir_ = WinmgrTestHome::Dir() + "/tables";
    std::filesystem::create_directories(dir_);
    path_ = dir_ + "/PW.DBF";
    dbftest::MakeTable(path_, {{kValueText, 6, 0, "Name"}}, kTableDbase3, {" Ann   ", " Bob   "});
  }
  void TearDown() override {
    UserPumpUntilIdle();
    TearDownMainFrame();
    std::filesystem::remove_all(dir_);
  }
  SHORT Open(OpenTableRecord** table, DWORD* flags) {
    TableOpenOptions options{};
    options.type = kTableDbase3;
    SHORT status = OpenTable(0, path_.c_str(), table, &options, nullptr);
    *flags = options.flags;
    return status;
  }
  // Sets the table's read-only and full-access passwords (null leaves one unset) without a prompt,
  // then puts back the prompt start-up installed.
  void SetPasswords(const char* readOnly, const char* full) {
    TablePasswordPrompt installed = GetTablePasswordPrompt();
    SetTablePasswordPrompt(nullptr);
    OpenTableRecord* t = nullptr;
    DWORD flags = 0;
    ASSERT_EQ(Open(&t, &flags), 0);
    for (WORD kind : {1, 2}) {
      const char* text = kind == 1 ? readOnly : full;
      BYTE masked[17] = {};
      if (text != nullptr) MaskTablePassword(text, masked);
      ASSERT_EQ(BuiltinSetPassword(t, kind, masked, nullptr), 0);
    }
    CloseTable(t);
    SetTablePasswordPrompt(installed);
  }
  std::string dir_;
  std::string path_;
};

TEST_F(PasswordTables, StartUpInstallsTheDialogAsTheEnginesPrompt) {
  EXPECT_EQ(GetTablePasswordPrompt(), &AskTablePassword);
}

TEST_F(PasswordTables, TheTypedPasswordDecidesTheAccess) {
  SetPasswords("reader", "writer");
  struct Case {
    const char* typed;
    UINT key;
    SHORT status;
    DWORD flags;
  } cases[] = {
      {"writer", VK_RETURN, kEngineOk, 0},
      {"WRITER", VK_RETURN, kEngineOk, 0},
      {"Reader", VK_RETURN, kEngineOk, kOpenReadOnly},
      {"writer!", VK_RETURN, kEngineNoPermission, 0},
      {"", VK_RETURN, kEngineNoPermission, 0},
      {"writer", VK_ESCAPE, kCancelled, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    for (const char* p = c.typed; *p; ++p) UserInjectChar(static_cast<BYTE>(*p));
    Key(c.key);
    OpenTableRecord* t = nullptr;
    DWORD flags = 0;
    SHORT status = Open(&t, &flags);
    UserPumpUntilIdle();
    EXPECT_EQ(status, c.status);
    if (status == kEngineOk) {
      EXPECT_EQ(flags & kOpenReadOnly, c.flags);
      EXPECT_EQ(t->readOnly != 0, c.flags != 0);
      CloseTable(t);
    }
    EXPECT_EQ(FirstOpenTable(), nullptr);
  }
}

TEST_F(PasswordTables, AnEmptyPasswordIsOneToo) {
  OpenTableRecord* t = nullptr;
  DWORD flags = 0;
  ASSERT_EQ(Open(&t, &flags), 0);  // no password, no prompt
  CloseTable(t);
  SetPasswords(nullptr, "");
  for (UINT key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(key);
    Key(key);
    SHORT status = Open(&t, &flags);
    UserPumpUntilIdle();
    EXPECT_EQ(status, key == VK_RETURN ? kEngineOk : kCancelled);
    if (status == kEngineOk) CloseTable(t);
  }
  UserInjectChar('x');
  Key(VK_RETURN);
  EXPECT_EQ(Open(&t, &flags), kEngineNoPermission);
  UserPumpUntilIdle();
  EXPECT_EQ(FirstOpenTable(), nullptr);
}

}  // namespace

// A dBASE table with a password opened by name as the command line does: the prompt is asked once, the
// right password in any case opens it in a view window, a wrong one gives the could-not-open message
// with the engine's refusal, and Cancel ends the open without a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datamgr/builtin/builtin.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/enginestatus.h"
#include "resource/filedialogs/tablepassword.h"
#include "user.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/views/viewwindow.h"

namespace {

namespace fs = std::filesystem;

int g_prompts = 0;

// The program's prompt, counted.
SHORT CountedPrompt(LPCSTR path, BYTE* masked) {
  ++g_prompts;
  return AskTablePassword(path, masked);
}

int ViewWindowCount() {
  int count = 0;
  for (HWND child = GetWindow(MDIClientWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = {};
    GetClassName(child, name, sizeof name);
    if (std::string(name) == "FFchild") ++count;
  }
  return count;
}

class PasswordTableByName : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(WinmgrTestHome::Dir()) / "pwfiles";
    fs::create_directories(folder_);
    SetUpShownMainFrame();
    *GetEngineSharing() = EngineSharing{0, 0, 0};
    path_ = (folder_ / "PW.DBF").string();
    dbftest::MakeTable(path_, {{kValueText, 6, 0, "Name"}}, kTableDbase3, {" Ann   ", " Bob   "});
    SetTablePasswordPrompt(nullptr);
    TableOpenOptions options{};
    options.type = kTableDbase3;
    OpenTableRecord* t = nullptr;
    ASSERT_EQ(OpenTable(0, path_.c_str(), &t, &options, nullptr), 0);
    BYTE masked[17] = {};
    MaskTablePassword("secret", masked);
    ASSERT_EQ(BuiltinSetPassword(t, 2, masked, nullptr), 0);
    CloseTable(t);
    SetTablePasswordPrompt(CountedPrompt);
    g_prompts = 0;
    ResetShownMessages();
  }
  void TearDown() override {
    SetTablePasswordPrompt(&AskTablePassword);
    TearDownShownMainFrame();
    fs::remove_all(folder_);
  }
  // Types the text into the prompt to come, ends it with the key and opens the table by name.
  LRESULT OpenTyping(const char* typed, UINT key) {
    for (const char* p = typed; *p; ++p) UserInjectChar(static_cast<BYTE>(*p));
    UserInjectKey(key, true);
    UserInjectKey(key, false);
    const LRESULT opened = OpenFileByName(kOpenFileMessage, 0, path_.c_str());
    UserPumpUntilIdle();
    return opened;
  }
  fs::path folder_;
  std::string path_;
};

TEST_F(PasswordTableByName, TheRightPasswordInAnyCaseOpensIt) {
  EXPECT_EQ(OpenTyping("SeCrEt", VK_RETURN), 1);
  EXPECT_EQ(g_prompts, 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  ASSERT_EQ(ViewWindowCount(), 1);
  const DocumentData* d = GetCurrentDocumentData();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->tableCount, 1);
  EXPECT_EQ(d->tables[0].recordCount, 2);
}

TEST_F(PasswordTableByName, AWrongPasswordIsRefusedWithItsMessage) {
  EXPECT_EQ(OpenTyping("secrets", VK_RETURN), 0);
  EXPECT_EQ(g_prompts, 1);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_ERR_COULDNT_OPEN_DB));
  EXPECT_NE(std::string(GetShownMessageText(0)).find("(" + std::to_string(kEngineNoPermission) + ")"),
            std::string::npos)
      << GetShownMessageText(0);
  EXPECT_EQ(ViewWindowCount(), 0);
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  EXPECT_EQ(FirstOpenTable(), nullptr);
}

TEST_F(PasswordTableByName, CancelEndsTheOpenSilently) {
  EXPECT_EQ(OpenTyping("secret", VK_ESCAPE), 0);
  EXPECT_EQ(g_prompts, 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(ViewWindowCount(), 0);
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  EXPECT_EQ(FirstOpenTable(), nullptr);
}

}  // namespace

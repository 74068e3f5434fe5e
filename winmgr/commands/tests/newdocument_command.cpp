// The frame's New command run headless over its real dialogs: the "New" dialog names the table,
// "Blank Database" opens the Field Definition dialog to create it, and a cancel there leaves no
// document, no window and no file; an existing file of the name is left as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/documentdata.h"
#include "platform/commdlg/tests/filedlg_support.h"
#include "resource/framework/tests/dialog_idle.h"
#include "user.h"
#include "winmgr/commands/documentcommands.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/views/viewwindow.h"

namespace {

namespace fs = std::filesystem;

std::string Caption(HWND window) {
  char text[80] = "";
  GetWindowText(window, text, sizeof text);
  return text;
}

class NewCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(WinmgrTestHome::Dir()) /
              ("new-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(folder_);
    SetUpShownMainFrame();
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    owner_ = dialogtest::CreateIdleOwner("NewCommandOwner");
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    dialogtest::g_onIdle = nullptr;
    if (IsWindow(owner_)) DestroyWindow(owner_);
    TearDownShownMainFrame();
    fs::remove_all(folder_);
  }
  // Runs New on template position 1 ("Blank Database"): the New dialog takes the name, the Field
  // Definition dialog that follows is cancelled. Its answer.
  int NewCancelledInFieldDefinition(const std::string& name) {
    dialogtest::g_onIdle = [this, name](HWND dialog) {
      newCaption_ = Caption(dialog);
      dialogtest::g_onIdle = [this](HWND fields) {
        fieldsCaption_ = Caption(fields);
        PostMessage(fields, WM_COMMAND, IDCANCEL, 0);
      };
      filedlgtest::TypeName(dialog, name);
    };
    return NewDocument(1);
  }

  fs::path folder_;
  HWND owner_ = nullptr;
  std::string newCaption_, fieldsCaption_;
};

TEST_F(NewCommand, BlankDatabaseCancelledInFieldDefinitionLeavesNothing) {
  EXPECT_EQ(NewCancelledInFieldDefinition("SHOP.DBF"), 0);
  EXPECT_EQ(newCaption_, "New");
  EXPECT_EQ(fieldsCaption_, "Creating New Database: SHOP");
  EXPECT_EQ(ActiveViewWindow, nullptr);
  EXPECT_EQ(GetCurrentDocumentData(), nullptr);
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(NewCommand, AnExistingFileCancelledOverIsLeftAsItWas) {
  const std::string path = (folder_ / "SHOP.DBF").string();
  dbftest::MakeTable(path, {{kValueText, 8, 0, "NAME"}}, kTableDbase3, {" Ada     ", " Zuse    "});
  const std::string before = dbftest::ReadAll(path);
  // The overwrite question is answered Yes.
  UserSetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDYES; });
  EXPECT_EQ(NewCancelledInFieldDefinition("SHOP.DBF"), 0);
  UserSetMessageBoxHook(nullptr);
  EXPECT_EQ(fieldsCaption_, "Creating New Database: SHOP");
  EXPECT_EQ(dbftest::ReadAll(path), before);
  EXPECT_EQ(ActiveViewWindow, nullptr);
}

}  // namespace

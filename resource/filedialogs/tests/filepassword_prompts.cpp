// The file password prompts run for real headless: the three templates over one procedure, what OK
// and Cancel give back, the short-menus box, and the retype checks with their message and setting.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "datamgr/documents/documentpassword.h"
#include "kernel.h"
#include "resource/filedialogs/filepassword.h"
#include "resource/framework/tests/dialog_idle.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/settings.h"

namespace {

using dialogtest::g_onIdle;
using dialogtest::Key;

void Type(const std::string& text) {
  for (char c : text) UserInjectChar(static_cast<BYTE>(c));
}

class FilePasswordPrompts : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velq-filepw-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    setenv("VELQUIST_HOME", root_.c_str(), 1);
    if (!PropertyAtoms) PropertyAtoms = CreatePropertyAtoms();
    UserSetFakeClock(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = dialogtest::IdleOwnerProc;
    wc.lpszClassName = "VelqFilePasswordOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("VelqFilePasswordOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 400,
                          300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    SetActiveWindow(owner_);
    UserPumpUntilIdle();
    ResetShownMessages();
  }
  void TearDown() override {
    g_onIdle = nullptr;
    DestroyWindow(owner_);
    UserPumpUntilIdle();
    std::filesystem::remove_all(root_);
  }
  HWND owner_ = nullptr;
  std::filesystem::path root_;
};

TEST_F(FilePasswordPrompts, EachTemplateShowsItsCaptionLimitsTheEditAndKeepsTheRequest) {
  struct Case {
    UINT id;
    const char* caption;
    bool hasBox;
  } cases[] = {
      {IDD_ENTER_FILE_PASSWORD, "Enter Velquist File Password", false},
      {IDD_CONFIRM_PASSWORD, "Confirm Password", false},
      {IDD_CONFIRM_FILE_PASSWORD, "Confirm Velquist File Password", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::string caption;
    LRESULT limit = 0;
    bool requestKept = false;
    bool boxChecked = false;
    PasswordPrompt prompt{};
    prompt.checkState = 1;
    g_onIdle = [&](HWND dialog) {
      char text[80] = {};
      GetWindowText(dialog, text, sizeof text);
      caption = text;
      limit = SendDlgItemMessage(dialog, IDC_FILE_PASSWORD_EDIT, EM_GETLIMITTEXT, 0, 0);
      requestKept = GetProp(dialog, PropertyAtomName(kWindowDatumAtom)) == &prompt;
      boxChecked = IsDlgButtonChecked(dialog, IDC_FILE_PASSWORD_SHORT_MENUS) == BST_CHECKED;
      Key(VK_ESCAPE);
    };
    std::strcpy(prompt.text, "kept");
    EXPECT_EQ(RunFilePasswordPrompt(c.id, &prompt), 0);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(limit, 16);
    EXPECT_TRUE(requestKept);
    EXPECT_EQ(boxChecked, c.hasBox);
    EXPECT_STREQ(prompt.text, "kept");  // Cancel leaves the text as the caller set it
    EXPECT_EQ(prompt.checkState, 1);
  }
}

TEST_F(FilePasswordPrompts, OkGivesTheFirstSixteenCharactersAndTheBoxState) {
  struct Case {
    UINT id;
    const char* typed;
    bool toggle;
    const char* expected;
    WORD checkState;  // after OK, from 1 going in
  } cases[] = {
      {IDD_ENTER_FILE_PASSWORD, "Secret", false, "Secret", 1},
      {IDD_CONFIRM_PASSWORD, "abcdefghijklmnopqrst", false, "abcdefghijklmnop", 1},
      {IDD_CONFIRM_PASSWORD, "", false, "", 1},
      {IDD_CONFIRM_FILE_PASSWORD, "pw", false, "pw", 1},
      {IDD_CONFIRM_FILE_PASSWORD, "pw", true, "pw", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    g_onIdle = [&](HWND dialog) {
      SetFocus(GetDlgItem(dialog, IDC_FILE_PASSWORD_EDIT));
      Type(c.typed);
      UserPumpUntilIdle();
      if (c.toggle) SendDlgItemMessage(dialog, IDC_FILE_PASSWORD_SHORT_MENUS, BM_CLICK, 0, 0);
      Key(VK_RETURN);
    };
    PasswordPrompt prompt{};
    prompt.checkState = 1;
    std::strcpy(prompt.text, "old");
    EXPECT_EQ(RunFilePasswordPrompt(c.id, &prompt), 1);
    EXPECT_STREQ(prompt.text, c.expected);
    EXPECT_EQ(prompt.checkState, c.checkState);
  }
}

TEST_F(FilePasswordPrompts, TheEditRefusesASeventeenthCharacterAsItIsTyped) {
  std::string shown;
  g_onIdle = [&](HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_FILE_PASSWORD_EDIT));
    Type("0123456789abcdefX");
    UserPumpUntilIdle();
    char text[40] = {};
    GetDlgItemText(dialog, IDC_FILE_PASSWORD_EDIT, text, sizeof text);
    shown = text;
    Key(VK_RETURN);
  };
  PasswordPrompt prompt{};
  EXPECT_EQ(RunFilePasswordPrompt(IDD_ENTER_FILE_PASSWORD, &prompt), 1);
  EXPECT_EQ(shown, "0123456789abcdef");
  EXPECT_STREQ(prompt.text, "0123456789abcdef");
}

TEST_F(FilePasswordPrompts, TheShortMenusBoxLiesBelowTheVisibleAreaAndStillKeepsItsState) {
  for (WORD start : {0, 1}) {
    SCOPED_TRACE(start);
    bool below = false;
    g_onIdle = [&](HWND dialog) {
      RECT client{}, box{};
      GetClientRect(dialog, &client);
      GetWindowRect(GetDlgItem(dialog, IDC_FILE_PASSWORD_SHORT_MENUS), &box);
      POINT top{box.left, box.top};
      ScreenToClient(dialog, &top);
      below = top.y >= client.bottom;
      Key(VK_RETURN);
    };
    PasswordPrompt prompt{};
    prompt.checkState = start;
    EXPECT_EQ(RunFilePasswordPrompt(IDD_CONFIRM_FILE_PASSWORD, &prompt), 1);
    EXPECT_TRUE(below);
    EXPECT_EQ(prompt.checkState, start);
  }
}

TEST_F(FilePasswordPrompts, TheRetypeMatchesWithoutCaseAndAMismatchSaysSo) {
  struct Case {
    const char* first;
    const char* retyped;
    UINT key;
    int result;
    bool mismatchShown;
  } cases[] = {
      {"abc", "ABC", VK_RETURN, 1, false},
      {"abcdefghijklmnopXYZ", "ABCDEFGHIJKLMNOP", VK_RETURN, 1, false},  // both cut at 16
      {"abc", "abd", VK_RETURN, 0, true},
      {"abc", "", VK_RETURN, 0, true},
      {"abc", "abc", VK_ESCAPE, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "/" + c.retyped);
    ResetShownMessages();
    Type(c.retyped);
    Key(c.key);
    EXPECT_EQ(ConfirmPassword(c.first), c.result);
    UserPumpUntilIdle();
    const bool shown = GetShownMessageCount() == 1 && GetShownMessageId(0) == IDS_PASSWORDS_DONT_MATCH;
    EXPECT_EQ(shown, c.mismatchShown);
  }
}

TEST_F(FilePasswordPrompts, TheDocumentRetypeStartsFromAndWritesTheShortMenusSetting) {
  WriteIniInt(IDS_KEY_SHORT_MENUS, 1);
  bool startedChecked = false;
  g_onIdle = [&](HWND dialog) {
    startedChecked = IsDlgButtonChecked(dialog, IDC_FILE_PASSWORD_SHORT_MENUS) == BST_CHECKED;
    SetFocus(GetDlgItem(dialog, IDC_FILE_PASSWORD_EDIT));
    Type("Owl");
    UserPumpUntilIdle();
    SendDlgItemMessage(dialog, IDC_FILE_PASSWORD_SHORT_MENUS, BM_CLICK, 0, 0);
    Key(VK_RETURN);
  };
  BOOL shortMenus = 7;
  EXPECT_EQ(ConfirmDocumentPassword("owl", &shortMenus), 1);
  EXPECT_TRUE(startedChecked);
  EXPECT_EQ(shortMenus, FALSE);
  EXPECT_EQ(ReadIniInt(IDS_KEY_SHORT_MENUS, 9), 0);

  // A mismatch writes nothing back.
  g_onIdle = [&](HWND dialog) {
    SendDlgItemMessage(dialog, IDC_FILE_PASSWORD_SHORT_MENUS, BM_CLICK, 0, 0);
    Key(VK_RETURN);
  };
  EXPECT_EQ(ConfirmDocumentPassword("owl", &shortMenus), 0);
  EXPECT_EQ(ReadIniInt(IDS_KEY_SHORT_MENUS, 9), 0);
}

TEST(DocumentPassword, TheMaskedFormIsCutToSixteenUpperCasedAndMasked) {
  struct Case {
    const char* text;
    BYTE length;
    const char* upper;
  } cases[] = {{"abc", 3, "ABC"}, {"", 0, ""}, {"abcdefghijklmnopq", 16, "ABCDEFGHIJKLMNOP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HLOCAL block = MaskPassword(c.text);
    ASSERT_NE(block, nullptr);
    const auto* bytes = static_cast<const BYTE*>(LocalLock(block));
    EXPECT_EQ(bytes[0], c.length);
    for (UINT i = 0; i < kDocumentPasswordSize; ++i) {
      const BYTE want = i < c.length ? static_cast<BYTE>(c.upper[i] ^ kDocumentPasswordMask) : 0;
      EXPECT_EQ(bytes[1 + i], want) << i;
    }
    LocalUnlock(block);
    LocalFree(block);
  }
  EXPECT_TRUE(SamePassword("abc", "ABC"));
  EXPECT_FALSE(SamePassword("abc", "ab"));
  EXPECT_TRUE(SamePassword("", ""));
  EXPECT_FALSE(SamePassword("", "a"));
}

}  // namespace

// The Password page's routines on a host window made for the test with the page's controls, over a
// document of one dBASE table whose passwords the built-in engine keeps: what the page shows, the
// retype of a new password, and the empty read-only password that removes the table's one.
#include "resource/preferences/passwordpage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/engine/dispatch.h"
#include "resource/filedialogs/filepassword_ids.h"
#include "resource/framework/tests/dialog_idle.h"
#include "user.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/propatoms.h"

using namespace docfiletest;

namespace {

class PasswordPage : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    d_ = MakeDocument(Path("PW.VLQ"), 1);
    ASSERT_NE(d_, nullptr);
    if (!PropertyAtoms) PropertyAtoms = CreatePropertyAtoms();
    UserSetFakeClock(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = dialogtest::IdleOwnerProc;
    wc.lpszClassName = "VelqPasswordPageHost";
    RegisterClass(&wc);
    host_ = CreateWindow("VelqPasswordPageHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                         nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
    SetActiveWindow(host_);
    UserPumpUntilIdle();
    Child("COMBOBOX", kPageTableCombo, CBS_DROPDOWNLIST);
    for (int id : {kPageDocumentPasswordEdit, kPageReadOnlyPasswordEdit, kPageReadWritePasswordEdit})
      Child("EDIT", id, ES_AUTOHSCROLL | ES_PASSWORD);
    for (int id : {kPageDocumentPasswordBox, kPageReadWritePasswordBox, kPageReadOnlyPasswordBox})
      Child("BUTTON", id, BS_AUTOCHECKBOX);
    ResetShownMessages();
  }
  void TearDown() override {
    dialogtest::g_onIdle = nullptr;
    DestroyWindow(host_);
    UserPumpUntilIdle();
    DocFileTest::TearDown();
  }
  void Child(const char* kind, int id, DWORD style) {
    ASSERT_NE(CreateWindow(kind, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20, host_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr),
              nullptr);
  }
  std::string Text(int id) const {
    char text[64] = "";
    GetDlgItemText(host_, id, text, sizeof text);
    return text;
  }
  bool Checked(int id) const { return IsDlgButtonChecked(host_, id) == BST_CHECKED; }
  void Type(int id, const char* text) {
    SetDlgItemText(host_, id, text);
    SendDlgItemMessage(host_, id, EM_SETMODIFY, TRUE, 0);
  }
  static void Retype(const char* text) {
    for (const char* p = text; *p; ++p) UserInjectChar(static_cast<BYTE>(*p));
    dialogtest::Key(VK_RETURN);
  }
  void SetTablePassword(WORD kind, const char* text) {
    BYTE masked[kMaskedPasswordSize];
    MaskPasswordInto(text, masked);
    ASSERT_EQ(CallSetPassword(d_->tables[0].openTable, kind, masked, nullptr), 0);
  }
  BYTE TablePasswordLength(WORD kind) const {
    BYTE masked[kMaskedPasswordSize] = {};
    EXPECT_EQ(CallGetPassword(d_->tables[0].openTable, kind, masked), 0);
    return masked[0];
  }

  DocumentData* d_ = nullptr;
  HWND host_ = nullptr;
};

TEST_F(PasswordPage, ShowsWhichPasswordsAreSetButNeverThePasswords) {
  MaskPasswordInto("DOC", reinterpret_cast<BYTE*>(&d_->passwordLength));
  SetTablePassword(1, "reader");
  PasswordPageState state;
  ASSERT_EQ(InitPasswordPage(host_, 0, &state, 0), 1);
  ASSERT_EQ(state.entries.size(), 1u);
  EXPECT_EQ(state.entries[0].hasReadOnlyPassword, 1);
  EXPECT_EQ(state.entries[0].hasReadWritePassword, 0);
  EXPECT_TRUE(Checked(kPageDocumentPasswordBox));
  EXPECT_TRUE(Checked(kPageReadOnlyPasswordBox));
  EXPECT_FALSE(Checked(kPageReadWritePasswordBox));
  EXPECT_EQ(Text(kPageDocumentPasswordEdit), "        ");
  EXPECT_EQ(Text(kPageReadOnlyPasswordEdit), "        ");
  EXPECT_EQ(Text(kPageReadWritePasswordEdit), "");
  EXPECT_EQ(SendDlgItemMessage(host_, kPageReadOnlyPasswordEdit, EM_GETMODIFY, 0, 0), 0);
  EXPECT_EQ(SendDlgItemMessage(host_, kPageTableCombo, CB_GETCOUNT, 0, 0), 1);
  // Nothing typed: nothing to confirm.
  EXPECT_EQ(AcceptPasswordEdit(0, &state), 1);
}

TEST_F(PasswordPage, ANewPasswordIsTakenOnlyOnceRetyped) {
  PasswordPageState state;
  ASSERT_EQ(InitPasswordPage(host_, 0, &state, 0), 1);
  Type(kPageReadWritePasswordEdit, "writer");
  Retype("WRITER");
  EXPECT_EQ(AcceptPasswordEdit(0, &state), 1);
  BYTE expected[kMaskedPasswordSize];
  MaskPasswordInto("writer", expected);
  EXPECT_EQ(std::memcmp(state.entries[0].readWritePassword, expected, kMaskedPasswordSize), 0);
  EXPECT_EQ(SendDlgItemMessage(host_, kPageReadWritePasswordEdit, EM_GETMODIFY, 0, 0), 0);

  // A different retype keeps the password taken and puts the placeholder back.
  Type(kPageReadWritePasswordEdit, "other");
  Retype("othex");
  ShowMessageAnswer(kAnswerOk);
  EXPECT_EQ(AcceptPasswordEdit(0, &state), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_PASSWORDS_DONT_MATCH});
  EXPECT_EQ(std::memcmp(state.entries[0].readWritePassword, expected, kMaskedPasswordSize), 0);
  EXPECT_EQ(Text(kPageReadWritePasswordEdit), "        ");
  EXPECT_EQ(SendDlgItemMessage(host_, kPageReadWritePasswordEdit, EM_GETMODIFY, 0, 0), 0);

  // OK writes it through the driver.
  CheckDlgButton(host_, kPageReadWritePasswordBox, BST_CHECKED);
  ASSERT_EQ(StorePasswordPageChoices(&state), 0);
  ASSERT_EQ(ApplyPasswordPage(&state), 0);
  EXPECT_EQ(TablePasswordLength(2), 6);
}

TEST_F(PasswordPage, TheEmptyReadOnlyPasswordRemovesTheTablesOne) {
  SetTablePassword(1, "reader");
  SetTablePassword(2, "writer");
  ASSERT_EQ(TablePasswordLength(1), 6);
  PasswordPageState state;
  ASSERT_EQ(InitPasswordPage(host_, 0, &state, 0), 1);
  SetDlgItemText(host_, kPageReadOnlyPasswordEdit, "");
  ASSERT_TRUE(Checked(kPageReadOnlyPasswordBox));
  ASSERT_EQ(StorePasswordPageChoices(&state), 0);
  EXPECT_EQ(state.entries[0].readOnlyPassword[0], kEmptyPasswordLength);
  for (int i = 1; i < static_cast<int>(kMaskedPasswordSize); ++i)
    EXPECT_EQ(state.entries[0].readOnlyPassword[i], 0);
  ASSERT_EQ(ApplyPasswordPage(&state), 0);
  const BYTE length = TablePasswordLength(1);
  EXPECT_TRUE(length == 0 || length == kEmptyPasswordLength) << static_cast<int>(length);
  EXPECT_EQ(TablePasswordLength(2), 6);
  // The document password box was left unchecked: the document keeps none.
  EXPECT_EQ(d_->passwordLength, 0);
}

TEST_F(PasswordPage, ThePageProcedureConfirmsAndAppliesTheDocumentPassword) {
  PasswordWorkArea area;
  ASSERT_EQ(PasswordPageProc(host_, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&area)), TRUE);
  EXPECT_FALSE(Checked(kPageDocumentPasswordBox));
  Type(kPageDocumentPasswordEdit, "Owl");
  CheckDlgButton(host_, kPageDocumentPasswordBox, BST_CHECKED);
  Retype("OWL");
  EXPECT_EQ(ConfirmPendingPassword(0, &area), 1);
  PasswordPageProc(host_, WM_COMMAND, IDOK, 0);
  BYTE expected[kMaskedPasswordSize];
  MaskPasswordInto("owl", expected);
  ASSERT_EQ(d_->passwordLength, 3);
  EXPECT_EQ(std::memcmp(d_->password, expected + 1, 3), 0);

  // Unchecking the box removes it at the next OK.
  CheckDlgButton(host_, kPageDocumentPasswordBox, BST_UNCHECKED);
  PasswordPageProc(host_, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(d_->passwordLength, 0);
  PasswordPageProc(host_, WM_DESTROY, 0, 0);
  EXPECT_EQ(area.page, nullptr);
}

}  // namespace

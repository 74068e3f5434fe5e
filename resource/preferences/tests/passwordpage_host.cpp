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

namespace {

// The page run through its procedure, as the Preferences dialog runs it.
class PasswordPageProcedure : public PasswordPage {
 protected:
  void Open() {
    ASSERT_EQ(PasswordPageProc(host_, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&area_)), TRUE);
  }
  void Notify(int id, int code) {
    PasswordPageProc(host_, WM_COMMAND, MAKEWPARAM(id, code),
                     reinterpret_cast<LPARAM>(GetDlgItem(host_, id)));
  }
  // Typed, then the focus leaves the edit with the retype answered.
  void TypeAndLeave(int id, const char* text) {
    Type(id, text);
    Notify(id, EN_CHANGE);
    Retype(text);
    Notify(id, EN_KILLFOCUS);
  }
  void ClickBox(int id, bool checked) {
    CheckDlgButton(host_, id, checked ? BST_CHECKED : BST_UNCHECKED);
    Notify(id, BN_CLICKED);
  }
  void Ok() {
    ASSERT_EQ(ConfirmPendingPassword(0, &area_), 1);
    PasswordPageProc(host_, WM_COMMAND, IDOK, 0);
  }
  bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(host_, id)) != FALSE; }

  PasswordWorkArea area_;
};

struct ReadOnlyControlsCase {
  const char* name;
  const char* storedReadWrite;  // nullptr: the table has none
  void (*step)(PasswordPageProcedure* page);
  bool open;
};

class ReadOnlyControls : public PasswordPageProcedure {
 public:
  static void TypeReadWrite(PasswordPageProcedure* page) {
    static_cast<ReadOnlyControls*>(page)->Type(kPageReadWritePasswordEdit, "writer");
    static_cast<ReadOnlyControls*>(page)->Notify(kPageReadWritePasswordEdit, EN_CHANGE);
  }
  static void TypeThenDeleteReadWrite(PasswordPageProcedure* page) {
    TypeReadWrite(page);
    static_cast<ReadOnlyControls*>(page)->Type(kPageReadWritePasswordEdit, "");
    static_cast<ReadOnlyControls*>(page)->Notify(kPageReadWritePasswordEdit, EN_CHANGE);
  }
  static void UncheckReadWrite(PasswordPageProcedure* page) {
    static_cast<ReadOnlyControls*>(page)->ClickBox(kPageReadWritePasswordBox, false);
  }
  static void UncheckThenCheckReadWrite(PasswordPageProcedure* page) {
    UncheckReadWrite(page);
    static_cast<ReadOnlyControls*>(page)->ClickBox(kPageReadWritePasswordBox, true);
  }
};

TEST_F(ReadOnlyControls, OpenOnlyWhileAReadWritePasswordIsSetOrTyped) {
  const ReadOnlyControlsCase cases[] = {
      {"no read/write password", nullptr, nullptr, false},
      {"read/write password typed", nullptr, TypeReadWrite, true},
      {"read/write password typed, then deleted", nullptr, TypeThenDeleteReadWrite, false},
      {"read/write password stored", "writer", nullptr, true},
      {"stored read/write password cleared again", "writer", UncheckReadWrite, false},
      {"stored read/write password cleared and checked again", "writer", UncheckThenCheckReadWrite, true},
  };
  for (const ReadOnlyControlsCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetTablePassword(2, c.storedReadWrite ? c.storedReadWrite : "");
    area_.entries.clear();
    Open();
    if (c.step) c.step(this);
    EXPECT_EQ(Enabled(kPageReadOnlyPasswordEdit), c.open);
    EXPECT_EQ(Enabled(kPageReadOnlyPasswordBox), c.open);
    EXPECT_TRUE(Enabled(kPageReadWritePasswordEdit));
    PasswordPageProc(host_, WM_DESTROY, 0, 0);
  }
}

struct OkCase {
  const char* name;
  const char* storedReadOnly;
  const char* storedReadWrite;
  void (*step)(PasswordPageProcedure* page);
  BYTE readOnlyLength;  // what the driver keeps after OK
  BYTE readWriteLength;
};

class OkKeeps : public PasswordPageProcedure {
 public:
  static void TypeBoth(PasswordPageProcedure* page) {
    auto* p = static_cast<OkKeeps*>(page);
    p->TypeAndLeave(kPageReadWritePasswordEdit, "writer");
    p->TypeAndLeave(kPageReadOnlyPasswordEdit, "reader");
  }
  static void TypeBothThenClearReadWrite(PasswordPageProcedure* page) {
    TypeBoth(page);
    static_cast<OkKeeps*>(page)->ClickBox(kPageReadWritePasswordBox, false);
  }
  static void TypeReadOnlyBesideStored(PasswordPageProcedure* page) {
    static_cast<OkKeeps*>(page)->TypeAndLeave(kPageReadOnlyPasswordEdit, "reader");
  }
};

TEST_F(OkKeeps, WhatThePageShowsRatherThanDroppingATypedReadOnlyPasswordSilently) {
  const OkCase cases[] = {
      {"both typed on a table without passwords", nullptr, nullptr, TypeBoth, 6, 6},
      {"both typed, then the read/write one cleared", nullptr, nullptr, TypeBothThenClearReadWrite, 0, 0},
      {"read-only typed beside a stored read/write one", nullptr, "writer", TypeReadOnlyBesideStored, 6, 6},
      {"a stored read-only password alone, nothing changed", "reader", nullptr, nullptr, 6, 0},
  };
  for (const OkCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetTablePassword(1, c.storedReadOnly ? c.storedReadOnly : "");
    SetTablePassword(2, c.storedReadWrite ? c.storedReadWrite : "");
    area_.entries.clear();
    Open();
    if (c.step) c.step(this);
    const bool shown = Checked(kPageReadOnlyPasswordBox) && !Text(kPageReadOnlyPasswordEdit).empty();
    Ok();
    const BYTE readOnly = TablePasswordLength(1);
    EXPECT_EQ(readOnly == kEmptyPasswordLength ? 0 : readOnly, c.readOnlyLength);
    EXPECT_EQ(TablePasswordLength(2), c.readWriteLength);
    // Whatever read-only password the page still showed at OK is the one the table keeps.
    EXPECT_EQ(shown, c.readOnlyLength != 0);
    PasswordPageProc(host_, WM_DESTROY, 0, 0);
  }
}

}  // namespace

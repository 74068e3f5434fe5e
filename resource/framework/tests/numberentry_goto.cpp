// The Go to Record and Go to Page dialogs on the number-entry procedure: their templates, and the
// numbers 0, 1, the limit and one past it typed with a limit and without one (all bits set).
#include <gtest/gtest.h>

#include <string>

#include "resource/framework/dlgprocs.h"
#include "resource/framework/numberentry_ids.h"
#include "resource/framework/tests/controls_support.h"
#include "utils/message.h"

namespace {

// Opens both go-to dialogs without a modal loop and presses OK by message, so that each outcome
// can be read from the caller's NumberEntryRecord and from whether the dialog is still visible.
// The fixture resets the shown messages and the beeps around each test, because refused numbers
// leave traces that would otherwise carry over.
class GoToDialogs : public ctltest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ShowMemoryMessage(kMemoryMessagePrepare);
    ResetShownMessages();
    ResetBeepCount(nullptr);
  }
  void TearDown() override {
    ResetShownMessages();
    ResetBeepCount(nullptr);
    WindowTest::TearDown();
  }
  // The record travels as the creation parameter and the procedure writes the dialog's handle into
  // it, so it must outlive the dialog. The tests keep it on the stack and destroy the dialog
  // before it goes out of scope.
  HWND Open(int templateId, NumberEntryRecord* record) {
    HWND dialog = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(templateId), parent_,
                                    NumberEntryDialogProc, reinterpret_cast<LPARAM>(record));
    if (dialog) ShowWindow(dialog, SW_SHOW);
    UserPumpUntilIdle();
    return dialog;
  }
  // Sends the WM_COMMAND that a click on OK would send, after putting the text into the edit box.
  static void Ok(HWND dialog, const std::string& text) {
    SetDlgItemText(dialog, kNumberEntryEdit, text.c_str());
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    UserPumpUntilIdle();
  }
};

TEST_F(GoToDialogs, TheTemplatesCarryTheirCaptionsAndEdit) {
  for (int id : {IDD_GO_TO_RECORD, IDD_GO_TO_PAGE}) {
    SCOPED_TRACE(id);
    NumberEntryRecord record{nullptr, 5, 0};
    HWND dialog = Open(id, &record);
    ASSERT_NE(dialog, nullptr);
    char caption[32] = "";
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, id == IDD_GO_TO_RECORD ? "Go to Record" : "Go to Page");
    EXPECT_NE(GetDlgItem(dialog, kNumberEntryEdit), nullptr);
    EXPECT_EQ(record.dialog, dialog);
    DestroyWindow(dialog);
  }
}

// The limit itself is still accepted. With all bits set, 4294967295 passes, but 4294967296 no
// longer fits in 32 bits and would wrap to 0, so it must be refused rather than cut off.
TEST_F(GoToDialogs, NumbersFromOneToTheLimitAreTaken) {
  struct Case {
    DWORD limit;
    std::string typed;
    bool taken;
  } cases[] = {
      {10, "0", false},
      {10, "1", true},
      {10, "10", true},
      {10, "11", false},
      {0xFFFFFFFFu, "0", false},
      {0xFFFFFFFFu, "1", true},
      {0xFFFFFFFFu, "4294967295", true},
      {0xFFFFFFFFu, "4294967296", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + " with limit " + std::to_string(c.limit));
    NumberEntryRecord record{nullptr, c.limit, 0};
    HWND dialog = Open(IDD_GO_TO_RECORD, &record);
    ASSERT_NE(dialog, nullptr);
    ResetBeepCount(nullptr);
    Ok(dialog, c.typed);
    if (c.taken) {
      EXPECT_EQ(record.result, std::stoul(c.typed));
      // An accepted number hides the dialog but does not destroy it, so the DestroyWindow below
      // applies to both outcomes. A refused one leaves it open with the result still 0.
      EXPECT_FALSE(IsWindowVisible(dialog));
    } else {
      EXPECT_EQ(record.result, 0u);
      EXPECT_TRUE(IsWindowVisible(dialog));
    }
    DestroyWindow(dialog);
  }
}

}  // namespace

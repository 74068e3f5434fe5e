// The Paradox Network Connection dialog run for real headless: what it shows of the request, what
// typing does to the two edits, and what OK and Cancel give back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "resource/framework/tests/dialog_idle.h"
#include "resource/logins/paradoxconnect.h"
#include "resource/logins/paradoxnetwork.h"
#include "user/testing.h"
#include "utils/message.h"

namespace {

using dialogtest::g_onIdle;
using dialogtest::Key;

// Pumps the queue empty before returning, so the focused edit has taken all the characters by the
// time the caller reads it or moves the focus.
void Type(const std::string& text) {
  for (char c : text) UserInjectChar(static_cast<BYTE>(c));
  UserPumpUntilIdle();
}

// The buffer holds 299 characters, more than the 144 a request's control path can have.
std::string Text(HWND dialog, int id) {
  char text[300] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// A test puts its steps into g_onIdle before it runs the dialog; they then act on the dialog
// window from inside its modal loop and must end it by a button or a key.
class ParadoxConnectDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    owner_ = dialogtest::CreateIdleOwner("VelqParadoxOwner");
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    // The callbacks hold references to locals of the finished test, so the hook is emptied before
    // the destroy and the pump can process anything more.
    g_onIdle = nullptr;
    DestroyWindow(owner_);
    UserPumpUntilIdle();
  }
  HWND owner_ = nullptr;
};

// Both texts must fit their fields with the null: at most 32 characters for the user and 144 for
// the path.
ParadoxNetworkRequest MakeRequest(const char* user, const std::string& path, WORD version) {
  ParadoxNetworkRequest request{};
  std::strcpy(request.user, user);
  std::strcpy(request.controlPath, path.c_str());
  request.version = version;
  return request;
}

TEST_F(ParadoxConnectDialog, TheVersionChecksItsButtonAndOkTakesTheChecked) {
  struct Case {
    WORD stored;
    bool check35;
    int click;  // 0: none
    WORD returned;
  } cases[] = {
      {1, true, 0, 1},
      {2, false, 0, 2},
      {7, false, 0, 2},  // any other stored version checks 4.x
      {0, false, IDC_PARADOX_VERSION_35, 1},
      {1, true, IDC_PARADOX_VERSION_4X, 2},
  };
  // The stored 7 shows 4.x and comes back as 2, so OK normalizes an unknown version. The stored 0
  // shows 4.x too, but the click on 3.5 makes it 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ParadoxNetworkRequest request = MakeRequest("SAM", "F:\\PDOXNET", c.stored);
    bool checked35 = false, checked4x = false;
    // The two states are read before the click, which would move the check mark.
    g_onIdle = [&](HWND dialog) {
      checked35 = IsDlgButtonChecked(dialog, IDC_PARADOX_VERSION_35) == BST_CHECKED;
      checked4x = IsDlgButtonChecked(dialog, IDC_PARADOX_VERSION_4X) == BST_CHECKED;
      if (c.click) SendDlgItemMessage(dialog, c.click, BM_CLICK, 0, 0);
      SendDlgItemMessage(dialog, IDOK, BM_CLICK, 0, 0);
    };
    EXPECT_EQ(RunParadoxNetworkDialog(&request), 1);
    EXPECT_EQ(checked35, c.check35);
    EXPECT_EQ(checked4x, !c.check35);
    EXPECT_EQ(request.version, c.returned);
  }
}

TEST_F(ParadoxConnectDialog, ALongStoredPathIsShownAndReturnedWholeWhileTypingStopsAt79) {
  // At 100 characters the path is over the typing limit of 79 and under the field's 144, so only
  // the typing limit could cut it. The replacement swaps three characters for three and keeps the
  // length.
  std::string stored(100, 'P');
  stored.replace(0, 3, "F:\\");
  ParadoxNetworkRequest request = MakeRequest("SAM", stored, 2);
  std::string shown;
  g_onIdle = [&](HWND dialog) {
    shown = Text(dialog, IDC_PARADOX_CONTROL_PATH);
    SendDlgItemMessage(dialog, IDOK, BM_CLICK, 0, 0);
  };
  EXPECT_EQ(RunParadoxNetworkDialog(&request), 1);
  EXPECT_EQ(shown, stored);
  EXPECT_EQ(std::string(request.controlPath), stored);

  // Typed afresh, the path stops at 79 characters and the user name at 32.
  request = MakeRequest("", "", 2);
  // The 90 and 40 characters overshoot the limits by 11 and 8, and the edits drop the rest. The
  // expected capitals show that typed text is turned to upper case as well.
  g_onIdle = [&](HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_PARADOX_CONTROL_PATH));
    Type(std::string(90, 'q'));
    SetFocus(GetDlgItem(dialog, IDC_PARADOX_USER));
    Type(std::string(40, 'u'));
    Key(VK_RETURN);
  };
  EXPECT_EQ(RunParadoxNetworkDialog(&request), 1);
  EXPECT_EQ(std::string(request.controlPath), std::string(79, 'Q'));
  EXPECT_EQ(std::string(request.user), std::string(32, 'U'));
}

TEST_F(ParadoxConnectDialog, ALowerCaseUserNameIsShownAndReturnedUpperCase) {
  ParadoxNetworkRequest request = MakeRequest("", "f:\\net", 1);
  std::string shownUser, shownPath;
  g_onIdle = [&](HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_PARADOX_USER));
    Type("mary jo");
    // Read before Return is pressed, which shows that the edit changes the case during typing and
    // not at OK.
    shownUser = Text(dialog, IDC_PARADOX_USER);
    shownPath = Text(dialog, IDC_PARADOX_CONTROL_PATH);
    Key(VK_RETURN);
  };
  EXPECT_EQ(RunParadoxNetworkDialog(&request), 1);
  EXPECT_EQ(shownUser, "MARY JO");
  EXPECT_EQ(std::string(request.user), "MARY JO");
  EXPECT_EQ(request.version, 1);
}

TEST_F(ParadoxConnectDialog, CancelLeavesTheRequestUntouched) {
  ParadoxNetworkRequest request = MakeRequest("OLD", "G:\\OLD", 1);
  // A text and the version are both altered in the controls before Escape, so an unchanged request
  // proves that nothing is written ahead of OK.
  g_onIdle = [&](HWND dialog) {
    SetDlgItemText(dialog, IDC_PARADOX_USER, "NEW");
    SendDlgItemMessage(dialog, IDC_PARADOX_VERSION_4X, BM_CLICK, 0, 0);
    Key(VK_ESCAPE);
  };
  EXPECT_EQ(RunParadoxNetworkDialog(&request), 0);
  EXPECT_STREQ(request.user, "OLD");
  EXPECT_STREQ(request.controlPath, "G:\\OLD");
  EXPECT_EQ(request.version, 1);
}

TEST(ParadoxNetwork, WithoutAParadoxDriverNoConnectionIsMade) {
  EXPECT_EQ(ConnectParadoxNetwork(nullptr), 0);
}

}  // namespace

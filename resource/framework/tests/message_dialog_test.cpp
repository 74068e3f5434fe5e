// The message dialogs shown for real through ShowMessage, pressed with injected keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "kernel.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/messagedialog.h"
#include "resource/framework/tests/dialog_idle.h"
#include "user/testing.h"
#include "utils/message.h"

namespace {

using dialogtest::g_onIdle;
using dialogtest::Key;

RECT ScreenRect(HWND hwnd) {
  RECT rc{};
  GetWindowRect(hwnd, &rc);
  return rc;
}

class MessageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    ASSERT_TRUE(InstallMessageDialogs());
    ShowMemoryMessage(kMemoryMessagePrepare);
    WNDCLASS wc{};
    wc.lpfnWndProc = dialogtest::IdleOwnerProc;
    wc.lpszClassName = "VelqMessageOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("VelqMessageOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 400, 300,
                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    SetActiveWindow(owner_);
    UserPumpUntilIdle();
    ResetShownMessages();
  }
  void TearDown() override {
    g_onIdle = nullptr;
    DestroyWindow(owner_);
    UserPumpUntilIdle();
    SetMessageDialogRunner(nullptr);
    ResetShownMessages();
  }
  HWND owner_ = nullptr;
};

struct KeyCase {
  const char* name;
  UINT style;
  std::vector<UINT> keys;
  int answer;
};

TEST_F(MessageDialogTest, KeysPressTheButtons) {
  const KeyCase cases[] = {
      {"ok enter", kMessageOk, {VK_RETURN}, kAnswerOk},
      {"ok esc", kMessageOk, {VK_ESCAPE}, kAnswerOk},
      {"okcancel esc", kMessageOkCancel, {VK_ESCAPE}, kAnswerCancel},
      {"yesno esc is no", kMessageYesNo, {VK_ESCAPE}, kAnswerNo},
      {"abort esc is abort", kMessageAbortRetryIgnore, {VK_ESCAPE}, kAnswerAbort},
      {"yesnocancel default third", kMessageYesNoCancel | kMessageDefaultThird, {VK_RETURN}, kAnswerCancel},
      {"yesno default second", kMessageYesNo | kMessageDefaultSecond, {VK_RETURN}, kAnswerNo},
      {"default second of one button is the first",
       kMessageOk | kMessageDefaultSecond,
       {VK_RETURN},
       kAnswerOk},
      {"retry tab space", kMessageRetryCancel, {VK_TAB, VK_SPACE}, kAnswerCancel},
      {"abort tab tab space", kMessageAbortRetryIgnore, {VK_TAB, VK_TAB, VK_SPACE}, kAnswerIgnore},
      {"mnemonic no", kMessageYesNoCancel, {'N'}, kAnswerNo},
      {"mnemonic retry", kMessageAbortRetryIgnore, {'R'}, kAnswerRetry},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (UINT vk : c.keys) Key(vk);
    EXPECT_EQ(ShowMessageText(0, c.style, "Question?"), c.answer);
    EXPECT_TRUE(IsWindowEnabled(owner_));
  }
}

std::vector<DWORD> g_helpContexts;

// The help line is centred under the buttons, the "?" button it speaks of ends their row at the right
// edge, and F1 or a click on "?" opens the help topic of the message (its string id) while the
// question stays open for its answer.
TEST_F(MessageDialogTest, F1AndTheQuestionButtonOpenTheMessagesHelp) {
  const DialogProcServices before = GetDialogProcServices();
  DialogProcServices services = before;
  services.showHelp = [](DWORD context) { g_helpContexts.push_back(context); };
  SetDialogProcServices(&services);
  g_helpContexts.clear();
  bool looked = false;
  g_onIdle = [&](HWND dialog) {
    looked = true;
    HWND line = GetDlgItem(dialog, IDC_MESSAGE_HELP);
    EXPECT_EQ(GetWindowLong(line, GWL_STYLE) & SS_TYPEMASK, SS_CENTER);
    HWND question = GetDlgItem(dialog, IDC_MESSAGE_HELP_BUTTON);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(IsWindowVisible(question));
    char text[8] = "";
    GetWindowText(question, text, sizeof text);
    EXPECT_STREQ(text, "?");
    RECT client{};
    GetClientRect(dialog, &client);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    const RECT box = ScreenRect(question);
    const RECT cancel = ScreenRect(GetDlgItem(dialog, kAnswerCancel));
    EXPECT_EQ(box.top, cancel.top);
    EXPECT_EQ(origin.x + client.right - box.right, 8);
    EXPECT_GT(box.left, cancel.right);
    Key(VK_F1);
    SendMessage(question, BM_CLICK, 0, 0);
    Key(VK_ESCAPE);
  };
  EXPECT_EQ(ShowMessageText(33001, kMessageYesNoCancel, "Save the changes?"), kAnswerCancel);
  SetDialogProcServices(&before);
  EXPECT_TRUE(looked);
  EXPECT_EQ(g_helpContexts, (std::vector<DWORD>{33001, 33001}));
}

TEST_F(MessageDialogTest, LaysOutTheDialogOverItsOwner) {
  bool looked = false;
  g_onIdle = [&](HWND dialog) {
    looked = true;
    char text[256];
    GetClassName(dialog, text, sizeof text);
    EXPECT_STREQ(text, "OrvexDialog01");
    GetWindowText(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Orvex Velquist");
    GetDlgItemText(dialog, 101, text, sizeof text);
    EXPECT_STREQ(text, "Save &&changes to R&&D?");
    // Doubled once, and drawn as one "&" by a text control that reads prefixes.
    EXPECT_EQ(GetWindowLong(GetDlgItem(dialog, 101), GWL_STYLE) & SS_NOPREFIX, 0);
    GetDlgItemText(dialog, 102, text, sizeof text);
    EXPECT_STREQ(text, "Press F1 or click the ? button to get Help");
    EXPECT_EQ(LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0)), kAnswerNo);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kAnswerNo));

    RECT client{};
    GetClientRect(dialog, &client);
    RECT help = ScreenRect(GetDlgItem(dialog, 102));
    EXPECT_EQ(help.right - help.left, client.right);
    // One row of buttons, 8 pixels apart, centred on the client width.
    RECT yes = ScreenRect(GetDlgItem(dialog, kAnswerYes));
    RECT no = ScreenRect(GetDlgItem(dialog, kAnswerNo));
    RECT cancel = ScreenRect(GetDlgItem(dialog, kAnswerCancel));
    EXPECT_EQ(yes.top, no.top);
    EXPECT_EQ(no.top, cancel.top);
    EXPECT_EQ(no.left - yes.right, 8);
    EXPECT_EQ(cancel.left - no.right, 8);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    EXPECT_NEAR((yes.left + cancel.right) / 2.0 - origin.x, client.right / 2.0, 1);
    RECT text101 = ScreenRect(GetDlgItem(dialog, 101));
    EXPECT_EQ(text101.left - origin.x, 52);
    RECT icon = ScreenRect(GetDlgItem(dialog, 103));
    EXPECT_EQ(icon.left - origin.x, 12);
    EXPECT_EQ(icon.top - origin.y, 8);
    EXPECT_LT(text101.bottom, yes.top);
    EXPECT_LT(yes.bottom, help.top + 1);

    RECT self = ScreenRect(dialog);
    RECT over = ScreenRect(owner_);
    EXPECT_NEAR((self.left + self.right) / 2.0, (over.left + over.right) / 2.0, 1);
    EXPECT_NEAR((self.top + self.bottom) / 2.0, (over.top + over.bottom) / 2.0, 1);
    EXPECT_FALSE(IsWindowEnabled(owner_));
    Key(VK_RETURN);
  };
  EXPECT_EQ(ShowMessageText(0, kMessageYesNoCancel | kMessageDefaultSecond | kMessageIconQuestion,
                            "Save &changes to R&D?"),
            kAnswerNo);
  EXPECT_TRUE(looked);
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(MessageDialogTest, QueuedAnswerStillComesFirstAndNoKeysCancel) {
  ShowMessageAnswer(kAnswerYes);
  EXPECT_EQ(ShowMessageText(0, kMessageYesNo, "Queued"), kAnswerYes);
  // Nothing pressed: the dialog manager presses Cancel, answered as No for a Yes/No set.
  EXPECT_EQ(ShowMessageText(0, kMessageYesNo, "Nobody answers"), kAnswerNo);
  EXPECT_EQ(GetShownMessageCount(), 2);
}

TEST_F(MessageDialogTest, TheThreeButtonQuestionAnswersOneToThree) {
  struct Case {
    const char* name;
    std::vector<UINT> keys;
    int answer;
  };
  const Case cases[] = {
      {"enter takes the first", {VK_RETURN}, 1},
      {"tab space takes the second", {VK_TAB, VK_SPACE}, 2},
      {"tab tab space takes the third", {VK_TAB, VK_TAB, VK_SPACE}, 3},
      // Esc leaves the question open: the Enter after it still presses the first button.
      {"esc does nothing", {VK_ESCAPE, VK_RETURN}, 1},
      {"esc then tab space takes the second", {VK_ESCAPE, VK_TAB, VK_SPACE}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (UINT vk : c.keys) Key(vk);
    EXPECT_EQ(ShowChoiceMessage(32772, 32768, 32801, 32800, 17), c.answer);
    EXPECT_TRUE(IsWindowEnabled(owner_));
  }
  bool looked = false;
  g_onIdle = [&](HWND dialog) {
    looked = true;
    char text[256];
    GetDlgItemText(dialog, 101, text, sizeof text);
    EXPECT_STREQ(text, "Internal error: couldn't load string 17.");
    GetDlgItemText(dialog, 102, text, sizeof text);
    EXPECT_STREQ(text, "Orvex Velquist");
    GetDlgItemText(dialog, 104, text, sizeof text);
    EXPECT_STREQ(text, "Not enough memory to perform that operation.");
    EXPECT_EQ(GetWindowLong(dialog, GWL_STYLE) & WS_CAPTION, 0);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    RECT button = ScreenRect(GetDlgItem(dialog, 103));
    UserInjectMouse((button.left + button.right) / 2, (button.top + button.bottom) / 2, kMouseLeftDown);
    UserInjectMouse((button.left + button.right) / 2, (button.top + button.bottom) / 2, kMouseLeftUp);
  };
  EXPECT_EQ(ShowChoiceMessage(32772, 32768, 32801, 32800, 17), 2);
  EXPECT_TRUE(looked);
}

// Headless with nothing typed, nobody can press a button: the question fails (0) and the caller
// stops, where it used to take the third answer as if the user had chosen it.
TEST_F(MessageDialogTest, AnUnansweredQuestionFailsRatherThanTakingTheThirdAnswer) {
  EXPECT_EQ(ShowChoiceMessage(32772, 32768, 32801, 32800, 17), 0);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  // A queued answer is still taken as given.
  ShowMessageAnswer(3);
  EXPECT_EQ(ShowChoiceMessage(32772, 32768, 32801, 32800, 17), 3);
}

TEST_F(MessageDialogTest, TheThreeButtonQuestionHasItsSizeAndIsCentredOverTheActiveOwner) {
  RECT dialogRect{}, ownerRect = ScreenRect(owner_);
  RECT expected{0, 0, 197, 100}, button{}, expectedButton{0, 0, 47, 15};
  bool stillOpen = false;
  g_onIdle = [&](HWND dialog) {
    MapDialogRect(dialog, &expected);
    MapDialogRect(dialog, &expectedButton);
    GetClientRect(dialog, &dialogRect);
    GetClientRect(GetDlgItem(dialog, 103), &button);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    stillOpen = IsWindowVisible(dialog) != FALSE;
    RECT rc = ScreenRect(dialog);
    const int dx = (rc.left + rc.right) / 2 - (ownerRect.left + ownerRect.right) / 2;
    const int dy = (rc.top + rc.bottom) / 2 - (ownerRect.top + ownerRect.bottom) / 2;
    EXPECT_LE(std::abs(dx), 1);
    EXPECT_LE(std::abs(dy), 1);
    SendDlgItemMessage(dialog, 104, BM_CLICK, 0, 0);
  };
  EXPECT_EQ(ShowChoiceMessage(32772, 32768, 32801, 32800, 17), 3);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(dialogRect.right, expected.right);
  EXPECT_EQ(dialogRect.bottom, expected.bottom);
  // The controls' own rounding of dialog units may differ by a pixel.
  EXPECT_NEAR(button.right, expectedButton.right, 1);
  EXPECT_NEAR(button.bottom, expectedButton.bottom, 1);
}

TEST_F(MessageDialogTest, PictureOfAMessage) {
  // For a person to look at: a question with its icon, as the program shows it.
  const char* dir = std::getenv("VELQ_SCREENSHOT_DIR");
  std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/velq-message-dialog.png";
  bool saved = false;
  g_onIdle = [&](HWND dialog) {
    UpdateWindow(dialog);
    UserPumpUntilIdle();
    saved = UserSaveWindowPNG(dialog, path.c_str()) != FALSE;
    Key(VK_ESCAPE);
  };
  EXPECT_EQ(ShowMessageText(0, kMessageYesNoCancel | kMessageIconQuestion,
                            "Save changes to the document \"Customers & Orders\" before closing?"),
            kAnswerCancel);
  EXPECT_TRUE(saved);
}

TEST_F(MessageDialogTest, ClassesAreRegisteredOnce) {
  WNDCLASS wc{};
  EXPECT_TRUE(GetClassInfo(GetModuleHandle(nullptr), "OrvexDialogNC01", &wc));
  EXPECT_TRUE(GetClassInfo(GetModuleHandle(nullptr), "OrvexDialog01", &wc));
  EXPECT_TRUE(InstallMessageDialogs());
}

}  // namespace

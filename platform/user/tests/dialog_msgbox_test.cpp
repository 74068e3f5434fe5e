// Message boxes as real dialogs, dialog procedure answers, and nested modal dialogs.
#include "platform/user/tests/control_support.h"

using namespace usertest;

namespace {

struct Nested {
  HWND frame = nullptr;
  bool frameEnabledInBox = true;
  bool dialogEnabledInBox = true;
  bool dialogEnabledAfterBox = false;
  int boxAnswer = 0;
} gNested;

INT_PTR CALLBACK AnswerProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_USER + 50:
      SetWindowLongPtr(dlg, DWLP_MSGRESULT, 1234);
      return TRUE;
    case WM_CTLCOLORDLG:
      return reinterpret_cast<INT_PTR>(GetStockObject(GRAY_BRUSH));
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
        // A message box from inside a modal dialog stops the dialog and its owner.
        gNested.boxAnswer = MessageBox(dlg, "Sure?", "Nested", MB_YESNO);
        gNested.dialogEnabledAfterBox = IsWindowEnabled(dlg) != 0;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Watches the message box's dialog come up and records what is enabled meanwhile.
LRESULT CALLBACK WatchBox(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN && msg->wParam == 'Y') {
    gNested.frameEnabledInBox = IsWindowEnabled(gNested.frame) != 0;
    HWND box = GetActiveWindow();
    HWND owner = GetWindow(box, GW_OWNER);
    gNested.dialogEnabledInBox = IsWindowEnabled(owner) != 0;
  }
  (void)wParam;
  return 0;
}

struct Spy {
  static LRESULT CALLBACK Hook(int code, WPARAM, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN) {
      HWND box = GetActiveWindow();
      char buf[64];
      GetWindowText(box, buf, sizeof buf);
      caption = buf;
      for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        GetWindowText(c, buf, sizeof buf);
        texts.push_back(buf);
      }
      RECT rc;
      GetWindowRect(box, &rc);
      centre = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    return 0;
  }
  static inline std::string caption;
  static inline std::vector<std::string> texts;
  static inline POINT centre;
};

}  // namespace

class MsgBoxTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    MakeFrame();
    UserSetMessageBoxHook(nullptr);
  }
};

TEST_F(MsgBoxTest, ButtonsAnswerByKeys) {
  struct Case {
    UINT type;
    std::vector<UINT> keys;
    int answer;
  };
  const Case cases[] = {
      {MB_YESNO, {'N'}, IDNO},
      {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_YESNOCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_OKCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL},
      {MB_OK | MB_ICONEXCLAMATION, {VK_ESCAPE}, IDOK},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {VK_ESCAPE, VK_RETURN}, IDIGNORE},  // Esc does nothing here
      {MB_ABORTRETRYIGNORE, {'R'}, IDRETRY},
      {MB_RETRYCANCEL | MB_ICONHAND, {VK_RIGHT, VK_RETURN}, IDCANCEL},
  };
  for (const Case& c : cases) {
    for (UINT k : c.keys) Key(k);
    EXPECT_EQ(MessageBox(frame_, "Do it?", "Velquist", c.type), c.answer) << c.type;
    EXPECT_TRUE(IsWindowEnabled(frame_));
  }
  // With no keys at all a headless box answers its default button.
  EXPECT_EQ(MessageBox(frame_, "Again?", "Velquist", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(UserLiveWindowCount(), 3);
}

TEST_F(MsgBoxTest, TheBoxIsARealDialogWithItsTextAndButtons) {
  HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, Spy::Hook, nullptr, 0);
  Key(VK_ESCAPE);
  EXPECT_EQ(MessageBox(frame_, "Save changes to\tfile?", nullptr, MB_YESNOCANCEL | MB_ICONQUESTION),
            IDCANCEL);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(Spy::caption, "Error");
  EXPECT_EQ(Spy::texts, (std::vector<std::string>{"Save changes to\tfile?", "&Yes", "&No", "Cancel"}));
  EXPECT_NEAR(Spy::centre.x, GetSystemMetrics(SM_CXSCREEN) / 2.0, 1);
}

TEST_F(MsgBoxTest, TheHookStillAnswersFirst) {
  UserSetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDRETRY; });
  Key('N');
  EXPECT_EQ(MessageBox(frame_, "x", "y", MB_YESNO), IDRETRY);
  UserSetMessageBoxHook(nullptr);
  UserPumpUntilIdle();
}

TEST_F(MsgBoxTest, DialogProcedureAnswersAndNestedModalDialogs) {
  gNested = Nested();
  gNested.frame = frame_;
  HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, WatchBox, nullptr, 0);
  Key(VK_RETURN);  // OK in the dialog: the box comes up
  Key('Y');        // Yes in the box
  INT_PTR r = DialogBoxParam(nullptr, MAKEINTRESOURCE(100), frame_, AnswerProc, 0);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(gNested.boxAnswer, IDYES);
  EXPECT_FALSE(gNested.frameEnabledInBox);
  EXPECT_FALSE(gNested.dialogEnabledInBox);
  EXPECT_TRUE(gNested.dialogEnabledAfterBox);
  EXPECT_TRUE(IsWindowEnabled(frame_));
  // DWLP_MSGRESULT carries an answer; colour messages are answered directly.
  HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(100), frame_, AnswerProc, 0);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(SendMessage(dlg, WM_USER + 50, 0, 0), 1234);
  HDC hdc = GetDC(dlg);
  EXPECT_EQ(SendMessage(dlg, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(dlg)),
            reinterpret_cast<LRESULT>(GetStockObject(GRAY_BRUSH)));
  ReleaseDC(dlg, hdc);
  DestroyWindow(dlg);
}

TEST_F(MsgBoxTest, TaskModalWithoutOwnerStopsEveryWindow) {
  static bool frameEnabled;
  frameEnabled = true;
  static HWND frame;
  frame = frame_;
  struct Watch {
    static LRESULT CALLBACK Hook(int code, WPARAM, LPARAM lParam) {
      auto* msg = reinterpret_cast<MSG*>(lParam);
      if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN) frameEnabled = IsWindowEnabled(frame) != 0;
      return 0;
    }
  };
  HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, Watch::Hook, nullptr, 0);
  Key(VK_RETURN);
  EXPECT_EQ(MessageBox(nullptr, "Stop", "Velquist", MB_OKCANCEL | MB_TASKMODAL), IDOK);
  UnhookWindowsHookEx(hook);
  EXPECT_FALSE(frameEnabled);
  EXPECT_TRUE(IsWindowEnabled(frame_));
}

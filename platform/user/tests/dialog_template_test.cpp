// Dialogs from compiled templates: modal runs driven by keys, modeless ones through IsDialogMessage,
// dialog units, the default push button and custom control classes.
#include "platform/user/tests/control_support.h"

using namespace usertest;

namespace {

struct Seen {
  HWND owner = nullptr;
  bool ownerEnabledInside = true;
  LPARAM initParam = 0;
  std::string name;
  UINT medium = 0, large = 0, bold = 0;
  std::vector<int> commands;
} gSeen;

INT_PTR CALLBACK OptionsProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      gSeen.initParam = lParam;
      CheckRadioButton(dlg, 102, 104, 103);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      gSeen.commands.push_back(id);
      gSeen.ownerEnabledInside = gSeen.owner ? IsWindowEnabled(gSeen.owner) != 0 : true;
      if (id == IDOK) {
        char buf[64];
        GetDlgItemText(dlg, 101, buf, sizeof buf);
        gSeen.name = buf;
        gSeen.medium = IsDlgButtonChecked(dlg, 103);
        gSeen.large = IsDlgButtonChecked(dlg, 104);
        gSeen.bold = IsDlgButtonChecked(dlg, 105);
        EndDialog(dlg, 42);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

LRESULT CALLBACK GaugeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A modeless dialog's share of the application's message loop.
void PumpModeless(HWND dlg) {
  MSG msg;
  for (int i = 0; i < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (!IsWindow(dlg) || !IsDialogMessage(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
}

}  // namespace

class DialogTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    MakeFrame();
    gSeen = Seen();
    gSeen.owner = frame_;
  }
  INT_PTR RunOptions() { return DialogBoxParam(nullptr, MAKEINTRESOURCE(100), frame_, OptionsProc, 77); }
};

TEST_F(DialogTest, ModalDialogDrivenByKeys) {
  Key(VK_TAB);            // name -> the checked radio button of the group
  Key(VK_DOWN);           // -> Large, checked on arrival
  Key('B');               // the Bold mnemonic without Alt: a button does not want characters
  KeyWith(VK_MENU, 'N');  // the label's mnemonic moves to the edit after it
  Type("Hi");
  Key(VK_RETURN);  // the default button
  INT_PTR r = RunOptions();
  EXPECT_EQ(r, 42);
  EXPECT_EQ(gSeen.initParam, 77);
  EXPECT_FALSE(gSeen.ownerEnabledInside);
  EXPECT_TRUE(IsWindowEnabled(frame_));
  EXPECT_EQ(gSeen.name, "Hi");
  EXPECT_EQ(gSeen.medium, static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(gSeen.large, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(gSeen.bold, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(UserLiveWindowCount(), 3);  // the frame and its two children are all that is left
}

TEST_F(DialogTest, EscapeCancelsAndEnterFollowsTheFocusedButton) {
  Key(VK_ESCAPE);
  EXPECT_EQ(RunOptions(), IDCANCEL);
  // Tab order: name, Medium (the checked radio button), Bold, OK, Cancel.
  for (int i = 0; i < 4; ++i) Key(VK_TAB);
  Key(VK_RETURN);
  EXPECT_EQ(RunOptions(), IDCANCEL);
  // Shift+Tab goes backwards from the first control to the last; a push button's mnemonic clicks it.
  gSeen.commands.clear();
  KeyWith(VK_SHIFT, VK_TAB);
  KeyWith(VK_MENU, 'A');
  Key(VK_ESCAPE);
  EXPECT_EQ(RunOptions(), IDCANCEL);
  EXPECT_EQ(gSeen.commands, (std::vector<int>{106, IDCANCEL}));
}

TEST_F(DialogTest, HeadlessModalWithNothingLeftIsCancelled) {
  EXPECT_EQ(RunOptions(), IDCANCEL);
  EXPECT_TRUE(IsWindowEnabled(frame_));
  // The owner heard that the dialog was waiting.
  std::vector<Entry> idle;
  for (const Entry& e : Log()) {
    if (e.window == "frame" && e.msg == WM_ENTERIDLE) idle.push_back(e);
  }
  ASSERT_FALSE(idle.empty());
  EXPECT_EQ(idle[0].wParam, static_cast<WPARAM>(MSGF_DIALOGBOX));
}

TEST_F(DialogTest, ModelessDialogThroughIsDialogMessage) {
  HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(100), frame_, OptionsProc, 5);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  PumpModeless(dlg);
  EXPECT_TRUE(IsWindowEnabled(frame_));
  HWND name = GetDlgItem(dlg, 101), ok = GetDlgItem(dlg, IDOK), cancel = GetDlgItem(dlg, IDCANCEL);
  EXPECT_EQ(GetFocus(), name);
  // The tab stops in order, wrapping round.
  std::vector<int> order;
  HWND c = name;
  for (int i = 0; i < 7; ++i) {
    c = GetNextDlgTabItem(dlg, c, FALSE);
    order.push_back(GetDlgCtrlID(c));
  }
  EXPECT_EQ(order, (std::vector<int>{103, 105, IDOK, IDCANCEL, 106, 101, 103}));
  EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(dlg, name, TRUE)), 106);
  // Arrows stay within the radio group and wrap.
  HWND large = GetDlgItem(dlg, 104);
  EXPECT_EQ(GetDlgCtrlID(GetNextDlgGroupItem(dlg, large, FALSE)), 102);
  EXPECT_EQ(GetDlgCtrlID(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 102), TRUE)), 104);
  // The default look follows the focus among push buttons and returns to OK elsewhere.
  EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  for (int i = 0; i < 4; ++i) Key(VK_TAB);
  PumpModeless(dlg);
  EXPECT_EQ(GetFocus(), cancel);
  EXPECT_TRUE(SendMessage(cancel, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
  EXPECT_TRUE(SendMessage(ok, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
  Key(VK_TAB);
  Key(VK_TAB);
  PumpModeless(dlg);
  EXPECT_EQ(GetFocus(), name);
  EXPECT_TRUE(SendMessage(ok, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
  EXPECT_TRUE(SendMessage(cancel, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
  // DM_SETDEFID moves the default; Enter in the edit presses it.
  SendMessage(dlg, DM_SETDEFID, 106, 0);
  gSeen.commands.clear();
  Key(VK_RETURN);
  PumpModeless(dlg);
  EXPECT_EQ(gSeen.commands, std::vector<int>{106});
  // Items by id.
  SetDlgItemInt(dlg, 101, static_cast<UINT>(-12), TRUE);
  BOOL okInt = FALSE;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(dlg, 101, &okInt, TRUE)), -12);
  EXPECT_TRUE(okInt);
  GetDlgItemInt(dlg, 101, &okInt, FALSE);
  EXPECT_FALSE(okInt);
  EXPECT_EQ(SendDlgItemMessage(dlg, 101, WM_GETTEXTLENGTH, 0, 0), 3);
  CheckDlgButton(dlg, 105, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 105), static_cast<UINT>(BST_CHECKED));
  // WM_NEXTDLGCTL with a handle moves there.
  SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
  EXPECT_EQ(GetFocus(), ok);
  DestroyWindow(dlg);
}

TEST_F(DialogTest, DialogUnitsComeFromTheTemplateFont) {
  HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(100), frame_, OptionsProc, 0);
  ASSERT_NE(dlg, nullptr);
  RECT du = {40, 6, 140, 18};
  ASSERT_TRUE(MapDialogRect(dlg, &du));
  HWND name = GetDlgItem(dlg, 101);
  RECT wr;
  GetWindowRect(name, &wr);
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&wr), 2);
  EXPECT_EQ(wr.left, du.left);
  EXPECT_EQ(wr.top, du.top);
  EXPECT_EQ(wr.right, du.right);
  EXPECT_EQ(wr.bottom, du.bottom);
  RECT client;
  GetClientRect(dlg, &client);
  RECT whole = {0, 0, 180, 120};
  MapDialogRect(dlg, &whole);
  EXPECT_EQ(client.right, whole.right);
  EXPECT_EQ(client.bottom, whole.bottom);
  // The template's font differs from the system font the base units describe.
  HFONT font = reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
  EXPECT_NE(font, nullptr);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(name, WM_GETFONT, 0, 0)), font);
  LONG base = GetDialogBaseUnits();
  EXPECT_GT(LOWORD(base), 0);
  EXPECT_GT(HIWORD(base), LOWORD(base));
  // The dialog sits at its template position from the owner's client origin.
  POINT origin = {0, 0};
  ClientToScreen(frame_, &origin);
  RECT at = {10, 10, 0, 0};
  MapDialogRect(dlg, &at);
  RECT dr;
  GetWindowRect(dlg, &dr);
  EXPECT_EQ(dr.left, origin.x + at.left);
  EXPECT_EQ(dr.top, origin.y + at.top);
  DestroyWindow(dlg);
}

TEST_F(DialogTest, ExtendedTemplateCenteredWithListControls) {
  HWND dlg = CreateDialog(nullptr, MAKEINTRESOURCE(200), frame_, nullptr);
  ASSERT_NE(dlg, nullptr);
  HWND combo = GetDlgItem(dlg, 201);
  ASSERT_NE(combo, nullptr);
  char cls[32];
  GetClassName(combo, cls, sizeof cls);
  EXPECT_STREQ(cls, "COMBOBOX");
  EXPECT_EQ(GetWindowLong(combo, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  EXPECT_NE(GetDlgItem(dlg, 202), nullptr);
  RECT dr;
  GetWindowRect(dlg, &dr);
  EXPECT_NEAR((dr.left + dr.right) / 2.0, GetSystemMetrics(SM_CXSCREEN) / 2.0, 1);
  EXPECT_NEAR((dr.top + dr.bottom) / 2.0, GetSystemMetrics(SM_CYSCREEN) / 2.0, 1);
  DestroyWindow(dlg);
}

TEST_F(DialogTest, CustomClassesByNameAndFailures) {
  EXPECT_EQ(DialogBox(nullptr, MAKEINTRESOURCE(400), frame_, OptionsProc), -1);
  EXPECT_EQ(DialogBox(nullptr, MAKEINTRESOURCE(999), frame_, OptionsProc), -1);
  EXPECT_TRUE(IsWindowEnabled(frame_));
  WNDCLASS wc{};
  wc.lpfnWndProc = GaugeProc;
  wc.lpszClassName = "H16Gauge";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND dlg = CreateDialog(nullptr, MAKEINTRESOURCE(300), frame_, nullptr);
  ASSERT_NE(dlg, nullptr);
  HWND gauge = GetDlgItem(dlg, 301);
  ASSERT_NE(gauge, nullptr);
  char cls[32];
  GetClassName(gauge, cls, sizeof cls);
  EXPECT_STREQ(cls, "H16Gauge");
  DestroyWindow(dlg);
  UnregisterClass("H16Gauge", nullptr);
}

TEST_F(DialogTest, TemplateMenuMakesAMenuBar) {
  HWND dlg = CreateDialog(nullptr, MAKEINTRESOURCE(500), frame_, nullptr);
  ASSERT_NE(dlg, nullptr);
  EXPECT_NE(GetMenu(dlg), nullptr);
  // The client area keeps the template's size below the bar.
  RECT client, whole = {0, 0, 100, 40};
  GetClientRect(dlg, &client);
  MapDialogRect(dlg, &whole);
  EXPECT_EQ(client.bottom, whole.bottom);
  DestroyWindow(dlg);
}

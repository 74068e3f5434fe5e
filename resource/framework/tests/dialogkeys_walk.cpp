// Keyboard walks through a host dialog with a page: one Tab cycle over both, mnemonics in both,
// arrows within groups, and keys that a control wants for itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource/framework/dialogkeys.h"
#include "resource/framework/tests/controls_support.h"

namespace {

using ctltest::Key;
using ctltest::KeyWith;

// Walks a host dialog and its page with the keyboard and checks where the focus goes and which
// buttons are clicked; a separate test covers how a mnemonic is found in a text. Press and
// PressWith inject a key and run Pump, which offers each message to the page's and the host's key
// routines before dispatching it. Both dialogs log clicks through LogCommands into g_commands, and
// TabEaterProc counts in g_tabsEaten the Tabs that reach it. These globals outlive a test, so
// SetUp resets them once the dialogs stand.
HWND g_page = nullptr;
std::vector<int> g_commands;
int g_tabsEaten = 0;

// Edits send WM_COMMAND too, for instance when they gain the focus; the test on BN_CLICKED keeps
// those out of the list.
INT_PTR CALLBACK LogCommands(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) g_commands.push_back(LOWORD(wParam));
  return msg == WM_INITDIALOG;
}

// Passed to PreTranslateHostKeys so that it can tell the embedded page from the host's ordinary
// children.
BOOL IsTestPage(HWND child) {
  return child == g_page;
}

// A control that wants Tab for itself.
LRESULT CALLBACK TabEaterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // This answer makes the keyboard code leave Tab alone while this window has the focus, so the
  // key is dispatched and counted below.
  if (msg == WM_GETDLGCODE) return DLGC_WANTTAB;
  if (msg == WM_KEYDOWN && wParam == VK_TAB) ++g_tabsEaten;
  if (msg == WM_LBUTTONDOWN) SetFocus(hwnd);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Ids from 10 belong to the host and ids from 20 to the page. Both dialogs log into one list, so a
// shared id would hide which of them was clicked.
enum : WORD {
  kNameLabel = 10,
  kNameEdit = 11,
  kHostNoMnemonic = 12,
  kCityLabel = 20,
  kCityEdit = 21,
  kRed = 22,
  kBlue = 23,
  kTax = 24,
  kPrefixLabel = 25,
  kFish = 26,
  kReset = 27,
  kEater = 28,
  kPageEnd = 29,
};

// The host has three tab stops (name edit, OK, Cancel) and the page seven (city edit, Red, Tax,
// "A&&B", Reset, the eater, Zed). The tests rely on this order, which comes from the order of the
// siblings and not from their coordinates.
class DialogKeysTest : public ctltest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = TabEaterProc;
    wc.lpszClassName = "TabEater";
    RegisterClass(&wc);
    velqtest::TemplateBuilder host(WS_POPUP | WS_VISIBLE | WS_CAPTION, 260, 160, "");
    host.Add(SS_LEFT, 4, 4, 40, 12, kNameLabel, ctltest::kStatic, "&Name:")
        .Add(WS_TABSTOP | WS_BORDER, 50, 4, 60, 12, kNameEdit, ctltest::kEdit, "")
        .Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 200, 4, 40, 12, IDOK, ctltest::kButton, "&OK")
        .Add(BS_PUSHBUTTON | WS_TABSTOP, 200, 20, 40, 12, IDCANCEL, ctltest::kButton, "Cancel")
        .Add(SS_LEFT, 200, 36, 40, 12, kHostNoMnemonic, ctltest::kStatic, "Fish && Chips");
    host_ = ctltest::CreateTestDialog(host, parent_, LogCommands);
    ASSERT_NE(host_, nullptr);
    velqtest::TemplateBuilder page(WS_CHILD | WS_VISIBLE | DS_CONTROL, 180, 120, "");
    page.Add(SS_LEFT, 4, 4, 40, 12, kCityLabel, ctltest::kStatic, "&City:")
        .Add(WS_TABSTOP | WS_BORDER, 50, 4, 60, 12, kCityEdit, ctltest::kEdit, "")
        .Add(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 4, 20, 40, 12, kRed, ctltest::kButton, "&Red")
        .Add(BS_AUTORADIOBUTTON, 4, 34, 40, 12, kBlue, ctltest::kButton, "Blu&e")
        .Add(BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 4, 48, 40, 12, kTax, ctltest::kButton, "Ta&x")
        .Add(SS_LEFT | SS_NOPREFIX, 4, 62, 40, 12, kPrefixLabel, ctltest::kStatic, "&Prefix")
        .Add(BS_PUSHBUTTON | WS_TABSTOP, 60, 62, 40, 12, kFish, ctltest::kButton, "A&&B")
        .Add(BS_PUSHBUTTON | WS_TABSTOP, 60, 78, 40, 12, kReset, ctltest::kButton, "&Reset")
        .Add(BS_PUSHBUTTON | WS_TABSTOP, 120, 94, 40, 12, kPageEnd, ctltest::kButton, "&Zed");
    g_page = ctltest::CreateTestDialog(page, host_, LogCommands);
    ASSERT_NE(g_page, nullptr);
    // The control that wants Tab goes between "&Reset" and "&Zed".
    HWND eater = CreateWindow("TabEater", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 90, 150, 60, 20, g_page,
                              reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kEater)), nullptr, nullptr);
    ASSERT_NE(eater, nullptr);
    SetWindowPos(eater, Page(kReset), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_EQ(GetWindow(eater, GW_HWNDNEXT), Page(kPageEnd));
    SetWindowPos(g_page, nullptr, 0, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    g_commands.clear();
    g_tabsEaten = 0;
  }
  void TearDown() override {
    DestroyWindow(host_);
    g_page = nullptr;
    WindowTest::TearDown();
  }
  // The class library's loop: each message offered to the page and then the host when it is aimed
  // at them, as their objects' pre-translation would be.
  void Pump() {
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
      bool taken = false;
      // For a key aimed at "&Red" the climb visits the button, the page and then the host. It
      // stops as soon as one has taken the message; otherwise a single Tab could move the focus
      // twice.
      for (HWND w = msg.hwnd; w && !taken; w = GetParent(w)) {
        if (w == g_page) taken = PreTranslatePageKeys(g_page, &msg);
        if (w == host_) taken = PreTranslateHostKeys(host_, &msg, IsTestPage, nullptr);
      }
      if (!taken) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    UserPumpUntilIdle();
  }
  void Press(UINT vk) {
    Key(vk);
    Pump();
  }
  void PressWith(UINT modifier, UINT vk) {
    KeyWith(modifier, vk);
    Pump();
  }
  int FocusId() const { return GetDlgCtrlID(GetFocus()); }
  HWND Host(int id) const { return GetDlgItem(host_, id); }
  HWND Page(int id) const { return GetDlgItem(g_page, id); }
  HWND host_ = nullptr;
};

TEST_F(DialogKeysTest, OneTabCycleOverHostAndPage) {
  SetFocus(Host(kNameEdit));
  // Blue is absent because it has no WS_TABSTOP and is reached by arrows instead. The eighth Tab
  // is pressed in Reset and only brings the focus to the eater.
  const std::vector<HWND> forward = {Host(IDOK), Host(IDCANCEL), Page(kCityEdit), Page(kRed),
                                     Page(kTax), Page(kFish),    Page(kReset),    Page(kEater)};
  for (HWND expect : forward) {
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), expect) << GetDlgCtrlID(expect);
  }
  // The eater keeps Tab; once past it, Tab goes on to the page's last stop and back to the host.
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), Page(kEater));
  // Only the ninth Tab was sent to the eater itself, so the count is 1.
  EXPECT_EQ(g_tabsEaten, 1);
  SetFocus(Page(kPageEnd));
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), Host(kNameEdit));
}

TEST_F(DialogKeysTest, ShiftTabRunsTheCycleBackwards) {
  SetFocus(Page(kCityEdit));
  PressWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(GetFocus(), Host(IDCANCEL));  // the page's first stop leads to the host's last
  PressWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(GetFocus(), Host(IDOK));
  PressWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(GetFocus(), Host(kNameEdit));
  PressWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(GetFocus(), Page(kPageEnd));  // the host's first stop leads to the page's last
  PressWith(VK_SHIFT, VK_TAB);
  // The eater keeps a Tab only while it has the focus; coming from Zed it is a stop like the
  // others.
  EXPECT_EQ(GetFocus(), Page(kEater));
}

TEST_F(DialogKeysTest, MnemonicsReachBothDialogs) {
  // The focus is put on start before the key is pressed, and commands is the exact list of clicks
  // expected. It is empty for the labels, which only pass the focus to the edit behind them.
  struct Case {
    const char* name;
    HWND start;
    UINT modifier;  // 0: the key alone
    UINT key;
    HWND focus;
    std::vector<int> commands;
  } const cases[] = {
      {"label in page gives focus to its edit", Host(IDOK), VK_MENU, 'C', Page(kCityEdit), {}},
      {"label in host gives focus to its edit", Page(kRed), VK_MENU, 'N', Host(kNameEdit), {}},
      {"check box toggled and focused", Host(IDOK), VK_MENU, 'X', Page(kTax), {kTax}},
      {"plain letter where focus takes no characters", Page(kRed), 0, 'E', Page(kBlue), {kBlue}},
      {"first of two candidates wins", Host(IDCANCEL), VK_MENU, 'R', Page(kRed), {kRed}},
      {"host button clicked", Page(kTax), VK_MENU, 'O', Host(IDOK), {IDOK}},
  };
  for (const Case& c : cases) {
    SetFocus(c.start);
    // Giving the focus to an automatic radio button can click it, so such clicks are drained and
    // dropped before the key under test.
    Pump();
    g_commands.clear();
    if (c.modifier)
      PressWith(c.modifier, c.key);
    else
      Press(c.key);
    EXPECT_EQ(GetFocus(), c.focus) << c.name;
    EXPECT_EQ(g_commands, c.commands) << c.name;
  }
  // Alt+X toggled the box once, and the later case that starts on it gives it only the focus.
  EXPECT_EQ(IsDlgButtonChecked(g_page, kTax), BST_CHECKED);
}

TEST_F(DialogKeysTest, TextsWithoutAMnemonicAreNeverMatched) {
  SetFocus(Page(kRed));
  Pump();
  g_commands.clear();
  PressWith(VK_MENU, 'P');  // "&Prefix" has SS_NOPREFIX
  EXPECT_EQ(GetFocus(), Page(kRed));
  PressWith(VK_MENU, 'B');  // "A&&B" and "Fish && Chips" have none
  EXPECT_EQ(GetFocus(), Page(kRed));
  EXPECT_TRUE(g_commands.empty());
}

TEST_F(DialogKeysTest, LettersTypedIntoAnEditStayThere) {
  SetFocus(Page(kCityEdit));
  Pump();
  // R is the mnemonic of both "&Red" and "&Reset", but an edit takes characters, so the plain key
  // becomes text. Without Shift it arrives as a lower-case letter.
  Press('R');
  EXPECT_EQ(GetFocus(), Page(kCityEdit));
  char text[16];
  GetDlgItemText(g_page, kCityEdit, text, sizeof text);
  EXPECT_STREQ(text, "r");
}

TEST_F(DialogKeysTest, ArrowsMoveWithinTheGroup) {
  SetFocus(Page(kRed));
  Pump();
  // Red opens the group with WS_GROUP and "Ta&x" opens the next, so Red and Blue are the whole
  // range for the arrows. The button reached is also checked.
  Press(VK_DOWN);
  EXPECT_EQ(GetFocus(), Page(kBlue));
  EXPECT_EQ(IsDlgButtonChecked(g_page, kBlue), BST_CHECKED);
  Press(VK_UP);
  EXPECT_EQ(GetFocus(), Page(kRed));
  EXPECT_EQ(IsDlgButtonChecked(g_page, kRed), BST_CHECKED);
}

TEST_F(DialogKeysTest, NoTabStopAnywhereLeavesTheKey) {
  // With no enabled tab stop left in either dialog, the search has to end instead of circling, and
  // report the key as not taken.
  for (HWND c = GetWindow(g_page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) EnableWindow(c, FALSE);
  for (int id : {static_cast<int>(kNameEdit), IDOK, IDCANCEL}) EnableWindow(Host(id), FALSE);
  HWND label = Host(kNameLabel);
  SetFocus(label);
  // The message is built by hand and given straight to the page routine because Pump would hide
  // the return value. It is aimed at a host label first and at a page label afterwards.
  MSG msg{label, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_FALSE(PreTranslatePageKeys(g_page, &msg));
  SetFocus(Page(kCityLabel));
  msg.hwnd = Page(kCityLabel);
  EXPECT_FALSE(PreTranslatePageKeys(g_page, &msg));
}

// A doubled ampersand is a literal one and is skipped as a pair; of the single ones the last
// counts, and the letter after it is returned in upper case, or 0 if there is none. In "&&&x" the
// first two form a pair and the third marks x, giving 'X'; in "&x&&" the closing pair does not
// displace x.
TEST(MnemonicChar, LastSingleAmpersandMarksIt) {
  struct Case {
    const char* text;
    char mnemonic;
  } const cases[] = {
      {"&Name:", 'N'},
      {"L&eft", 'E'},
      {"A&&B", 0},
      {"&&", 0},
      {"Fish && &Chips", 'C'},
      {"&A&B", 'B'},
      {"&&&x", 'X'},
      {"&x&&", 'X'},
      {"trailing&", 0},
      {"", 0},
      {"&1st", '1'},
      {"no mnemonic", 0},
      {"\xe9&\xe9t\xe9", '\xc9'},
  };
  for (const Case& c : cases) EXPECT_EQ(GetMnemonicChar(c.text), c.mnemonic) << c.text;
  EXPECT_EQ(GetMnemonicChar(nullptr), 0);
}

}  // namespace

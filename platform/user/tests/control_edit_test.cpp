// Edit controls: typing, selection by mouse and keys, the limit, undo and the clipboard.
#include <cstring>

#include "kernel/memory.h"
#include "platform/user/tests/control_support.h"

using namespace usertest;

class EditTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    MakeFrame();
  }
  HWND Edit(DWORD style, int id = 30, int cy = 24, const char* text = "") {
    HWND e = CreateWindow("EDIT", text, WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 100, 200, cy, frame_,
                          reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    SetFocus(e);
    UserPumpUntilIdle();
    Log().clear();
    return e;
  }
  static std::pair<int, int> Sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {static_cast<int>(a), static_cast<int>(b)};
  }
};

TEST_F(EditTest, TypingEditingAndNotifications) {
  HWND e = Edit(ES_AUTOHSCROLL);
  Type("hello");
  UserPumpUntilIdle();
  EXPECT_EQ(TextOf(e), "hello");
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  std::vector<int> codes = Notifications(30);
  ASSERT_EQ(codes.size(), 10u);
  EXPECT_EQ(codes[0], EN_UPDATE);
  EXPECT_EQ(codes[1], EN_CHANGE);
  // Home, Shift+End selects all; typing replaces it; Backspace and Delete remove characters.
  Key(VK_HOME);
  KeyWith(VK_SHIFT, VK_END);
  UserPumpUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(0, 5));
  Type("abc");
  Key(VK_LEFT);
  Key(VK_BACK);
  Key(VK_DELETE);
  UserPumpUntilIdle();
  EXPECT_EQ(TextOf(e), "a");
  // Ctrl+Left and Ctrl+Right move by words.
  SetWindowText(e, "one two three");
  SendMessage(e, EM_SETSEL, 13, 13);
  KeyWith(VK_CONTROL, VK_LEFT);
  UserPumpUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(8, 8));
  UserInjectKey(VK_CONTROL, true);
  UserInjectKey(VK_SHIFT, true);
  Key(VK_LEFT);
  UserInjectKey(VK_SHIFT, false);
  UserInjectKey(VK_CONTROL, false);
  UserPumpUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(4, 8));
}

TEST_F(EditTest, StylesShapeWhatIsTyped) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* text;
  };
  const Case cases[] = {
      {ES_UPPERCASE | ES_AUTOHSCROLL, "MixEd", "MIXED"},
      {ES_LOWERCASE | ES_AUTOHSCROLL, "MixEd", "mixed"},
      {ES_READONLY | ES_AUTOHSCROLL, "abc", ""},
      {ES_PASSWORD | ES_AUTOHSCROLL, "secret", "secret"},
      {ES_OEMCONVERT | ES_AUTOHSCROLL, "Caf\xE9", "Caf\xE9"},  // in both code pages
  };
  int id = 40;
  for (const Case& c : cases) {
    HWND e = Edit(c.style, ++id);
    Type(c.typed);
    UserPumpUntilIdle();
    EXPECT_EQ(TextOf(e), c.text) << c.style;
    DestroyWindow(e);
  }
  HWND p = Edit(ES_PASSWORD | ES_AUTOHSCROLL, 50);
  EXPECT_EQ(SendMessage(p, EM_GETPASSWORDCHAR, 0, 0), '*');
}

TEST_F(EditTest, LimitStopsTypingAndReportsMaxText) {
  HWND e = Edit(ES_AUTOHSCROLL);
  SendMessage(e, EM_LIMITTEXT, 4, 0);
  Type("abcdef");
  UserPumpUntilIdle();
  EXPECT_EQ(TextOf(e), "abcd");
  std::vector<int> codes = Notifications(30);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 2);
  // Without horizontal scrolling a single line takes only what fits.
  HWND narrow = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 140, 30, 24, frame_,
                             reinterpret_cast<HMENU>(31), nullptr, nullptr);
  SetFocus(narrow);
  Type("wwwwwwwwwwwwwwwwwwww");
  UserPumpUntilIdle();
  EXPECT_GT(TextOf(narrow).size(), 0u);
  EXPECT_LT(TextOf(narrow).size(), 20u);
}

TEST_F(EditTest, MouseSelectsAndDoubleClickTakesAWord) {
  HWND e = Edit(ES_AUTOHSCROLL, 30, 24, "alpha beta");
  RECT rc;
  GetClientRect(e, &rc);
  // A drag from the far left to the far right selects everything.
  POINT a = {1, rc.bottom / 2}, b = {rc.right - 2, rc.bottom / 2};
  ClientToScreen(e, &a);
  ClientToScreen(e, &b);
  UserInjectMouse(a.x, a.y, kMouseMove);
  UserInjectMouse(a.x, a.y, kMouseLeftDown);
  UserInjectMouse(b.x, b.y, kMouseMove);
  UserInjectMouse(b.x, b.y, kMouseLeftUp);
  UserPumpUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(0, 10));
  UserAdvanceClock(2000);
  UserInjectMouse(a.x + 2, a.y, kMouseLeftDown);
  UserInjectMouse(a.x + 2, a.y, kMouseLeftUp);
  UserInjectMouse(a.x + 2, a.y, kMouseLeftDown);
  UserInjectMouse(a.x + 2, a.y, kMouseLeftUp);
  UserPumpUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(0, 5));
}

TEST_F(EditTest, ClipboardCutCopyPasteAndUndo) {
  HWND e = Edit(ES_AUTOHSCROLL, 30, 24, "copy me");
  SendMessage(e, EM_SETSEL, 0, 4);
  SendMessage(e, WM_CUT, 0, 0);
  EXPECT_EQ(TextOf(e), " me");
  ASSERT_TRUE(OpenClipboard(frame_));
  HGLOBAL h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "copy");
  GlobalUnlock(h);
  EXPECT_EQ(GetClipboardOwner(), e);
  CloseClipboard();
  SendMessage(e, EM_SETSEL, 3, 3);
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(e), " mecopy");
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(TextOf(e), " me");
  // Keys reach the clipboard too: Ctrl+Insert copies, Shift+Insert pastes.
  SendMessage(e, EM_SETSEL, 0, -1);
  KeyWith(VK_CONTROL, VK_INSERT);
  Key(VK_END);
  KeyWith(VK_SHIFT, VK_INSERT);
  UserPumpUntilIdle();
  EXPECT_EQ(TextOf(e), " me me");
  // A single line pastes only the first line of the text.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 16);
  std::strcpy(static_cast<char*>(GlobalLock(mem)), "one\r\ntwo");
  GlobalUnlock(mem);
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
  SendMessage(e, EM_SETSEL, 0, -1);
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(e), "one");
  // A password field never gives its text away.
  HWND p = Edit(ES_PASSWORD | ES_AUTOHSCROLL, 33, 24, "hidden");
  SendMessage(p, EM_SETSEL, 0, -1);
  SendMessage(p, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "one\r\ntwo");
  GlobalUnlock(GetClipboardData(CF_TEXT));
  CloseClipboard();
}

TEST_F(EditTest, MultiLineLinesAndScrolling) {
  HWND e = Edit(ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL, 30, 60);
  Type("first\rsecond\rthird");
  UserPumpUntilIdle();
  EXPECT_EQ(TextOf(e), "first\r\nsecond\r\nthird");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 8, 0), 6);
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 15, 0), 2);
  char buf[16];
  WriteLE16(reinterpret_cast<BYTE*>(buf), sizeof buf);
  LRESULT n = SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf));
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "second");
  // Up moves to the line above at about the same place; Ctrl+Home to the start.
  Key(VK_UP);
  UserPumpUntilIdle();
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
  KeyWith(VK_CONTROL, VK_HOME);
  UserPumpUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(0, 0));
  // Many lines scroll the view with the caret.
  for (int i = 0; i < 12; ++i) Type("\rmore");
  KeyWith(VK_CONTROL, VK_END);
  UserPumpUntilIdle();
  EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_TRUE(GetWindowLong(e, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0));
  EXPECT_TRUE(SendMessage(e, EM_LINESCROLL, 0, -100));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Backspace over a line break takes both characters.
  SetWindowText(e, "a\r\nb");
  SendMessage(e, EM_SETSEL, 3, 3);
  SendMessage(e, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(TextOf(e), "ab");
}

TEST_F(EditTest, WordWrapBreaksAtSpaces) {
  HWND e = Edit(ES_MULTILINE, 30, 80);
  RECT fmt;
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fmt));
  RECT narrow = {fmt.left, fmt.top, fmt.left + 60, fmt.bottom};
  SendMessage(e, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&narrow));
  SetWindowText(e, "aaa bbb ccc ddd eee");
  EXPECT_GT(SendMessage(e, EM_GETLINECOUNT, 0, 0), 1);
  LRESULT second = SendMessage(e, EM_LINEINDEX, 1, 0);
  ASSERT_GT(second, 0);
  EXPECT_EQ(TextOf(e)[static_cast<size_t>(second) - 1], ' ');
}

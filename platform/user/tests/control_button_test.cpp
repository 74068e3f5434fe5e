// Buttons and static controls driven by the mouse and the keyboard.
#include "platform/user/tests/control_support.h"

using namespace usertest;

class ButtonTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    MakeFrame();
  }
  HWND Button(const char* text, DWORD style, int id, int x = 10, int y = 100, int cx = 80, int cy = 24) {
    HWND b = CreateWindow("button", text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, frame_,
                          reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    UserPumpUntilIdle();
    Log().clear();
    return b;
  }
};

TEST_F(ButtonTest, PushButtonClicksOnlyWhenReleasedInside) {
  HWND b = Button("Go", BS_PUSHBUTTON, 7);
  ASSERT_NE(b, nullptr);
  Click(b);
  EXPECT_EQ(Notifications(7), std::vector<int>{BN_CLICKED});
  EXPECT_EQ(GetFocus(), b);
  // Pressed inside, released outside: no click, and the button is up again.
  Log().clear();
  POINT c = CenterOf(b);
  UserInjectMouse(c.x, c.y, kMouseLeftDown);
  UserInjectMouse(c.x + 200, c.y, kMouseMove);
  UserInjectMouse(c.x + 200, c.y, kMouseLeftUp);
  UserPumpUntilIdle();
  EXPECT_TRUE(Notifications(7).empty());
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  // The space bar clicks the focused button on release.
  Key(VK_SPACE);
  UserPumpUntilIdle();
  EXPECT_EQ(Notifications(7), std::vector<int>{BN_CLICKED});
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(ButtonTest, AutomaticStylesChangeStateBeforeNotifying) {
  struct Case {
    DWORD style;
    std::vector<UINT> states;  // after each of three clicks
  };
  const Case cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
      {BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED, BST_CHECKED}},
  };
  int id = 20;
  for (const Case& c : cases) {
    HWND b = Button("Option", c.style, ++id);
    for (UINT want : c.states) {
      Click(b);
      EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), want) << c.style;
    }
    EXPECT_EQ(Notifications(id).size(), 3u) << c.style;
    DestroyWindow(b);
  }
  // A plain check box accepts the indeterminate state only with a 3-state style.
  HWND plain = Button("x", BS_CHECKBOX, 40);
  SendMessage(plain, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ButtonTest, AutoRadioButtonsClearTheirSiblings) {
  HWND r1 = Button("One", BS_AUTORADIOBUTTON, 51, 10, 100);
  HWND r2 = Button("Two", BS_AUTORADIOBUTTON, 52, 10, 130);
  Click(r1);
  Click(r2);
  EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), BST_CHECKED);
  // Double clicks on radio buttons are reported as such.
  Log().clear();
  POINT c = CenterOf(r2);
  for (int i = 0; i < 2; ++i) {
    UserInjectMouse(c.x, c.y, kMouseLeftDown);
    UserInjectMouse(c.x, c.y, kMouseLeftUp);
  }
  UserPumpUntilIdle();
  std::vector<int> codes = Notifications(52);
  EXPECT_NE(std::find(codes.begin(), codes.end(), BN_DOUBLECLICKED), codes.end());
}

TEST_F(ButtonTest, OwnerDrawnButtonAsksItsParent) {
  std::vector<DRAWITEMSTRUCT> draws;
  Override() = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* r) {
    if (msg != WM_DRAWITEM) return false;
    draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    *r = TRUE;
    return true;
  };
  HWND b = Button("", BS_OWNERDRAW, 60);
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().CtlType, static_cast<UINT>(ODT_BUTTON));
  EXPECT_EQ(draws.back().CtlID, 60u);
  EXPECT_EQ(draws.back().hwndItem, b);
  draws.clear();
  SendMessage(b, BM_SETSTATE, TRUE, 0);
  ASSERT_FALSE(draws.empty());
  EXPECT_TRUE(draws.back().itemState & ODS_SELECTED);
}

TEST_F(ButtonTest, PushButtonAndCheckBoxPaintWhereTheyShould) {
  HWND push = Button("OK", BS_DEFPUSHBUTTON, 70, 10, 100, 80, 24);
  HWND check = Button("Check", BS_CHECKBOX, 71, 10, 140, 100, 20);
  SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
  UserPumpUntilIdle();
  RECT pr, cr;
  GetWindowRect(push, &pr);
  GetWindowRect(check, &cr);
  COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  // The default button's frame is two black pixels thick, its corners left out, its face grey.
  EXPECT_EQ(ScreenPixel(pr.left + 10, pr.top), black);
  EXPECT_EQ(ScreenPixel(pr.left + 10, pr.top + 1), black);
  EXPECT_NE(ScreenPixel(pr.left, pr.top), black);
  EXPECT_EQ(ScreenPixel(pr.left + 10, pr.top + 2), white);  // highlight
  EXPECT_EQ(ScreenPixel(pr.right - 3, pr.bottom - 10), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(ScreenPixel(pr.left + 5, (pr.top + pr.bottom) / 2), GetSysColor(COLOR_BTNFACE));
  // The check box: a 13-pixel square framed in black at the left, centred vertically, with an X.
  int top = cr.top + (20 - 13) / 2;
  EXPECT_EQ(ScreenPixel(cr.left, top + 6), black);
  EXPECT_EQ(ScreenPixel(cr.left + 12, top + 6), black);
  EXPECT_EQ(ScreenPixel(cr.left + 1, top + 1), black);  // the X's corner
  EXPECT_EQ(ScreenPixel(cr.left + 6, top + 6), black);  // the X's middle
  EXPECT_EQ(ScreenPixel(cr.left + 3, top + 6), white);
  EXPECT_NE(ScreenPixel(cr.left + 14, top + 6), black);
}

TEST_F(ButtonTest, StaticControlsDrawTextAndShapes) {
  HWND text = CreateWindow("Static", "Hello", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 100, 100, 20, frame_,
                           nullptr, nullptr, nullptr);
  HWND rect = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 150, 100, 20, 20, frame_,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(text, nullptr);
  UserPumpUntilIdle();
  EXPECT_EQ(SendMessage(text, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  EXPECT_EQ(TextOf(text), "Hello");
  POINT c = CenterOf(rect);
  EXPECT_EQ(ScreenPixel(c.x, c.y), GetSysColor(COLOR_WINDOWFRAME));
  HICON icon = LoadIcon(nullptr, IDI_HAND);
  HWND ic = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, 200, 100, 5, 5, frame_, nullptr,
                         nullptr, nullptr);
  EXPECT_EQ(SendMessage(ic, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(ic, STM_GETICON, 0, 0)), icon);
  RECT rc;
  GetClientRect(ic, &rc);
  EXPECT_EQ(rc.right, GetSystemMetrics(SM_CXICON));
}

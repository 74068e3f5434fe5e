// Menus on the screen: the bar in the frame, choosing with the mouse and the keyboard, the system
// menu, pop-ups tracked by TrackPopupMenu, and owner-drawn items.
#include <functional>
#include <utility>

#include "platform/user/tests/menu_test_support.h"

namespace {

using usertest::Log;
using usertest::Override;

// Runs real menu loops on injected mouse and key input and checks the messages the frame logs. A
// test installs its hook with OnIdle or Override first, because the loop runs inside
// UserPumpUntilIdle or TrackPopupMenu and does not return until the menu closes. Mouse tests click
// the bar, and the hook then clicks in each pop-up once it is open and has a place on the screen.
// Keyboard tests need no coordinates and inject all their keys up front.
class MenuTracking : public menutest::MenuFrameTest {
 protected:
  // Runs `step` on each WM_ENTERIDLE of the menu loop (the n-th idle gets n), so that a test can
  // click where the pop-up opened.
  void OnIdle(std::function<void(int)> step) {
    // Starts the count afresh, since one test may install several steps in turn.
    idle_ = 0;
    // This replaces the whole hook. Steps that capture locals by reference stay installed until
    // the next assignment, so those locals must outlive any menu loop that runs meanwhile.
    Override() = [this, step = std::move(step)](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
      // The count goes up before the step's body runs, so an idle that arrives during a step
      // already gets the next number.
      if (msg == WM_ENTERIDLE && wParam == MSGF_MENU) step(idle_++);
      return false;
    };
  }

  void Click(POINT pt) {
    UserInjectMouse(pt.x, pt.y, kMouseMove);
    UserInjectMouse(pt.x, pt.y, kMouseLeftDown);
    UserInjectMouse(pt.x, pt.y, kMouseLeftUp);
  }

  POINT Centre(HMENU menu, UINT pos) {
    RECT rc{};
    // A pop-up's item has a useful rectangle only once the pop-up has been laid out, hence the
    // calls from inside idle steps. ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(GetMenuItemRect(frame_, menu, pos, &rc));
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }

  // Alt stays down while the key is pressed, unlike the lone Alt tap in the MenuKeys tests.
  static void AltKey(UINT vk) { Chord({VK_MENU, vk}); }

  int idle_ = 0;
};

TEST_F(MenuTracking, BarTakesItsBandAndIsHit) {
  RECT wr, cr;
  GetWindowRect(frame_, &wr);
  GetClientRect(frame_, &cr);
  // Only heights are compared, because the client rectangle and the window rectangle have
  // different origins. The TRUE below adds room for one line of menu bar.
  RECT adjusted = cr;
  AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, TRUE);
  EXPECT_EQ(adjusted.bottom - adjusted.top, wr.bottom - wr.top) << "the bar takes SM_CYMENU";
  POINT file = Centre(bar_, 0);
  EXPECT_EQ(SendMessage(frame_, WM_NCHITTEST, 0, MAKELPARAM(file.x, file.y)), HTMENU);
  RECT help, edit;
  ASSERT_TRUE(GetMenuItemRect(frame_, bar_, 2, &help));
  ASSERT_TRUE(GetMenuItemRect(frame_, bar_, 1, &edit));
  // Edit and Help are neighbours by position, so a gap of over 100 pixels appears only if Help is
  // pushed to the right.
  EXPECT_GT(help.left, edit.right + 100) << "a help item sits at the right end";
  EXPECT_EQ(GetMenu(frame_), bar_);
  ASSERT_TRUE(SetMenu(frame_, nullptr));
  RECT cr2;
  GetClientRect(frame_, &cr2);
  EXPECT_EQ(cr2.bottom - cr.bottom, GetSystemMetrics(SM_CYMENU));
}

TEST_F(MenuTracking, NarrowBarWrapsToMoreLines) {
  RECT cr;
  GetClientRect(frame_, &cr);
  int wide = cr.bottom;
  // The height stays at 300, so any loss of client height comes from the bar.
  SetWindowPos(frame_, nullptr, 0, 0, 120, 300, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(frame_, &cr);
  EXPECT_LE(cr.bottom, wide - GetSystemMetrics(SM_CYMENU)) << "a second line of bar";
  RECT first, last;
  ASSERT_TRUE(GetMenuItemRect(frame_, bar_, 0, &first));
  ASSERT_TRUE(GetMenuItemRect(frame_, bar_, 2, &last));
  EXPECT_GE(last.top, first.bottom);
  POINT pt = {(last.left + last.right) / 2, (last.top + last.bottom) / 2};
  EXPECT_EQ(SendMessage(frame_, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), HTMENU);
  // The item on the second line is chosen like any other.
  Click(pt);
  UserPumpUntilIdle();
  // This item sits on the bar itself, so one click chooses it without an idle step. The high word
  // is 0 for a menu choice, where an accelerator gives 1.
  EXPECT_EQ(Commands(), std::vector<WPARAM>{301});
}

TEST_F(MenuTracking, ClickOnBarThenItemSendsInitThenCommand) {
  HMENU file = GetSubMenu(bar_, 0);
  OnIdle([&](int n) {
    if (n == 0) Click(Centre(file, 3));  // "E&xit"
  });
  Click(Centre(bar_, 0));
  UserPumpUntilIdle();
  auto seq = usertest::Sequence({WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND});
  std::vector<std::string> want = {usertest::Tag("frame", WM_INITMENU),
                                   usertest::Tag("frame", WM_INITMENUPOPUP),
                                   usertest::Tag("frame", WM_COMMAND)};
  EXPECT_EQ(seq, want);
  EXPECT_EQ(Commands(), std::vector<WPARAM>{103});
  for (auto& e : Log()) {
    if (e.msg == WM_INITMENUPOPUP) {
      EXPECT_EQ(reinterpret_cast<HMENU>(e.wParam), file);
      // The low word is the pop-up's position on the bar, 0 for File; the high word 0 says that it
      // is not the system menu.
      EXPECT_EQ(e.lParam, MAKELPARAM(0, 0));
    }
  }
  EXPECT_EQ(GetCapture(), nullptr);
}

// A pop-up inside a pop-up opened by a click: the second level is added while the first is in use.
TEST_F(MenuTracking, ClickOpensAPopupInsideAPopupAndChoosesItsItem) {
  HMENU file = GetSubMenu(bar_, 0);
  HMENU inner = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(inner, MF_STRING, 901, "&Inner"));
  ASSERT_TRUE(AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "&More"));
  // Taken after the append: File grows from 4 items to 5, so the new one is at position 4.
  const auto more = static_cast<UINT>(GetMenuItemCount(file) - 1);
  OnIdle([&](int n) {
    if (n == 0) Click(Centre(file, more));
    // The inner pop-up opens as a result of the first click, so its item can be located only at
    // the following idle.
    if (n == 1) Click(Centre(inner, 0));
  });
  Click(Centre(bar_, 0));
  UserPumpUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{901});
}

TEST_F(MenuTracking, GrayedItemSendsNothing) {
  HMENU file = GetSubMenu(bar_, 0);
  OnIdle([&](int n) {
    if (n == 0) Click(Centre(file, 1));  // "&Save", grayed
  });
  Click(Centre(bar_, 0));
  UserPumpUntilIdle();
  EXPECT_TRUE(Commands().empty());
  // The click on a grayed item chooses nothing; the loop still has to end once no input is left.
  EXPECT_FALSE(usertest::MessagesOf("frame", {WM_EXITMENULOOP}).empty()) << "the loop ended with the input";
}

TEST_F(MenuTracking, ClickOutsideCancels) {
  OnIdle([&](int n) {
    // The frame's corner is at (50, 40), so this point lies outside both the frame and its menu.
    if (n == 0) Click({5, 5});
  });
  Click(Centre(bar_, 1));
  UserPumpUntilIdle();
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(idle_, 1) << "the press outside ended the loop at once";
}

struct KeyCase {
  const char* name;
  std::vector<UINT> keys;  // after Alt pressed and released alone
  std::vector<WPARAM> commands;
};

class MenuKeys : public MenuTracking, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeys, ChooseByKeyboard) {
  // Alt pressed and released alone puts the keyboard on the bar without opening a pop-up.
  UserInjectKey(VK_MENU, true);
  UserInjectKey(VK_MENU, false);
  for (UINT vk : GetParam().keys) Key(vk);
  UserPumpUntilIdle();
  EXPECT_EQ(Commands(), GetParam().commands);
  EXPECT_EQ(GetCapture(), nullptr);
}

// F opens File with Open selected. One Down reaches the grayed Save, where Enter sends nothing; a
// second passes the separator and lands on Exit, 103. Right from File opens Edit on its first
// item, 201. From the bar, Right moves to Edit, one Down opens it and the next reaches 202. After
// two Escapes the menu is closed, so X chooses nothing, while after one the bar still takes E and
// then C.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuKeys,
    ::testing::Values(KeyCase{"mnemonic_then_mnemonic", {'F', 'X'}, {103}},
                      KeyCase{"arrows_skip_separator", {'F', VK_DOWN, VK_DOWN, VK_RETURN}, {103}},
                      KeyCase{"grayed_is_selectable_not_chosen", {'F', VK_DOWN, VK_RETURN}, {}},
                      KeyCase{"right_moves_to_next_menu", {'F', VK_RIGHT, VK_RETURN}, {201}},
                      KeyCase{"bar_arrows_then_down", {VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}, {202}},
                      KeyCase{"enter_on_bar_command", {VK_RIGHT, VK_RIGHT, VK_RETURN}, {301}},
                      KeyCase{"escape_twice_leaves", {'F', VK_ESCAPE, VK_ESCAPE, 'X'}, {}},
                      KeyCase{"escape_once_back_to_bar", {'F', VK_ESCAPE, 'E', 'C'}, {202}},
                      KeyCase{"unknown_mnemonic_beeps_and_stays", {'Q', 'A'}, {301}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(MenuTracking, AltWithLetterOpensThatMenu) {
  AltKey('E');
  Key(VK_DOWN);
  Key(VK_RETURN);
  UserPumpUntilIdle();
  EXPECT_EQ(Commands(), std::vector<WPARAM>{202});
}

TEST_F(MenuTracking, SystemMenuSendsSysCommand) {
  Override() = [](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
    // The system uses the low four bits of this wParam itself, so they are masked off before
    // comparing. Answering here keeps the default handling from closing the frame, which the
    // checks below still query.
    if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
      *r = 0;
      return true;
    }
    return false;
  };
  AltKey(VK_SPACE);
  Key('C');
  UserPumpUntilIdle();
  auto sys = Commands(WM_SYSCOMMAND);
  // Calling back() on an empty vector is undefined, so this check must stop the test. The last
  // entry is the one compared because opening the menu from the keyboard can log a WM_SYSCOMMAND
  // of its own first.
  ASSERT_FALSE(sys.empty());
  EXPECT_EQ(sys.back(), static_cast<WPARAM>(SC_CLOSE));
  HMENU sysMenu = GetSystemMenu(frame_, FALSE);
  EXPECT_NE(GetMenuState(sysMenu, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, 0u)
      << "a normal window cannot restore";
  EXPECT_EQ(GetMenuState(sysMenu, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  bool sawSys = false;
  for (auto& e : Log()) {
    if (e.msg == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(e.wParam) == sysMenu)
      sawSys = HIWORD(e.lParam) == 1;
  }
  EXPECT_TRUE(sawSys) << "WM_INITMENUPOPUP marks the system menu";
}

TEST_F(MenuTracking, TrackPopupMenuChoosesByClick) {
  HMENU pop = CreatePopupMenu();
  AppendMenu(pop, MF_STRING, 501, "&One");
  AppendMenu(pop, MF_STRING, 502, "&Two");
  OnIdle([&](int n) {
    if (n == 0) Click(Centre(pop, 1));
  });
  EXPECT_TRUE(TrackPopupMenu(pop, TPM_LEFTALIGN, 120, 120, 0, frame_, nullptr));
  EXPECT_EQ(Commands(), std::vector<WPARAM>{502});
  RECT first;
  // The rectangle can still be asked for after the pop-up has closed. A one-pixel border moves the
  // first item from 120 to 121.
  ASSERT_TRUE(GetMenuItemRect(frame_, pop, 0, &first));
  EXPECT_EQ(first.left, 121) << "the pop-up's corner is at the point given (inside its border)";
  EXPECT_EQ(first.top, 121);

  // Without this the 502 from the first round would still be in the log and Commands could not be
  // empty below.
  Log().clear();
  OnIdle([&](int n) {
    if (n == 0) Click(Centre(pop, 0));
  });
  EXPECT_EQ(TrackPopupMenu(pop, TPM_RETURNCMD, 120, 120, 0, frame_, nullptr), 501);
  EXPECT_TRUE(Commands().empty()) << "TPM_RETURNCMD answers the command instead of sending it";

  Log().clear();
  // Removes the clicking step, so that the next call gets no input at all.
  Override() = nullptr;
  EXPECT_FALSE(TrackPopupMenu(pop, 0, 120, 120, 0, frame_, nullptr)) << "no input: cancelled, no hang";
  EXPECT_TRUE(Commands().empty());
  DestroyMenu(pop);
}

TEST_F(MenuTracking, OwnerDrawnItemsAreMeasuredAndDrawn) {
  HMENU pop = CreatePopupMenu();
  // For an owner-drawn item the last argument is a plain value and not text; it comes back as
  // itemData.
  AppendMenu(pop, MF_OWNERDRAW, 601, reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(0xBEEF)));
  AppendMenu(pop, MF_STRING | MF_MENUBREAK, 602, "Next column");
  UINT measured = 0, drawn = 0;
  Override() = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* r) {
    if (msg == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      EXPECT_EQ(mis->CtlType, static_cast<UINT>(ODT_MENU));
      EXPECT_EQ(mis->itemData, 0xBEEFu);
      // The size set here decides the layout: the drawing rectangle below must be 30 high.
      mis->itemWidth = 50;
      mis->itemHeight = 30;
      ++measured;
      *r = TRUE;
      return true;
    }
    if (msg == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      // Item 602 is an ordinary string, so a request to draw it must not arrive here.
      EXPECT_EQ(dis->itemID, 601u);
      EXPECT_EQ(dis->hwndItem, reinterpret_cast<HWND>(pop));
      EXPECT_EQ(dis->rcItem.bottom - dis->rcItem.top, 30);
      ++drawn;
      *r = TRUE;
      return true;
    }
    return false;
  };
  TrackPopupMenu(pop, 0, 100, 100, 0, frame_, nullptr);
  // Repeated measuring or drawing is allowed, so only a minimum is checked.
  EXPECT_GE(measured, 1u);
  EXPECT_GE(drawn, 1u);
  RECT a, b;
  ASSERT_TRUE(GetMenuItemRect(frame_, pop, 0, &a));
  ASSERT_TRUE(GetMenuItemRect(frame_, pop, 1, &b));
  EXPECT_GE(b.left, a.right) << "a menu break starts a new column";
  EXPECT_EQ(b.top, a.top);
  DestroyMenu(pop);
}

TEST_F(MenuTracking, MenuSelectFollowsTheSelection) {
  Key(VK_F10);
  Key(VK_RIGHT);
  Key(VK_ESCAPE);
  UserPumpUntilIdle();
  // File and Edit open pop-ups, so the low word is their index. The close notice has a low word of
  // 0 as well; the extra 0x10000 keeps it apart from File.
  std::vector<LPARAM> selected;
  for (auto& e : Log()) {
    if (e.msg == WM_MENUSELECT)
      selected.push_back(static_cast<LPARAM>(LOWORD(e.wParam)) | (HIWORD(e.wParam) == 0xFFFF ? 0x10000 : 0));
  }
  // File (index 0), Edit (index 1), then the close notice.
  std::vector<LPARAM> want = {0, 1, 0x10000};
  EXPECT_EQ(selected, want);
}

}  // namespace

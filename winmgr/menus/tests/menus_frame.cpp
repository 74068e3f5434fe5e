// The real frame with its menu bar: keyboard choices end in the expected command, greyed items send
// nothing, accelerators of table 29000 fire, and an open menu on the headless screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel.h"
#include "user.h"
#include "user/testing.h"
#include "utils/propatoms.h"
#include "utils/settings.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/msgloop.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/views/viewwindow.h"

namespace {

// The frame's own window procedure, saved by SetUp when it puts RecordingFrameProc in front of it.
WNDPROC g_frameProc = nullptr;
std::vector<UINT> g_commands;
std::string g_shotPath;
bool g_shotTaken = false;

// Records the frame's commands without running them; takes one screenshot while a menu is open.
LRESULT CALLBACK RecordingFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The message stops here, so choosing Exit (1013) is noted but the frame stays up. The low word
  // is the command id alone; the high word tells accelerators from menu choices, and dropping it
  // lets both kinds compare equal.
  if (msg == WM_COMMAND) {
    g_commands.push_back(LOWORD(wParam));
    return 0;
  }
  // An empty path keeps this off for tests that want no picture. The flag is set from the result
  // of the save, so a failed save is tried again at the next idle message. Two Escapes are sent
  // because the first closes the pop-up and the second leaves the bar.
  if (msg == WM_ENTERIDLE && wParam == MSGF_MENU && !g_shotPath.empty() && !g_shotTaken) {
    g_shotTaken = UserSaveScreenPNG(g_shotPath.c_str());
    UserInjectKey(VK_ESCAPE, true);
    UserInjectKey(VK_ESCAPE, false);
    UserInjectKey(VK_ESCAPE, true);
    UserInjectKey(VK_ESCAPE, false);
  }
  // A procedure obtained from SetWindowLongPtr may be a handle rather than a plain address, so it
  // has to go through CallWindowProc.
  return CallWindowProc(g_frameProc, hwnd, msg, wParam, lParam);
}

// An MDI child without a view, so the window list and the maximised state can be seen.
HWND CreatePlainChild() {
  // An MDI child must end in DefMDIChildProc, not DefWindowProc, or maximising and the window list
  // do not work. A repeated registration of the class merely fails, and the result is not looked
  // at.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefMDIChildProc;
  wc.lpszClassName = "MenuTestChild";
  RegisterClass(&wc);
  MDICREATESTRUCT create{"MenuTestChild", "Orders", nullptr, 0, 0, 200, 100, 0, 0};
  return reinterpret_cast<HWND>(
      SendMessage(MDIClientWindow, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}

// Both halves are needed: Alt enters the menu bar when it is released with no other key in
// between. The input is only injected here and takes effect when messages are pumped.
void Key(UINT vk) {
  UserInjectKey(vk, true);
  UserInjectKey(vk, false);
}

class MenuFrameTest : public ::testing::Test {
 protected:
  // The program tables come before the frame. The recording procedure goes in after the frame has
  // been created and shown, so start-up runs through the real one. The recorders are globals that
  // outlive a test and are therefore cleared each time, and the last pump drains what showing the
  // window left in the queue.
  void SetUp() override {
    ProgramInstance = GetModuleHandle(nullptr);
    CurrentViewWindow = nullptr;
    ASSERT_TRUE(InitProgramTables(ProgramInstance));
    ASSERT_TRUE(CreateMainFrame(ProgramInstance));
    MoveWindow(MainFrameWindow, 0, 0, 800, 600, TRUE);
    ShowWindow(MainFrameWindow, SW_SHOWNORMAL);
    UpdateWindow(MainFrameWindow);
    g_frameProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(MainFrameWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingFrameProc)));
    g_commands.clear();
    g_shotPath.clear();
    g_shotTaken = false;
    UserPumpUntilIdle();
  }
  void TearDown() override { TearDownMainFrame(); }
  // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives the
  // frame.
  RApplication application_;
};

TEST_F(MenuFrameTest, TheFrameShowsTheDefaultMenu) {
  HMENU bar = GetMenu(MainFrameWindow);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar, GetDefaultMenuBar());
  EXPECT_EQ(GetMenuItemCount(bar), 8);
  EXPECT_NE(GetAcceleratorTable(), nullptr);
  // A requested update rebuilds the bar.
  PendingRefresh.menu = 1;
  // Carries out the request and resets it to 0. The rebuilt bar may have another handle, so the
  // lines below fetch it again instead of using `bar`.
  SwitchViewMenuBar();
  EXPECT_EQ(PendingRefresh.menu, 0);
  EXPECT_EQ(GetMenu(MainFrameWindow), GetDefaultMenuBar());
  EXPECT_EQ(GetMenuItemCount(GetMenu(MainFrameWindow)), 8);
  // The MDI client lists its children under the Window menu of the new bar.
  HWND child = CreatePlainChild();
  ASSERT_NE(child, nullptr);
  // Position 6 is Window. Its resource holds one item, so a count above 1 means that the client
  // added the child.
  HMENU window = GetSubMenu(GetMenu(MainFrameWindow), 6);
  EXPECT_GT(GetMenuItemCount(window), 1);
  SendMessage(MDIClientWindow, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
}

TEST_F(MenuFrameTest, AMaximisedChildShiftsTheBarPositionsOfTheHelpIds) {
  HWND child = CreatePlainChild();
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(IsActiveChildMaximized());
  HMENU bar = GetMenu(MainFrameWindow);
  // With MF_POPUP the first argument is a position on the bar, not a command id.
  EXPECT_EQ(GetMenuHelpId(0, MF_POPUP, bar), 8010);
  SendMessage(MDIClientWindow, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
  UserPumpUntilIdle();
  EXPECT_TRUE(IsActiveChildMaximized());
  bar = GetMenu(MainFrameWindow);
  // The child's system menu leads the bar (its restore button may follow the pop-ups).
  ASSERT_GE(GetMenuItemCount(bar), 9);
  // The eight pop-ups have hints 8010 to 8017 by position. The system menu takes position 0 with
  // its own 8019 and moves the others up by one, so Help at position 8 gives 8010 + (8 - 1) =
  // 8017.
  EXPECT_EQ(GetMenuHelpId(0, MF_POPUP, bar), 8019);
  EXPECT_EQ(GetMenuHelpId(1, MF_POPUP, bar), 8010);
  EXPECT_EQ(GetMenuHelpId(8, MF_POPUP, bar), 8017);
  SendMessage(MDIClientWindow, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
}

TEST_F(MenuFrameTest, MenuSelectPaintsTheHelpIdsHint) {
  HMENU bar = GetMenu(MainFrameWindow);
  ASSERT_NE(bar, nullptr);
  // The first pop-up of the bar is named by position 0.
  SendMessage(MainFrameWindow, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE),
              reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(CaptionHintId, 8010u);
  HMENU file = GetSubMenu(bar, 0);
  const UINT first = GetMenuItemID(file, 0);
  // For a plain command the low word carries the item's id, where a pop-up sends its position.
  SendMessage(MainFrameWindow, WM_MENUSELECT, MAKEWPARAM(first, MF_HILITE), reinterpret_cast<LPARAM>(file));
  EXPECT_EQ(CaptionHintId, static_cast<UINT>(GetMenuHelpId(first, MF_HILITE, file)));
  // Flags of 0xFFFF with no menu are the Windows signal that the menu has closed, and the hint
  // goes back to 0.
  SendMessage(MainFrameWindow, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(CaptionHintId, 0u);
}

struct KeyCase {
  const char* name;
  std::vector<UINT> keys;  // after Alt pressed and released alone
  std::vector<UINT> commands;
};

class MenuFrameKeys : public MenuFrameTest, public ::testing::WithParamInterface<KeyCase> {};

// The keys are queued first and the menu loop takes them during the pump. Opening File by its
// letter selects item 0, so one Down reaches Open (1002); three Downs skip the separator at
// position 3. Enter on a greyed item sends nothing, and the Escapes that follow close the menu.
// The capture check shows that menu mode has really ended.
TEST_P(MenuFrameKeys, EndInTheExpectedCommand) {
  Key(VK_MENU);
  for (UINT vk : GetParam().keys) Key(vk);
  UserPumpUntilIdle();
  EXPECT_EQ(g_commands, GetParam().commands);
  EXPECT_EQ(GetCapture(), nullptr);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuFrameKeys,
    ::testing::Values(KeyCase{"exit_by_mnemonics", {'F', 'X'}, {1013}},
                      KeyCase{"open_by_arrow_and_enter", {'F', VK_DOWN, VK_RETURN}, {1002}},
                      KeyCase{"greyed_close_sends_nothing", {'F', 'C', VK_ESCAPE, VK_ESCAPE}, {}},
                      KeyCase{"greyed_save_by_arrows_sends_nothing",
                              {'F', VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE, VK_ESCAPE},
                              {}},
                      KeyCase{"help_about", {'H', 'A'}, {1999}},
                      KeyCase{"escape_leaves", {'F', VK_ESCAPE, VK_ESCAPE, 'X'}, {}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(MenuFrameTest, F10EntersTheBar) {
  // F10 selects the first pop-up without opening it; Enter then opens File, and X chooses Exit.
  Key(VK_F10);
  Key(VK_RETURN);
  Key('X');
  UserPumpUntilIdle();
  EXPECT_EQ(g_commands, std::vector<UINT>{1013});
}

TEST_F(MenuFrameTest, AcceleratorsOfTable29000FireCommands) {
  HACCEL table = GetAcceleratorTable();
  ASSERT_NE(table, nullptr);
  SetFocus(MainFrameWindow);
  // Commands greyed in the menu (Browse and Preview need a view) send nothing.
  const struct {
    std::vector<UINT> chord;
    std::vector<UINT> commands;
  } cases[] = {{{VK_CONTROL, 'O'}, {1002}}, {{VK_CONTROL, 'B'}, {}}, {{VK_CONTROL, VK_SHIFT, 'B'}, {}}};
  for (const auto& c : cases) {
    g_commands.clear();
    // The chord is pressed in order and released in reverse, so Ctrl is still down when the letter
    // arrives.
    for (UINT k : c.chord) UserInjectKey(k, true);
    for (auto it = c.chord.rbegin(); it != c.chord.rend(); ++it) UserInjectKey(*it, false);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // This loop is written out because accelerators must be tried before the message is
      // dispatched. A translated message is finished and must not be dispatched too. For a greyed
      // menu item TranslateAccelerator still reports success but sends no WM_COMMAND, which gives
      // the empty lists above.
      if (TranslateAccelerator(MainFrameWindow, table, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    EXPECT_EQ(g_commands, c.commands) << c.chord.back();
  }
}

TEST_F(MenuFrameTest, AnOpenFileMenuOnTheScreen) {
  // A path that is not empty arms the screenshot in RecordingFrameProc, so it must be set before
  // the keys are pumped. The environment variable sends the picture to another place.
  g_shotPath = WinmgrTestHome::Dir() + "/filemenu.png";
  if (const char* keep = getenv("VELQ_MENU_SHOT")) g_shotPath = keep;
  Key(VK_MENU);
  Key('F');
  UserPumpUntilIdle();
  EXPECT_TRUE(g_shotTaken);
  EXPECT_TRUE(g_commands.empty());
}

}  // namespace

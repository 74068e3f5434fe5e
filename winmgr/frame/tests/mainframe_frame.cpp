// The main frame in one process: command routing to the active view window, the MDI client's place
// between the icon band and the status bar, the frame's own messages and extra bytes, and a headless
// snapshot.
#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "heap.h"
#include "kernel.h"
#include "user.h"
#include "utils/propatoms.h"
#include "utils/settings.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/msgloop.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/winmgr_ids.h"
#include "winmgr/views/viewpalette.h"
#include "winmgr/views/viewwindow.h"

namespace {

std::vector<UINT> g_viewCommands;

LRESULT CALLBACK FakeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) {
    g_viewCommands.push_back(LOWORD(wParam));
    return 77;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramInstance = GetModuleHandle(nullptr);
    ASSERT_TRUE(InitProgramTables(ProgramInstance));
    ASSERT_TRUE(CreateMainFrame(ProgramInstance));
    MoveWindow(MainFrameWindow, 0, 0, 800, 600, TRUE);
    WNDCLASS wc{};
    wc.lpfnWndProc = FakeViewProc;
    wc.lpszClassName = "FakeViewWindow";
    RegisterClass(&wc);
    g_viewCommands.clear();
  }
  void TearDown() override { TearDownMainFrame(); }
  RApplication application_;
};

TEST_F(MainFrameTest, OnlyCommands3001To7999GoToTheActiveView) {
  EXPECT_EQ(SendMessage(MainFrameWindow, WM_COMMAND, 3001, 0), 0);  // no view: nothing happens
  HWND view = CreateWindow("FakeViewWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ActiveViewWindow = view;
  for (UINT id : {3000u, 3001u, 7999u, 8000u}) SendMessage(MainFrameWindow, WM_COMMAND, id, 0);
  EXPECT_EQ(g_viewCommands, (std::vector<UINT>{3001, 7999}));
  EXPECT_EQ(SendMessage(MainFrameWindow, WM_COMMAND, 4000, 0), 77);  // the view's answer comes back
  ActiveViewWindow = nullptr;
  DestroyWindow(view);
}

TEST_F(MainFrameTest, PrintSetupIsOfferedToTheActiveViewFirst) {
  EXPECT_EQ(SendMessage(MainFrameWindow, WM_COMMAND, IDM_PRINT_SETUP, 0), 0);  // no view: nothing
  EXPECT_TRUE(g_viewCommands.empty());
  HWND view = CreateWindow("FakeViewWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ActiveViewWindow = view;
  EXPECT_EQ(SendMessage(MainFrameWindow, WM_COMMAND, IDM_PRINT_SETUP, 0), 77);
  EXPECT_EQ(g_viewCommands, (std::vector<UINT>{IDM_PRINT_SETUP}));
  ActiveViewWindow = nullptr;
  DestroyWindow(view);
}

TEST_F(MainFrameTest, TheClientLiesBelowTheIconBandAndAboveTheStatusBar) {
  ASSERT_NE(MDIClientWindow, nullptr);
  EXPECT_EQ(GetDlgCtrlID(MDIClientWindow), kMdiClientId);
  char name[32];
  GetClassName(MDIClientWindow, name, sizeof name);
  EXPECT_STREQ(name, "FSClient");
  RECT frame;
  GetClientRect(MainFrameWindow, &frame);
  RECT client;
  GetWindowRect(MDIClientWindow, &client);
  POINT origin{client.left, client.top};
  ScreenToClient(MainFrameWindow, &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, GetIconBandHeight());  // no view: the icon bars are hidden
  EXPECT_EQ(client.right - client.left, frame.right);
  EXPECT_GT(GetStatusBarHeight(), 0);
  EXPECT_EQ(client.bottom - client.top, frame.bottom - GetIconBandHeight() - GetStatusBarHeight());
}

// Made as small as it allows, the frame still shows its menu bar on one line, the icon bars and
// the status bar: the desktop keeps it to that size.
TEST_F(MainFrameTest, TheFrameIsNeverSmallerThanItsMenuBarAndStatusBar) {
  MINMAXINFO info{};
  info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  SendMessage(MainFrameWindow, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  HMENU bar = GetMenu(MainFrameWindow);
  ASSERT_NE(bar, nullptr);
  RECT window, first, last;
  GetWindowRect(MainFrameWindow, &window);
  const int count = GetMenuItemCount(bar);
  ASSERT_GT(count, 0);
  ASSERT_TRUE(GetMenuItemRect(MainFrameWindow, bar, 0, &first));
  ASSERT_TRUE(GetMenuItemRect(MainFrameWindow, bar, static_cast<UINT>(count - 1), &last));
  EXPECT_GE(info.ptMinTrackSize.x, last.right - first.left + 2 * GetSystemMetrics(SM_CXFRAME));
  EXPECT_GE(info.ptMinTrackSize.y, 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) +
                                       GetSystemMetrics(SM_CYMENU) + GetIconBandHeight() +
                                       GetStatusBarHeight());
  // Sized to that, the menu bar keeps one line.
  MoveWindow(MainFrameWindow, 0, 0, info.ptMinTrackSize.x, info.ptMinTrackSize.y, TRUE);
  RECT moved;
  ASSERT_TRUE(GetMenuItemRect(MainFrameWindow, bar, static_cast<UINT>(count - 1), &moved));
  EXPECT_EQ(moved.top, first.top);
}

TEST_F(MainFrameTest, ViewWindowsAreNumberedFrom1903) {
  WNDCLASS wc;
  if (!GetClassInfo(nullptr, "MDICLIENT", &wc)) GTEST_SKIP() << "the window layer has no MDICLIENT class yet";
  struct {
    LPCSTR szClass, szTitle;
    HINSTANCE hOwner;
    int x, y, cx, cy;
    DWORD style;
    LPARAM lParam;
  } create{"FakeViewWindow", "View", nullptr, 0, 0, 100, 100, 0, 0};
  HWND child = reinterpret_cast<HWND>(
      SendMessage(MDIClientWindow, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetDlgCtrlID(child), static_cast<int>(IDM_FIRST_WINDOW_LIST));
}

TEST_F(MainFrameTest, MaximizedIsSavedAtDestructionOfAShownFrame) {
  struct Case {
    int show;
    WORD saved;
  } cases[] = {{SW_SHOWMAXIMIZED, 1}, {SW_SHOWMINIMIZED, 0}, {SW_SHOWNORMAL, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    if (!MainFrameWindow) {
      ASSERT_TRUE(CreateMainFrame(ProgramInstance));
    }
    WriteIniInt(IDS_KEY_MAXIMIZED, 5);
    ShowWindow(MainFrameWindow, c.show);
    SetFrameShown(true);
    DestroyWindow(MainFrameWindow);
    EXPECT_EQ(MainFrameWindow, nullptr);
    EXPECT_EQ(ReadIniInt(IDS_KEY_MAXIMIZED, 9), c.saved);
  }
  // A frame that was never shown leaves the setting as it was.
  ASSERT_TRUE(CreateMainFrame(ProgramInstance));
  WriteIniInt(IDS_KEY_MAXIMIZED, 1);
  DestroyWindow(MainFrameWindow);
  EXPECT_EQ(ReadIniInt(IDS_KEY_MAXIMIZED, 9), 1);
}

TEST_F(MainFrameTest, Timer2RestoresTheCaptionAfterAHint) {
  PaintCaptionHint(1013, "Quits the program");
  EXPECT_EQ(CaptionHintId, 1013u);
  SendMessage(MainFrameWindow, WM_TIMER, kHintTimerId, 0);
  EXPECT_EQ(CaptionHintId, 0u);
  char title[64];
  GetWindowText(MainFrameWindow, title, sizeof title);
  EXPECT_STREQ(title, "Orvex Velquist");
  EXPECT_EQ(PaintCaptionHint(static_cast<UINT>(-1), "x"), 0);
}

TEST_F(MainFrameTest, FileMessagesReachTheOpenerAndTheBlockIsFreed) {
  const std::string trace = WinmgrTestHome::Dir() + "/frame-trace.txt";
  setenv("VELQUIST_TRACE_FILE", trace.c_str(), 1);
  SendMessage(MainFrameWindow, kOpenFileMessage, 2, reinterpret_cast<LPARAM>("dropped.vlq"));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 12);
  lstrcpyn(static_cast<char*>(GlobalLock(block)), "handed.vlq", 12);
  GlobalUnlock(block);
  SendMessage(MainFrameWindow, kPrintFileMessage, 1, reinterpret_cast<LPARAM>(block));
  unsetenv("VELQUIST_TRACE_FILE");
  EXPECT_EQ(ReadText(trace), "1026 2 dropped.vlq\n1027 1 handed.vlq\n");
  EXPECT_EQ(GlobalSize(block), 0u);
}

TEST_F(MainFrameTest, Message1030EnablesAndASettingsChangeWaitsForIt) {
  SendMessage(MainFrameWindow, kEnableFrameMessage, 0, 0);
  EXPECT_FALSE(IsWindowEnabled(MainFrameWindow));
  SendMessage(MainFrameWindow, WM_WININICHANGE, 0, 0);
  EXPECT_EQ(GetWindowWord(MainFrameWindow, kFrameFlagsOffset) & kFrameSettingsPending, kFrameSettingsPending);
  SendMessage(MainFrameWindow, kEnableFrameMessage, 1, 0);
  EXPECT_TRUE(IsWindowEnabled(MainFrameWindow));
  UserPumpUntilIdle();
  EXPECT_EQ(GetWindowWord(MainFrameWindow, kFrameFlagsOffset) & kFrameSettingsPending, 0);
}

// The palette and the colour table the first view window puts in the frame's extra bytes lie clear
// of the flags behind them and go with the frame.
TEST_F(MainFrameTest, ThePaletteAndColourTableStayClearOfTheFlagsAndGoWithTheFrame) {
  HDC dc = GetDC(MainFrameWindow);
  ASSERT_TRUE(InstallFramePalette(MainFrameWindow, dc, ProgramInstance));
  ReleaseDC(MainFrameWindow, dc);
  const LONG_PTR palette = GetWindowLongPtr(MainFrameWindow, kFramePaletteOffset);
  const LONG_PTR table = GetWindowLongPtr(MainFrameWindow, kFrameColourTableOffset);
  ASSERT_NE(palette, 0);
  ASSERT_NE(table, 0);
  SetWindowWord(MainFrameWindow, kFrameFlagsOffset, 0xFFFF);
  EXPECT_EQ(GetWindowLongPtr(MainFrameWindow, kFramePaletteOffset), palette);
  EXPECT_EQ(GetWindowLongPtr(MainFrameWindow, kFrameColourTableOffset), table);
  SetWindowWord(MainFrameWindow, kFrameFlagsOffset, 0);

  DestroyWindow(MainFrameWindow);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(palette)), 0u);
  EXPECT_EQ(MemSizePtr(reinterpret_cast<void*>(table)), MEM_ERROR_RET);
}

TEST_F(MainFrameTest, DrawingToolsCommandTogglesProperty16) {
  const auto value = [] {
    return reinterpret_cast<std::uintptr_t>(GetProp(MainFrameWindow, PropertyAtomName(16)));
  };
  EXPECT_EQ(value(), 1u);  // "iShowDrawingIcons" defaults to 1
  SendMessage(MainFrameWindow, WM_COMMAND, 1543, 0);
  EXPECT_EQ(value(), 0u);
  SendMessage(MainFrameWindow, WM_COMMAND, 1543, 0);
  EXPECT_EQ(value(), 1u);
}

COLORREF PixelAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const auto argb = *reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride +
                                                            static_cast<std::ptrdiff_t>(x) * 4);
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

TEST_F(MainFrameTest, AHeadlessSnapshotShowsTheFrameItsCaptionAndTheClient) {
  ShowWindow(MainFrameWindow, SW_SHOWNORMAL);
  UpdateWindow(MainFrameWindow);
  UserPumpUntilIdle();
  const std::string path = WinmgrTestHome::Dir() + "/frame.png";
  ASSERT_TRUE(UserSaveScreenPNG(path.c_str()));
  cairo_surface_t* shot = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
  char title[64];
  GetWindowText(MainFrameWindow, title, sizeof title);
  EXPECT_STREQ(title, "Orvex Velquist");

  RECT client;
  GetWindowRect(MDIClientWindow, &client);
  EXPECT_EQ(PixelAt(shot, (client.left + client.right) / 2, (client.top + client.bottom) / 2),
            GetSysColor(COLOR_APPWORKSPACE));
  EXPECT_EQ(PixelAt(shot, client.right - 5, client.bottom + GetStatusBarHeight() / 2),
            GetSysColor(COLOR_BTNFACE));
  // The caption bar carries its text: some pixels of the caption row are in the caption-text colour.
  RECT frame;
  GetWindowRect(MainFrameWindow, &frame);
  const int captionY = frame.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  int textPixels = 0;
  for (int x = frame.left; x < frame.right; ++x)
    if (PixelAt(shot, x, captionY) == GetSysColor(COLOR_CAPTIONTEXT)) ++textPixels;
  EXPECT_GT(textPixels, 5);
  cairo_surface_destroy(shot);
}

}  // namespace

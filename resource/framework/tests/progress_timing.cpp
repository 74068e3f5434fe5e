// The progress window under a fake clock: hidden for three seconds, pumped at most every half
// second, Cancel and Esc setting the cancel flag, the gauge's fraction past 32,767 steps, the sound
// at the end, the busy dialogs' saved positions and the hourglass count.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kernel.h"
#include "resource/framework/gauge.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/progress.h"
#include "resource/framework/progress_ids.h"
#include "user.h"
#include "user/testing.h"
#include "utils/propatoms.h"

namespace {

// Drives the progress window step by step under a clock that moves only when a test advances it,
// so that the delays can be checked to the millisecond. The fixture's ProgressHost keeps the
// active modeless dialog in g_modeless and counts the closing sounds in g_doneSounds. A typical
// test shows the window, sets a stage, advances the clock, steps, and then reads the gauge's
// position from its window data. Gauge updates are posted, so the queue is pumped before they are
// read.
HWND g_frame = nullptr;
HWND g_modeless = nullptr;
int g_doneSounds = 0;

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run side by side out of each other's
    // directory.
    home_ = std::filesystem::temp_directory_path() / ("velq-progress-" + std::to_string(getpid()));
    std::filesystem::create_directories(home_);
    setenv("VELQUIST_HOME", home_.c_str(), 1);
    UserSetFakeClock(true);
    PropertyAtoms = CreatePropertyAtoms();
    // The gauge's window class must exist before a dialog containing a gauge is created from its
    // template.
    RegisterGasGaugeClass(nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "VelqProgressFrame";
    RegisterClass(&wc);
    g_frame = CreateWindow("VelqProgressFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                           nullptr, nullptr, nullptr, nullptr);
    DialogHost host;
    host.mainFrame = [] { return g_frame; };
    SetDialogHost(&host);
    ProgressHost progress;
    progress.activeModeless = [] { return g_modeless; };
    progress.setActiveModeless = [](HWND dialog) { g_modeless = dialog; };
    progress.isModelessMessage = [](MSG* msg) {
      return g_modeless ? IsDialogMessage(g_modeless, msg) : FALSE;
    };
    progress.operationDone = [] { ++g_doneSounds; };
    SetProgressHost(&progress);
    g_doneSounds = 0;
    g_modeless = nullptr;
  }
  void TearDown() override {
    // Ended while both hosts are still set, because ending enables the frame and resets the active
    // modeless dialog through them.
    EndProgressDialog();
    SetProgressHost(nullptr);
    SetDialogHost(nullptr);
    DestroyWindow(g_frame);
    DeletePropertyAtoms(PropertyAtoms);
    PropertyAtoms = nullptr;
    UserSetFakeClock(false);
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
  static LONG GaugeRange() {
    return GetWindowLong(GetDlgItem(GetProgressWindow(), IDC_PROGRESS_GAUGE), kGaugeRange);
  }
  static LONG GaugePosition() {
    return GetWindowLong(GetDlgItem(GetProgressWindow(), IDC_PROGRESS_GAUGE), kGaugePosition);
  }
  std::filesystem::path home_;
};

TEST_F(ProgressTest, ShownOnlyAfterThreeSeconds) {
  ASSERT_TRUE(ShowProgressDialog(1));
  SetProgressStage(100, 1);
  char stage[80];
  GetDlgItemText(GetProgressWindow(), IDC_PROGRESS_STAGE, stage, sizeof stage);
  EXPECT_STREQ(stage, "Finding Records ...");
  // One millisecond short of three seconds the window is still hidden; the 2 added below make
  // 3001, and the next step shows it.
  UserAdvanceClock(2999);
  EXPECT_EQ(StepProgressDialog(), 0);
  EXPECT_FALSE(IsProgressWindowShown());
  EXPECT_FALSE(IsWindowVisible(GetProgressWindow()));
  UserAdvanceClock(2);
  EXPECT_EQ(StepProgressDialog(), 0);
  EXPECT_TRUE(IsProgressWindowShown());
  EXPECT_TRUE(IsWindowVisible(GetProgressWindow()));
  EXPECT_FALSE(IsWindowEnabled(g_frame));
  // Once shown, the window is also the active modeless dialog, so isModelessMessage can give it
  // its keys. Ending clears this again and enables the frame.
  EXPECT_EQ(g_modeless, GetProgressWindow());
  EndProgressDialog();
  EXPECT_TRUE(IsWindowEnabled(g_frame));
  EXPECT_EQ(g_modeless, nullptr);
  EXPECT_EQ(g_doneSounds, 1);
}

TEST_F(ProgressTest, AShortOperationStillEndsWithTheSound) {
  ASSERT_TRUE(ShowProgressDialog(1));
  SetProgressStage(10, 1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(StepProgressDialog(), 0);
  EndProgressDialog();
  EXPECT_EQ(g_doneSounds, 1);
  EXPECT_EQ(GetProgressWindow(), nullptr);
}

// Steps are counted even when the gauge is not updated: 1 step on showing, 50 without an update
// and 1 after the half second make the 52 that appears at once.
TEST_F(ProgressTest, TheGaugeIsUpdatedAtMostEveryHalfSecond) {
  ASSERT_TRUE(ShowProgressDialog(1));
  SetProgressStage(1000, 1);
  UserAdvanceClock(3001);
  StepProgressDialog();  // shown: position 1 posted and pumped
  UserPumpUntilIdle();
  EXPECT_EQ(GaugePosition(), 1);
  for (int i = 0; i < 50; ++i) StepProgressDialog();
  UserPumpUntilIdle();
  EXPECT_EQ(GaugePosition(), 1);  // no half second has passed
  UserAdvanceClock(501);
  StepProgressDialog();
  UserPumpUntilIdle();
  EXPECT_EQ(GaugePosition(), 52);
}

// Two stages of 40000 steps make 80000, more than the 32767 the gauge's range may reach, so range
// and position are scaled down together. The test compares their ratio, since the absolute values
// depend on the scaling.
TEST_F(ProgressTest, LargeCountsKeepTheirFraction) {
  ASSERT_TRUE(ShowProgressDialog(2));
  SetProgressStage(40000, 1);
  UserPumpUntilIdle();
  const LONG range = GaugeRange();
  EXPECT_LE(range, 32767);
  SetProgressStage(40000, 2);  // the second of two stages starts half way
  UserPumpUntilIdle();
  EXPECT_NEAR(static_cast<double>(GaugePosition()) / GaugeRange(), 0.5, 0.001);
}

// A second stage where one was announced would lie beyond the end; the gauge is set to 1 of 1,
// which is full.
TEST_F(ProgressTest, MoreStagesThanAnnouncedShowTheGaugeFull) {
  ASSERT_TRUE(ShowProgressDialog(1));
  SetProgressStage(10, 1);
  SetProgressStage(10, 2);
  UserPumpUntilIdle();
  EXPECT_EQ(GaugeRange(), 1);
  EXPECT_EQ(GaugePosition(), 1);
}

TEST_F(ProgressTest, CancelStopsTheOperation) {
  ASSERT_TRUE(ShowProgressDialog(1));
  SetProgressStage(100, 1);
  UserAdvanceClock(3001);
  StepProgressDialog();
  HWND dialog = GetProgressWindow();
  ASSERT_TRUE(IsWindowVisible(dialog));
  // Esc in the dialog is its Cancel.
  SetFocus(dialog);
  UserInjectKey(VK_ESCAPE, true);
  UserInjectKey(VK_ESCAPE, false);
  // Without another half second the next step would not pump messages and the key would stay
  // unread.
  UserAdvanceClock(501);
  EXPECT_NE(StepProgressDialog(), 0);  // the pump took the key
  EXPECT_NE(StepProgressDialog(), 0);
  // The cancelled operation has already taken its window down and enabled the frame before
  // EndProgressDialog is called.
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(g_frame));
  EndProgressDialog();
  EXPECT_EQ(g_doneSounds, 0);  // a cancelled operation plays nothing
}

// The second call succeeds but keeps the existing window and its stage count. Two stages of 10
// steps give a range of 20; taking over the 5 would have given 50.
TEST_F(ProgressTest, ProgressWindowsDoNotNest) {
  ASSERT_TRUE(ShowProgressDialog(2));
  SetProgressStage(10, 1);
  HWND first = GetProgressWindow();
  ASSERT_TRUE(ShowProgressDialog(5));
  EXPECT_EQ(GetProgressWindow(), first);
  SetProgressStage(10, 2);
  UserPumpUntilIdle();
  EXPECT_EQ(GaugeRange(), 20);  // still the two stages of the first
}

TEST_F(ProgressTest, ThePositionOfTheProgressWindowIsKept) {
  // 5000 lies off the screen, so this saved position is not used. With 120 in its place the saved
  // pair 120, 10 is applied to the next window.
  WritePrivateProfileString("Velquist", "iThermoXPos", "5000", "VELQUIST.INI");
  WritePrivateProfileString("Velquist", "iThermoYPos", "10", "VELQUIST.INI");
  ASSERT_TRUE(ShowProgressDialog(1));
  RECT r;
  GetWindowRect(GetProgressWindow(), &r);
  EXPECT_LT(r.left, 1000);  // off the screen: the template position stays
  EndProgressDialog();
  WritePrivateProfileString("Velquist", "iThermoXPos", "120", "VELQUIST.INI");
  ASSERT_TRUE(ShowProgressDialog(1));
  GetWindowRect(GetProgressWindow(), &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 10);
}

TEST_F(ProgressTest, TheBusyDialogLiesOffScreenUntilMoved) {
  HWND busy = CreateDialog(nullptr, MAKEINTRESOURCE(IDD_BUSY), g_frame, BusyDialogBoxProc);
  ASSERT_NE(busy, nullptr);
  RECT r;
  GetWindowRect(busy, &r);
  EXPECT_EQ(r.left, -32767);
  EXPECT_EQ(r.top, -32767);
  // The default of 1 tells a missing entry apart from the saved -32767.
  EXPECT_EQ(GetPrivateProfileInt("Velquist", "iAbortXPos", 1, "VELQUIST.INI"), -32767);
  MoveWindow(busy, 50, 60, r.right - r.left, r.bottom - r.top, TRUE);
  EXPECT_EQ(GetPrivateProfileInt("Velquist", "iAbortXPos", 1, "VELQUIST.INI"), -32767);  // never saved again
  SetCancelFlag(0);
  // 2 is IDCANCEL, so this is what the Cancel button sends; the procedure answers by setting the
  // cancel flag.
  SendMessage(busy, WM_COMMAND, 2, 0);
  EXPECT_EQ(GetCancelFlag(), 1);
  DestroyWindow(busy);
}

TEST_F(ProgressTest, TheBusyDialogIsCentredOverTheFrame) {
  // The template's size in dialog units at the system's base units: about the dialog's size, so the
  // corner lies left of and above the frame's centre by roughly half of it.
  int x = 0, y = 0;
  CenterBusyDialogPosition(&x, &y);
  RECT frame;
  GetWindowRect(g_frame, &frame);
  const LONG units = GetDialogBaseUnits();
  // A dialog unit is a quarter of the base width across and an eighth of the base height down.
  // With base units of 8 by 16 the size 120 by 52 becomes 240 by 104 pixels, and over the 640 by
  // 480 frame at 0, 0 the corner is 200, 188.
  EXPECT_EQ(x, (frame.left + frame.right - 120 * LOWORD(units) / 4) / 2);
  EXPECT_EQ(y, (frame.top + frame.bottom - 52 * HIWORD(units) / 8) / 2);
  MoveWindow(g_frame, 100, 50, 640, 480, TRUE);
  int moved = 0;
  // Either coordinate may be left out by passing null. The frame moved 100 to the right, and so
  // does the result.
  CenterBusyDialogPosition(&moved, nullptr);
  EXPECT_EQ(moved, x + 100);
}

TEST_F(ProgressTest, TheHourglassCountNests) {
  SetHourglassCount(0);
  ShowHourglass();
  ShowHourglass();
  EXPECT_EQ(GetHourglassCount(), 2);
  HideHourglass();
  HideHourglass();
  // One more than was shown: the count stops at 0 instead of going negative, so a surplus call
  // does not swallow the next ShowHourglass.
  HideHourglass();
  EXPECT_EQ(GetHourglassCount(), 0);
  // The setter returns the former count, which lets a caller put the count aside and restore it
  // later.
  EXPECT_EQ(SetHourglassCount(3), 0);
  EXPECT_EQ(SetHourglassCount(0), 3);
}

}  // namespace

// File > Print Setup over a form, its dialog driven by control id from a timer while its loop runs:
// the orientation chosen is the page the view lays out and the preview shows, on the printer in use
// and on another one chosen in WIN.INI meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "commdlg/ids.h"
#include "kernel/profile.h"
#include "testing/picturecompare.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/tests/assistant_driving.h"

namespace {

using namespace assistanttest;

SHORT g_orientation = 0;
bool g_setupDriven = false;

void CALLBACK DriveSetup(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = ::GetActiveWindow();
  if (g_setupDriven || dialog == nullptr || ::GetDlgItem(dialog, IDC_PRINTDLG_LANDSCAPE) == nullptr) return;
  g_setupDriven = true;
  const int chosen = g_orientation == DMORIENT_LANDSCAPE ? IDC_PRINTDLG_LANDSCAPE : IDC_PRINTDLG_PORTRAIT;
  ::CheckRadioButton(dialog, IDC_PRINTDLG_PORTRAIT, IDC_PRINTDLG_LANDSCAPE, chosen);
  ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

class PrintSetupPreview : public AssistantRun {
 protected:
  void ChooseOrientation(SHORT orientation) {
    g_orientation = orientation;
    g_setupDriven = false;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, DriveSetup);
    UserAdvanceClock(20);
    ::SendMessage(MainFrameWindow, WM_COMMAND, IDM_PRINT_SETUP, 0);
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(g_setupDriven);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  static bool Wide(const LongRect& r) { return r.right - r.left > r.bottom - r.top; }
};

TEST_F(PrintSetupPreview, TheChosenOrientationIsThePreviewsPage) {
  const struct Case {
    const char* what;
    const char* printer;  // WIN.INI's device while the dialog runs; null: the one in use
    SHORT orientation;
  } cases[] = {{"landscape on the printer in use", nullptr, DMORIENT_LANDSCAPE},
               {"portrait again", nullptr, DMORIENT_PORTRAIT},
               {"landscape on another printer", "Other PDF,PDF,PDF:", DMORIENT_LANDSCAPE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCurrentView(child_);
    ASSERT_EQ(ViewKindOf(CurrentViewRecord()->kindFlags), kViewForm);
    if (c.printer != nullptr) WriteProfileString("windows", "device", c.printer);
    ChooseOrientation(c.orientation);
    ViewRecord* v = CurrentViewRecord();
    DEVMODE mode{};
    ASSERT_TRUE(ReadDevModeBlock(v->printerSetup, &mode));
    EXPECT_EQ(mode.dmOrientation, c.orientation);
    const bool wide = c.orientation == DMORIENT_LANDSCAPE;
    ::SendMessage(MainFrameWindow, WM_COMMAND, IDM_PREVIEW, 0);
    SetCurrentView(child_);
    v = CurrentViewRecord();
    ASSERT_EQ(GetCurrentViewState()->modeWord & kViewModePreview, kViewModePreview);
    EXPECT_EQ(Wide(v->pageRect), wide) << "the page";
    EXPECT_EQ(Wide(v->bodyRect), wide) << "the body within it";
    EXPECT_EQ(v->pagePitch.cx > v->pagePitch.cy, wide) << "the pages' pitch";
    EXPECT_LE(v->bodyRect.right, v->printableRect.right);
    EXPECT_LE(v->bodyRect.bottom, v->printableRect.bottom);
    for (int i = 0; i < 3; ++i) ::SendMessage(MainFrameWindow, WM_COMMAND, IDM_ZOOM_OUT, 0);
    SetCurrentView(child_);
    InvalidateRect(GetViewPane(child_), nullptr, TRUE);
    UserPumpUntilIdle();
    const std::filesystem::path png =
        picturetest::PictureOutputDir("velq-printsetup") / (std::string(c.what) + ".png");
    EXPECT_TRUE(UserSaveWindowPNG(GetViewPane(child_), png.string().c_str()));
    ::SendMessage(MainFrameWindow, WM_COMMAND, IDM_PREVIEW, 0);
    SetCurrentView(child_);
  }
}

// In a real window: Landscape chosen in the dialog on the screen, then the preview of the form.
TEST_F(PrintSetupPreview, LandscapeInThePreviewOnARealDisplay) {
  ::MoveWindow(MainFrameWindow, 0, 0, 1280, 1024, TRUE);
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  SettleOnScreen(5);
  ChooseOrientation(DMORIENT_LANDSCAPE);
  ::SendMessage(MainFrameWindow, WM_COMMAND, IDM_PREVIEW, 0);
  SetCurrentView(child_);
  ::SendMessage(MainFrameWindow, WM_COMMAND, IDM_ZOOM_OUT, 0);
  SetCurrentView(child_);
  EXPECT_TRUE(Wide(CurrentViewRecord()->pageRect));
  TakeScreen("");
}

}  // namespace

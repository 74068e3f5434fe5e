// The Print Setup dialog of a view: a mailing-label view's cannot change the orientation, another
// view's can, and OK hands the orientation chosen back in the view's settings.
#include "resource/views/labelprintsetup.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kernel.h"
#include "kernel/profile.h"
#include "resource/framework/tests/dialog_idle.h"
#include "user.h"
#include "user/testing.h"
#include "utils/message.h"

namespace {

struct Seen {
  bool portrait = false;
  bool landscape = false;
  bool picture = false;
  bool group = false;
};

class LabelPrintSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() /
            ("velq-printsetup-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(home_);
    setenv("VELQUIST_HOME", home_.c_str(), 1);
    WriteProfileString("windows", "device", "Laser Writer II,PSCRIPT,LPT1:");
    owner_ = dialogtest::CreateIdleOwner("VelqPrintSetupOwner");
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    dialogtest::g_onIdle = nullptr;
    DestroyWindow(owner_);
    UserPumpUntilIdle();
    std::filesystem::remove_all(home_);
  }

  // Runs the dialog for the view kind, looks at the orientation controls and presses the button.
  Seen Run(WORD viewKind, int button, bool landscape, HGLOBAL* mode, BOOL* changed) {
    Seen seen;
    dialogtest::g_onIdle = [&](HWND dialog) {
      seen.portrait = IsWindowEnabled(GetDlgItem(dialog, IDC_PRINTDLG_PORTRAIT)) != 0;
      seen.landscape = IsWindowEnabled(GetDlgItem(dialog, IDC_PRINTDLG_LANDSCAPE)) != 0;
      seen.picture = IsWindowEnabled(GetDlgItem(dialog, IDC_PRINTDLG_ORIENTATION_PICTURE)) != 0;
      seen.group = IsWindowEnabled(GetDlgItem(dialog, IDC_PRINTDLG_ORIENTATION_GROUP)) != 0;
      if (landscape) {
        CheckDlgButton(dialog, IDC_PRINTDLG_PORTRAIT, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_PRINTDLG_LANDSCAPE, BST_CHECKED);
      }
      PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
    };
    EXPECT_EQ(RunPrintSetupDialog(mode, changed, viewKind, owner_), 0u);
    return seen;
  }

  static SHORT Orientation(HGLOBAL mode) {
    const auto* m = static_cast<const DEVMODE*>(GlobalLock(mode));
    SHORT orientation = 0;
    if (m) orientation = m->dmOrientation;
    GlobalUnlock(mode);
    return orientation;
  }

  std::filesystem::path home_;
  HWND owner_ = nullptr;
};

TEST_F(LabelPrintSetup, AMailingLabelViewCannotChangeTheOrientation) {
  HGLOBAL mode = nullptr;
  BOOL changed = TRUE;
  const Seen seen = Run(kViewKindMailingLabels, IDCANCEL, false, &mode, &changed);
  EXPECT_FALSE(seen.portrait);
  EXPECT_FALSE(seen.landscape);
  EXPECT_FALSE(seen.picture);
  EXPECT_FALSE(seen.group);
  EXPECT_FALSE(changed);
  EXPECT_EQ(mode, nullptr);
}

TEST_F(LabelPrintSetup, AnotherViewChoosesTheOrientation) {
  HGLOBAL mode = nullptr;
  BOOL changed = FALSE;
  const Seen seen = Run(0x10, IDOK, true, &mode, &changed);
  EXPECT_TRUE(seen.portrait);
  EXPECT_TRUE(seen.landscape);
  EXPECT_TRUE(seen.picture);
  EXPECT_TRUE(seen.group);
  EXPECT_TRUE(changed);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(Orientation(mode), DMORIENT_LANDSCAPE);
  // The settings handed back come in again: a label view keeps them as they are.
  changed = FALSE;
  Run(kViewKindMailingLabels, IDOK, false, &mode, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(Orientation(mode), DMORIENT_LANDSCAPE);
  GlobalFree(mode);
}

TEST(LabelPrintSetupHook, AnswersOnlyTheInitialisation) {
  EXPECT_EQ(LabelPrintSetupHook(nullptr, WM_COMMAND, IDOK, 0), 0u);
  EXPECT_EQ(LabelPrintSetupHook(nullptr, WM_PAINT, 0, 0), 0u);
}

// A dialog that cannot run reports why through the error reporter: without a default printer in
// WIN.INI it answers that error and shows nothing (the program says so when the printer is needed).
TEST_F(LabelPrintSetup, WithoutADefaultPrinterTheDialogAnswersItsErrorAndShowsNothing) {
  WriteProfileString("windows", "device", "");
  ResetShownMessages();
  HGLOBAL mode = nullptr;
  BOOL changed = TRUE;
  EXPECT_EQ(RunPrintSetupDialog(&mode, &changed, 0, owner_), static_cast<DWORD>(PDERR_NODEFAULTPRN));
  EXPECT_FALSE(changed);
  EXPECT_EQ(GetShownMessageCount(), 0);
  if (mode) GlobalFree(mode);
}

}  // namespace

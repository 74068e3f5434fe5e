// The print progress dialog: the document's file name, the printer and its port from WIN.INI, and the
// saved position, pulled inside the desktop only when both keys are set.
#include "resource/small/printprogress.h"

#include <gtest/gtest.h>

#include <string>

#include "datamgr/documents/tests/docfile_fixture.h"
#include "kernel/profile.h"
#include "resource/framework/progress_ids.h"
#include "user.h"
#include "user/testing.h"
#include "utils/propatoms.h"
#include "utils/settings.h"

using namespace docfiletest;

namespace {

// Opens the dialog modeless, so a test can read its controls and position while it stays open.
// Each test starts with the same printer entry.
class PrintProgress : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    if (!PropertyAtoms) PropertyAtoms = CreatePropertyAtoms();
    // The name has inner blanks, which trimming must keep, and the driver stands between name and
    // port, so a port taken from the wrong item would show.
    WriteProfileString("windows", "device", "Laser Writer II, PSCRIPT ,LPT2:");
  }
  void TearDown() override {
    // The dialog goes before the base fixture is torn down; the check covers a test whose Open
    // failed or that destroyed the window itself.
    if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
    UserPumpUntilIdle();
    DocFileTest::TearDown();
  }

  void Open() {
    dialog_ = CreateDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_PRINT_STATUS), nullptr,
                           PrintProgressDialogProc);
    ASSERT_NE(dialog_, nullptr);
    UserPumpUntilIdle();
  }
  std::string Text(int id) const {
    char text[256] = "";
    GetDlgItemText(dialog_, id, text, sizeof text);
    return text;
  }
  RECT Where() const {
    RECT r{};
    GetWindowRect(dialog_, &r);
    return r;
  }

  HWND dialog_ = nullptr;
};

TEST_F(PrintProgress, ShowsTheDocumentThePrinterAndItsPort) {
  MakeDocument(Path("SALES.VLQ"), 1);
  Open();
  EXPECT_EQ(Text(IDC_PRINT_STATUS_DOCUMENT), "SALES.VLQ");
  EXPECT_EQ(Text(IDC_PRINT_STATUS_DEVICE), "Laser Writer II");
  EXPECT_EQ(Text(IDC_PRINT_STATUS_PORT), "LPT2:");
}

TEST_F(PrintProgress, APositionPastTheDesktopIsPulledInsideAndSavedAgain) {
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  // The test means something only if x = 2000 lies beyond the right edge of the desktop.
  ASSERT_LT(desktop.right, 2000);
  WriteIniInt(IDS_KEY_PRINT_X, 2000);
  WriteIniInt(IDS_KEY_PRINT_Y, 30);
  Open();
  const RECT r = Where();
  // The dialog is moved left until the right edges meet, while y = 30 already fits and stays.
  EXPECT_EQ(r.right, desktop.right);
  EXPECT_EQ(r.top, 30);
  // The corrected x must have replaced 2000 in the settings; the cast reads the stored value as a
  // signed 16-bit coordinate.
  EXPECT_EQ(static_cast<SHORT>(ReadIniInt(IDS_KEY_PRINT_X, 0)), r.left);
  EXPECT_NE(r.left, 2000);
}

TEST_F(PrintProgress, OneKeyAloneLeavesTheTemplatesPlace) {
  // Opened first with neither key set, to learn the template's place. The second opening has y =
  // 300 but no x, and must land on the same spot.
  Open();
  const RECT placed = Where();
  DestroyWindow(dialog_);
  WriteIniInt(IDS_KEY_PRINT_Y, 300);
  Open();
  const RECT r = Where();
  EXPECT_EQ(r.left, placed.left);
  EXPECT_EQ(r.top, placed.top);
}

}  // namespace

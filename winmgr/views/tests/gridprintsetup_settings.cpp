// The worksheet's Print Setup: the settings given replace the view's, the block it held before freed
// (twice over, one block is left); the same block again stays; a previewed grid is back in preview
// afterwards with the new settings.
#include <gtest/gtest.h>

#include "datamgr/records/viewstate.h"
#include "heap.h"
#include "winmgr/grids/grid.h"
#include "winmgr/views/gridprintsetup.h"
#include "winmgr/views/gridviewmodes.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

// SetUp leaves the worksheet, view 2 of the document, as the view shown, with a plain Grid stored
// in its record. The grid goes in before SwitchView, so the record already names it when the
// worksheet comes up, and child_ is made current again last, since the tests read
// CurrentViewRecord().
class GridPrintSetup : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    // A skip in the base SetUp returns only from that function; without this check the steps below
    // would still run in a skipped test.
    if (IsSkipped()) return;
    ASSERT_TRUE(OpenPeople(5));
    SetCurrentView(child_);
    worksheet_ = NthView(Document(), 2);
    ASSERT_NE(worksheet_, nullptr);
    ViewRecord* v = LockViewRecord(worksheet_);
    grid_ = new Grid(GetViewPane(child_), nullptr, false);
    v->gridObject = grid_;
    UnlockViewRecord(worksheet_);
    ASSERT_EQ(SwitchView(0, worksheet_, FALSE), 1);
    SetCurrentView(child_);
  }
  // Settings for the printer in landscape.
  static HGLOBAL Landscape() {
    DEVMODE mode{};
    lstrcpyn(mode.dmDeviceName, PrinterIdentity.text, CCHDEVICENAME);
    mode.dmSize = sizeof mode;
    // dmFields names the members that count: the orientation alone is given here, and the zeroed
    // rest is no setting.
    mode.dmFields = DM_ORIENTATION;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    return NewDevModeBlock(mode);
  }
  HANDLE worksheet_ = nullptr;
  Grid* grid_ = nullptr;  // the worksheet's, which frees it
};

TEST_F(GridPrintSetup, GivenSettingsReplaceTheViewsAndTheOldBlockIsFreed) {
  ViewRecord* view = CurrentViewRecord();
  ASSERT_NE(view, nullptr);
  const std::size_t before = MemDebugLiveBlocks();
  HGLOBAL first = Landscape();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(GridPrinterSetup(FALSE, first, grid_), 1);
  EXPECT_EQ(view->printerSetup, first);
  EXPECT_EQ(view->printerSetupSize, static_cast<DWORD>(GlobalSize(first)));
  // Counted while the view holds the first block. The second call brings one in and must free one,
  // so the count stays level; a block left behind would make it holding + 1.
  const std::size_t holding = MemDebugLiveBlocks();
  HGLOBAL second = Landscape();
  ASSERT_EQ(GridPrinterSetup(FALSE, second, grid_), 1);
  EXPECT_EQ(view->printerSetup, second);
  EXPECT_EQ(MemDebugLiveBlocks(), holding) << "the first block went as the second came";
  // The handle given is the one already held. Freeing the old block before storing the new would
  // leave the view with a dead handle, which the read below would meet.
  ASSERT_EQ(GridPrinterSetup(FALSE, second, grid_), 1);
  EXPECT_EQ(view->printerSetup, second) << "the block it holds stays good";
  EXPECT_EQ(MemDebugLiveBlocks(), holding);
  DEVMODE mode{};
  ASSERT_TRUE(ReadDevModeBlock(view->printerSetup, &mode));
  EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_LE(holding, before + 1) << "the view's own settings were freed with the first set-up";
  EXPECT_GT(view->pageRect.right - view->pageRect.left, view->pageRect.bottom - view->pageRect.top)
      << "the page follows the landscape settings";
}

TEST_F(GridPrintSetup, APreviewedGridIsInPreviewAgainWithTheNewSettings) {
  // Preview is entered first, so that the set-up has a mode to come back to.
  ASSERT_EQ(SetGridViewMode(kViewModePreview, TRUE, grid_), 1);
  ASSERT_EQ(grid_->viewMode, kViewModePreview);
  HGLOBAL settings = Landscape();
  ASSERT_EQ(GridPrinterSetup(FALSE, settings, grid_), 1);
  SetCurrentView(child_);
  EXPECT_EQ(grid_->viewMode, kViewModePreview);
  EXPECT_EQ(CurrentViewRecord()->printerSetup, settings);
  ExitGridViewMode(TRUE, grid_);
}

TEST_F(GridPrintSetup, ANewDefaultPrinterGivesTheViewThePrintersSettings) {
  // With TRUE no block is passed, so the settings stored have to come from the printer; the device
  // name shows it.
  ASSERT_EQ(GridPrinterSetup(TRUE, nullptr, grid_), 1);
  DEVMODE mode{};
  ASSERT_TRUE(ReadDevModeBlock(CurrentViewRecord()->printerSetup, &mode));
  EXPECT_STREQ(mode.dmDeviceName, PrinterIdentity.text);
  EXPECT_EQ(GridPrinterSetup(FALSE, nullptr, nullptr), 0) << "no grid";
}

}  // namespace

// Grid mode with a least grid in the worksheet's view record: switching to the worksheet sends the
// grid mode on, which sets the mode bit, hides the pane's own scroll bars and makes the grid object
// current; switching away sends it off; a message the grid answers 0 reaches the view window. The
// worksheet's Print Setup: the settings given replace the view's, the block it held before freed
// (twice over, one block is left); a previewed grid is back in preview afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/records/viewstate.h"
#include "heap.h"

#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/gridmode.h"
#include "winmgr/views/gridprintsetup.h"
#include "winmgr/views/gridviewmodes.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

// A grid that keeps what it was offered and may answer a command itself.
struct RecordingGrid : Grid {
  explicit RecordingGrid(HWND pane) : Grid(pane, nullptr, false) {}
  // Notes a command's id and lParam before deciding the answer, so commands stays complete whether
  // or not the grid takes the command. Messages other than WM_COMMAND go to the base unrecorded.
  LONG WindowMessage(WinMessage* message) override {
    if (message->message == WM_COMMAND) {
      commands.push_back({LOWORD(message->wParam), message->lParam});
      if (LOWORD(message->wParam) == takes) return 1;
    }
    return Grid::WindowMessage(message);
  }
  struct Command {
    WORD id;
    LPARAM lParam;
    bool operator==(const Command&) const = default;
  };
  std::vector<Command> commands;
  // The one command id this grid answers with 1. Zero matches none of the commands the tests send,
  // so by default each one falls through to Grid.
  WORD takes = 0;
};

// Settings for the printer in landscape.
HGLOBAL Landscape() {
  // dmFields marks only the orientation as given. lstrcpyn cuts the device name to CCHDEVICENAME
  // characters, terminator included. A block handed to GridPrinterSetup becomes the view's, so the
  // tests do not free it.
  DEVMODE mode{};
  lstrcpyn(mode.dmDeviceName, PrinterIdentity.text, CCHDEVICENAME);
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_ORIENTATION;
  mode.dmOrientation = DMORIENT_LANDSCAPE;
  return NewDevModeBlock(mode);
}

class GridMode : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    // A skip raised in the base SetUp returns from that function only, so it has to be asked for
    // again before a document is opened.
    if (IsSkipped()) return;
    ASSERT_TRUE(OpenPeople(5));
    SetCurrentView(child_);
    form_ = CurrentViewHandle;
    worksheet_ = NthView(Document(), 2);
    ASSERT_NE(worksheet_, nullptr);
    ViewRecord* v = LockViewRecord(worksheet_);
    // The worksheet is found by its place among the document's views; the kind is checked before a
    // grid is hung on its record, so a change in that order stops the test here.
    ASSERT_EQ(ViewKindOf(v->kindFlags), kViewWorksheet);
    grid_ = new RecordingGrid(GetViewPane(child_));
    v->gridObject = grid_;
    UnlockViewRecord(worksheet_);
  }
  // The view is made current again after the switch because State() and CurrentViewRecord() are
  // read straight afterwards. A failed ASSERT here leaves this helper only, not the test that
  // called it.
  void ShowWorksheet() {
    ASSERT_EQ(SwitchView(0, worksheet_, FALSE), 1);
    SetCurrentView(child_);
  }
  DWORD PaneBars() {
    return static_cast<DWORD>(GetWindowLong(GetViewPane(child_), GWL_STYLE)) & (WS_HSCROLL | WS_VSCROLL);
  }
  HANDLE form_ = nullptr;
  HANDLE worksheet_ = nullptr;
  RecordingGrid* grid_ = nullptr;  // the worksheet's, which frees it
};

TEST_F(GridMode, ShowingTheWorksheetTurnsGridModeOnAndLeavingItTurnsItOff) {
  ASSERT_NE(PaneBars(), 0u) << "the form's pane scrolls";
  ASSERT_EQ(SwitchView(0, worksheet_, FALSE), 1);
  SetCurrentView(child_);
  // The whole list is compared, so a second grid mode command, or any other command sent during
  // the switch, would fail too. An lParam of 1 means on, 0 off.
  EXPECT_EQ(grid_->commands, (std::vector<RecordingGrid::Command>{{kGridModeCommand, 1}}));
  EXPECT_NE(State()->modeWord & kViewModeGrid, 0);
  EXPECT_EQ(PaneBars(), 0u) << "the grid's own bars stand in for the pane's";
  EXPECT_EQ(State()->currentObject, 1);
  EXPECT_EQ(State()->currentLayout, CurrentViewRecord()->mainLayout);
  EXPECT_EQ(State()->scaleWord, kViewScaleFull);

  // Emptied so that the list after the next switch holds the off command alone.
  grid_->commands.clear();
  ASSERT_EQ(SwitchView(0, form_, FALSE), 1);
  SetCurrentView(child_);
  EXPECT_EQ(grid_->commands, (std::vector<RecordingGrid::Command>{{kGridModeCommand, 0}}));
  EXPECT_EQ(State()->modeWord & kViewModeGrid, 0);
  EXPECT_EQ(State()->currentObject, 0);
}

TEST_F(GridMode, AMessageTheGridAnswers0ReachesTheViewWindow) {
  ASSERT_EQ(SwitchView(0, worksheet_, FALSE), 1);
  const struct {
    WORD takes;
    // With 0 the grid declines the zoom and the view's scale changes; with the zoom's own id it
    // answers 1 and the scale stays full.
    bool viewZooms;
  } cases[] = {{0, true}, {IDM_ZOOM_OUT, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.takes);
    SetCurrentView(child_);
    // Put back for each case: the first one leaves the view zoomed, and the second would then look
    // as if the view had zoomed as well.
    State()->scaleWord = kViewScaleFull;
    grid_->takes = c.takes;
    grid_->commands.clear();
    SendMessage(child_, WM_COMMAND, IDM_ZOOM_OUT, 0);
    SetCurrentView(child_);
    EXPECT_EQ(grid_->commands, (std::vector<RecordingGrid::Command>{{IDM_ZOOM_OUT, 0}}));
    EXPECT_EQ(State()->scaleWord != kViewScaleFull, c.viewZooms);
  }
}

TEST_F(GridMode, AGridWithoutItsPartsIsNotReloaded) {
  ASSERT_EQ(SwitchView(0, worksheet_, FALSE), 1);
  SetCurrentView(child_);
  // Cleared first, so that a reload that went ahead and laid the view out would show as the bit
  // coming back. The fixture's grid was built without a grid definition.
  State()->displayFlags &= static_cast<WORD>(~kViewLaidOut);
  EXPECT_EQ(ReloadGridRecord(grid_), 0);
  EXPECT_EQ(State()->displayFlags & kViewLaidOut, 0);
}

TEST_F(GridMode, APrintSetupWithGivenSettingsReplacesTheViewsAndFreesTheOldBlock) {
  ShowWorksheet();
  ViewRecord* view = CurrentViewRecord();
  ASSERT_NE(view, nullptr);
  // Counted before the first block is made. If the view held no settings the count ends one
  // higher; if it held some, their release cancels the new block, hence the bound of before + 1
  // below.
  const std::size_t before = MemDebugLiveBlocks();
  HGLOBAL first = Landscape();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(GridPrinterSetup(FALSE, first, grid_), 1);
  EXPECT_EQ(view->printerSetup, first);
  EXPECT_EQ(view->printerSetupSize, static_cast<DWORD>(GlobalSize(first)));
  const std::size_t holding = MemDebugLiveBlocks();
  HGLOBAL second = Landscape();
  ASSERT_EQ(GridPrinterSetup(FALSE, second, grid_), 1);
  EXPECT_EQ(view->printerSetup, second);
  EXPECT_EQ(MemDebugLiveBlocks(), holding) << "the first block went as the second came";
  // The same handle given again must not be freed as the old block. The unchanged count and the
  // settings read back from it afterwards both show that it survived.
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

TEST_F(GridMode, APreviewedGridIsInPreviewAgainAfterAPrintSetup) {
  ShowWorksheet();
  ASSERT_EQ(SetGridViewMode(kViewModePreview, TRUE, grid_), 1);
  ASSERT_EQ(grid_->viewMode, kViewModePreview);
  HGLOBAL settings = Landscape();
  ASSERT_EQ(GridPrinterSetup(FALSE, settings, grid_), 1);
  SetCurrentView(child_);
  EXPECT_EQ(grid_->viewMode, kViewModePreview);
  EXPECT_EQ(CurrentViewRecord()->printerSetup, settings);
  // Leaves preview before the fixture takes the window and grid down.
  ExitGridViewMode(TRUE, grid_);
}

TEST_F(GridMode, ANewDefaultPrinterGivesTheWorksheetThePrintersSettings) {
  ShowWorksheet();
  // With TRUE no block is passed; the settings come from the printer, which the device name
  // confirms.
  ASSERT_EQ(GridPrinterSetup(TRUE, nullptr, grid_), 1);
  DEVMODE mode{};
  ASSERT_TRUE(ReadDevModeBlock(CurrentViewRecord()->printerSetup, &mode));
  EXPECT_STREQ(mode.dmDeviceName, PrinterIdentity.text);
  EXPECT_EQ(GridPrinterSetup(FALSE, nullptr, nullptr), 0) << "no grid";
}

}  // namespace

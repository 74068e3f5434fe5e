// A person's look: with VELQ_GRIDCLIP_XVFB naming a PNG and a display with a window manager, the
// CUSTOMER worksheet is shown in grid mode in a real window, the Edit menu's Copy is sent to the frame,
// and xclip, another program, reads off the desktop's clipboard the rows that
// python3-dbfread reads from the table, each cell followed by a tab.
#include <cstdlib>
#include <fstream>
#include <string>

#include "display.h"
#include "user/input.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/tests/desktopclipboard_testing.h"
#include "winmgr/views/tests/gridclipboard_testing.h"

namespace {

namespace fs = std::filesystem;

class GridClipboardOnScreen : public gridcliptest::WorksheetGrid {
 protected:
  void BeforeOpen() override {
    png_ = getenv("VELQ_GRIDCLIP_XVFB");
    if (png_ == nullptr || getenv("DISPLAY") == nullptr)
      GTEST_SKIP() << "set VELQ_GRIDCLIP_XVFB and run under Xvfb";
    VELQ_REQUIRE_TOOL(std::system("command -v xclip >/dev/null 2>&1") == 0, "xclip");
    VELQ_REQUIRE_TOOL(std::system("command -v xdotool >/dev/null 2>&1") == 0, "xdotool");
    DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
    ASSERT_NE(backend, nullptr);
    DisplaySetBackend(backend);
  }
  void TearDown() override {
    // Off the display, closing asks nothing of a person.
    if (png_ != nullptr) DisplaySetBackend(nullptr);
    WorksheetGrid::TearDown();
  }
  static void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
      DisplayWaitEvents(100);
      UserAdvanceClock(100);
      UserPumpUntilIdle();
      DisplayPresent(nullptr);
    }
  }
  const char* png_ = nullptr;
};

TEST_F(GridClipboardOnScreen, CopiedCellsPasteInAnotherProgramOnARealDisplay) {
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  Pump(2);
  FitPanes();
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump(5);
  ClearCellSelection();
  SetForegroundWindow(MainFrameWindow);
  SetFocus(GetViewPane(child_));
  Pump(2);
  // Edit Copy as the Edit menu sends it to the frame.
  PostMessage(MainFrameWindow, WM_COMMAND, IDM_COPY, 0);
  for (int i = 0; i < 30 && !IsClipboardFormatAvailable(CF_TEXT); ++i) Pump(1);
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "Copy offered no text";
  // xclip asks the desktop's clipboard owner, this program, which answers as it reads its events.
  const std::string text = cliptest::ReadDesktopClipboard(folder_ / "pasted.txt", &Pump);
  std::string expected = "ID\tNAME\tAMOUNT\tGRP\t\r\n";
  for (const auto& row : DbfreadRows()) {
    ASSERT_EQ(row.size(), 4u);
    // The numbers as the grid shows them: whole numbers without a fraction.
    for (const std::string& cell : row) {
      const bool whole = cell.size() > 2 && cell.compare(cell.size() - 2, 2, ".0") == 0;
      expected += (whole ? cell.substr(0, cell.size() - 2) : cell) + "\t";
    }
    expected += "\r\n";
  }
  EXPECT_EQ(text, expected);
  EXPECT_EQ(std::system((std::string("import -window root ") + png_).c_str()), 0);
}

}  // namespace

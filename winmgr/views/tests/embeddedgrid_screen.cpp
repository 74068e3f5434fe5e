// A form holding an embedded worksheet over a table python3-dbf wrote, on a real X screen (run under
// Xvfb with openbox by browse_xvfb.sh, VELQ_EMBEDDEDGRID_XVFB naming the screen's PNG): the grid
// shows in its own window where the object lies, a drag across two column headings with xdotool
// selects both, a click on a cell with a Shift-click on another selects the block between them, and
// a column's right edge dragged in the headings widens it.
// Tab on the form comes into the grid, and what is typed into its cell reaches the table and shows
// in the form's own field; Shift+Tab before the grid's first cell goes back to the form's field
// before the grid, Shift+Tab from the next record's first field comes into the grid's last cell, and
// Tab from there goes on to that first field again. Next Record leaves the grid drawn while the
// form's fields show the next record. After Preview, Design and Browse from the menus' commands the
// grid stands where the form draws it once more.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "display.h"
#include "winmgr/grids/grid.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/gridcelledits.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

constexpr int kRecords = 20;
// Where the grid lies in the form's record: below its fields, five inches across, two down.
constexpr LongRect kPlace{reporttest::kInch / 4, reporttest::kInch * 9 / 4, reporttest::kInch * 21 / 4,
                          reporttest::kInch * 17 / 4};

class EmbeddedGridForm : public reporttest::ReportWindow {
 protected:
  HWND Pane() const { return GetViewPane(child_); }
  // The point in the grid window's client pixels, on the screen.
  POINT OnScreen(const Grid* grid, int x, int y) const {
    POINT at{x, y};
    ClientToScreen(grid->window, &at);
    return at;
  }
  static std::string MoveTo(POINT at) {
    return "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + "; sleep 0.3; ";
  }
  // Where the column's cells (0-based) start along the header pane and how wide they are, in the grid
  // window's pixels.
  static std::pair<int, int> ColumnSpan(const Grid* grid, int column) {
    const GridPane* header = grid->columnHeaders[0];
    int left = header->rect.left;
    VPos* at = FirstAxisPosition(grid->axisParts[0]);
    int width = 0;
    for (int i = 0; at != nullptr && i <= column; ++i) {
      left += width;
      const ValueItem* item = grid->axisParts[0]->ItemAt(*at);
      width = item != nullptr ? item->Size() / GetTwipsPerPixel() : 0;
      at->StepNext();
    }
    delete at;
    return {left, width};
  }
  static int ColumnMiddle(const Grid* grid, int column) {
    const auto [left, width] = ColumnSpan(grid, column);
    return left + width / 2;
  }
  static int ColumnWidth(const Grid* grid, int column) { return ColumnSpan(grid, column).second; }
  static int RowMiddle(const Grid* grid, int row) {
    const int height = static_cast<int>(grid->axisParts[1]->PartValue() / GetTwipsPerPixel());
    return grid->dataPanes[0]->rect.top + row * height + height / 2;
  }
  static int IndexOf(const VPos* at) { return at != nullptr ? static_cast<int>(at->Index()) : -1; }
  // The form of the table in a real window, maximised, with a worksheet placed on it and drawn:
  // skipped without a screen.
  void ShowFormWithGrid() {
    png_ = getenv("VELQ_EMBEDDEDGRID_XVFB");
    if (!png_ || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_EMBEDDEDGRID_XVFB and run under Xvfb";
    DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
    ASSERT_NE(backend, nullptr);
    DisplaySetBackend(backend);
    ASSERT_TRUE(OpenPeople(kRecords));
    ShowWindow(child_, SW_SHOWMAXIMIZED);
    SetCurrentView(child_);
    ASSERT_NE(PlaceEmbeddedWorksheet(Pane(), nullptr, 0, kPlace), 0);
    RedrawWindow(MainFrameWindow, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SettleOnDisplay([] { return false; });
    grid_ = View()->gridObject;
    ASSERT_NE(grid_, nullptr);
  }
  // The form's field object being edited, 0 none.
  WORD Edited() {
    SetCurrentView(child_);
    return GetFieldEditContext(GetCurrentViewState()).editedObject;
  }
  // The index of the form's object showing the PEOPLE field (1 ID .. 4 GRP), 0 none.
  WORD FieldIndex(WORD field) {
    const ViewObjectEntry* entry = FieldObject(MakeFieldId(reporttest::kPeople, field));
    return entry != nullptr ? static_cast<WORD>(entry - View()->pages[0].entries + 1) : WORD{0};
  }
  // The keys sent with xdotool, in the background; the display is served until done answers true
  // (asserted), and the screen is kept as the PNG's name with the suffix.
  void Keys(const char* keys, const std::function<bool()>& done, const char* suffix) {
    ASSERT_EQ(std::system((std::string("(sleep 0.3; ") + keys + ") &").c_str()), 0);
    SettleOnDisplay(done);
    ASSERT_TRUE(done()) << keys;
    SettleOnDisplay([] { return false; });
    EXPECT_EQ(std::system(("import -window root " + std::string(png_) + suffix).c_str()), 0);
  }
  bool InGridCell(int column, int row) const {
    const auto* edit = dynamic_cast<GridCellEditWin*>(grid_->cellEditor);
    return edit != nullptr && GetFocus() == edit->control &&
           IndexOf(grid_->dataPart->current.first) == column &&
           IndexOf(grid_->dataPart->current.second) == row;
  }
  const char* png_ = nullptr;
  Grid* grid_ = nullptr;
};

TEST_F(EmbeddedGridForm, ShownOnARealDisplay) {
  ShowFormWithGrid();
  if (IsSkipped() || HasFatalFailure()) return;
  const char* png = png_;
  Grid* grid = grid_;
  ASSERT_TRUE(HasOwnGridWindow(grid));
  EXPECT_TRUE(IsWindowVisible(grid->window)) << "in browse the grid stays where it is drawn";
  EXPECT_EQ(GetParent(grid->window), Pane());
  ASSERT_NE(grid->columnHeaders[0], nullptr);
  ASSERT_NE(grid->dataPanes[0], nullptr);
  const std::string shots = std::string(png);
  EXPECT_EQ(std::system(("import -window root " + shots + ".shown.png").c_str()), 0);

  // Pressed on the first column's heading, released on the second's.
  const int headingY = (grid->columnHeaders[0]->rect.top + grid->columnHeaders[0]->rect.bottom) / 2;
  const std::string drag = MoveTo(OnScreen(grid, ColumnMiddle(grid, 0), headingY)) + "xdotool mousedown 1; " +
                           "sleep 0.3; " + MoveTo(OnScreen(grid, ColumnMiddle(grid, 1), headingY)) +
                           "xdotool mouseup 1";
  ASSERT_EQ(std::system(("(" + drag + ") &").c_str()), 0);
  SettleOnDisplay([&] { return IndexOf(GetAxisSelection(*grid->axisParts[0]).second) == 1; });
  EXPECT_EQ(IndexOf(GetAxisSelection(*grid->axisParts[0]).first), 0);
  EXPECT_EQ(IndexOf(GetAxisSelection(*grid->axisParts[0]).second), 1);
  // The two columns' cells are selected from the first record to the last, and those in sight
  // show it.
  const ItemRange& lines = grid->dataPart->selection;
  EXPECT_EQ(IndexOf(lines.left), 0);
  EXPECT_EQ(IndexOf(lines.right), 1);
  EXPECT_EQ(IndexOf(lines.top), 0);
  EXPECT_EQ(IndexOf(lines.bottom), kRecords - 1);
  SettleOnDisplay([] { return false; });
  {
    const int rowTop =
        RowMiddle(grid, 5) - static_cast<int>(grid->axisParts[1]->PartValue() / GetTwipsPerPixel()) / 2;
    HDC dc = GetDC(grid->window);
    for (int column : {0, 1}) {
      SCOPED_TRACE(column);
      EXPECT_EQ(GetPixel(dc, ColumnSpan(grid, column).first + 2, rowTop + 2), RGB(0, 0, 0));
    }
    EXPECT_EQ(GetPixel(dc, ColumnSpan(grid, 2).first + 2, rowTop + 2), RGB(255, 255, 255))
        << "a column outside the drag";
    ReleaseDC(grid->window, dc);
  }
  EXPECT_EQ(std::system(("import -window root " + shots + ".headings.png").c_str()), 0);

  // The first column's cell of the second record, then Shift on the second column's of the fourth.
  const std::string clicks = MoveTo(OnScreen(grid, ColumnMiddle(grid, 0), RowMiddle(grid, 1))) +
                             "xdotool click 1; sleep 0.3; " +
                             MoveTo(OnScreen(grid, ColumnMiddle(grid, 1), RowMiddle(grid, 3))) +
                             "xdotool keydown shift click 1 keyup shift";
  ASSERT_EQ(std::system(("(" + clicks + ") &").c_str()), 0);
  SettleOnDisplay([&] { return IndexOf(grid->dataPart->selection.bottom) == 3; });
  const ItemRange& block = grid->dataPart->selection;
  EXPECT_EQ(IndexOf(block.left), 0);
  EXPECT_EQ(IndexOf(block.top), 1);
  EXPECT_EQ(IndexOf(block.right), 1);
  EXPECT_EQ(IndexOf(block.bottom), 3);
  SettleOnDisplay([] { return false; });
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);

  // The second column's right edge in the headings, dragged 60 pixels right: the column widens.
  const int before = ColumnWidth(grid, 1);
  const auto [left, width] = ColumnSpan(grid, 1);
  const int edge = left + width - 1;
  const std::string widen = MoveTo(OnScreen(grid, edge, headingY)) + "xdotool mousedown 1; sleep 0.3; " +
                            MoveTo(OnScreen(grid, edge + 30, headingY)) +
                            MoveTo(OnScreen(grid, edge + 60, headingY)) + "xdotool mouseup 1";
  ASSERT_EQ(std::system(("(" + widen + ") &").c_str()), 0);
  SettleOnDisplay([&] { return ColumnWidth(grid, 1) > before; });
  EXPECT_EQ(ColumnWidth(grid, 1), before + 60);
  EXPECT_EQ(grid->columnHeaders[0]->dragState, kHeaderDragIdle);
  SettleOnDisplay([] { return false; });
  EXPECT_EQ(std::system(("import -window root " + shots + ".widened.png").c_str()), 0);
}

// Tab pressed on the browsed form goes through its four fields into the grid's first cell; what is
// typed there and left with the grid's own Tab is in the table as python3-dbfread reads it.
TEST_F(EmbeddedGridForm, TabbedIntoAndTypedInOnARealDisplay) {
  ShowFormWithGrid();
  if (IsSkipped() || HasFatalFailure()) return;
  const char* png = png_;
  Grid* grid = grid_;
  SetFocus(Pane());
  ASSERT_EQ(std::system("(sleep 0.5; for i in 1 2 3 4 5; do xdotool key Tab; sleep 0.3; done) &"), 0);
  SettleOnDisplay([&] { return grid->cellEditor != nullptr; });
  auto* edit = dynamic_cast<GridCellEditWin*>(grid->cellEditor);
  ASSERT_NE(edit, nullptr) << "five Tabs come into the grid";
  EXPECT_EQ(GetFocus(), edit->control);
  EXPECT_EQ(IndexOf(grid->dataPart->current.first), 0);
  EXPECT_EQ(IndexOf(grid->dataPart->current.second), 0);
  const std::string shots = std::string(png);
  EXPECT_EQ(std::system(("import -window root " + shots + ".entered.png").c_str()), 0);
  ASSERT_EQ(std::system("(sleep 0.3; xdotool key ctrl+a; xdotool type 77; sleep 0.3; xdotool key Tab) &"), 0);
  SettleOnDisplay([&] { return IndexOf(grid->dataPart->current.first) == 1; });
  EXPECT_EQ(IndexOf(grid->dataPart->current.first), 1);
  const std::string path = (folder_ / "PEOPLE.DBF").string();
  EXPECT_EQ(dbftest::RunCommand(
                "/usr/bin/python3 -c \"import dbfread,sys\nprint(list(dbfread.DBF(sys.argv[1]))[0]['ID'], "
                "end='')\" " +
                path),
            "77");
  SettleOnDisplay([] { return false; });
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
}

// Next Record three times on the form: the grid stays drawn in its window (its pixels kept, not
// painted over by the form) while the form's fields show the fourth record.
TEST_F(EmbeddedGridForm, SteppedThroughRecordsOnARealDisplay) {
  ShowFormWithGrid();
  if (IsSkipped() || HasFatalFailure()) return;
  const std::string shots = std::string(png_);
  EXPECT_EQ(std::system(("import -window root " + shots + ".first.png").c_str()), 0);
  for (int i = 0; i < 3; ++i) {
    SendMessage(MainFrameWindow, WM_COMMAND, IDM_NEXT_RECORD, 0);
    SettleOnDisplay([] { return false; });
  }
  SetCurrentView(child_);
  EXPECT_EQ(IdOf(GetCurrentViewState()->currentRecord), 4U);
  EXPECT_TRUE(IsWindowVisible(grid_->window));
  EXPECT_NE(GetWindowLong(Pane(), GWL_STYLE) & WS_CLIPCHILDREN, 0);
  EXPECT_EQ(std::system((std::string("import -window root ") + png_).c_str()), 0);
}

// The keyboard's walk through the form and its grid, with xdotool, each step's screen kept.
TEST_F(EmbeddedGridForm, ShiftTabbedIntoAndTabbedOutOfOnARealDisplay) {
  ShowFormWithGrid();
  if (IsSkipped() || HasFatalFailure()) return;
  const WORD id = FieldIndex(1);
  const WORD grp = FieldIndex(4);
  ASSERT_TRUE(id && grp);
  SetFocus(Pane());
  Keys(
      "for i in 1 2 3 4 5; do xdotool key Tab; sleep 0.3; done", [&] { return InGridCell(0, 0); },
      ".entered.png");
  if (HasFatalFailure()) return;
  // The first record's ID typed in the grid: the form's ID field shows it too.
  Keys(
      "xdotool key ctrl+a; xdotool type 77; sleep 0.3; xdotool key Tab", [&] { return InGridCell(1, 0); },
      ".saved.png");
  if (HasFatalFailure()) return;
  EXPECT_EQ(dbftest::RunCommand(
                "/usr/bin/python3 -c \"import dbfread,sys\nprint(list(dbfread.DBF(sys.argv[1]))[0]['ID'], "
                "end='')\" " +
                (folder_ / "PEOPLE.DBF").string()),
            "77");
  // Shift+Tab twice: back to the first cell, then out to the form's GRP field.
  Keys(
      "xdotool key shift+Tab; sleep 0.5; xdotool key shift+Tab",
      [&] { return Edited() == grp && grid_->cellEditor == nullptr; }, ".left.png");
  if (HasFatalFailure()) return;
  // On the second record, Tab to its ID, then Shift+Tab into the grid's last cell.
  SetCurrentView(child_);
  ASSERT_NE(RunRecordStepCommand(IDM_NEXT_RECORD), 0);
  SetFocus(Pane());
  Keys(
      "xdotool key Tab; sleep 0.5; xdotool key shift+Tab", [&] { return InGridCell(3, kRecords - 1); },
      ".lastcell.png");
  if (HasFatalFailure()) return;
  // Tab past the last cell: the second record's ID; the last screen is the one the run keeps.
  Keys(
      "xdotool key Tab", [&] { return Edited() == id && grid_->cellEditor == nullptr; }, "");
}

// Preview, Design and Browse in turn, as the menus give them: back in browse the grid's window stands
// where the form draws it again, its cells painted, as the screen kept shows.
TEST_F(EmbeddedGridForm, ShownAgainAfterPreviewAndDesignOnARealDisplay) {
  ShowFormWithGrid();
  if (IsSkipped() || HasFatalFailure()) return;
  const char* png = png_;
  Grid* grid = grid_;
  // Each command's mode: the bit it brings and those it takes away.
  const struct {
    UINT command;
    WORD on;
    WORD off;
  } steps[] = {{IDM_PREVIEW, kViewModePreview, kViewModeDesign},
               {IDM_DESIGN, kViewModeDesign, kViewModePreview},
               {IDM_BROWSE, kViewModeBrowse, kViewModeDesign | kViewModePreview}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command);
    SendMessage(child_, WM_COMMAND, step.command, 0);
    SettleOnDisplay([] { return false; });
    SetCurrentView(child_);
    ASSERT_NE(State()->modeWord & step.on, 0);
    ASSERT_EQ(State()->modeWord & step.off, 0);
  }
  SettleOnDisplay([] { return false; });
  SetCurrentView(child_);
  EXPECT_EQ(State()->modeWord & (kViewModePreview | kViewModeDesign), 0);
  EXPECT_EQ(View()->gridObject, grid);
  EXPECT_TRUE(IsWindowVisible(grid->window)) << "the grid stands where the form draws it again";
  EXPECT_EQ(GetParent(grid->window), Pane());
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
}

}  // namespace

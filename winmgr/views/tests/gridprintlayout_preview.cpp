// A worksheet previewed and printed through its grid's print layout, over a table of twelve columns
// that python3-dbf writes, the columns made between two and three page widths wide: the layout gets
// three pages across with each column's heading and field in place, and is rebuilt in place when the
// grid is shown again; a landscape printer set-up gives it the view's new sheets. While a message is
// handled the layout is current and the mode shows browse and preview, and the view's own state is
// back after it field by field; a zoom scales the pages, Design takes the grid out of its preview and
// ends in the mode and status bar that Design from browse gives. Preview over a pending find cancels
// the find first, and Esc cancels it from the grid's window as from the pane.
// After Preview, Design and Browse the grid's window fills the pane again, painted with its own bars,
// in design and in browse; a form's grid is shown and painted again the same way.
// Printed to the PDF printer, pdftotext finds page 1's column titles and the values python3-dbfread
// reads from the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "winmgr/grids/grid.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/gridprintlayout.h"
#include "winmgr/views/gridprintsetup.h"
#include "winmgr/views/gridspecs.h"
#include "winmgr/views/modehandlers.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"

namespace {

constexpr int kColumns = 12;
constexpr int kRecords = 6;

std::string ColumnName(int column) {
  return std::string("COL") + static_cast<char>('A' + column);
}
// The value of a cell as the table holds it.
std::string CellValue(int column, int row) {
  return std::string(1, static_cast<char>('a' + column)) + "v" + std::to_string(row * 7 + column);
}

class GridPrintLayout : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    if (IsSkipped()) return;
    std::string fields;
    for (int c = 0; c < kColumns; ++c) fields += (c ? "; " : "") + ColumnName(c) + " C(10)";
    std::string rows = "[";
    for (int r = 0; r < kRecords; ++r) {
      rows += "(";
      for (int c = 0; c < kColumns; ++c) rows += "'" + CellValue(c, r) + "',";
      rows += "),";
    }
    rows += "]";
    ASSERT_TRUE(OpenWrittenTable("WIDE.DBF", fields, rows));
    SetCurrentView(child_);
    worksheet_ = NthView(Document(), 2);
    ASSERT_NE(worksheet_, nullptr);
    ASSERT_EQ(SwitchView(0, worksheet_, FALSE), 1);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    grid_ = CurrentViewRecord()->gridObject;
    ASSERT_NE(grid_, nullptr);
    auto* columns = dynamic_cast<RTablePart*>(grid_->axisParts[0]);
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->items.GetCount(), kColumns);
    // Two and a half page widths of columns, each as wide as the others.
    const ViewRecord* v = CurrentViewRecord();
    pageTwips_ = (v->bodyRect.right - v->bodyRect.left) / 16;
    ASSERT_GT(pageTwips_, 0);
    columnTwips_ = static_cast<WORD>(pageTwips_ * 5 / 2 / kColumns + 1);
    for (POSITION at = columns->items.GetHeadPosition(); at != nullptr;)
      static_cast<ValueItem*>(columns->items.GetNext(at))->SetSize(columnTwips_);
  }
  void TearDown() override {
    SetViewModeHandlers(nullptr);
    ReportWindow::TearDown();
  }
  void Preview() {
    SendMessage(child_, WM_COMMAND, IDM_PREVIEW, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  // The grid-made objects of the layout's page, newest first, with their bounds (view units) and
  // text, measured with the layout current.
  struct Made {
    WORD kind;
    LongRect bounds;
    std::string text;
  };
  std::vector<Made> LayoutObjects() {
    std::vector<Made> made;
    EnterGridPrintLayout(grid_);
    ViewObjectTable* page = CurrentObjectPage();
    for (WORD i = page ? page->drawHead : WORD{0}; i != 0;) {
      ViewObjectEntry* object = ObjectPageEntry(page, i);
      if (object->gridMark == kGridColumnMark) {
        const auto kind = static_cast<WORD>(SendObjectMessage(object, kObjectGetKind, 0, 0));
        SelectObjectPanelOrigin(&object->placement);
        made.push_back(Made{kind, GetObjectBounds(object),
                            kind == kObjectKindText ? TextObjectPlainText(object) : std::string()});
      }
      i = object->next;
    }
    LeaveGridPrintLayout(grid_);
    return made;
  }
  HANDLE worksheet_ = nullptr;
  Grid* grid_ = nullptr;
  LONG pageTwips_ = 0;
  WORD columnTwips_ = 0;
};

TEST_F(GridPrintLayout, ThreePageWidthsOfColumnsGiveThreePagesAcrossWithEachColumnInPlace) {
  // Whole columns to a page: two whole pages and the part of the third its columns reach.
  const LONG fit = pageTwips_ / columnTwips_;
  ASSERT_EQ((kColumns + fit - 1) / fit, 3);
  EXPECT_EQ(MeasureGridPagesAcross(pageTwips_, grid_->axisParts[0]),
            2 * pageTwips_ + (kColumns - 2 * fit) * columnTwips_);
  const BYTE modified = Document()->modified;
  Preview();
  ASSERT_NE(grid_->printLayout.view, nullptr) << "the preview made the print layout";
  EXPECT_EQ(Document()->modified, modified) << "the print layout is no part of the document";
  EXPECT_EQ(grid_->printLayout.nesting, 0);
  const ViewRecord* layout = LockViewRecord(grid_->printLayout.view);
  EXPECT_EQ(ViewKindOf(layout->kindFlags), kViewReport);
  EXPECT_EQ(layout->extraPagesAcross, 2) << "three pages across";
  EXPECT_EQ(layout->gridObject, nullptr);
  EXPECT_EQ(layout->mainLayout->tableId, CurrentViewRecord()->mainLayout->tableId);
  for (WORD n = 1; HANDLE listed = NthView(Document(), n); ++n)
    EXPECT_NE(listed, grid_->printLayout.view) << "not one of the document's views";
  UnlockViewRecord(grid_->printLayout.view);

  std::vector<Made> made = LayoutObjects();
  ASSERT_EQ(made.size(), 2u * kColumns);
  std::vector<Made> headings;
  std::vector<Made> fields;
  // Newest first: the last column's objects lead.
  for (auto it = made.rbegin(); it != made.rend(); ++it)
    (it->kind == kObjectKindText ? headings : fields).push_back(*it);
  ASSERT_EQ(headings.size(), static_cast<size_t>(kColumns));
  ASSERT_EQ(fields.size(), static_cast<size_t>(kColumns));
  for (int c = 0; c < kColumns; ++c) {
    SCOPED_TRACE(c);
    const LONG x = LONG{16} * columnTwips_ * c;
    EXPECT_EQ(headings[c].text, ColumnName(c));
    EXPECT_EQ(headings[c].bounds.left - headings[0].bounds.left, x);
    EXPECT_EQ(fields[c].kind, kObjectKindField);
    EXPECT_EQ(fields[c].bounds.left - fields[0].bounds.left, x);
    EXPECT_LT(headings[c].bounds.top, fields[c].bounds.top) << "the heading above its field";
  }

  // Previewed again, the layout is rebuilt in place: the same objects, no second set.
  Preview();
  Preview();
  EXPECT_EQ(LayoutObjects().size(), 2u * kColumns);

  // The grid shown again in the preview with its first column twice as wide: the layout follows.
  auto* columns = dynamic_cast<RTablePart*>(grid_->axisParts[0]);
  auto* first = static_cast<ValueItem*>(columns->items.GetHead());
  first->SetSize(static_cast<WORD>(2 * columnTwips_));
  const HANDLE before = grid_->printLayout.view;
  ReenterGridView(grid_);
  SetCurrentView(child_);
  EXPECT_EQ(grid_->printLayout.view, before) << "the same layout";
  made = LayoutObjects();
  ASSERT_EQ(made.size(), 2u * kColumns);
  const Made& second = made[made.size() - 3];  // the second column's heading (oldest last)
  const Made& heading = made[made.size() - 1];
  ASSERT_EQ(second.text, ColumnName(1));
  EXPECT_EQ(second.bounds.left - heading.bounds.left, LONG{32} * columnTwips_);
}

TEST_F(GridPrintLayout, APrinterSetUpInThePreviewTurnsTheLayoutsSheetsWithTheViews) {
  Preview();
  ASSERT_NE(grid_->printLayout.view, nullptr);
  DEVMODE mode{};
  lstrcpyn(mode.dmDeviceName, PrinterIdentity.text, CCHDEVICENAME);
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_ORIENTATION;
  mode.dmOrientation = DMORIENT_LANDSCAPE;
  HGLOBAL landscape = NewDevModeBlock(mode);
  ASSERT_NE(landscape, nullptr);
  ASSERT_EQ(GridPrinterSetup(FALSE, landscape, grid_), 1);
  SetCurrentView(child_);
  ASSERT_NE(State()->modeWord & kViewModePreview, 0) << "still previewed";
  const ViewRecord* view = CurrentViewRecord();
  ASSERT_GT(view->pageRect.right - view->pageRect.left, view->pageRect.bottom - view->pageRect.top);
  ASSERT_NE(grid_->printLayout.view, nullptr);
  const ViewRecord* layout = LockViewRecord(grid_->printLayout.view);
  EXPECT_EQ(layout->pageRect.right, view->pageRect.right);
  EXPECT_EQ(layout->pageRect.bottom, view->pageRect.bottom);
  // A wider sheet holds more of the columns: two sheets across.
  const LONG wide = (view->bodyRect.right - view->bodyRect.left) / 16;
  EXPECT_EQ(layout->extraPagesAcross, (LONG{columnTwips_} * kColumns - 1) / wide);
  EXPECT_LT(layout->extraPagesAcross, 2);
  UnlockViewRecord(grid_->printLayout.view);
  EXPECT_EQ(LayoutObjects().size(), 2u * kColumns);
}

// What the browse handler saw while it handled a message.
struct Seen {
  WORD mode;
  ViewRecord* record;
  HANDLE stateView;
  HANDLE currentHandle;
};
std::vector<Seen> g_seen;
UINT g_nested = 0;

BOOL RecordingBrowse(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_CHAR || message == WM_KEYDOWN || message == WM_COMMAND) {
    const ViewState* state = GetCurrentViewState();
    g_seen.push_back(Seen{state->modeWord, CurrentViewRecord(), state->view, CurrentViewHandle});
    if (g_nested != 0) {
      const UINT inner = g_nested;
      g_nested = 0;
      SendMessage(pane, inner, 0, 0);
      const ViewState* after = GetCurrentViewState();
      g_seen.push_back(Seen{after->modeWord, CurrentViewRecord(), after->view, CurrentViewHandle});
    }
    *result = 1;
    return TRUE;
  }
  return HandleBrowseMessage(pane, message, wParam, lParam, result);
}

TEST_F(GridPrintLayout, AMessageIsHandledWithThePrintLayoutInBrowseAndPreviewAndTheViewsStateComesBack) {
  Preview();
  ASSERT_NE(grid_->printLayout.view, nullptr);
  ViewModeHandlers handlers = GetViewModeHandlers();
  handlers.browse = &RecordingBrowse;
  SetViewModeHandlers(&handlers);
  const struct {
    UINT message;
    WPARAM wParam;
    UINT nested;  // a message sent from inside the handler, 0 none
  } cases[] = {
      {WM_CHAR, 'x', 0},
      {WM_KEYDOWN, VK_DOWN, 0},
      {WM_COMMAND, IDM_NEXT_PAGE, 0},
      {WM_CHAR, 'y', WM_KEYDOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    SetCurrentView(child_);
    ViewState* state = State();
    const WORD mode = state->modeWord;
    const WORD flags = state->displayFlags;
    ViewRecord* record = CurrentViewRecord();
    HANDLE view = state->view;
    ASSERT_EQ(view, worksheet_);
    ASSERT_NE(mode & kViewModeGrid, 0);
    ASSERT_NE(mode & kViewModePreview, 0);
    g_seen.clear();
    g_nested = c.nested;
    SendMessage(GetViewPane(child_), c.message, c.wParam, 0);
    ASSERT_EQ(g_seen.size(), c.nested ? 3u : 1u);
    for (const Seen& seen : g_seen) {
      EXPECT_EQ(seen.mode, kViewModeBrowse | kViewModePreview);
      EXPECT_EQ(seen.stateView, grid_->printLayout.view);
      EXPECT_EQ(seen.currentHandle, grid_->printLayout.view);
      EXPECT_NE(seen.record, record);
      EXPECT_NE(seen.record, nullptr);
    }
    EXPECT_EQ(grid_->printLayout.nesting, 0);
    state = State();
    EXPECT_EQ(state->modeWord, mode);
    EXPECT_EQ(state->displayFlags, flags);
    EXPECT_EQ(state->view, view);
    EXPECT_EQ(state->viewRecord, record);
    EXPECT_EQ(CurrentViewRecord(), record);
    EXPECT_EQ(CurrentViewHandle, view);
  }
  SetViewModeHandlers(nullptr);
  // Out of the preview the grid shows itself again and the view is the worksheet in grid mode.
  Preview();
  EXPECT_EQ(State()->modeWord & kViewModePreview, 0);
  EXPECT_NE(State()->modeWord & kViewModeGrid, 0);
  EXPECT_EQ(grid_->viewMode, 0);
  EXPECT_TRUE(IsWindowVisible(grid_->window));
  for (int bar : {0, 2}) {
    SCOPED_TRACE(bar);
    ASSERT_NE(grid_->scrollBars[bar], nullptr);
    ASSERT_NE(grid_->scrollBars[bar]->control, nullptr) << "the grid's own bars are back";
    EXPECT_TRUE(IsWindowVisible(grid_->scrollBars[bar]->control));
  }
}

TEST_F(GridPrintLayout, AZoomInThePreviewScalesTheLayoutsPagesAndPutsTheViewBack) {
  Preview();
  ViewState* state = State();
  const WORD mode = state->modeWord;
  ViewRecord* record = CurrentViewRecord();
  const WORD scale = state->scaleWord;
  SendMessage(child_, WM_COMMAND, IDM_ZOOM_IN, 0);
  SetCurrentView(child_);
  state = State();
  EXPECT_NE(state->scaleWord, scale);
  EXPECT_EQ(state->modeWord, mode);
  EXPECT_EQ(CurrentViewRecord(), record);
  EXPECT_EQ(state->view, worksheet_);
  EXPECT_EQ(grid_->printLayout.nesting, 0);
  EXPECT_FALSE(IsWindowVisible(grid_->window)) << "the pages stay where the grid stood";
}

TEST_F(GridPrintLayout, DesignFromThePreviewTakesTheGridOutOfIt) {
  Preview();
  ASSERT_NE(grid_->viewMode & kViewModePreview, 0);
  SendMessage(child_, WM_COMMAND, IDM_DESIGN, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_NE(State()->modeWord & kViewModeDesign, 0);
  EXPECT_EQ(State()->modeWord & kViewModePreview, 0);
  EXPECT_EQ(grid_->viewMode & kViewModePreview, 0);
  EXPECT_EQ(CurrentViewRecord()->gridObject, grid_);
  EXPECT_EQ(grid_->printLayout.nesting, 0);
  EXPECT_EQ(grid_->viewMode, 0) << "no other mode of its own either";
}

TEST_F(GridPrintLayout, DesignFromThePreviewEndsAsDesignFromBrowseWithTheSameStatusBar) {
  const struct {
    const char* name;
    bool previewFirst;
  } roads[] = {{"Design from browse", false}, {"Design from the preview", true}};
  struct Ended {
    WORD mode = 0;
    WORD display = 0;
    WORD statusKey = 0;
  } ended[2];
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(roads[r].name);
    if (roads[r].previewFirst) Preview();
    SendMessage(child_, WM_COMMAND, IDM_DESIGN, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    ended[r] = Ended{State()->modeWord, State()->displayFlags, GetStatusBarModeKey()};
    EXPECT_EQ(ended[r].mode & (kViewModeDesign | kViewModeGrid | kViewModePreview),
              kViewModeDesign | kViewModeGrid)
        << std::hex << ended[r].mode;
    EXPECT_EQ(ended[r].display & kViewFixedCopy, 0) << "no fixed copy of the data is left behind";
    EXPECT_TRUE(IsWindowVisible(grid_->window));
    SendMessage(child_, WM_COMMAND, IDM_BROWSE, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    ASSERT_EQ(State()->modeWord & (kViewModeDesign | kViewModePreview), 0);
  }
  EXPECT_EQ(ended[0].mode, ended[1].mode);
  EXPECT_EQ(ended[0].statusKey, ended[1].statusKey) << "the status bar's panes follow the mode alone";
}

TEST_F(GridPrintLayout, PreviewOverAPendingFindCancelsTheFindAndShowsTheRecordsPages) {
  SendMessage(child_, WM_COMMAND, IDM_FIND, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  if (!IsFindMode(State())) State()->modeWord |= kViewModeFind;
  SendMessage(child_, WM_COMMAND, IDM_PREVIEW, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(State()->modeWord & kViewModeFind, 0) << "the find is cancelled, not previewed";
  EXPECT_NE(State()->modeWord & kViewModePreview, 0) << std::hex << State()->modeWord;
  EXPECT_NE(grid_->viewMode & kViewModePreview, 0) << "the grid shows its print layout";
  EXPECT_FALSE(IsWindowVisible(grid_->window));
}

TEST_F(GridPrintLayout, EscInTheGridsWindowCancelsAPendingFindAsInThePane) {
  for (const bool toPane : {false, true}) {
    SCOPED_TRACE(toPane ? "Esc in the pane" : "Esc in the grid's window");
    State()->modeWord |= kViewModeFind;
    SendMessage(toPane ? GetViewPane(child_) : grid_->window, WM_CHAR, VK_ESCAPE, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    EXPECT_EQ(State()->modeWord & kViewModeFind, 0) << std::hex << State()->modeWord;
    EXPECT_NE(State()->modeWord & kViewModeBrowse, 0);
  }
}

// The pixels of the grid's first data pane, as the screen holds them, hold more than one colour:
// its cells' values are drawn.
bool DataPanePainted(Grid* grid) {
  const GridPane* data = grid->dataPanes[0];
  if (data == nullptr) return false;
  HDC dc = GetDC(grid->window);
  const COLORREF first = GetPixel(dc, data->rect.left + 2, data->rect.top + 2);
  bool varied = false;
  for (int y = data->rect.top + 2; y < data->rect.top + 40 && !varied; ++y)
    for (int x = data->rect.left + 2; x < data->rect.left + 80 && !varied; ++x)
      varied = GetPixel(dc, x, y) != first;
  ReleaseDC(grid->window, dc);
  return varied;
}

TEST_F(GridPrintLayout, BrowseAfterPreviewAndDesignShowsTheGridWindowFillingThePanePaintedWithItsBars) {
  HWND pane = GetViewPane(child_);
  Preview();
  ASSERT_FALSE(IsWindowVisible(grid_->window));
  const struct {
    UINT command;
    WORD mode;
  } steps[] = {{IDM_DESIGN, kViewModeDesign}, {IDM_BROWSE, kViewModeBrowse}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command);
    SendMessage(child_, WM_COMMAND, step.command, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
    ASSERT_NE(State()->modeWord & step.mode, 0);
    EXPECT_EQ(State()->modeWord & kViewModePreview, 0);
    EXPECT_TRUE(IsWindowVisible(grid_->window)) << "the grid stands in the pane again";
    RECT client{};
    RECT window{};
    GetClientRect(pane, &client);
    GetClientRect(grid_->window, &window);
    EXPECT_EQ(window.right, client.right);
    EXPECT_EQ(window.bottom, client.bottom);
    EXPECT_EQ(State()->scaleWord, kViewScaleFull);
    ASSERT_NE(grid_->scrollBars[0], nullptr);
    EXPECT_NE(grid_->scrollBars[0]->control, nullptr) << "the grid's own bars are made again";
    EXPECT_TRUE(DataPanePainted(grid_));
  }
}

TEST_F(GridPrintLayout, AFormsGridIsShownAndPaintedAgainInBrowseAfterPreviewAndDesign) {
  InstallEmbeddedGridKind();
  ASSERT_EQ(SwitchView(0, NthView(Document(), 1), FALSE), 1);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ASSERT_EQ(ViewKindOf(CurrentViewRecord()->kindFlags), kViewForm);
  const LongRect place{reporttest::kInch / 4, reporttest::kInch * 3, reporttest::kInch * 5,
                       reporttest::kInch * 5};
  ASSERT_NE(PlaceEmbeddedWorksheet(GetViewPane(child_), nullptr, 0, place), 0);
  RedrawWindow(GetViewPane(child_), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  Grid* grid = CurrentViewRecord()->gridObject;
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(IsWindowVisible(grid->window));
  for (const UINT command : {IDM_PREVIEW, IDM_DESIGN, IDM_BROWSE}) {
    SendMessage(child_, WM_COMMAND, command, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  ASSERT_NE(State()->modeWord & kViewModeBrowse, 0);
  EXPECT_EQ(State()->modeWord & (kViewModeDesign | kViewModePreview), 0);
  EXPECT_EQ(CurrentViewRecord()->gridObject, grid);
  EXPECT_TRUE(IsWindowVisible(grid->window)) << "the grid stays where the form draws it";
  EXPECT_TRUE(DataPanePainted(grid));
}

TEST_F(GridPrintLayout, PrintedToPdfPageOneHoldsItsColumnTitlesAndTheValuesTheTableHolds) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  const std::string pdf = (folder_ / "worksheet.pdf").string();
  WriteProfileString("windows", "device", kPdfPrinterEntry);
  SetupDefaultPrinter(0, 1);
  SetPrintViewOutput(pdf.c_str());
  SetPrintDialogRunner([](PRINTDLG*) -> BOOL { return TRUE; });
  // File > Print over the worksheet in browse.
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_PRINT, 0);
  UserPumpUntilIdle();
  SetPrintDialogRunner(nullptr);
  SetPrintViewOutput(nullptr);
  SetCurrentView(child_);
  std::error_code ignored;
  std::filesystem::copy_file(pdf, std::filesystem::temp_directory_path() / "velq-worksheet-print.pdf",
                             std::filesystem::copy_options::overwrite_existing, ignored);
  EXPECT_EQ(State()->modeWord & kViewModePreview, 0) << "back out of the preview after printing";
  const std::string page = dbftest::RunCommand("/usr/bin/pdftotext -f 1 -l 1 -layout '" + pdf + "' -");
  ASSERT_FALSE(page.empty()) << "no first page in " << pdf;
  // The columns whole on the first page's width are there, those starting past it are not.
  const int onFirst = static_cast<int>(pageTwips_ / columnTwips_);
  ASSERT_GT(onFirst, 1);
  for (int c = 0; c < kColumns; ++c) {
    const bool found = page.find(ColumnName(c)) != std::string::npos;
    if (c < onFirst) {
      EXPECT_TRUE(found) << ColumnName(c) << " in\n" << page;
    }
    if (LONG{c} * columnTwips_ >= pageTwips_) {
      EXPECT_FALSE(found) << ColumnName(c) << " in\n" << page;
    }
  }
  // Each record's values of those columns, as python3-dbfread reads them from the file.
  const std::string read = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import dbfread,sys\nfor r in dbfread.DBF(sys.argv[1]): print(' '.join(str(v) "
      "for v in "
      "list(r.values())[:" +
      std::to_string(onFirst) + "]))\" " + (folder_ / "WIDE.DBF").string());
  std::vector<std::string> values;
  for (size_t at = 0; at < read.size();) {
    const size_t end = read.find_first_of(" \n", at);
    if (end == std::string::npos) break;
    if (end > at) values.push_back(read.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(values.size(), static_cast<size_t>(kRecords * onFirst));
  for (const std::string& value : values)
    EXPECT_NE(page.find(value), std::string::npos) << value << " in\n" << page;
  EXPECT_EQ(dbftest::RunCommand("/usr/bin/pdfinfo '" + pdf + "' | grep -c '^Pages: *3$'"), "1\n")
      << "three sheets across";
}

}  // namespace

// A form holding five embedded worksheets of the table's four fields, each twenty rows high, in a
// real view window: each round steps the form's record 100 times (Next Record, the queue pumped until
// idle after each), so that the form is painted again; its five grids, whose rows do not follow the
// form's record, keep what they show, as the steps save nothing. The peer, in the same run,
// draws the same cells and headings of the five grids with cairo 100 times over a picture of the
// pane's size (each grid's ground and its headings cleared, every cell cleared and its text drawn,
// the rows' numbers beside them). Best of three rounds; prints the times and the ratio (aim: within
// 1.5x). Not run by CTest.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/cairo_glyphs.h"
#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/frame_view_support.h"
#include "bench/stopwatch.h"
#include "winmgr/frame/tests/frame_teardown.h"
#include "winmgr/grids/grid.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/gridlayout.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kRounds = 3;
constexpr int kSteps = 100;
constexpr int kGrids = 5;
constexpr int kRows = 20;
constexpr LONG kInch = 23040;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The form and its grids in the table's window.
class GridForm {
 public:
  bool Open(const std::string& path) {
    child_ = bench::OpenTableInFrame(path);
    if (!child_) return false;
    // The form starts with an embedded grid of no grid of its own, out of the way at its top left.
    if (bench::ShowOneObjectForm(child_, kObjectKindEmbeddedGrid, EmbeddedGridHandler,
                                 LongRect{0, 0, 16, 16}) == 0)
      return false;
    SetCurrentView(child_);
    HWND pane = GetViewPane(child_);
    // Two grids across, three down, each wide enough for the four fields and twenty rows high.
    for (int i = 0; i < kGrids; ++i) {
      const LONG left = (i % 2) * 5 * kInch;
      const LONG top = (i / 2) * 4 * kInch;
      if (PlaceEmbeddedWorksheet(pane, nullptr, 0,
                                 LongRect{left, top, left + 5 * kInch - kInch / 8, top + 4 * kInch}) == 0)
        return false;
      grids_.push_back(CurrentViewRecord()->gridObject);
    }
    ShowWindow(child_, SW_SHOWMAXIMIZED);
    UserPumpUntilIdle();
    RECT client{};
    GetClientRect(pane, &client);
    width_ = client.right;
    height_ = client.bottom;
    return width_ > 0 && height_ > 0;
  }
  void Close() { TearDownMainFrame(); }

  bool Run(double* seconds) {
    SendMessage(MainFrameWindow, WM_COMMAND, IDM_FIRST_RECORD, 0);
    UserPumpUntilIdle();
    const auto start = Clock::now();
    for (int i = 0; i < kSteps; ++i) {
      SendMessage(MainFrameWindow, WM_COMMAND, IDM_NEXT_RECORD, 0);
      UserPumpUntilIdle();
    }
    *seconds = Seconds(start);
    return IsWindow(child_) != FALSE;
  }
  bool SavePicture(const std::string& path) {
    return UserSaveWindowPNG(GetViewPane(child_), path.c_str()) != 0;
  }
  // A grid's window rectangle in the pane's pixels.
  std::vector<RECT> GridRects() const {
    std::vector<RECT> rects;
    for (const Grid* grid : grids_) {
      RECT r{};
      GetWindowRect(grid->window, &r);
      MapWindowPoints(nullptr, GetViewPane(child_), reinterpret_cast<POINT*>(&r), 2);
      rects.push_back(r);
    }
    return rects;
  }
  // The pixel widths of the grids' columns and row numbers, and of their rows, as the grids show them.
  std::vector<int> ColumnWidths() const {
    std::vector<int> widths;
    const Grid* grid = grids_.front();
    widths.push_back(grid->columnHeaders[0] != nullptr ? grid->columnHeaders[0]->rect.left : 0);
    VPos* at = FirstAxisPosition(grid->axisParts[0]);
    for (int i = 0; at != nullptr && i < 4; ++i, at->StepNext()) {
      const ValueItem* item = grid->axisParts[0]->ItemAt(*at);
      widths.push_back(item != nullptr ? item->Size() / TwipsPerPixel : 0);
    }
    delete at;
    return widths;
  }
  int RowHeight() const {
    return static_cast<int>(grids_.front()->axisParts[1]->PartValue() / TwipsPerPixel);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  HWND child_ = nullptr;
  std::vector<Grid*> grids_;
  int width_ = 0;
  int height_ = 0;
};

// The cairo round: the five grids' headings and the twenty rows of cells each, drawn kSteps times.
double CairoGrids(const GridForm& form) {
  static const char* const kHeadings[] = {"ID", "NAME", "CITY", "AMOUNT"};
  const std::vector<RECT> rects = form.GridRects();
  const std::vector<int> widths = form.ColumnWidths();
  const int* columnWidths = widths.data() + 1;
  const int rowHeight = form.RowHeight();
  const int rowNumbers = widths[0];
  const int width = form.Width();
  const int height = form.Height();
  std::vector<bench::CustomerRow> rows;
  rows.reserve(kRows);
  for (int i = 0; i < kRows; ++i) rows.push_back(bench::MakeCustomerRow(static_cast<DWORD>(i)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  bench::CairoGlyphs glyphs(cr, kFontFile, 13);
  char amount[32];
  const auto start = Clock::now();
  for (int step = 0; step < kSteps; ++step) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const RECT& r : rects) {
      cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
      cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
      cairo_fill(cr);
      int x = r.left + rowNumbers;
      for (int c = 0; c < 4; ++c) {
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
        cairo_rectangle(cr, x, r.top, columnWidths[c] - 1, rowHeight - 1);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        glyphs.Show(cr, kHeadings[c], x + 3, r.top + 13);
        x += columnWidths[c];
      }
      for (int row = 0; row < kRows; ++row) {
        const int y = r.top + (row + 1) * rowHeight;
        cairo_set_source_rgb(cr, 0, 0, 0);
        glyphs.Show(cr, std::to_string(row + 1), r.left + 4, y + 13);
        const bench::CustomerRow& data = rows[static_cast<size_t>(row)];
        std::snprintf(amount, sizeof amount, "%.2f", data.amount);
        const std::string texts[] = {std::to_string(data.id), data.name, data.city, amount};
        x = r.left + rowNumbers;
        for (int c = 0; c < 4; ++c) {
          cairo_set_source_rgb(cr, 1, 1, 1);
          cairo_rectangle(cr, x, y, columnWidths[c] - 1, rowHeight - 1);
          cairo_fill(cr);
          cairo_set_source_rgb(cr, 0, 0, 0);
          glyphs.Show(cr, texts[c], x + 3, y + 13);
          x += columnWidths[c];
        }
      }
    }
    cairo_surface_flush(surface);
  }
  const double seconds = Seconds(start);
  cairo_surface_write_to_png(surface, (fs::temp_directory_path() / "velq-embedded-grids-cairo.png").c_str());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 1000);
  const std::string dir = bench::BenchSettingsFolder("velq-bench-embedded-grids");
  const std::string path = dir + "/G" + std::to_string(records) + ".DBF";
  if (!bench::EnsureCustomerTable(path, records)) return 1;
  GridForm form;
  bool ok = form.Open(path);
  double ours = 1e30, theirs = 1e30;
  for (int i = 0; i < kRounds && ok; ++i) {
    double round = 0;
    ok = form.Run(&round);
    ours = std::min(ours, round);
    theirs = std::min(theirs, CairoGrids(form));
  }
  const std::string picture = (fs::temp_directory_path() / "velq-embedded-grids.png").string();
  if (ok) form.SavePicture(picture);
  form.Close();
  if (!ok) {
    std::fprintf(stderr, "the form with its grids could not be made or stepped\n");
    return 1;
  }
  std::printf(
      "%d record steps on a form of %d embedded grids (%d rows of 4 fields each) over %u records, best of %d "
      "rounds; the last pictures in %s and velq-embedded-grids-cairo.png\n",
      kSteps, kGrids, kRows, records, kRounds, picture.c_str());
  std::printf("  form %9.3f ms   cairo %9.3f ms   %5.2fx  (aim: within 1.5x)\n", ours * 1e3, theirs * 1e3,
              ours / theirs);
  return 0;
}

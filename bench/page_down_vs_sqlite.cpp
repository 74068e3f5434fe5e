// Paging down a report in a real view window beside SQLite stepping the same rows and cairo drawing
// each page, in the same run. The program's frame opens a table of 1,000,000 records (or the count
// given as the first argument) into its window, which shows a report of a quarter-inch line a record
// holding three field texts (ID, NAME, AMOUNT); each round goes to the top and sends 1,000 page-downs
// to the pane (WM_VSCROLL), the message queue pumped until idle after each, so that every page's
// records are read and painted. The peer, for each of 1,000 pages, steps the rows the pane shows from
// where the page before ended (`SELECT ID, NAME, AMOUNT FROM people WHERE ID > ? ORDER BY ID LIMIT ?`,
// prepared once) and draws their three texts a line over a picture of the pane's size with cairo.
// Best of three rounds; prints the times and the ratio (aim: within 2x). Not run by CTest.
#include <cairo.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/cairo_glyphs.h"
#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/field_text_support.h"
#include "bench/form_texts_support.h"
#include "bench/frame_view_support.h"
#include "bench/report_frame_support.h"
#include "bench/sqlite_bench_support.h"
#include "bench/stopwatch.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel.h"
#include "user.h"
#include "user/testing.h"
#include "utils/propatoms.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/mainframe.h"
#include "winmgr/frame/startup.h"
#include "winmgr/frame/tests/frame_teardown.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwindow.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kRounds = 3;
constexpr int kPages = 1000;
constexpr LONG kLine = bench::kReportLine;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The frame with the table open in its window, showing the report.
class PagedReport {
 public:
  bool Open(const std::string& path) {
    child_ = bench::OpenTableInFrame(path);
    if (!child_) return false;
    if (!bench::ShowFieldReport(child_)) return false;
    RECT client{};
    GetClientRect(GetViewPane(child_), &client);
    width_ = client.right;
    height_ = client.bottom;
    return width_ > 0 && height_ > 0;
  }

  void Close() { TearDownMainFrame(); }

  // From the top, the page-downs each pumped until idle: false when the pane went away.
  bool Run(double* seconds) {
    HWND pane = GetViewPane(child_);
    SendMessage(pane, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    UserPumpUntilIdle();
    const auto start = Clock::now();
    for (int i = 0; i < kPages && IsWindow(pane); ++i) {
      SendMessage(pane, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
      UserPumpUntilIdle();
    }
    *seconds = Seconds(start);
    return IsWindow(pane) != FALSE;
  }

  bool SavePicture(const std::string& path) {
    return UserSaveWindowPNG(GetViewPane(child_), path.c_str()) != 0;
  }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  HWND child_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// The peer's round over a picture of the pane's size: the rows of each page stepped in key order
// from where the page before ended and their texts drawn a line apart. Its seconds, negative when
// a page came short; the last page's first ID in *lastTop.
double SqlitePages(sqlite3* db, int width, int height, std::int64_t* lastTop) {
  const int linePixels = static_cast<int>(kLine / (16 * TwipsPerPixel));
  const int rows = (height + linePixels - 1) / linePixels;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  bench::CairoGlyphs glyphs(cr, kFontFile, 13);
  sqlite3_stmt* s = nullptr;
  bool ok = sqlite3_prepare_v2(db, "SELECT ID, NAME, AMOUNT FROM people WHERE ID > ? ORDER BY ID LIMIT ?", -1,
                               &s, nullptr) == SQLITE_OK;
  std::int64_t last = 0;
  const auto start = Clock::now();
  for (int page = 0; page <= kPages && ok; ++page) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    ok = sqlite3_bind_int64(s, 1, last) == SQLITE_OK && sqlite3_bind_int(s, 2, rows) == SQLITE_OK;
    int row = 0;
    for (; ok && sqlite3_step(s) == SQLITE_ROW; ++row) {
      if (row == 0) *lastTop = sqlite3_column_int64(s, 0);
      last = sqlite3_column_int64(s, 0);
      for (int c = 0; c < 3; ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        const double x = static_cast<double>(bench::kReportColumns[c].left) / (16 * TwipsPerPixel) + 4;
        glyphs.Show(cr, text ? text : "", x, row * linePixels + 16);
      }
    }
    cairo_surface_flush(surface);
    ok = ok && row == rows && sqlite3_reset(s) == SQLITE_OK;
  }
  const double seconds = Seconds(start);
  cairo_surface_write_to_png(surface, (fs::temp_directory_path() / "velq-page-down-cairo.png").c_str());
  sqlite3_finalize(s);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return ok ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 1000000);
  const std::string dir = bench::BenchSettingsFolder("velq-bench-page-down");
  const std::string stem = dir + "/P" + std::to_string(records);
  const std::string path = stem + ".DBF";
  const std::string sqlitePath = stem + ".sqlite";
  if (!bench::EnsurePeopleTables(path, sqlitePath, records)) return 1;
  PagedReport report;
  sqlite3* db = bench::OpenSqlite(sqlitePath);
  bool ok = db != nullptr && report.Open(path);
  double ours = 1e30, theirs = 1e30;
  std::int64_t lastTop = 0;
  for (int i = 0; i < kRounds && ok; ++i) {
    double round = 0;
    ok = report.Run(&round);
    const double peer = SqlitePages(db, report.Width(), report.Height(), &lastTop);
    ok = ok && peer >= 0;
    ours = std::min(ours, round);
    theirs = std::min(theirs, peer);
  }
  const std::string picture = (fs::temp_directory_path() / "velq-page-down.png").string();
  if (ok) report.SavePicture(picture);
  report.Close();
  if (db) sqlite3_close(db);
  if (!ok) {
    std::fprintf(stderr, "the report's page-downs or SQLite's pages failed\n");
    return 1;
  }
  std::printf(
      "%d page-downs through a report of %u records (a quarter-inch line of three texts a record, a pane of "
      "%dx%d pixels), best of %d rounds; the last pictures in %s and velq-page-down-cairo.png (the peer's "
      "last page starts at ID %lld)\n",
      kPages, records, report.Width(), report.Height(), kRounds, picture.c_str(),
      static_cast<long long>(lastTop));
  std::printf("  report %9.3f ms   SQLite pages and cairo %9.3f ms   %5.2fx  (aim: within 2x)\n", ours * 1e3,
              theirs * 1e3, ours / theirs);
  return 0;
}

// Stepping a form, as the Next Record command does, beside SQLite stepping `SELECT * FROM people
// ORDER BY ID` over the same rows and cairo drawing the same texts, in the same run. The form shows
// ten field texts of one record over a table of four fields written through the engine's header
// writer (1,000,000 records, or the count given as the first argument); each of 1,000 steps commits
// the record (nothing is pending), moves the form to the next record and shows it, then draws the
// ten texts, each over its filled box, through the drawing layer into a picture of its own. The peer
// steps the statement once and fills the ten boxes and draws the column texts with cairo. Best of five
// rounds; prints both times and the ratio (aim: within 2x). Not run by CTest.
#include <cairo.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/engine_start.h"
#include "bench/expr_bench_support.h"
#include "bench/form_texts_support.h"
#include "bench/layout_view_support.h"
#include "bench/sqlite_bench_support.h"
#include "bench/view_bench_support.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/fielddisplay.h"
#include "gdi.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/relayout.h"

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kRounds = 5;
constexpr int kSteps = 1000;
constexpr int kTexts = bench::kFormTexts;
constexpr WORD kFields = bench::kFormFields;
constexpr int kWidth = 640, kHeight = 400, kLine = bench::kFormLine;
// A field's box: the width of its text and the height of a line.
constexpr int kBoxWidth = bench::kFormBoxWidth, kBoxHeight = bench::kFormBoxHeight;
constexpr LONG kInch = 23040;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A form over the table as the view windows keep it current, and the picture its texts go to.
class SteppedForm {
 public:
  bool Open(const std::string& path, const std::string& documentPath) {
    if (!bench::OpenTableView(path, documentPath, "PEOPLE", &state_, &doc_)) return false;
    if (!bench::OpenLayoutView(doc_, &state_, kViewForm, 11 * kInch, 4 * kInch, &layout_)) return false;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    SetFontFileForFace("Arial", kFontFile);
    dc_ = CreateSurfaceDC(surface_, 0, 0, nullptr);
    font_ = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc_, font_);
    return dc_ != nullptr;
  }

  void Close() {
    if (dc_) DeleteDC(dc_);
    if (font_) DeleteObject(font_);
    if (surface_) cairo_surface_destroy(surface_);
    bench::CloseLayoutView(&layout_);
    bench::CloseTableView(&state_, &doc_);
  }

  // From the first record, steps times Next Record with the texts drawn after each: the id reached, 0
  // when a step failed.
  DWORD Run(double* seconds) {
    RelayoutView();
    const auto start = Clock::now();
    for (int i = 0; i < kSteps; ++i) {
      if (!GoToNextRecord()) return 0;
      Draw();
    }
    cairo_surface_flush(surface_);
    *seconds = Seconds(start);
    char id[32] = {};
    const CursorRowInUse held(state_.currentRecord, 1);
    GetRecordFieldDisplayText(id, sizeof id - 1, MakeFieldId(1, 1), 0, state_.currentRecord);
    return static_cast<DWORD>(std::atol(id));
  }

 private:
  // Each field's box is filled and its text drawn over it, as a field shows a new value.
  void Draw() {
    const CursorRowInUse held(state_.currentRecord, 1);
    for (int i = 0; i < kTexts; ++i) {
      char text[64] = {};
      const int n = GetRecordFieldDisplayText(
          text, sizeof text - 1, MakeFieldId(1, static_cast<WORD>(i % kFields + 1)), 0, state_.currentRecord);
      const RECT box{0, i * kLine, kBoxWidth, i * kLine + kBoxHeight};
      ExtTextOut(dc_, 10, 4 + i * kLine, ETO_OPAQUE | ETO_CLIPPED, &box, text, static_cast<UINT>(n), nullptr);
    }
  }

  DocumentData* doc_ = nullptr;
  ViewState state_{};
  bench::LayoutView layout_;
  cairo_surface_t* surface_ = nullptr;
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
};

// SQLite's steps over the same rows in key order with the ten column texts drawn by cairo after each:
// its seconds, or a negative time when the rows came out wrong.
double SqliteSteps(sqlite3* db) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 14);
  sqlite3_stmt* s = nullptr;
  const auto start = Clock::now();
  bool ordered = sqlite3_prepare_v2(db, "SELECT * FROM people ORDER BY ID", -1, &s, nullptr) == SQLITE_OK;
  // The first row is the form's first record, shown before the steps.
  ordered = ordered && sqlite3_step(s) == SQLITE_ROW;
  long long id = 1;
  for (int i = 0; i < kSteps && ordered; ++i) {
    ordered = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) == ++id;
    if (ordered) bench::DrawRowTexts(cr, s);
  }
  cairo_surface_flush(surface);
  const double seconds = Seconds(start);
  sqlite3_finalize(s);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return ordered ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 1000000);
  bench::PeopleFiles files;
  if (!bench::PreparePeopleBench("velq-bench-next-record", records, &files)) return 1;
  SteppedForm form;
  sqlite3* db = bench::OpenSqlite(files.sqlitePath);
  bool ok = db != nullptr && form.Open(files.path, files.documentPath);
  double ours = 1e30, theirs = 1e30;
  for (int i = 0; i < kRounds && ok; ++i) {
    double round = 0;
    ok = form.Run(&round) == kSteps + 1u;
    const double peer = SqliteSteps(db);
    ok = ok && peer >= 0;
    ours = std::min(ours, round);
    theirs = std::min(theirs, peer);
  }
  form.Close();
  if (db) sqlite3_close(db);
  FreeDatabaseTypes();
  if (!ok) {
    std::fprintf(stderr, "the form's steps or SQLite's walk failed\n");
    return 1;
  }
  std::printf("%d Next Record steps of a form of %d texts over %u records, best of %d rounds\n", kSteps,
              kTexts, records, kRounds);
  std::printf("  form %9.3f ms   SQLite ORDER BY ID and cairo %9.3f ms   %5.2fx  (aim: within 2x)\n",
              ours * 1e3, theirs * 1e3, ours / theirs);
  return 0;
}

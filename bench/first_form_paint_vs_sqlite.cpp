// Opening a table and painting its first form, beside SQLite opening the same rows, reading the
// first and cairo drawing the same texts, in the same run. Each round opens the table (1,000,000
// records, or the count given as the first argument, written through the engine's header writer) into
// a new document, makes a form of ten field objects over it, lays it out (which reads its first
// record) and paints it through the view's paint walk as the pane's WM_PAINT does, each field's box
// filled and its text drawn over it; the peer opens the SQLite file, steps `SELECT * FROM people ORDER
// BY ID` once and fills the ten boxes and draws the column texts with cairo. Closing is not timed for
// either. Best of five rounds; prints both times and the ratio (aim: within 3x). Not run by CTest.
#include <cairo.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/engine_start.h"
#include "bench/expr_bench_support.h"
#include "bench/field_text_support.h"
#include "bench/form_texts_support.h"
#include "bench/layout_view_support.h"
#include "bench/sqlite_bench_support.h"
#include "bench/view_bench_support.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/fielddisplay.h"
#include "gdi.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewunits.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kRounds = 5;
constexpr int kTexts = bench::kFormTexts;
constexpr WORD kFields = bench::kFormFields;
constexpr int kWidth = 640, kHeight = 400, kLine = bench::kFormLine;
constexpr int kBoxWidth = bench::kFormBoxWidth, kBoxHeight = bench::kFormBoxHeight;
constexpr int kTwipsPerPixel = 15;
constexpr LONG kUnitsPerPixel = 16 * kTwipsPerPixel;
constexpr LONG kInch = 23040;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

LRESULT FieldTextHandler(ViewObjectEntry* object, WORD message, DWORD, LPARAM parameter) {
  return bench::PaintFieldText(object, message, parameter, 10 * kTwipsPerPixel, 4 * kTwipsPerPixel);
}

// The picture the form is painted into, mapped to twips as a view pane is.
class Pane {
 public:
  Pane() {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    SetFontFileForFace("Arial", kFontFile);
    dc_ = CreateSurfaceDC(surface_, 0, 0, nullptr);
    SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, kTwipsPerPixel, kTwipsPerPixel, nullptr);
    SetViewportExtEx(dc_, 1, 1, nullptr);
    font_ = CreateFont(-14 * kTwipsPerPixel, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc_, font_);
    CurrentViewDC = DrawingDC = TextReferenceDC = dc_;
    savedPixel_ = TwipsPerPixel;
    TwipsPerPixel = kTwipsPerPixel;
    InstallPanelServices();
  }
  ~Pane() {
    CurrentViewDC = DrawingDC = TextReferenceDC = nullptr;
    TwipsPerPixel = savedPixel_;
    SetObjectViewCalls(nullptr);
    DeleteDC(dc_);
    DeleteObject(font_);
    cairo_surface_destroy(surface_);
  }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;
  cairo_surface_t* Surface() const { return surface_; }

 private:
  cairo_surface_t* surface_ = nullptr;
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  int savedPixel_ = 0;
};

// One round of ours: the seconds from opening the table to the end of the first paint, or a negative
// time when a step failed.
double OpenAndPaint(const std::string& path, const std::string& documentPath, const Pane& pane) {
  ViewState state{};
  DocumentData* doc = nullptr;
  bench::LayoutView layout;
  const auto start = Clock::now();
  bool ok = bench::OpenTableView(path, documentPath, "PEOPLE", &state, &doc) &&
            bench::OpenLayoutView(doc, &state, kViewForm, 11 * kInch, kHeight * kUnitsPerPixel, &layout);
  if (ok) {
    ViewRecord* record = layout.record;
    bench::MakeOnePage(record);
    ok = record->pages != nullptr;
    for (int i = 0; ok && i < kTexts; ++i) {
      const WORD index = LinkNewViewObject(&record->pages[0]);
      ViewObjectEntry& e = record->pages[0].entries[index - 1];
      e.handler = &FieldTextHandler;
      e.data = reinterpret_cast<void*>(std::uintptr_t{static_cast<WORD>(i % kFields + 1)});
      e.placement = ObjectPlacement{kPlacementRepeatedBody, 1, record->mainLayout};
      e.rect = LongRect{0, i * kLine * kUnitsPerPixel, kBoxWidth * kUnitsPerPixel,
                        (i * kLine + kBoxHeight) * kUnitsPerPixel};
      e.namedStyle = -1;
    }
  }
  if (ok) {
    RebuildPanelTable(nullptr);
    RelayoutView();
    ok = state.currentRecord != nullptr;
  }
  if (ok) {
    const RECT area{0, 0, kWidth * kTwipsPerPixel, kHeight * kTwipsPerPixel};
    PaintViewArea(area, &PaintObjectCallback, kWalkPaint, TRUE);
    cairo_surface_flush(pane.Surface());
  }
  const double seconds = Seconds(start);
  if (layout.record && layout.record->pages)
    for (WORD i = 1; i <= layout.record->pages[0].count; ++i)
      layout.record->pages[0].entries[i - 1].data = nullptr;
  bench::CloseLayoutView(&layout);
  bench::CloseTableView(&state, &doc);
  return ok ? seconds : -1;
}

// The peer's round: open, the first row in key order, the ten texts over their boxes; its seconds,
// or a negative time when the row was not the first.
double SqliteFirstPaint(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  const auto start = Clock::now();
  sqlite3* db = bench::OpenSqlite(path);
  sqlite3_stmt* s = nullptr;
  bool ok = db && sqlite3_prepare_v2(db, "SELECT * FROM people ORDER BY ID", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) == 1;
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 14);
  if (ok) bench::DrawRowTexts(cr, s);
  cairo_surface_flush(surface);
  const double seconds = Seconds(start);
  cairo_destroy(cr);
  if (s) sqlite3_finalize(s);
  if (db) sqlite3_close(db);
  cairo_surface_destroy(surface);
  return ok ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 1000000);
  bench::PeopleFiles files;
  if (!bench::PreparePeopleBench("velq-bench-first-paint", records, &files)) return 1;
  double ours = 1e30, theirs = 1e30;
  bool ok = true;
  {
    const Pane pane;
    for (int i = 0; i < kRounds && ok; ++i) {
      const double round = OpenAndPaint(files.path, files.documentPath, pane);
      const double peer = SqliteFirstPaint(files.sqlitePath);
      ok = round >= 0 && peer >= 0;
      ours = std::min(ours, round);
      theirs = std::min(theirs, peer);
    }
    // The paint must have drawn the texts, or the figure measures nothing: ink in the first box.
    cairo_surface_write_to_png(pane.Surface(), (fs::temp_directory_path() / "velq-first-paint.png").c_str());
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(pane.Surface()));
    const int stride = cairo_image_surface_get_stride(pane.Surface()) / 4;
    int ink = 0;
    for (int y = 0; y < kBoxHeight; ++y)
      for (int x = 0; x < kBoxWidth; ++x) ink += (pixels[y * stride + x] & 0xFFFFFF) < 0x404040 ? 1 : 0;
    if (ok && ink == 0) {
      std::fprintf(stderr, "the form's texts were not painted\n");
      ok = false;
    }
  }
  FreeDatabaseTypes();
  if (!ok) {
    std::fprintf(stderr, "the form's first paint or SQLite's first row failed\n");
    return 1;
  }
  std::printf("Opening a table of %u records and painting its first form of %d texts, best of %d rounds\n",
              records, kTexts, kRounds);
  std::printf("  form %9.3f ms   SQLite open, first row and cairo %9.3f ms   %5.2fx  (aim: within 3x)\n",
              ours * 1e3, theirs * 1e3, ours / theirs);
  return 0;
}

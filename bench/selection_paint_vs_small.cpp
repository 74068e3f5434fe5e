// Painting a page of a report while records are selected: the page's frames are drawn for the
// instances whose records are in the selection, which is asked once per instance painted. A report of
// quarter-inch record lines over a table written through the engine's header writer (200,000 records,
// or the count given as the first argument) has its first page painted 1,000 times through the view's
// paint walk into a picture, once with 100,000 records selected and once with 10; the second is the
// peer in the same run. Best of five rounds; prints both times and the ratio (aim: within 1.2x, the
// selection's membership being a filter and a search of its sorted index), and the time the
// selection's answers alone take in each. Not run by CTest.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/engine_start.h"
#include "bench/layout_view_support.h"
#include "bench/view_bench_support.h"
#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/recordselection.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewpaint.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kRounds = 5;
constexpr int kPaints = 1000;
constexpr DWORD kManySelected = 100000;
constexpr DWORD kFewSelected = 10;
constexpr int kWidth = 800, kHeight = 1100;
constexpr LONG kInch = 23040;

int NoObjects(WORD, WalkContext*) {
  return 1;
}

class PaintedReport {
 public:
  bool Open(const std::string& path, const std::string& documentPath) {
    if (!bench::OpenTableView(path, documentPath, "PEOPLE", &state_, &doc_)) return false;
    if (!bench::OpenLayoutView(doc_, &state_, kViewReport, 11 * kInch, kInch / 4, &layout_)) return false;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    dc_ = CreateSurfaceDC(surface_, 0, 0, nullptr);
    RelayoutView();
    return dc_ != nullptr;
  }

  void Close() {
    FreeRecordSelection(&state_);
    if (dc_) DeleteDC(dc_);
    if (surface_) cairo_surface_destroy(surface_);
    bench::CloseLayoutView(&layout_);
    bench::CloseTableView(&state_, &doc_);
  }

  // The records from the second page on (none of them painted) become the selection: false when
  // the table has too few.
  bool Select(DWORD count) {
    FreeRecordSelection(&state_);
    std::vector<BYTE> record(GetCompositeRecordSize(0));
    if (!GetPageRowRecord(2, 0, record.data())) return false;
    // Both runs step over as many records, so that the table's cursor is left the same by either.
    for (DWORD i = 0; i < kManySelected; ++i) {
      if (i < count && !AddRecordToSelection(record.data(), FALSE, layout_.record->mainLayout)) return false;
      if (i + 1 < kManySelected && !FetchLayoutRecord(record.data(), layout_.record->mainLayout))
        return false;
    }
    // No record of the first page is selected: the paint draws the current record's frame alone.
    for (WORD row = 0; GetPageRowRecord(1, row, record.data()); ++row)
      if (IsRecordSelected(nullptr, record.data())) return false;
    return CountSelectedRecords() == static_cast<LONG>(count);
  }

  // The question alone, as the painter asks it for each record of the first page.
  double Lookups() {
    std::vector<std::vector<BYTE>> page;
    std::vector<BYTE> record(GetCompositeRecordSize(0));
    for (WORD row = 0; GetPageRowRecord(1, row, record.data()); ++row) page.push_back(record);
    int selected = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kPaints; ++i)
      for (std::vector<BYTE>& r : page) selected += IsRecordSelected(nullptr, r.data());
    const double seconds = Seconds(start);
    return selected == 0 ? seconds : -1;
  }

  double Paint() {
    const RECT area{0, 0, 11 * 1440, 15 * 1440};
    const HDC previous = DrawingDC;
    DrawingDC = dc_;
    const auto start = Clock::now();
    for (int i = 0; i < kPaints; ++i) PaintViewArea(area, &NoObjects, kWalkPaint, TRUE);
    cairo_surface_flush(surface_);
    const double seconds = Seconds(start);
    DrawingDC = previous;
    return seconds;
  }

 private:
  DocumentData* doc_ = nullptr;
  ViewState state_{};
  bench::LayoutView layout_;
  cairo_surface_t* surface_ = nullptr;
  HDC dc_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 200000);
  const std::string dir = bench::BenchSettingsFolder("velq-bench-selection-paint");
  const std::string path = dir + "/N" + std::to_string(records) + ".DBF";
  if (!bench::EnsureCustomerTable(path, records)) return 1;
  if (!bench::StartEngineAndTypes()) {
    std::fprintf(stderr, "the engine could not be started\n");
    return 1;
  }
  PaintedReport report;
  bool ok = report.Open(path, dir + "/N.vlq");
  double many = 1e30, few = 1e30, manyAsked = 1e30, fewAsked = 1e30;
  ok = ok && report.Select(kManySelected);
  for (int i = 0; i < kRounds && ok; ++i) {
    many = std::min(many, report.Paint());
    manyAsked = std::min(manyAsked, report.Lookups());
  }
  ok = ok && report.Select(kFewSelected);
  for (int i = 0; i < kRounds && ok; ++i) {
    few = std::min(few, report.Paint());
    fewAsked = std::min(fewAsked, report.Lookups());
  }
  report.Close();
  FreeDatabaseTypes();
  if (!ok) {
    std::fprintf(stderr, "the selection could not be made (the table needs more than %u records)\n",
                 kManySelected);
    return 1;
  }
  std::printf("%d paints of a report's first page over %u records, best of %d rounds\n", kPaints, records,
              kRounds);
  std::printf("  %u selected %9.3f ms   %u selected %9.3f ms   %5.2fx  (aim: within 1.2x)\n", kManySelected,
              many * 1e3, kFewSelected, few * 1e3, many / few);
  std::printf("  of which the selection's answers: %9.3f ms and %9.3f ms\n", manyAsked * 1e3, fewAsked * 1e3);
  return 0;
}

// A report view over a 10,000-record table (ten field objects a line, a rule under each line)
// printed to the PDF printer the way Print prints it: the view's page rows laid out and each page's
// records stepped from its start and painted through the objects (PrintRecordPages and
// PaintPrintedPage). Beside it, in the same run, cairo writes the same texts and rules to a PDF
// surface directly from values read beforehand. Prints how many times longer the view's print takes
// (the aim is within 1.5x) and its pages a second; another record count (100,000) is the first
// argument or VELQ_BENCH_RECORDS. Not run by CTest.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/cairo_glyphs.h"
#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/engine_start.h"
#include "bench/layout_view_support.h"
#include "bench/ratio_reporter.h"
#include "bench/view_bench_support.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/records/fielddisplay.h"
#include "datamgr/records/joinedslices.h"
#include "gdi.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/printerstate.h"
#include "winmgr/views/printview.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewunits.h"

namespace {

// The records printed: 10,000 unless the first argument or VELQ_BENCH_RECORDS says otherwise.
int g_records = 10000;
constexpr int kFields = 10;
constexpr WORD kTableFields = 4;
constexpr LONG kInch = 23040;
constexpr LONG kLine = kInch / 4;
// A field's box across, a tenth of the printable width; the text 10 points high.
constexpr LONG kFieldWidth = 7 * kInch / 10;
constexpr int kTextTwips = 200;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

std::string g_table;
// The objects' font, chosen again at each paint: the printer's DC starts every page afresh.
HFONT g_font = nullptr;

std::string OutputPath(const char* name) {
  return std::string("/tmp/velq-bench-view-") + name + ".pdf";
}

WORD FieldOf(int n) {
  return static_cast<WORD>(n % kTableFields + 1);
}

// A field object of the benchmark: its field's value of the instance's record written where it lies,
// the last one of the line also drawing the rule under the line.
LRESULT FieldTextHandler(ViewObjectEntry* object, WORD message, DWORD, LPARAM parameter) {
  if (message != kObjectPaint) return 0;
  const auto* context = reinterpret_cast<const WalkContext*>(parameter);
  if (!context || !context->record || !DrawingDC) return 0;
  const auto n = static_cast<int>(reinterpret_cast<std::uintptr_t>(object->data));
  char text[64] = {};
  GetRecordFieldDisplayText(text, sizeof text - 1, MakeFieldId(1, FieldOf(n)), 0, context->record);
  const RECT r = ScaleViewRectToDc(GetObjectBounds(object));
  SelectObject(DrawingDC, g_font);
  // Field objects write their values over the panel's own background, as the cairo peer does.
  SetBkMode(DrawingDC, TRANSPARENT);
  TextOut(DrawingDC, r.left, r.top, text, static_cast<int>(std::strlen(text)));
  if (n == kFields - 1) {
    MoveToEx(DrawingDC, r.right - kFields * (r.right - r.left), r.bottom, nullptr);
    LineTo(DrawingDC, r.right, r.bottom);
  }
  return 1;
}

// The report over the table as a view window keeps it current, with its ten objects a line.
class PrintedReport {
 public:
  bool Open() {
    if (!bench::OpenTableView(g_table, g_table + ".vlq", "PEOPLE", &state_, &doc_)) return false;
    if (!bench::OpenLayoutView(doc_, &state_, kViewReport, 11 * kInch, kLine, &layout_)) return false;
    InstallFieldDisplayText();
    InstallPanelServices();
    SetFontFileForFace("Arial", kFontFile);
    ViewRecord* record = layout_.record;
    // Half an inch above and below the records, inside what the printer prints: 40 lines a page.
    record->pageAreas[0] = record->pageAreas[2] = LongRect{960, 0, 196800, kInch / 2};
    record->pageAreas[1] = record->pageAreas[3] = LongRect{960, 11 * kInch - kInch / 2, 196800, 11 * kInch};
    bench::MakeOnePage(record);
    ViewObjectTable& page = record->pages[0];
    for (int n = 0; n < kFields; ++n) {
      const WORD index = LinkNewViewObject(&page);
      ViewObjectEntry& e = page.entries[index - 1];
      e.handler = &FieldTextHandler;
      e.data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(n));
      e.placement = ObjectPlacement{kPlacementRepeatedBody, 1, record->mainLayout};
      const LONG left = 960 + kInch / 2 + n * kFieldWidth;
      e.rect = LongRect{left, 0, left + kFieldWidth, kLine - kInch / 32};
      e.namedStyle = -1;
    }
    RebuildPanelTable(nullptr);
    return true;
  }

  void Close() {
    if (layout_.record && layout_.record->pages) {
      ViewObjectTable& page = layout_.record->pages[0];
      for (WORD i = 1; i <= page.count; ++i) page.entries[i - 1].data = nullptr;
    }
    SetObjectViewCalls(nullptr);
    bench::CloseLayoutView(&layout_);
    bench::CloseTableView(&state_, &doc_);
  }

  // The whole report printed to the PDF printer: its pages, 0 when the job failed.
  int Print() {
    // A print lays the view out as the preview shows it.
    state_.displayFlags |= kViewFixedCopy;
    RelayoutView();
    HDC dc = CreateDC("PDF", "Velquist PDF", OutputPath("report").c_str(), nullptr);
    if (!dc) return 0;
    MapDcToTwips(dc);
    g_font = CreateFont(-kTextTwips, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    ResetViewDrawCache();
    DrawingDC = CurrentViewDC = TextReferenceDC = PrintingDC = dc;
    ViewPoint origin{};
    GetPrintOrigin(&origin, dc);
    state_.scrollOriginX = origin.x;
    state_.scrollOriginY = origin.y;
    DOCINFO info{sizeof(DOCINFO), "Velquist/REPORT.VLQ", nullptr, nullptr, 0};
    int pages = 0;
    if (StartDoc(dc, &info) > 0 && StartPage(dc) > 0 && PrintRecordPages(1, 32767, 1) == 0 && EndDoc(dc) > 0)
      pages = state_.pageTable.lastPage;
    ResetViewDrawCache();
    DrawingDC = CurrentViewDC = TextReferenceDC = PrintingDC = nullptr;
    DeleteDC(dc);
    DeleteObject(g_font);
    g_font = nullptr;
    return pages;
  }

  // The texts each line shows, read once through the same display routine.
  std::vector<std::string> Texts() {
    RelayoutView();
    std::vector<std::string> texts;
    std::vector<BYTE> record(GetCompositeRecordSize(0), 0);
    const ViewPartSlice part{1, FALSE, TRUE};
    bool more = ReadObjectSlice(record.data(), &part) != 0;
    while (more) {
      {
        const CursorRowInUse held(record.data(), 1);
        for (int n = 0; n < kFields; ++n) {
          char text[64] = {};
          GetRecordFieldDisplayText(text, sizeof text - 1, MakeFieldId(1, FieldOf(n)), 0, record.data());
          texts.emplace_back(text);
        }
      }
      more = FetchTableRecord(record.data(), 1, 0) != 0;
    }
    return texts;
  }

 private:
  DocumentData* doc_ = nullptr;
  ViewState state_{};
  bench::LayoutView layout_;
};

void BM_View(benchmark::State& state) {
  PrintedReport report;
  if (!report.Open()) {
    state.SkipWithError("the report could not be opened");
    report.Close();
    return;
  }
  int pages = 0;
  for (auto _ : state) pages = report.Print();
  if (pages == 0) state.SkipWithError("the report did not print");
  state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
  report.Close();
}

std::vector<std::string> g_texts;

void BM_Cairo(benchmark::State& state) {
  const int lines = static_cast<int>(g_texts.size() / kFields);
  // Forty lines a page between the half-inch margins, as the report's page rows give them.
  constexpr int kLinesPerPage = 40;
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_pdf_surface_create(OutputPath("cairo").c_str(), 612, 792);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 18, 18);
    // Twips, as the printer's DC is mapped.
    cairo_scale(cr, 1.0 / 20, 1.0 / 20);
    bench::CairoGlyphs glyphs(cr, kFontFile, kTextTwips);
    cairo_set_line_width(cr, 20);
    const double field = kFieldWidth / 16.0;
    const double line = kLine / 16.0;
    for (int l = 0; l < lines; ++l) {
      // The records start half an inch down the paper, a quarter inch into what the printer prints.
      const double y = 360 + (l % kLinesPerPage) * line;
      cairo_set_source_rgb(cr, 0, 0, 0);
      for (int f = 0; f < kFields; ++f)
        glyphs.Show(cr, g_texts[static_cast<size_t>(l) * kFields + f], 720 + f * field,
                    y + glyphs.Extents().ascent);
      cairo_move_to(cr, 720, y + line - 90);
      cairo_line_to(cr, 720 + kFields * field, y + line - 90);
      cairo_stroke(cr);
      if (l % kLinesPerPage == kLinesPerPage - 1 || l + 1 == lines) cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
  }
}

BENCHMARK(BM_View)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string dir = bench::BenchSettingsFolder("velq-bench-view-print");
  g_records = static_cast<int>(bench::BenchRecordCount(argc, argv, static_cast<DWORD>(g_records)));
  g_table = dir + "/PRINT" + std::to_string(g_records) + ".DBF";
  if (!bench::StartEngineAndTypes() || !bench::MakeCustomerTable(g_table, g_records)) {
    std::fprintf(stderr, "the table could not be made\n");
    return 1;
  }
  {
    PrintedReport report;
    if (report.Open()) g_texts = report.Texts();
    report.Close();
  }
  if (g_texts.size() != static_cast<size_t>(g_records) * kFields) {
    std::fprintf(stderr, "the table's values could not be read\n");
    return 1;
  }
  bench::RatioReporter reporter("BM_View", "BM_Cairo", "view print / cairo", "within 1.5x");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  FreeDatabaseTypes();
  return 0;
}

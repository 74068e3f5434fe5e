// A report of 10,000 records, ten fields a line with a rule under each line, printed to the PDF
// printer through the drawing layer (TextOut, MoveTo and LineTo on the printer DC, a page every 40
// lines) and written with cairo to a PDF surface directly in the same run; prints how many times
// longer the layer takes (the aim is within 1.5), and the layer's pages a second at 10,000 and
// 100,000 records. The texts and lines are the printer's part of printing a view; the view's page
// walk is not in it.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/cairo_glyphs.h"
#include "bench/ratio_reporter.h"
#include "gdi.h"

namespace {

constexpr int kFields = 10;
constexpr int kLinesPerPage = 40;
constexpr int kLineHeight = 75;  // a quarter inch at the printer's 300 dpi
constexpr int kFieldWidth = 240;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

std::string FieldText(int record, int field) {
  char text[32];
  std::snprintf(text, sizeof text, "R%d F%d %d", record, field, (record * 37 + field) % 1000);
  return text;
}

std::string OutputPath(const char* name) {
  return std::string("/tmp/velq-bench-") + name + ".pdf";
}

// The layer's report of the records: answers its pages.
int PrintWithLayer(int records) {
  SetFontFileForFace("Arial", kFontFile);
  HDC dc = CreateDC("PDF", "Velquist PDF", OutputPath("layer").c_str(), nullptr);
  HFONT font = CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  DOCINFO info{sizeof(DOCINFO), "Velquist/REPORT.VLQ", nullptr, nullptr, 0};
  StartDoc(dc, &info);
  int pages = 0;
  for (int r = 0; r < records; ++r) {
    const int line = r % kLinesPerPage;
    if (line == 0) {
      StartPage(dc);
      SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
    }
    const int y = line * kLineHeight;
    for (int f = 0; f < kFields; ++f) {
      const std::string text = FieldText(r, f);
      TextOut(dc, f * kFieldWidth, y, text.c_str(), static_cast<int>(text.size()));
    }
    MoveToEx(dc, 0, y + kLineHeight - 4, nullptr);
    LineTo(dc, kFields * kFieldWidth, y + kLineHeight - 4);
    if (line == kLinesPerPage - 1 || r + 1 == records) {
      EndPage(dc);
      ++pages;
    }
  }
  EndDoc(dc);
  DeleteDC(dc);
  DeleteObject(font);
  return pages;
}

void PrintWithCairo(int records) {
  cairo_surface_t* surface = cairo_pdf_surface_create(OutputPath("cairo").c_str(), 612, 792);
  cairo_t* cr = cairo_create(surface);
  // The printer's device units, a quarter inch in.
  cairo_translate(cr, 18, 18);
  cairo_scale(cr, 72.0 / 300, 72.0 / 300);
  bench::CairoGlyphs glyphs(cr, kFontFile, 40);
  cairo_set_line_width(cr, 1);
  for (int r = 0; r < records; ++r) {
    const int line = r % kLinesPerPage;
    const double y = line * kLineHeight;
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int f = 0; f < kFields; ++f)
      glyphs.Show(cr, FieldText(r, f), f * kFieldWidth, y + glyphs.Extents().ascent);
    cairo_move_to(cr, 0, y + kLineHeight - 4);
    cairo_line_to(cr, kFields * kFieldWidth, y + kLineHeight - 4);
    cairo_stroke(cr);
    if (line == kLinesPerPage - 1 || r + 1 == records) cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
}

void BM_Layer(benchmark::State& state) {
  int pages = 0;
  for (auto _ : state) pages = PrintWithLayer(static_cast<int>(state.range(0)));
  state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Cairo(benchmark::State& state) {
  for (auto _ : state) PrintWithCairo(static_cast<int>(state.range(0)));
}

BENCHMARK(BM_Layer)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layer)->Name("BM_LayerPages")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter("BM_Layer", "BM_Cairo", "layer / cairo", "within 1.5x");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

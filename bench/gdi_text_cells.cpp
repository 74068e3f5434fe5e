// A window of 2,000 text cells with borders, painted through the drawing layer and with cairo directly
// in the same run (cairo given each character's glyph and advance once, as the layer keeps them); prints
// how many times longer the layer takes (the aim is under 1.3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/cairo_glyphs.h"
#include "bench/ratio_reporter.h"
#include "gdi.h"

namespace {

constexpr int kCols = 40, kRows = 50, kCellW = 60, kCellH = 18;
constexpr int kWidth = kCols * kCellW, kHeight = kRows * kCellH;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

std::vector<std::string> CellTexts() {
  std::vector<std::string> texts;
  char buf[32];
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      std::snprintf(buf, sizeof buf, "R%d C%d value", r, c);
      texts.emplace_back(buf);
    }
  return texts;
}

struct Canvas {
  Canvas() : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)) {}
  ~Canvas() { cairo_surface_destroy(surface); }
  cairo_surface_t* surface;
};

void BM_Layer(benchmark::State& state) {
  Canvas canvas;
  SetFontFileForFace("Arial", kFontFile);
  HDC dc = CreateSurfaceDC(canvas.surface, 0, 0, nullptr);
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  SelectObject(dc, font);
  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SetBkMode(dc, TRANSPARENT);
  const std::vector<std::string> texts = CellTexts();
  for (auto _ : state) {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const RECT cell{c * kCellW, r * kCellH, (c + 1) * kCellW + 1, (r + 1) * kCellH + 1};
        Rectangle(dc, cell.left, cell.top, cell.right, cell.bottom);
        const RECT inner{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
        const std::string& t = texts[r * kCols + c];
        ExtTextOut(dc, inner.left + 2, inner.top + 2, ETO_CLIPPED, &inner, t.data(),
                   static_cast<UINT>(t.size()), nullptr);
      }
    cairo_surface_flush(canvas.surface);
  }
  DeleteDC(dc);
  DeleteObject(font);
  DeleteObject(pen);
}

void BM_Cairo(benchmark::State& state) {
  Canvas canvas;
  cairo_t* cr = cairo_create(canvas.surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  bench::CairoGlyphs glyphs(cr, kFontFile, 12);
  const std::vector<std::string> texts = CellTexts();
  for (auto _ : state) {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        glyphs.ShowCell(cr, c * kCellW, r * kCellH, kCellW + 1, kCellH + 1, texts[r * kCols + c]);
      }
    cairo_surface_flush(canvas.surface);
  }
  cairo_destroy(cr);
}

BENCHMARK(BM_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter("BM_Layer", "BM_Cairo", "layer / cairo", "under 1.3x");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

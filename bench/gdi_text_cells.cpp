// A window of 2,000 text cells with borders, painted through the drawing layer and with cairo directly
// in the same run (cairo given each character's glyph and advance once, as the layer keeps them); prints
// how many times longer the layer takes (the aim is under 1.3). The same cells are also painted as a
// window's WM_PAINT paints them, headless and, under an X display, in a desktop window (SDL) that each
// paint's end shows, and those times are printed against cairo's too. The window is the cells' size
// (2,401 x 901): give the X screen room for it (Xvfb :N -screen 0 2560x1024x24).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/cairo_glyphs.h"
#include "bench/desktop_backend.h"
#include "bench/ratio_reporter.h"
#include "display.h"
#include "gdi.h"
#include "user.h"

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

// The layer's font, pen and brush for the cells, made once as a program makes them.
struct CellTools {
  CellTools() {
    SetFontFileForFace("Arial", kFontFile);
    font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  }
  ~CellTools() {
    DeleteObject(font);
    DeleteObject(pen);
  }
  CellTools(const CellTools&) = delete;
  CellTools& operator=(const CellTools&) = delete;
  HFONT font = nullptr;
  HPEN pen = nullptr;
};

CellTools& Tools() {
  static CellTools tools;
  return tools;
}

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = CellTexts();
  return texts;
}

// Every cell through the layer: a framed white rectangle and its text clipped to the inside.
void PaintCells(HDC dc) {
  HGDIOBJ oldFont = SelectObject(dc, Tools().font);
  HGDIOBJ oldPen = SelectObject(dc, Tools().pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SetBkMode(dc, TRANSPARENT);
  const std::vector<std::string>& texts = Texts();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const RECT cell{c * kCellW, r * kCellH, (c + 1) * kCellW + 1, (r + 1) * kCellH + 1};
      Rectangle(dc, cell.left, cell.top, cell.right, cell.bottom);
      const RECT inner{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
      const std::string& t = texts[r * kCols + c];
      ExtTextOut(dc, inner.left + 2, inner.top + 2, ETO_CLIPPED, &inner, t.data(),
                 static_cast<UINT>(t.size()), nullptr);
    }
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

void BM_Layer(benchmark::State& state) {
  Canvas canvas;
  HDC dc = CreateSurfaceDC(canvas.surface, 0, 0, nullptr);
  for (auto _ : state) {
    PaintCells(dc);
    cairo_surface_flush(canvas.surface);
  }
  DeleteDC(dc);
}

LRESULT CALLBACK CellsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  PaintCells(dc);
  EndPaint(hwnd, &ps);
  return 0;
}

// A top-level window of the cells' size without a frame or a background of its own to erase, shown.
HWND CellsWindow() {
  static HWND window = nullptr;
  if (window) return window;
  WNDCLASS wc{};
  wc.lpfnWndProc = CellsProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "BenchCells";
  RegisterClass(&wc);
  if (DisplayWidth() < kWidth + 1 || DisplayHeight() < kHeight + 1) DisplaySetSize(kWidth + 1, kHeight + 1);
  window = CreateWindow("BenchCells", "Cells", WS_POPUP, 0, 0, kWidth + 1, kHeight + 1, nullptr, nullptr,
                        nullptr, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  UserPumpUntilIdle();
  return window;
}

// The window painted again whole, as a change of every cell has it painted, until the queue is idle.
void PaintWindow(benchmark::State& state) {
  HWND window = CellsWindow();
  for (auto _ : state) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    UserPumpUntilIdle();
  }
}

void BM_WindowHeadless(benchmark::State& state) {
  bench::UseHeadlessDisplay();
  PaintWindow(state);
}

void BM_WindowDesktop(benchmark::State& state) {
  if (bench::UseDesktopDisplay(state)) PaintWindow(state);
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
BENCHMARK(BM_WindowHeadless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowDesktop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  char compared[320];
  std::snprintf(compared, sizeof compared,
                "%d text cells (%d x %d of %d x %d pixels, texts of 9 to 13 characters, each framed grey on "
                "white), Liberation Sans 12 px; peer: cairo %s on an RGB24 image surface, antialiasing off, "
                "each glyph looked up once",
                kCols * kRows, kCols, kRows, kCellW, kCellH, cairo_version_string());
  bench::RatioReporter reporter("BM_Layer", "BM_Cairo", "layer / cairo", "under 1.3x", compared);
  reporter.AlsoCompare("BM_WindowHeadless", "a window's paint, headless / cairo");
  reporter.AlsoCompare("BM_WindowDesktop", "a desktop window's paint, shown / cairo");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  DisplaySetBackend(nullptr);
  return 0;
}

// A worksheet page of 50 rows by 20 columns: the cell texts centred in their cells (each cell
// cleared first) and the 20 headings with their frames, drawn by the grid's cell and heading
// painters and by cairo directly in the same run; prints how many times longer the painters take
// (the aim is within 1.5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/cairo_glyphs.h"
#include "bench/ratio_reporter.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/grids/cellsources.h"
#include "gdi.h"
#include "winmgr/grids/celltext.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/program/viewcontext.h"

namespace {

// Times the same page painted two ways onto image surfaces of equal size. BM_GridPainters goes
// through a device context in twips with column, cell source and style objects, while BM_Cairo
// works in pixels and places each text itself. Both set up outside the timed loop, then repaint
// the whole page and flush the surface on each iteration. main runs them under a reporter that
// finds the pair by their registered names.
constexpr int kColumns = 20, kRows = 50, kCellW = 60, kCellH = 18;
// The extra row is the heading strip: 20 * 60 = 1200 pixels across, (50 + 1) * 18 = 918 down.
constexpr int kWidth = kColumns * kCellW, kHeight = (kRows + 1) * kCellH;
// Twips per pixel, which has to agree with the 1440 to 96 extents set on the DC; a 60 pixel column
// is 900 twips.
constexpr int kTwips = 15;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

std::string CellText(int row, int column) {
  char text[32];
  std::snprintf(text, sizeof text, "R%dC%d", row + 1, column + 1);
  return text;
}

std::string Heading(int column) {
  char text[32];
  std::snprintf(text, sizeof text, "FIELD%02d", column + 1);
  return text;
}

struct Canvas {
  Canvas() : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)) {}
  ~Canvas() { cairo_surface_destroy(surface); }
  cairo_surface_t* surface;
};

const FontFace kFaces[] = {{"Arial", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS}};

void BM_GridPainters(benchmark::State& state) {
  Canvas canvas;
  // Ties the face name to the file BM_Cairo loads, so both sides draw the same glyphs.
  SetFontFileForFace("Arial", kFontFile);
  SetProgramFontTable(kFaces, 1);
  HDC dc = CreateSurfaceDC(canvas.surface, 0, 0, nullptr);
  // The mode comes first because the fixed mapping modes ignore the extent calls.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1440, 1440, nullptr);
  SetViewportExtEx(dc, 96, 96, nullptr);
  TextReferenceDC = nullptr;
  CurrentViewDC = nullptr;
  std::vector<std::unique_ptr<StringListCellSource>> sources;
  std::vector<std::unique_ptr<TableColumn>> columns;
  for (int c = 0; c < kColumns; ++c) {
    sources.push_back(std::make_unique<StringListCellSource>(nullptr, nullptr));
    for (int r = 0; r < kRows; ++r)
      sources.back()->SetCellText(static_cast<DWORD>(r), CellText(r, c).c_str());
    columns.push_back(
        std::make_unique<TableColumn>(kNoFieldId, Heading(c).c_str(), static_cast<WORD>(kCellW * kTwips)));
  }
  RTextStyle cells(false);
  // 200 twips is 200 / 15 = 13.33 pixels, the size BM_Cairo gives its glyphs.
  cells.attributes.font = FontSpec{200, 0, 0};
  cells.attributes.fillColour = 0x00FFFFFF;
  cells.attributes.textColour = 0;
  RTextStyle headings = cells;
  headings.attributes.fillColour = 0x00C0C0C0;
  for (RTextStyle::Pair& edge : headings.pairs) edge.value = 0x00808080;
  ValueItem row;
  row.size = static_cast<WORD>(kCellH * kTwips);
  const GridTextDrawing drawing{dc, nullptr, kTwips};
  PartPosition at;
  for (auto _ : state) {
    for (int c = 0; c < kColumns; ++c) {
      const RECT cell{c * kCellW * kTwips, 0, (c + 1) * kCellW * kTwips, kCellH * kTwips};
      DrawHeadingText(drawing, cell, *columns[static_cast<std::size_t>(c)], headings);
    }
    for (int r = 0; r < kRows; ++r) {
      at.value = static_cast<DWORD>(r);
      for (int c = 0; c < kColumns; ++c) {
        // Row 0 starts at 1 * 18 * 15 = 270 twips, just below the headings.
        const POINT corner{c * kCellW * kTwips, (r + 1) * kCellH * kTwips};
        DrawCellText(drawing, corner, row, *columns[static_cast<std::size_t>(c)],
                     sources[static_cast<std::size_t>(c)].get(), &at, nullptr, cells);
      }
    }
    cairo_surface_flush(canvas.surface);
  }
  // Needs the DC, so it precedes DeleteDC; the canvas, declared first, outlives both.
  ClearDrawCache(dc, nullptr, nullptr);
  PurgeUnusedCachedFonts();
  DeleteDC(dc);
}

void BM_Cairo(benchmark::State& state) {
  Canvas canvas;
  cairo_t* cr = cairo_create(canvas.surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  bench::CairoGlyphs glyphs(cr, kFontFile, 200.0 / kTwips);
  // Formatted ahead of the timed loop, row by row: R2C3 is at 1 * 20 + 2 = 22.
  std::vector<std::string> texts;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) texts.push_back(CellText(r, c));
  // Glyphs are placed by their baseline, so the ascent is added to a cell's top.
  const double ascent = glyphs.Extents().ascent;
  for (auto _ : state) {
    for (int c = 0; c < kColumns; ++c) {
      const double x = c * kCellW;
      cairo_rectangle(cr, x, 0, kCellW, kCellH);
      cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
      cairo_fill(cr);
      const std::string heading = Heading(c);
      cairo_set_source_rgb(cr, 0, 0, 0);
      glyphs.Show(cr, heading, x + (kCellW - glyphs.Width(heading)) / 2, ascent);
      cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
      // A one pixel stroke straddles its path, so the half pixel inset makes column 0's frame
      // cover exactly pixels 0 to 59.
      cairo_rectangle(cr, x + 0.5, 0.5, kCellW - 1, kCellH - 1);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const double x = c * kCellW;
        const double y = (r + 1) * kCellH;
        // One pixel narrower than the column, leaving the last pixel column of each cell
        // unpainted.
        cairo_rectangle(cr, x, y, kCellW - 1, kCellH);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // Keeps the rectangle as the current path for cairo_clip, which then consumes it.
        cairo_fill_preserve(cr);
        // Clips only ever shrink by intersection; without the save and restore, the second cell's
        // clip would be empty and its text lost.
        cairo_save(cr);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        const std::string& text = texts[static_cast<std::size_t>(r) * kColumns + static_cast<std::size_t>(c)];
        glyphs.Show(cr, text, x + (kCellW - glyphs.Width(text)) / 2, y + ascent);
        cairo_restore(cr);
      }
    }
    cairo_surface_flush(canvas.surface);
  }
  cairo_destroy(cr);
}

BENCHMARK(BM_GridPainters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The first two strings must match the function names given to BENCHMARK.
  bench::RatioReporter reporter("BM_GridPainters", "BM_Cairo", "grid painters / cairo", "within 1.5x");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

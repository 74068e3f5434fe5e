// A view of 200 base objects in ten sets of drawing attributes, half of them shadowed, each with a
// caption laid out by the wrapped-text drawing, repainted through the objects' own painting and with
// cairo drawing the same rectangles, shadows, frames and texts in the same run. Prints how many times
// longer the objects take (the aim is within 1.5x) and the pens, brushes and fonts made by the
// repaints after the first (the aim is none).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/cairo_glyphs.h"
#include "bench/ratio_reporter.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/objectmessages.h"
#include "gdi.h"
#include "gdi/testing.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/wrappedtext.h"
#include "winmgr/program/viewcontext.h"

namespace {

// Both benchmarks draw the same 200 boxes from Boxes() on a canvas of 1440 by 420 pixels:
// BM_Objects turns them into view objects and sends them paint messages, BM_Cairo draws them
// directly. Sizes here are in pixels. The gap of 12 leaves room for a shadow reaching 9 pixels
// past its box, and the last box's shadow ends at 1439 by 419, still on the canvas.
constexpr int kColumns = 20, kRows = 10, kBoxWidth = 60, kBoxHeight = 30, kGap = 12;
constexpr int kWidth = kColumns * (kBoxWidth + kGap), kHeight = kRows * (kBoxHeight + kGap);
constexpr int kSets = 10;
constexpr LONG kUnitsPerPixel = 16;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
// 9 points at 100 %: 12 pixels on the layer's 96-dpi canvas (twips / 15).
constexpr DWORD kCaptionTwips = 180;

struct AttributeSet {
  COLORREF line, fill, text;
  WORD width;  // pixels
};
// A box picks its entry by its number modulo kSets, so the array must keep kSets filled entries;
// one left out would be all zeros.
constexpr std::array<AttributeSet, kSets> kAttributeSets = {{
    {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), 1},
    {RGB(200, 0, 0), RGB(255, 230, 230), RGB(120, 0, 0), 2},
    {RGB(0, 120, 0), RGB(230, 255, 230), RGB(0, 60, 0), 1},
    {RGB(0, 0, 200), RGB(230, 230, 255), RGB(0, 0, 120), 3},
    {RGB(90, 90, 90), RGB(250, 250, 210), RGB(40, 40, 40), 1},
    {RGB(150, 0, 150), RGB(250, 220, 250), RGB(90, 0, 90), 2},
    {RGB(0, 130, 130), RGB(220, 250, 250), RGB(0, 70, 70), 1},
    {RGB(200, 120, 0), RGB(255, 240, 210), RGB(110, 60, 0), 2},
    {RGB(60, 60, 160), RGB(235, 235, 250), RGB(20, 20, 90), 1},
    {RGB(120, 80, 40), RGB(245, 235, 220), RGB(70, 40, 10), 3},
}};
constexpr COLORREF kShadow = RGB(128, 128, 128);

struct Box {
  RECT pixels;
  int set;
  bool shadowed;
  std::string caption;
};

// Box 25 is in row 1, column 5: x is 5 * 72 + 2 = 362, y is 42 + 2 = 44, its set is 5 and it has
// no shadow. As kSets is even, a set is either shadowed in all its boxes or in none.
std::vector<Box> Boxes() {
  std::vector<Box> boxes;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const int n = r * kColumns + c;
      const int x = c * (kBoxWidth + kGap) + 2, y = r * (kBoxHeight + kGap) + 2;
      boxes.push_back(
          Box{RECT{x, y, x + kBoxWidth, y + kBoxHeight}, n % kSets, n % 2 == 0, "Item " + std::to_string(n)});
    }
  return boxes;
}

struct Canvas {
  Canvas() : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)) {}
  ~Canvas() { cairo_surface_destroy(surface); }
  cairo_surface_t* surface;
};

// The face name is tied to kFontFile by SetFontFileForFace, so the captions here and those of
// BM_Cairo come from the same font file.
const FontFace kFaces[] = {{"Arial", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS}};

// The benchmark library may call this several times while it settles the iteration count, so each
// call sets up the drawing globals and puts them back at its end.
void BM_Objects(benchmark::State& state) {
  Canvas canvas;
  SetFontFileForFace("Arial", kFontFile);
  SetProgramFontTable(kFaces, 1);
  HDC dc = CreateSurfaceDC(canvas.surface, 0, 0, nullptr);
  const int savedPixel = TwipsPerPixel;
  // The canvas is in pixels: one pixel length is one DC unit, a view unit a sixteenth of it.
  TwipsPerPixel = 1;
  DrawingDC = dc;
  TextReferenceDC = dc;
  CurrentViewDC = dc;
  std::vector<Box> boxes = Boxes();
  std::vector<ViewObjectEntry> objects(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    const AttributeSet& a = kAttributeSets[b.set];
    ViewObjectEntry& o = objects[i];
    o.handler = &BaseObjectHandler;
    // Pixels become view units here: box 0 runs from 2 to 62 across, which gives 32 to 992. The
    // line width is scaled the same way, 3 pixels to 48 units.
    o.rect = LongRect{b.pixels.left * kUnitsPerPixel, b.pixels.top * kUnitsPerPixel,
                      b.pixels.right * kUnitsPerPixel, b.pixels.bottom * kUnitsPerPixel};
    o.attributes = DrawAttributes{a.line,
                                  a.fill,
                                  a.text,
                                  b.shadowed ? kShadow : kNoColour,
                                  static_cast<WORD>(a.width * kUnitsPerPixel),
                                  0,
                                  FontSpec{kCaptionTwips, 0, 0x0200}};
  }
  auto repaint = [&] {
    for (size_t i = 0; i < objects.size(); ++i) {
      ViewObjectEntry& o = objects[i];
      SendObjectMessage(&o, kObjectPaint, 0x10, 0);
      // The caption is drawn apart from the object's own painting, so its font is selected once
      // the paint message has returned.
      SelectDrawAttributes(o.attributes, 0, kSelectFont);
      const RECT& p = boxes[i].pixels;
      // The inset of 4 leaves 52 by 22 pixels for the text, the same area BM_Cairo clips to.
      const RECT inside{p.left + 4, p.top + 4, p.right - 4, p.bottom - 4};
      DrawWrappedText(boxes[i].caption.c_str(), inside, nullptr, 0, o.attributes, 0);
    }
    cairo_surface_flush(canvas.surface);
  };
  // One repaint before the timing creates the drawing tools. The counts are reset after it, so
  // they cover the timed repaints alone.
  repaint();
  GdiResetCreationCounts();
  for (auto _ : state) repaint();
  const GdiCreationCounts made = GdiGetCreationCounts();
  // The counters are totals over all the iterations, not averages: one pen made in each repaint
  // would show as the number of iterations.
  state.counters["pens"] = static_cast<double>(made.pens);
  state.counters["brushes"] = static_cast<double>(made.brushes);
  state.counters["fonts"] = static_cast<double>(made.fonts);
  std::printf("made after the first paint: %ld pens, %ld brushes, %ld fonts\n", static_cast<long>(made.pens),
              static_cast<long>(made.brushes), static_cast<long>(made.fonts));
  // The cache is cleared while the DC still exists. The DC goes last, and the canvas frees its
  // surface after that, when the function returns.
  ClearDrawCache(dc, dc, dc);
  PurgeUnusedCachedFonts();
  DrawingDC = nullptr;
  TextReferenceDC = nullptr;
  CurrentViewDC = nullptr;
  TwipsPerPixel = savedPixel;
  DeleteDC(dc);
}

void SetColour(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void BM_Cairo(benchmark::State& state) {
  Canvas canvas;
  cairo_t* cr = cairo_create(canvas.surface);
  // Box edges lie on whole pixels and are filled without blending.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // 12 pixels is kCaptionTwips / 15, the size of the objects' captions. The glyphs are prepared
  // outside the timed loop.
  bench::CairoGlyphs glyphs(cr, kFontFile, 12);
  const double ascent = glyphs.Extents().ascent;
  const std::vector<Box> boxes = Boxes();
  for (auto _ : state) {
    for (const Box& b : boxes) {
      const AttributeSet& a = kAttributeSets[b.set];
      const double x = b.pixels.left, y = b.pixels.top, w = kBoxWidth, h = kBoxHeight;
      if (b.shadowed) {
        SetColour(cr, kShadow);
        // The shadow goes down first; the box then covers all but a strip of 9 pixels at the right
        // and bottom.
        cairo_rectangle(cr, x + 9, y + 9, w, h);
        cairo_fill(cr);
      }
      // The frame as the layer draws it: the line inside the rectangle, the fill within.
      SetColour(cr, a.line);
      cairo_rectangle(cr, x, y, w, h);
      cairo_fill(cr);
      SetColour(cr, a.fill);
      // A line of 3 pixels leaves a fill of 54 by 24 inside the box of 60 by 30.
      cairo_rectangle(cr, x + a.width, y + a.width, w - 2 * a.width, h - 2 * a.width);
      cairo_fill(cr);
      cairo_save(cr);
      cairo_rectangle(cr, x + 4, y + 4, w - 8, h - 8);
      // A cairo clip can only shrink, so the save and restore around it keep the next box from
      // being cut to this one.
      cairo_clip(cr);
      SetColour(cr, a.text);
      // The text is placed by its baseline, so the ascent is added to bring its top to the inset.
      glyphs.Show(cr, b.caption, x + 4, y + 4 + ascent);
      cairo_restore(cr);
    }
    cairo_surface_flush(canvas.surface);
  }
  cairo_destroy(cr);
}

BENCHMARK(BM_Objects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The two names must match the registered functions, as the reporter is given them only as
  // strings. The exit code is 0 whatever the ratio.
  bench::RatioReporter reporter("BM_Objects", "BM_Cairo", "objects / cairo", "within 1.5x");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

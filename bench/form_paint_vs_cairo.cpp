// A form of 50 objects (framed rectangles with captions) over a table, painted 1,000 times through
// the view's paint walk as the pane's WM_PAINT paints it, beside cairo drawing the same rectangles
// and texts as bench/gdi_text_cells.cpp does, in the same run. Prints how many times longer the form
// takes (the aim is within 1.5x).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/cairo_glyphs.h"
#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/engine_start.h"
#include "bench/expr_bench_support.h"
#include "bench/layout_view_support.h"
#include "bench/ratio_reporter.h"
#include "bench/view_bench_support.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/engine/dbtypes.h"
#include "gdi.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/wrappedtext.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewunits.h"

namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 5, kRows = 10, kBoxWidth = 140, kBoxHeight = 30, kGap = 8;
constexpr int kObjects = kColumns * kRows;
// The grid starts 20 pixels in, and the 40 covers both margins: 5 * 148 + 40 = 780 wide and 10 *
// 38 + 40 = 420 high.
constexpr int kWidth = kColumns * (kBoxWidth + kGap) + 40, kHeight = kRows * (kBoxHeight + kGap) + 40;
constexpr int kTwipsPerPixel = 15;
// Object rectangles count in sixteenths of a twip: 240 to a pixel, and 16 * 1440 = 23040 to an
// inch.
constexpr LONG kUnitsPerPixel = 16 * kTwipsPerPixel;
constexpr LONG kInch = 23040;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const FontFace kFaces[] = {{"Arial", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS}};

std::string Caption(int n) {
  return "Field " + std::to_string(n + 1) + " value";
}

// A base object that writes its caption inside its frame.
LRESULT CaptionHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  // The base handler goes first so that the caption lands on top of what it paints; its answer is
  // passed on unchanged for every message.
  const LRESULT answer = BaseObjectHandler(object, message, flags, parameter);
  if (message == kObjectPaint && object->data) {
    RECT box = ObjectViewRectToDc(ObjectBounds(object));
    // A negative inflate shrinks the box by 45 twips, 3 pixels, on each side, which keeps the text
    // off the frame.
    InflateRect(&box, -3 * kTwipsPerPixel, -3 * kTwipsPerPixel);
    SelectDrawAttributes(object->attributes, 0, kSelectFont);
    DrawWrappedText(static_cast<const std::string*>(object->data)->c_str(), box, nullptr, 0,
                    object->attributes, 0);
  }
  return answer;
}

// Set in main before the benchmarks run; BM_Form also derives its document path from it.
std::string g_table;

void BM_Form(benchmark::State& state) {
  ViewState view{};
  DocumentData* doc = nullptr;
  bench::LayoutView layout;
  // The layout is opened only once the table is, since it is built on the document and view the
  // first call fills in.
  if (!bench::OpenTableView(g_table, g_table + ".vlq", "PEOPLE", &view, &doc) ||
      !bench::OpenLayoutView(doc, &view, kViewForm, 11 * kInch, kHeight * kUnitsPerPixel, &layout)) {
    state.SkipWithError("the form could not be opened");
    bench::CloseTableView(&view, &doc);
    return;
  }
  SetFontFileForFace("Arial", kFontFile);
  SetProgramFontTable(kFaces, 1);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  HDC dc = CreateSurfaceDC(surface, 0, 0, nullptr);
  // The mode must come before the extents, which GDI ignores in the fixed mapping modes. With them
  // 15 logical units make one pixel, so painting code can work in twips.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, kTwipsPerPixel, kTwipsPerPixel, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
  CurrentViewDC = DrawingDC = TextReferenceDC = dc;
  const int savedPixel = TwipsPerPixel;
  TwipsPerPixel = kTwipsPerPixel;
  InstallPanelServices();
  std::vector<std::string> captions;
  // Each object keeps a pointer to its string in this vector, so it must never grow past the
  // reserved 50: a reallocation would leave the earlier pointers dangling.
  captions.reserve(size_t{kObjects});
  ViewRecord* record = layout.record;
  bench::MakeOnePage(record);
  ViewObjectTable& page = record->pages[0];
  for (int n = 0; n < kObjects; ++n) {
    captions.push_back(Caption(n));
    // The index returned is 1-based, hence the - 1 here and in the cleanup loop.
    const WORD index = LinkNewViewObject(&page);
    ViewObjectEntry& e = page.entries[index - 1];
    // Objects fill the grid row by row: n = 7 is column 2, row 1, so x = 20 + 2 * 148 = 316 and y
    // = 20 + 38 = 58, stored as 75840 and 13920 units.
    const LONG x = 20 + (n % kColumns) * (kBoxWidth + kGap), y = 20 + (n / kColumns) * (kBoxHeight + kGap);
    e.handler = &CaptionHandler;
    e.data = &captions.back();
    e.placement = ObjectPlacement{kPlacementRepeatedBody, 1, layout.record->mainLayout};
    e.rect = LongRect{x * kUnitsPerPixel, y * kUnitsPerPixel, (x + kBoxWidth) * kUnitsPerPixel,
                      (y + kBoxHeight) * kUnitsPerPixel};
    // The check after the loop looks for this grey. Its three channels are equal, so COLORREF's
    // and cairo's different channel orders don't matter.
    e.attributes = DrawAttributes{
        RGB(0x80, 0x80, 0x80),   RGB(0xFF, 0xFF, 0xFF), 0, kNoColour, static_cast<WORD>(kUnitsPerPixel), 0,
        FontSpec{180, 0, 0x0200}};
    e.namedStyle = -1;
  }
  // Done once all objects are linked and before the loop, so neither step is timed.
  RebuildPanelTable(nullptr);
  RelayoutView();
  const RECT area{0, 0, kWidth * kTwipsPerPixel, kHeight * kTwipsPerPixel};
  for (auto _ : state) {
    // Each pass covers the whole area and paints over the previous one; nothing clears the surface
    // in between.
    PaintViewArea(area, &PaintObjectCallback, kWalkPaint, TRUE);
    cairo_surface_flush(surface);
  }
  // The walk must have painted the objects, or the figure measures nothing: the first box's frame.
  cairo_surface_write_to_png(surface, (fs::temp_directory_path() / "velq-form-paint.png").c_str());
  const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  // Pixel (20, 25) lies on the first box's left edge, 5 rows below its corner and outside the
  // caption's inset. The stride was turned from bytes into 4-byte pixels, and the mask drops the
  // byte RGB24 leaves unused.
  if ((pixels[25 * stride + 20] & 0xFFFFFF) != 0x808080)
    state.SkipWithError("the form's objects were not painted");
  // The strings belong to the local vector, not to the view, so the objects let go of them before
  // the layout is closed.
  for (WORD i = 1; i <= page.count; ++i) page.entries[i - 1].data = nullptr;
  // The cache is cleared and the shared DC globals are reset while the DC still exists; the DC
  // then goes before the surface it draws on.
  ClearDrawCache(dc, dc, dc);
  CurrentViewDC = DrawingDC = TextReferenceDC = nullptr;
  TwipsPerPixel = savedPixel;
  DeleteDC(dc);
  cairo_surface_destroy(surface);
  SetObjectViewCalls(nullptr);
  bench::CloseLayoutView(&layout);
  bench::CloseTableView(&view, &doc);
}

void BM_Cairo(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  // Box edges fall on whole pixels, so they need no smoothing.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  bench::CairoGlyphs glyphs(cr, kFontFile, 12);
  std::vector<std::string> captions;
  captions.reserve(size_t{kObjects});
  for (int n = 0; n < kObjects; ++n) captions.push_back(Caption(n));
  for (auto _ : state) {
    // The walk paints the objects over what the pane's erase left: the peer too.
    for (int n = 0; n < kObjects; ++n) {
      // The same grid as the form's, but directly in pixels with no unit conversion.
      const int column = n % kColumns, row = n / kColumns;
      const double x = 20 + column * (kBoxWidth + kGap), y = 20 + row * (kBoxHeight + kGap);
      glyphs.ShowCell(cr, x, y, kBoxWidth, kBoxHeight, captions[n]);
    }
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// A fixed count keeps the library from choosing its own, so both sides do the same number of
// paints.
BENCHMARK(BM_Form)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_Cairo)->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string dir = bench::BenchSettingsFolder("velq-bench-form-paint");
  g_table = dir + "/PEOPLE.DBF";
  if (!bench::EnsureCustomerTable(g_table, 100)) return 1;
  if (!bench::StartEngineAndTypes()) {
    std::fprintf(stderr, "the engine could not be started\n");
    return 1;
  }
  // The first two names must match the registered benchmark functions for the reporter to pair
  // their times.
  bench::RatioReporter reporter("BM_Form", "BM_Cairo", "form of 50 objects / cairo", "within 1.5x");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  FreeDatabaseTypes();
  return 0;
}

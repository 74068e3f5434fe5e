// A form of 200 field objects (each with its label above and a bottom border, over the four fields of
// a 10,000-record table, or the count given as the first argument) stepped 100 records with Next
// Record, the objects repainted through their own painting after each step; beside it the same steps
// with cairo drawing the same frames, labels and values (the values read the same way) in the same
// run. Best of five rounds; prints both times, the ratio (aim: within 2x) and the pens, brushes and
// fonts the repaints made once the cache was warm (aim: none). VELQ_BENCH_PICTURE names a PNG the
// objects' last repaint is written to. Not run by CTest.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/cairo_glyphs.h"
#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/engine_start.h"
#include "bench/layout_view_support.h"
#include "bench/view_bench_support.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/fielddisplay.h"
#include "gdi.h"
#include "gdi/testing.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/relayout.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kRounds = 5;
constexpr int kSteps = 100;
constexpr int kColumns = 10, kRows = 20;
constexpr int kObjects = kColumns * kRows;
constexpr WORD kFields = 4;
// A box in pixels: its label strip and value line, the gaps between boxes.
constexpr int kBoxWidth = 90, kLabelHeight = 16, kValueHeight = 20, kGap = 6;
constexpr int kWidth = kColumns * (kBoxWidth + kGap), kHeight = kRows * (kLabelHeight + kValueHeight + kGap);
// The canvas is mapped to twips as a view's DC is, 15 to a pixel; a view unit is a sixteenth of one.
constexpr int kTwipsPerPixel = 15;
constexpr LONG kUnitsPerPixel = 16 * kTwipsPerPixel;
constexpr LONG kInch = 23040;
// 9 points: 12 pixels on the layer's 96-dpi canvas.
constexpr DWORD kTextTwips = 180;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const kLabels[kFields] = {"ID", "NAME", "CITY", "AMOUNT"};
const FontFace kFaces[] = {{"Arial", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS}};

RECT BoxPixels(int n) {
  const int c = n % kColumns, r = n / kColumns;
  const int x = c * (kBoxWidth + kGap) + 2, y = r * (kLabelHeight + kValueHeight + kGap) + 2;
  return RECT{x, y, x + kBoxWidth, y + kLabelHeight + kValueHeight};
}

WORD FieldOf(int n) {
  return static_cast<WORD>(n % kFields + 1);
}

// The paint request the view windows hand an object: the record first.
struct PaintRecord {
  BYTE* record;
};

class FieldForm {
 public:
  bool Open(const std::string& path, const std::string& documentPath) {
    if (!bench::OpenTableView(path, documentPath, "PEOPLE", &state_, &doc_)) return false;
    if (!bench::OpenLayoutView(doc_, &state_, kViewForm, 11 * kInch, 4 * kInch, &layout_)) return false;
    // The objects show their values through the field services the program installs at start-up.
    InstallFieldDisplayText();
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    SetFontFileForFace("Arial", kFontFile);
    SetProgramFontTable(kFaces, 1);
    dc_ = CreateSurfaceDC(surface_, 0, 0, nullptr);
    SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, 96 * kTwipsPerPixel, 96 * kTwipsPerPixel, nullptr);
    SetViewportExtEx(dc_, 96, 96, nullptr);
    savedPixel_ = TwipsPerPixel;
    TwipsPerPixel = kTwipsPerPixel;
    DrawingDC = dc_;
    TextReferenceDC = dc_;
    CurrentViewDC = dc_;
    objects_.resize(kObjects);
    for (int n = 0; n < kObjects; ++n) {
      const RECT p = BoxPixels(n);
      LongRect bounds{p.left * kUnitsPerPixel, p.top * kUnitsPerPixel, p.right * kUnitsPerPixel,
                      p.bottom * kUnitsPerPixel};
      ViewObjectEntry& o = objects_[n];
      o.handler = &FieldObjectHandler;
      const DrawAttributes a{RGB(0, 0, 0),
                             RGB(255, 255, 255),
                             RGB(0, 0, 0),
                             kNoColour,
                             kUnitsPerPixel,
                             0,
                             FontSpec{kTextTwips, 0, 0x0200}};
      FieldObjectCreation creation{MakeFieldId(1, FieldOf(n)), 0, &bounds, 0x0020 | 0x0002, a, kNoNamedStyle,
                                   kLabels[n % kFields]};
      if (!SendObjectMessage(&o, kObjectCreate, 0, reinterpret_cast<LPARAM>(&creation))) return false;
      o.attributes = a;
    }
    return dc_ != nullptr;
  }

  void Close() {
    for (ViewObjectEntry& o : objects_) SendObjectMessage(&o, kObjectDestroy, 0, 0);
    ClearDrawCache(dc_, dc_, dc_);
    PurgeUnusedCachedFonts();
    DrawingDC = nullptr;
    TextReferenceDC = nullptr;
    CurrentViewDC = nullptr;
    TwipsPerPixel = savedPixel_;
    if (dc_) DeleteDC(dc_);
    if (surface_) cairo_surface_destroy(surface_);
    bench::CloseLayoutView(&layout_);
    bench::CloseTableView(&state_, &doc_);
  }

  // From the first record, the steps with a repaint after each through the objects: false when a step
  // failed.
  bool RunObjects(double* seconds, GdiCreationCounts* made) {
    RelayoutView();
    Repaint();
    GdiResetCreationCounts();
    const auto start = Clock::now();
    for (int i = 0; i < kSteps; ++i) {
      if (!GoToNextRecord()) return false;
      Repaint();
    }
    cairo_surface_flush(surface_);
    *seconds = Seconds(start);
    *made = GdiGetCreationCounts();
    // What the last repaint drew, to look at.
    if (const char* picture = std::getenv("VELQ_BENCH_PICTURE"))
      cairo_surface_write_to_png(surface_, picture);
    return true;
  }

  // The same steps with cairo drawing each box's frame, label and value.
  bool RunCairo(double* seconds) {
    RelayoutView();
    cairo_t* cr = cairo_create(surface_);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    bench::CairoGlyphs glyphs(cr, kFontFile, 12);
    const double ascent = glyphs.Extents().ascent;
    bool ok = true;
    const auto start = Clock::now();
    for (int i = 0; i < kSteps && ok; ++i) {
      ok = GoToNextRecord() != 0;
      const CursorRowInUse held(state_.currentRecord, 1);
      for (int n = 0; n < kObjects; ++n) {
        const RECT p = BoxPixels(n);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, p.left, p.top, p.right - p.left, p.bottom - p.top);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, p.left, p.bottom - 1, p.right - p.left, 1);
        cairo_fill(cr);
        glyphs.Show(cr, kLabels[n % kFields], p.left, p.top + ascent);
        char text[64] = {};
        GetRecordFieldDisplayText(text, sizeof text - 1, MakeFieldId(1, FieldOf(n)), 0, state_.currentRecord);
        glyphs.Show(cr, text, p.left + 2, p.top + kLabelHeight + 2 + ascent);
      }
    }
    cairo_surface_flush(surface_);
    *seconds = Seconds(start);
    cairo_destroy(cr);
    return ok;
  }

 private:
  void Repaint() {
    PaintRecord request{state_.currentRecord};
    for (ViewObjectEntry& o : objects_)
      SendObjectMessage(&o, kObjectPaint, 0x10, reinterpret_cast<LPARAM>(&request));
  }

  DocumentData* doc_ = nullptr;
  ViewState state_{};
  bench::LayoutView layout_;
  cairo_surface_t* surface_ = nullptr;
  HDC dc_ = nullptr;
  int savedPixel_ = 0;
  std::vector<ViewObjectEntry> objects_;
};

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 10000);
  const std::string dir = bench::BenchSettingsFolder("velq-bench-field-form");
  const std::string stem = dir + "/F" + std::to_string(records);
  const std::string path = stem + ".DBF";
  if (!bench::EnsureCustomerTable(path, records)) return 1;
  if (!bench::StartEngineAndTypes()) {
    std::fprintf(stderr, "the engine could not be started\n");
    return 1;
  }
  FieldForm form;
  bool ok = form.Open(path, stem + ".vlq");
  double ours = 1e30, theirs = 1e30;
  GdiCreationCounts made{};
  for (int i = 0; i < kRounds && ok; ++i) {
    double round = 0, peer = 0;
    GdiCreationCounts counts{};
    ok = form.RunObjects(&round, &counts) && form.RunCairo(&peer);
    if (i == kRounds - 1) made = counts;
    ours = std::min(ours, round);
    theirs = std::min(theirs, peer);
  }
  form.Close();
  FreeDatabaseTypes();
  if (!ok) {
    std::fprintf(stderr, "the form's steps failed\n");
    return 1;
  }
  std::printf("%d Next Record steps of a form of %d field objects over %u records, best of %d rounds\n",
              kSteps, kObjects, records, kRounds);
  std::printf("  field objects %9.3f ms   cairo %9.3f ms   %5.2fx  (aim: within 2x)\n", ours * 1e3,
              theirs * 1e3, ours / theirs);
  std::printf("  made by the repaints once warm: %ld pens, %ld brushes, %ld fonts (aim: none)\n",
              static_cast<long>(made.pens), static_cast<long>(made.brushes), static_cast<long>(made.fonts));
  return 0;
}

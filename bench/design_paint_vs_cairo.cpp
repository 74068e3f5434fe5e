// Painting a form in design mode: 50 objects drawn by their handler, the snap grid's dots every
// quarter inch over the page's body and the dotted page guides, 1,000 times on a pane of 1000 by 700
// pixels, against cairo drawing the same 50 framed rectangles, the same dots and the same dashed
// guide lines onto a picture of the pane's size in the same run. Best of five rounds; prints both
// times and the ratio (aim: within 1.5x). The rulers are windows of the view window and are not
// painted here. BENCH_DESIGN_PNG names a file for the pane as painted. Not run by CTest.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>

#include "bench/design_pane_support.h"
#include "bench/stopwatch.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/designdecorations.h"
#include "winmgr/views/panels.h"

namespace {

constexpr int kWidth = 1000, kHeight = 700, kTwipsPerPixel = bench::kDesignTwipsPerPixel;
constexpr LONG kUnitsPerPixel = bench::kDesignUnitsPerPixel;
constexpr int kObjects = 50, kPaints = 1000, kRounds = 5;
// A quarter inch: 24 pixels at 96 pixels an inch.
constexpr int kGridPixels = 24;
constexpr int kBodyLeft = 20, kBodyTop = 20, kBodyRight = 980, kBodyBottom = 680;

class DesignedForm {
 public:
  DesignedForm() : pane_("BenchDesignPane", &DefWindowProc, kWidth, kHeight) {
    ViewState& state = pane_.State();
    state.displayFlags |= kViewShowDesignGrid;
    state.gridSpacingX = state.gridSpacingY = kGridPixels * kUnitsPerPixel;
    ViewRecord* view = pane_.View();
    const LongRect body{kBodyLeft * kUnitsPerPixel, kBodyTop * kUnitsPerPixel, kBodyRight * kUnitsPerPixel,
                        kBodyBottom * kUnitsPerPixel};
    view->pageRect = view->printableRect = view->bodyRect = body;
    view->mainLayout = CreateBandLayout(1, 256, nullptr, &body);
    RebuildPanelTable(nullptr);
    for (int n = 0; n < kObjects; ++n) {
      const int x = Left(n), y = Top(n);
      ViewObjectEntry record{};
      record.handler = &BaseObjectHandler;
      record.rect = LongRect{x * kUnitsPerPixel, y * kUnitsPerPixel, (x + 80) * kUnitsPerPixel,
                             (y + 40) * kUnitsPerPixel};
      record.attributes.lineColour = 0;
      record.attributes.fillColour = 0x00FFFFFF;
      record.attributes.shadowColour = kNoColour;
      record.attributes.lineWidth = kTwipsPerPixel * 16;
      record.namedStyle = -1;
      AddViewObject(record, kAddOutsideTabOrder,
                    ObjectPlacement{kPlacementRepeatedBody, 1, view->mainLayout});
    }
    UserPumpUntilIdle();
  }

  static int Left(int n) { return 40 + (n % 10) * 92; }
  static int Top(int n) { return 40 + (n / 10) * 120; }

  bool Paint() {
    const RECT all{0, 0, kWidth * kTwipsPerPixel, kHeight * kTwipsPerPixel};
    HDC dc = pane_.Dc();
    ViewRecord* view = pane_.View();
    ViewObjectTable& page = view->pages[0];
    for (int i = 0; i < kPaints; ++i) {
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      DrawGridDots(view->bodyRect, all);
      for (WORD e = 1; e <= page.count; ++e) {
        ViewObjectEntry* entry = &page.entries[e - 1];
        SelectObjectPanelOrigin(&entry->placement);
        SendObjectMessage(entry, kObjectPaint, 0, 0);
      }
      PaintDesignDecorations();
    }
    return page.count == kObjects;
  }
  // The pane as the last paint left it, for a look.
  void Save(const char* path) { UserSaveWindowPNG(pane_.Window(), path); }

 private:
  bench::DesignPane pane_;
};

bool CairoDesign(cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  const double dashes[] = {1.0, 1.0};
  for (int i = 0; i < kPaints; ++i) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int y = kBodyTop; y <= kBodyBottom; y += kGridPixels)
      for (int x = kBodyLeft; x <= kBodyRight; x += kGridPixels) cairo_rectangle(cr, x, y, 1, 1);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    for (int n = 0; n < kObjects; ++n) {
      cairo_rectangle(cr, DesignedForm::Left(n) + 0.5, DesignedForm::Top(n) + 0.5, 79, 39);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_stroke(cr);
    }
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_rectangle(cr, kBodyLeft + 0.5, kBodyTop + 0.5, kBodyRight - kBodyLeft - 1,
                    kBodyBottom - kBodyTop - 1);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

int main() {
  DesignedForm form;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  const double ours = bench::BestOf(kRounds, [&] { return form.Paint(); });
  if (const char* png = std::getenv("BENCH_DESIGN_PNG")) form.Save(png);
  const double theirs = bench::BestOf(kRounds, [&] { return CairoDesign(surface); });
  cairo_surface_destroy(surface);
  std::printf(
      "%d paints of a design view: %d objects, grid dots every quarter inch, page guides; best of %d\n",
      kPaints, kObjects, kRounds);
  std::printf("  design paint %9.3f ms   cairo %9.3f ms   %5.2fx  (aim: within 1.5x)\n", ours * 1e3,
              theirs * 1e3, ours / theirs);
  return 0;
}

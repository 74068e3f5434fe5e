// Dragging a selection in design mode: the outline of 500 selected objects (their union, drawn as one
// inverting frame) moved 1,000 times through the drag tracker's move phase, the pane's messages pumped
// until idle after each move as a drag does, against cairo stroking the same 1,000 frames inverted
// (the difference operator) straight onto a picture of the pane's size in the same run. Each move
// takes the last frame off and draws the next, so the tracker draws twice as many frames as the
// peer. Best of five rounds; prints both times and the ratio (aim: within 2x) and the paints the pane
// was asked for during the drags (aim: none). Not run by CTest.
#include <cairo.h>

#include <cstdio>

#include "bench/design_pane_support.h"
#include "bench/stopwatch.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/panels.h"

namespace {

constexpr int kWidth = 1000, kHeight = 700, kTwipsPerPixel = bench::kDesignTwipsPerPixel;
constexpr LONG kUnitsPerPixel = bench::kDesignUnitsPerPixel;
constexpr int kObjects = 500, kMoves = 1000, kRounds = 5;

int g_paints = 0;
LRESULT CALLBACK CountingPane(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++g_paints;
  return DefWindowProc(window, message, wParam, lParam);
}

void FrameOutline(void*, const LongRect& outline) {
  HDC dc = DrawingDC ? DrawingDC : CurrentViewDC;
  const RECT r = ScaleViewRectToDc(outline);
  // The frame's lines alone: a rectangle with a hollow brush would still pass over its inside.
  const POINT corners[5] = {
      {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  Polyline(dc, corners, 5);
}

class DraggedForm {
 public:
  DraggedForm() : pane_("BenchDragPane", &CountingPane, kWidth, kHeight) {
    for (int n = 0; n < kObjects; ++n) {
      const int x = 200 + (n % 25) * 12, y = 100 + (n / 25) * 12;
      ViewObjectEntry record{};
      record.handler = &BaseObjectHandler;
      record.rect = LongRect{x * kUnitsPerPixel, y * kUnitsPerPixel, (x + 10) * kUnitsPerPixel,
                             (y + 10) * kUnitsPerPixel};
      record.namedStyle = -1;
      AddViewObject(record, kAddOutsideTabOrder, ObjectPlacement{kPlacementBody, 0, nullptr});
    }
    ViewObjectTable& page = pane_.View()->pages[0];
    for (WORD i = 1; i <= page.count; ++i) page.entries[i - 1].selected = 1;
    pane_.View()->selectionCount = page.count;
    UserPumpUntilIdle();
  }

  bool Drag() {
    LongRect start{};
    if (GetSelectedObjectsBounds(&start, nullptr, 0) != kObjects) return false;
    const RECT dc = ScaleViewRectToDc(start);
    DragTrackRecord track{static_cast<DWORD>(MAKELONG(dc.left, dc.top)),
                          LongRect{0, 0, kWidth * kUnitsPerPixel, kHeight * kUnitsPerPixel}, kPlacementBody};
    TrackDragOutline(&FrameOutline, nullptr, &track, kDragStart, start);
    for (int i = 0; i < kMoves; ++i) {
      const int step = (i % 100) * kTwipsPerPixel;
      track.point = static_cast<DWORD>(MAKELONG(dc.left + step, dc.top + step / 2));
      TrackDragOutline(&FrameOutline, nullptr, &track, kDragMove, start);
      UserPumpUntilIdle();
    }
    TrackDragOutline(&FrameOutline, nullptr, &track, kDragEnd, start);
    return true;
  }

 private:
  bench::DesignPane pane_;
};

bool CairoFrames(cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 1);
  for (int i = 0; i < kMoves; ++i) {
    const int step = i % 100;
    const int down = step / 2;
    cairo_rectangle(cr, 200.5 + step, 100.5 + down, 298, 238);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

int main() {
  DraggedForm form;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  g_paints = 0;
  const double ours = bench::BestOf(kRounds, [&] { return form.Drag(); });
  const int paints = g_paints;
  const double theirs = bench::BestOf(kRounds, [&] { return CairoFrames(surface); });
  cairo_surface_destroy(surface);
  std::printf("%d moves of the outline of %d selected objects, best of %d rounds\n", kMoves, kObjects,
              kRounds);
  std::printf("  tracker %9.3f ms   cairo %9.3f ms   %5.2fx  (aim: within 2x)\n", ours * 1e3, theirs * 1e3,
              ours / theirs);
  std::printf("  paints asked for during the drags: %d  (aim: 0)\n", paints);
  return 0;
}

// Rectangles, regions and the surface contexts the window layer paints through.
#include <gtest/gtest.h>

#include "gdi.h"
#include "gdi/regionfault.h"

namespace {

// Rectangles here are half-open: left and top belong to them, right and bottom do not. That is why
// (9,9) is inside `a` and (10,5) is not.
TEST(Rect, IntersectUnionSubtract) {
  RECT a{0, 0, 10, 10}, b{5, 5, 15, 15}, r;
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{5, 5, 10, 10}));
  RECT far{20, 20, 30, 30};
  // A miss must also overwrite the output: `r` still holds {5,5,10,10} from the call before, and
  // the next check expects it emptied.
  EXPECT_FALSE(IntersectRect(&r, &a, &far));
  EXPECT_TRUE(IsRectEmpty(&r));
  EXPECT_TRUE(UnionRect(&r, &a, &b));
  EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{0, 0, 15, 15}));
  // Subtracting a band across the whole width leaves a rectangle; a hole in the middle does not.
  RECT band{-1, 6, 11, 20};
  EXPECT_TRUE(SubtractRect(&r, &a, &band));
  EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{0, 0, 10, 6}));
  RECT hole{2, 2, 4, 4};
  // TRUE reports a non-empty result, not that something was cut away: `a` comes back whole.
  EXPECT_TRUE(SubtractRect(&r, &a, &hole));
  EXPECT_TRUE(EqualRect(&r, &a));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
  EXPECT_TRUE(PtInRect(&a, POINT{9, 9}));
}

TEST(Region, CombineModes) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  // `in` must lie inside the result and `out` outside it. The squares overlap in 5..10 both ways,
  // so AND gives one rectangle. (12,2) is within the bounding box of the union but in neither
  // square, and (12,12), in `b` alone, shows that RGN_COPY ignores the second source.
  struct Case {
    int mode, kind;
    POINT in, out;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},    {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
      {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}},   {RGN_DIFF, COMPLEXREGION, {2, 7}, {7, 7}},
      {RGN_COPY, SIMPLEREGION, {2, 2}, {12, 12}},
  };
  for (const Case& c : cases) {
    // `d` is the destination every time, so each call has to replace what the previous mode left
    // there. It was created empty because CombineRgn writes into an existing region and does not
    // create one.
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
    EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y)) << c.mode;
  }
  // The union of two halves equals the whole, whatever order the pieces came in.
  HRGN left = CreateRectRgn(0, 0, 5, 10), right = CreateRectRgn(5, 0, 10, 10);
  // The halves meet at x = 5 without sharing a pixel, and the result must merge into one
  // rectangle: two touching pieces would report COMPLEXREGION.
  EXPECT_EQ(CombineRgn(d, right, left, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(d, a));
  // A region may be its own destination.
  EXPECT_EQ(CombineRgn(d, d, b, RGN_DIFF), COMPLEXREGION);
  RECT box;
  // `d` is now `a` without its 5..10 corner, an L shape. The box stays 0..10 because the two arms
  // still reach every edge.
  EXPECT_EQ(GetRgnBox(d, &box), COMPLEXREGION);
  EXPECT_TRUE(EqualRect(&box, &(const RECT&)RECT{0, 0, 10, 10}));
  EXPECT_EQ(OffsetRgn(d, 100, 0), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(d, 101, 1));
  // After the shift the missing corner is x 105..110, y 5..10. This probe straddles its edge, and
  // pixel (104,4) is enough for a hit; `inHole` lies wholly in the corner, so a test against the
  // bounding box alone would wrongly accept it.
  RECT probe{104, 4, 106, 6};
  EXPECT_TRUE(RectInRegion(d, &probe));
  RECT inHole{106, 6, 108, 8};
  EXPECT_FALSE(RectInRegion(d, &inHole));
  EXPECT_TRUE(SetRectRgn(d, 1, 1, 2, 2));
  // With a null buffer and no room the call just returns the number of rectangles.
  EXPECT_EQ(GetRgnRects(d, nullptr, 0), 1);
  for (HRGN h : {a, b, d, left, right}) EXPECT_TRUE(DeleteObject(h));
}

TEST(Region, InvalidHandlesFail) {
  HRGN r = CreateRectRgn(0, 0, 4, 4);
  DeleteObject(r);
  RECT box;
  // The deleted handle is both sources and the destination. Stale handles, and a value no create
  // call returned, must be reported as failures through the return value.
  EXPECT_EQ(CombineRgn(r, r, r, RGN_OR), ERROR);
  EXPECT_EQ(GetRgnBox(r, &box), ERROR);
  EXPECT_FALSE(PtInRegion(r, 1, 1));
  EXPECT_FALSE(DeleteObject(r));
  EXPECT_FALSE(PtInRegion(reinterpret_cast<HRGN>(0x1234), 1, 1));
}

TEST(Region, EllipseAndPolygon) {
  HRGN e = CreateEllipticRgn(0, 0, 20, 10);
  EXPECT_TRUE(PtInRegion(e, 10, 5));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  EXPECT_FALSE(PtInRegion(e, 19, 9));
  // The slanted side is x + y = 20, so (2,2) is inside, while (15,15), with sum 30, is outside
  // although it is within the bounding box.
  const POINT tri[3] = {{0, 0}, {20, 0}, {0, 20}};
  HRGN p = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(p, 2, 2));
  EXPECT_FALSE(PtInRegion(p, 15, 15));
  DeleteObject(e);
  DeleteObject(p);
}

// Gives each test its own white 100x80 surface, so any pixel that is not white was painted by that
// test.
class SurfaceDc : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 80);
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  void TearDown() override { cairo_surface_destroy(surface_); }
  // Reads one pixel as 0xRRGGBB, in surface coordinates whatever the origin of a DC. Nothing
  // checks the range: x must be 0..99 and y 0..79.
  DWORD At(int x, int y) {
    // Cairo may hold drawing back, so it must be flushed before the pixel memory is read directly.
    cairo_surface_flush(surface_);
    // The stride counts bytes, so the row offset is added to the byte pointer before the cast to
    // DWORD.
    auto* row =
        reinterpret_cast<DWORD*>(cairo_image_surface_get_data(surface_) +
                                 static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_));
    // RGB24 leaves the top byte of each pixel unused, so it is masked off before comparing.
    return row[x] & 0xFFFFFF;
  }
  cairo_surface_t* surface_ = nullptr;
};

TEST_F(SurfaceDc, OriginAndClip) {
  const RECT clip{20, 10, 60, 50};
  // The clip is in surface coordinates, while drawing is relative to the origin (20,10).
  HDC hdc = CreateSurfaceDC(surface_, 20, 10, &clip);
  ASSERT_NE(hdc, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // In surface terms this runs from (-30,-40) to (220,210), past every edge, so only the clip
  // decides where paint stops.
  const RECT all{-50, -50, 200, 200};
  EXPECT_TRUE(FillRect(hdc, &all, red));
  // RGB() keeps red in the low byte, but the surface keeps it in the high one, so RGB(255,0,0)
  // reads back as 0xFF0000. The points are the first and last pixels of the clip, then neighbours
  // just outside it.
  EXPECT_EQ(At(20, 10), 0xFF0000u);
  EXPECT_EQ(At(59, 49), 0xFF0000u);
  EXPECT_EQ(At(60, 49), 0xFFFFFFu);
  EXPECT_EQ(At(19, 10), 0xFFFFFFu);
  EXPECT_EQ(At(20, 50), 0xFFFFFFu);
  RECT box;
  EXPECT_EQ(GetClipBox(hdc, &box), SIMPLEREGION);
  // The clip box comes back in device coordinates: 60 - 20 and 50 - 10 give 40 by 40.
  EXPECT_TRUE(EqualRect(&box, &(const RECT&)RECT{0, 0, 40, 40}));
  // A clip region narrows it further; device (0,0) is still surface (20,10).
  HRGN small = CreateRectRgn(0, 0, 5, 5);
  EXPECT_EQ(SelectClipRgn(hdc, small), SIMPLEREGION);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  EXPECT_TRUE(FillRect(hdc, &all, blue));
  // The 5x5 region covers surface x 20..24 and y 10..14, so (25,14) keeps the earlier red.
  EXPECT_EQ(At(24, 14), 0x0000FFu);
  EXPECT_EQ(At(25, 14), 0xFF0000u);
  // The window layer can move the clip it gave, in surface coordinates.
  HRGN whole = CreateRectRgn(0, 0, 100, 80);
  EXPECT_EQ(SelectClipRgn(hdc, nullptr), SIMPLEREGION);
  // This region is not shifted by the origin. Surface (0,0) is device (-20,-10), which `all` still
  // covers.
  EXPECT_TRUE(SetSurfaceDCClipRegion(hdc, whole));
  EXPECT_TRUE(FillRect(hdc, &all, blue));
  EXPECT_EQ(At(0, 0), 0x0000FFu);
  EXPECT_EQ(At(99, 79), 0x0000FFu);
  EXPECT_TRUE(DeleteDC(hdc));
  EXPECT_FALSE(DeleteDC(hdc));
  EXPECT_FALSE(FillRect(hdc, &all, blue));
  for (HGDIOBJ o : {(HGDIOBJ)red, (HGDIOBJ)blue, (HGDIOBJ)small, (HGDIOBJ)whole}) DeleteObject(o);
}

TEST_F(SurfaceDc, RegionClipVariant) {
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(30, 30, 40, 40);
  CombineRgn(a, a, b, RGN_OR);
  HDC hdc = CreateSurfaceDCRgn(surface_, 0, 0, a);
  ASSERT_NE(hdc, nullptr);
  const RECT all{0, 0, 100, 80};
  EXPECT_TRUE(FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(At(5, 5), 0u);
  EXPECT_EQ(At(35, 35), 0u);
  // (20,20) is inside the bounding box of the two squares but in neither, so clipping must follow
  // the region itself.
  EXPECT_EQ(At(20, 20), 0xFFFFFFu);
  DeleteDC(hdc);
  DeleteObject(a);
  DeleteObject(b);
  EXPECT_EQ(CreateSurfaceDC(nullptr, 0, 0, nullptr), nullptr);
}

// Regions built from random rectangles and operations agree, pixel for pixel, with a plain bitmap
// model of the same operations; equal pixel sets compare equal however they were built.
TEST(Region, AgreesWithAPixelModel) {
  constexpr int N = 40;
  // A fixed seed repeats the same sequence on each run, so the round printed by a failure is
  // enough to find it again.
  unsigned seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    // The high bits are used because the low bits of this kind of generator repeat after short
    // cycles.
    return static_cast<int>((seed >> 16) % n);
  };
  for (int round = 0; round < 60; ++round) {
    std::vector<char> model(std::size_t{N} * N, 0);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    for (int step = 0; step < 8; ++step) {
      // Right and bottom may reach N since they are exclusive; otherwise the last column and row
      // would never be covered. Equal edges are kept on purpose, as an empty piece that holds no
      // pixel.
      int l = next(N), t = next(N), r = next(N + 1), b = next(N + 1);
      if (l > r) std::swap(l, r);
      if (t > b) std::swap(t, b);
      // Relies on AND, OR, XOR and DIFF having consecutive values; RGN_COPY comes after them and
      // is not drawn.
      const int mode = RGN_AND + next(4);
      HRGN piece = CreateRectRgn(l, t, r, b);
      ASSERT_NE(CombineRgn(rgn, rgn, piece, mode), ERROR);
      DeleteObject(piece);
      for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
          const bool in = x >= l && x < r && y >= t && y < b;
          char& m = model[y * N + x];
          m = mode == RGN_AND   ? (m && in)
              : mode == RGN_OR  ? (m || in)
              : mode == RGN_XOR ? (bool(m) != in)
                                : (m && !in);
        }
    }
    // Rebuild the same set row by row, a pixel at a time, and compare.
    HRGN rebuilt = CreateRectRgn(0, 0, 0, 0);
    bool any = false;
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        ASSERT_EQ(PtInRegion(rgn, x, y) != 0, static_cast<bool>(model[y * N + x]))
            << round << " " << x << "," << y;
        if (!model[y * N + x]) continue;
        any = true;
        HRGN px = CreateRectRgn(x, y, x + 1, y + 1);
        CombineRgn(rebuilt, rebuilt, px, RGN_OR);
        DeleteObject(px);
      }
    // The two regions have very different histories, so this holds only if combining reduces equal
    // pixel sets to the same form.
    EXPECT_TRUE(EqualRgn(rgn, rebuilt)) << round;
    RECT box;
    EXPECT_EQ(GetRgnBox(rgn, &box) == NULLREGION, !any) << round;
    DeleteObject(rgn);
    DeleteObject(rebuilt);
  }
}

TEST(RegionFault, TheChosenRegionFailsAndStickyFailsEveryLaterOne) {
  // Later counts are compared with this baseline, so objects that already exist do not matter.
  const DWORD live = GdiDebugObjectCount();
  const POINT triangle[] = {{0, 0}, {10, 0}, {0, 10}};
  // Arms the second creation only: the polygon fails and the ellipse after it succeeds. The count
  // of 3 includes the failed attempt and spans all the creation functions.
  SetRegionFault(2, false);
  HRGN first = CreateRectRgn(0, 0, 4, 4);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(CreatePolygonRgn(triangle, 3, WINDING), nullptr);
  HRGN third = CreateEllipticRgn(0, 0, 8, 8);
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(RegionFaultCount(), 3);
  DeleteObject(first);
  DeleteObject(third);

  // With the sticky flag, failure starts at the first creation and goes on for each one after it.
  SetRegionFault(1, true);
  const RECT rc{0, 0, 5, 5};
  EXPECT_EQ(CreateRectRgnIndirect(&rc), nullptr);
  EXPECT_EQ(CreateRoundRectRgn(0, 0, 9, 9, 3, 3), nullptr);
  EXPECT_EQ(CreatePolygonRgn(triangle, 3, ALTERNATE), nullptr);
  // A failed region leaves nothing behind.
  EXPECT_EQ(GdiDebugObjectCount(), live);

  // Zero turns the fault off, which also keeps it from reaching tests that run later in the
  // process.
  SetRegionFault(0, false);
  HRGN again = CreatePolygonRgn(triangle, 3, WINDING);
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(GdiDebugObjectCount(), live + 1);
  DeleteObject(again);
  EXPECT_EQ(GdiDebugObjectCount(), live);
}

}  // namespace

namespace {

// A rectangle the region holds already leaves it as it was; one reaching past it, across a gap
// between its bands or between two spans of a band, joins it.
TEST(Region, AUnionWithARectangleItHoldsLeavesItAsItWas) {
  // Two bands: 0-10 with spans 0-10 and 20-30, then 10-20 with 0-30; a gap, then 25-30 with 0-30.
  HRGN shape = CreateRectRgn(0, 0, 10, 10);
  const RECT parts[] = {{20, 0, 30, 10}, {0, 10, 30, 20}, {0, 25, 30, 30}};
  for (const RECT& p : parts) {
    HRGN piece = CreateRectRgnIndirect(&p);
    CombineRgn(shape, shape, piece, RGN_OR);
    DeleteObject(piece);
  }
  // The first held case spans both upper bands, so no single band holds it. The others miss
  // narrowly: {5,0,25,10} crosses the gap at x 10..20, {0,15,30,27} the gap at y 20..25, and the
  // last two stick out by one row or column.
  const struct {
    RECT rect;
    bool held;
  } cases[] = {
      {{0, 0, 10, 20}, true},  {{20, 0, 30, 20}, true},  {{2, 12, 28, 18}, true},  {{0, 25, 30, 30}, true},
      {{5, 0, 25, 10}, false}, {{0, 15, 30, 27}, false}, {{0, 28, 30, 31}, false}, {{-1, 10, 30, 20}, false},
  };
  for (const auto& c : cases) {
    HRGN before = CreateRectRgn(0, 0, 0, 0);
    // RGN_COPY reads only the first source, so the second may be null. The copy leaves `shape`
    // untouched for the next case.
    CombineRgn(before, shape, nullptr, RGN_COPY);
    HRGN rect = CreateRectRgnIndirect(&c.rect);
    HRGN after = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(after, before, rect, RGN_OR);
    EXPECT_EQ(EqualRgn(after, before) != FALSE, c.held) << c.rect.left << "," << c.rect.top;
    // Whatever the way, the union holds the rectangle and the region.
    HRGN check = CreateRectRgn(0, 0, 0, 0);
    // An empty difference means the first region lies wholly within the second, so these two
    // checks prove that nothing was lost.
    EXPECT_EQ(CombineRgn(check, rect, after, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(check, before, after, RGN_DIFF), NULLREGION);
    for (HRGN r : {before, rect, after, check}) DeleteObject(r);
  }
  DeleteObject(shape);
}

}  // namespace

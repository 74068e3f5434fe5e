// Shapes, lines, raster operations, bitmaps and clipping, checked at chosen pixels.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "gdi_test_util.h"

namespace {

TEST_F(MemoryDc, RectangleEdgesAreExact) {
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kBlue);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  ASSERT_TRUE(Rectangle(dc, 10, 10, 20, 30));
  // The pen covers left..right-1 and top..bottom-1; the brush fills inside it.
  ExpectPixels({{10, 10, kRed},
                {19, 29, kRed},
                {20, 20, kWhite},
                {15, 30, kWhite},
                {11, 11, kBlue},
                {18, 28, kBlue},
                {9, 10, kWhite}});
  // Without a pen the fill is one pixel smaller each way.
  SelectObject(dc, GetStockObject(NULL_PEN));
  ASSERT_TRUE(Rectangle(dc, 40, 10, 50, 20));
  ExpectPixels({{40, 10, kBlue}, {48, 18, kBlue}, {49, 18, kWhite}, {48, 19, kWhite}});
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST_F(MemoryDc, LinesLeaveOutTheirEndPoint) {
  MoveToEx(dc, 10, 50, nullptr);
  ASSERT_TRUE(LineTo(dc, 30, 50));
  EXPECT_EQ(At(10, 50), kBlack);
  EXPECT_EQ(At(29, 50), kBlack);
  EXPECT_EQ(At(30, 50), kWhite);
  POINT cur;
  GetCurrentPositionEx(dc, &cur);
  EXPECT_EQ(cur.x, 30);
  LineTo(dc, 30, 70);
  EXPECT_EQ(At(30, 50), kBlack);
  EXPECT_EQ(At(30, 69), kBlack);
  EXPECT_EQ(At(30, 70), kWhite);
  // A diagonal steps one pixel at a time.
  MoveToEx(dc, 50, 50, nullptr);
  LineTo(dc, 60, 60);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(At(50 + i, 50 + i), kBlack) << i;
  EXPECT_EQ(At(51, 50), kWhite);
}

// Inverting one-pixel polylines along the axes, turning back over themselves: each pixel changes once
// for every segment that covers it (a segment leaves out its end point), so one covered twice is
// back to white.
TEST_F(MemoryDc, AxisPolylinesInvertEachPixelOnceForEverySegmentOverIt) {
  const std::vector<std::vector<POINT>> lines = {
      {{5, 5}, {40, 5}, {20, 5}, {20, 30}, {20, 10}, {60, 10}},
      {{90, 40}, {70, 40}, {70, 20}, {70, 45}, {100, 45}, {80, 45}},
      {{120, 60}, {121, 60}, {121, 61}, {120, 61}, {120, 60}},
  };
  std::vector<int> covered(static_cast<size_t>(W) * H, 0);
  auto count = [&](int x, int y) -> int& {
    return covered[static_cast<size_t>(y) * W + static_cast<size_t>(x)];
  };
  SetROP2(dc, R2_NOT);
  for (const std::vector<POINT>& line : lines) {
    ASSERT_TRUE(Polyline(dc, line.data(), static_cast<int>(line.size())));
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const POINT a = line[i], b = line[i + 1];
      const int sx = (b.x > a.x) - (b.x < a.x), sy = (b.y > a.y) - (b.y < a.y);
      for (POINT p = a; p.x != b.x || p.y != b.y; p.x += sx, p.y += sy) ++count(p.x, p.y);
    }
  }
  SetROP2(dc, R2_COPYPEN);
  int differing = 0;
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 130; ++x) {
      const COLORREF expected = count(x, y) % 2 ? kBlack : kWhite;
      if (At(x, y) != expected && ++differing < 10) ADD_FAILURE() << "at " << x << "," << y;
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(MemoryDc, DashedPenOpaqueAndTransparent) {
  HPEN dash = CreatePen(PS_DASH, 0, kBlack);
  SelectObject(dc, dash);
  SetBkColor(dc, kRed);
  SetBkMode(dc, OPAQUE);
  MoveToEx(dc, 0, 5, nullptr);
  LineTo(dc, 48, 5);
  EXPECT_EQ(At(0, 5), kBlack);
  EXPECT_EQ(At(17, 5), kBlack);
  EXPECT_EQ(At(18, 5), kRed);  // the gap takes the background colour
  EXPECT_EQ(At(24, 5), kBlack);
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, 0, 7, nullptr);
  LineTo(dc, 48, 7);
  EXPECT_EQ(At(18, 7), kWhite);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(dash);
}

// Each binary raster operation with a solid brush, against its definition, over destinations of
// every bit pattern a byte can show in each channel.
TEST_F(MemoryDc, EverySolidRasterOperationFollowsItsDefinition) {
  using Op = DWORD (*)(DWORD, DWORD);
  const Op ops[16] = {
      [](DWORD, DWORD) -> DWORD { return 0; },          [](DWORD p, DWORD d) -> DWORD { return ~(p | d); },
      [](DWORD p, DWORD d) -> DWORD { return ~p & d; }, [](DWORD p, DWORD) -> DWORD { return ~p; },
      [](DWORD p, DWORD d) -> DWORD { return p & ~d; }, [](DWORD, DWORD d) -> DWORD { return ~d; },
      [](DWORD p, DWORD d) -> DWORD { return p ^ d; },  [](DWORD p, DWORD d) -> DWORD { return ~(p & d); },
      [](DWORD p, DWORD d) -> DWORD { return p & d; },  [](DWORD p, DWORD d) -> DWORD { return ~(p ^ d); },
      [](DWORD, DWORD d) -> DWORD { return d; },        [](DWORD p, DWORD d) -> DWORD { return ~p | d; },
      [](DWORD p, DWORD) -> DWORD { return p; },        [](DWORD p, DWORD d) -> DWORD { return p | ~d; },
      [](DWORD p, DWORD d) -> DWORD { return p | d; },  [](DWORD, DWORD) -> DWORD { return 0xFFFFFF; },
  };
  const COLORREF pen = RGB(0x5A, 0xC3, 0x0F);
  HBRUSH brush = CreateSolidBrush(pen);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, brush);
  for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
    for (int x = 0; x < 64; ++x) SetPixel(dc, x, 0, RGB(x * 4, 255 - x * 4, (x * 37) & 0xFF));
    SetROP2(dc, mode);
    // Without a pen the fill leaves the right and bottom edges out.
    Rectangle(dc, 0, 0, 65, 2);
    SetROP2(dc, R2_COPYPEN);
    for (int x = 0; x < 64; ++x) {
      const COLORREF d = RGB(x * 4, 255 - x * 4, (x * 37) & 0xFF);
      EXPECT_EQ(At(x, 0), ops[mode - 1](pen, d) & 0xFFFFFFu) << "mode " << mode << " x " << x;
    }
  }
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

TEST_F(MemoryDc, XorTwiceRestoresThePicture) {
  HBRUSH red = CreateSolidBrush(kRed);
  const RECT r{0, 0, 100, 100};
  FillRect(dc, &r, red);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  for (int mode : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
    SetROP2(dc, mode);
    Rectangle(dc, 20, 20, 60, 60);
    EXPECT_NE(At(20, 20), kRed) << mode;
    EXPECT_EQ(At(30, 30), kRed) << mode;
    Rectangle(dc, 20, 20, 60, 60);
    EXPECT_EQ(At(20, 20), kRed) << mode;
    EXPECT_EQ(At(59, 59), kRed) << mode;
  }
  // Wide and curved outlines invert through the same path.
  SetROP2(dc, R2_NOT);
  Ellipse(dc, 10, 10, 90, 90);
  EXPECT_EQ(At(10, 50), RGB(0, 255, 255));
  Ellipse(dc, 10, 10, 90, 90);
  EXPECT_EQ(At(10, 50), kRed);
  SetROP2(dc, R2_XORPEN);
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  SetROP2(dc, R2_COPYPEN);
  // A focus rectangle drawn twice disappears too.
  const RECT f{5, 5, 40, 40};
  DrawFocusRect(dc, &f);
  EXPECT_NE(At(5, 5), kRed);
  DrawFocusRect(dc, &f);
  EXPECT_EQ(At(5, 5), kRed);
  InvertRect(dc, &f);
  EXPECT_EQ(At(20, 20), RGB(0, 255, 255));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  DeleteObject(red);
}

// Inverting goes through the clip's pieces only, and twice puts every pixel back.
TEST_F(MemoryDc, InvertingStopsAtAClipWithAHole) {
  HBRUSH red = CreateSolidBrush(kRed);
  const RECT left{0, 0, 30, H};
  FillRect(dc, &left, red);
  ASSERT_EQ(IntersectClipRect(dc, 10, 10, 50, 50), SIMPLEREGION);
  ASSERT_EQ(ExcludeClipRect(dc, 20, 20, 30, 30), COMPLEXREGION);
  const RECT all{0, 0, W, H};
  InvertRect(dc, &all);
  SelectClipRgn(dc, nullptr);
  ExpectPixels({{5, 5, kRed},
                {9, 10, kRed},
                {10, 10, RGB(0, 255, 255)},
                {29, 49, RGB(0, 255, 255)},
                {30, 10, kBlack},
                {49, 49, kBlack},
                {50, 49, kWhite},
                {25, 25, kRed},
                {35, 25, kBlack},
                {10, 50, kRed}});
  IntersectClipRect(dc, 10, 10, 50, 50);
  ExcludeClipRect(dc, 20, 20, 30, 30);
  HRGN rgn = CreateRectRgn(0, 0, W, H);
  InvertRgn(dc, rgn);
  SelectClipRgn(dc, nullptr);
  ExpectPixels({{10, 10, kRed}, {29, 49, kRed}, {30, 10, kWhite}, {49, 49, kWhite}, {25, 25, kRed}});
  DeleteObject(rgn);
  DeleteObject(red);
}

TEST_F(MemoryDc, ClippedFillStopsAtTheClip) {
  HBRUSH blue = CreateSolidBrush(kBlue);
  ASSERT_EQ(IntersectClipRect(dc, 10, 10, 50, 50), SIMPLEREGION);
  ASSERT_EQ(ExcludeClipRect(dc, 20, 20, 30, 30), COMPLEXREGION);
  const RECT all{0, 0, W, H};
  FillRect(dc, &all, blue);
  EXPECT_EQ(At(10, 10), kBlue);
  EXPECT_EQ(At(49, 49), kBlue);
  EXPECT_EQ(At(25, 25), CLR_INVALID);  // outside the clip
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(At(25, 25), kWhite);
  EXPECT_EQ(At(50, 49), kWhite);
  EXPECT_EQ(At(9, 10), kWhite);
  EXPECT_FALSE(PtVisible(dc, 500, 5));
  // Save and restore bring the clip back.
  const int level = SaveDC(dc);
  IntersectClipRect(dc, 0, 0, 5, 5);
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 5);
  EXPECT_TRUE(RestoreDC(dc, level));
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, W);
  DeleteObject(blue);
}

TEST_F(MemoryDc, ShapesAndBrushes) {
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, kRed);
  SelectObject(dc, hatch);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SetBkMode(dc, TRANSPARENT);
  Rectangle(dc, 0, 0, 33, 33);
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(8, 3), kRed);
  EXPECT_EQ(At(3, 3), kWhite);  // transparent gaps
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, kBlue);
  Rectangle(dc, 40, 0, 73, 33);
  EXPECT_EQ(At(43, 3), kBlue);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Ellipse(dc, 100, 0, 140, 40);
  EXPECT_EQ(At(120, 20), kBlack);
  EXPECT_EQ(At(101, 1), kWhite);
  const POINT tri[3] = {{0, 60}, {40, 60}, {0, 100}};
  Polygon(dc, tri, 3);
  EXPECT_EQ(At(5, 65), kBlack);
  EXPECT_EQ(At(35, 95), kWhite);
  Pie(dc, 100, 60, 140, 100, 140, 80, 120, 60);  // the top-right quarter
  EXPECT_EQ(At(130, 70), kBlack);
  EXPECT_EQ(At(110, 90), kWhite);
  // A pattern brush from an 8 x 8 monochrome bitmap: 0 bits in the text colour, 1 bits in the background.
  BYTE bits[16];  // rows of 8 pixels padded to 16 bits, alternating 0 and 1 bits
  for (std::ptrdiff_t i = 0; i < 8; ++i) {
    bits[i * 2] = i % 2 ? 0xAA : 0x55;
    bits[i * 2 + 1] = 0;
  }
  HBITMAP patBm = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH pat = CreatePatternBrush(patBm);
  ASSERT_NE(pat, nullptr);
  SetTextColor(dc, kRed);
  SetBkColor(dc, kBlue);
  const RECT pr{150, 100, 166, 116};
  FillRect(dc, &pr, pat);
  EXPECT_EQ(At(150, 100), kRed);
  EXPECT_EQ(At(151, 100), kBlue);
  EXPECT_EQ(At(150, 101), kBlue);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  for (HGDIOBJ o : {(HGDIOBJ)hatch, (HGDIOBJ)pat, (HGDIOBJ)patBm}) DeleteObject(o);
}

TEST_F(MemoryDc, BitmapsAndRasterOperations) {
  // A monochrome bitmap blitted into colour: 0 bits take the text colour, 1 bits the background.
  HDC mono = CreateCompatibleDC(dc);
  const BYTE bits[4] = {0xF0, 0, 0x0F, 0};  // 8 x 2, padded to 16 bits a row
  HBITMAP m = CreateBitmap(8, 2, 1, 1, bits);
  HGDIOBJ oldM = SelectObject(mono, m);
  EXPECT_EQ(GetDeviceCaps(mono, BITSPIXEL), 1);
  SetTextColor(dc, kRed);
  SetBkColor(dc, kBlue);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 8, 2, mono, 0, 0, SRCCOPY));
  ExpectPixels({{0, 0, kBlue}, {4, 0, kRed}, {0, 1, kRed}, {7, 1, kBlue}});
  // Stretching doubles each pixel; a negative width mirrors.
  ASSERT_TRUE(StretchBlt(dc, 20, 0, 16, 4, mono, 0, 0, 8, 2, SRCCOPY));
  EXPECT_EQ(At(27, 1), kBlue);
  EXPECT_EQ(At(28, 3), kBlue);
  EXPECT_EQ(At(21, 3), kRed);
  ASSERT_TRUE(StretchBlt(dc, 47, 0, -8, 2, mono, 0, 0, 8, 2, SRCCOPY));
  EXPECT_EQ(At(46, 0), kBlue);
  EXPECT_EQ(At(39, 0), kRed);
  EXPECT_EQ(At(47, 0), kWhite);
  // Shrinking merges pixels by the stretch mode: AND keeps black, OR keeps white, or one is dropped.
  const struct {
    int mode;
    COLORREF first, third;
  } shrink[] = {{BLACKONWHITE, kRed, kRed}, {WHITEONBLACK, kBlue, kBlue}, {COLORONCOLOR, kBlue, kRed}};
  for (const auto& c : shrink) {
    SetStretchBltMode(dc, c.mode);
    ASSERT_TRUE(StretchBlt(dc, 150, 0, 4, 1, mono, 0, 0, 8, 2, SRCCOPY));
    EXPECT_EQ(At(150, 0), c.first) << c.mode;
    EXPECT_EQ(At(152, 0), c.third) << c.mode;
  }
  SetStretchBltMode(dc, BLACKONWHITE);
  // SRCINVERT twice restores; DSTINVERT inverts; PATCOPY paints the brush.
  const COLORREF before = At(4, 0);
  BitBlt(dc, 0, 0, 8, 2, mono, 0, 0, SRCINVERT);
  BitBlt(dc, 0, 0, 8, 2, mono, 0, 0, SRCINVERT);
  EXPECT_EQ(At(4, 0), before);
  PatBlt(dc, 60, 0, 4, 4, DSTINVERT);
  EXPECT_EQ(At(61, 1), kBlack);
  PatBlt(dc, 60, 0, 4, 4, BLACKNESS);
  PatBlt(dc, 60, 0, 2, 2, WHITENESS);
  EXPECT_EQ(At(61, 1), kWhite);
  EXPECT_EQ(At(62, 2), kBlack);
  // A colour bitmap's bits round trip; the source DC's colour pixels land exactly.
  DWORD px[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00123456};
  BYTE raw[16];
  for (std::ptrdiff_t i = 0; i < 4; ++i) WriteLE32(raw + i * 4, px[i]);
  HBITMAP c = CreateBitmap(2, 2, 1, 32, raw);
  BYTE back[16] = {};
  EXPECT_EQ(GetBitmapBits(c, sizeof back, back), 16);
  EXPECT_EQ(ReadLE32(back + 12), 0x123456u);
  HDC cdc = CreateCompatibleDC(dc);
  SelectObject(cdc, c);
  BitBlt(dc, 100, 100, 2, 2, cdc, 0, 0, SRCCOPY);
  EXPECT_EQ(At(100, 100), kRed);
  EXPECT_EQ(At(101, 101), RGB(0x12, 0x34, 0x56));
  // A bitmap selected into one memory context cannot be selected into another.
  EXPECT_EQ(SelectObject(mono, c), nullptr);
  BITMAP info{};
  EXPECT_EQ(GetObject(m, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmWidthBytes, 2);
  DeleteDC(cdc);
  SelectObject(mono, oldM);
  DeleteDC(mono);
  DeleteObject(m);
  DeleteObject(c);
}

// A 4 x 4 picture of distinct colours, stretched, mirrored, shrunk, clipped and read from past its
// edge: each destination pixel takes the source pixel (or the merged pixels) the rule gives.
TEST_F(MemoryDc, StretchedTransfersTakeTheirSourcePixelsByTheRule) {
  const auto colour = [](int x, int y) { return RGB(40 * x + 20, 60 * y + 10, 10 * x + 5 * y); };
  BYTE raw[64];
  for (std::ptrdiff_t y = 0; y < 4; ++y)
    for (std::ptrdiff_t x = 0; x < 4; ++x) {
      const COLORREF c = colour(static_cast<int>(x), static_cast<int>(y));
      WriteLE32(raw + (y * 4 + x) * 4,
                (DWORD{GetRValue(c)} << 16) | (DWORD{GetGValue(c)} << 8) | GetBValue(c));
    }
  HBITMAP picture = CreateBitmap(4, 4, 1, 32, raw);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(source, picture);

  // Mirrored both ways: the destination's last pixel takes the source's first.
  ASSERT_TRUE(StretchBlt(dc, 14, 14, -4, -4, source, 0, 0, 4, 4, SRCCOPY));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(10 + x, 10 + y), colour(3 - x, 3 - y)) << x << "," << y;

  // Doubled: each source pixel covers two by two.
  ASSERT_TRUE(StretchBlt(dc, 20, 10, 8, 8, source, 0, 0, 4, 4, SRCCOPY));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(20 + x, 10 + y), colour(x / 2, y / 2)) << x << "," << y;

  // Halved under HALFTONE: each pixel the truncated average of the four it covers.
  SetStretchBltMode(dc, HALFTONE);
  ASSERT_TRUE(StretchBlt(dc, 30, 10, 2, 2, source, 0, 0, 4, 4, SRCCOPY));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      int r = 0, g = 0, b = 0;
      for (int i = 0; i < 4; ++i) {
        const COLORREF c = colour(2 * x + i % 2, 2 * y + i / 2);
        r += GetRValue(c);
        g += GetGValue(c);
        b += GetBValue(c);
      }
      EXPECT_EQ(At(30 + x, 10 + y), RGB(r / 4, g / 4, b / 4)) << x << "," << y;
    }
  // Shrunk only across, kept down: rows stay apart.
  ASSERT_TRUE(StretchBlt(dc, 40, 10, 1, 4, source, 0, 0, 4, 4, SRCCOPY));
  for (int y = 0; y < 4; ++y) {
    int r = 0, g = 0, b = 0;
    for (int x = 0; x < 4; ++x) {
      r += GetRValue(colour(x, y));
      g += GetGValue(colour(x, y));
      b += GetBValue(colour(x, y));
    }
    EXPECT_EQ(At(40, 10 + y), RGB(r / 4, g / 4, b / 4)) << y;
  }
  SetStretchBltMode(dc, BLACKONWHITE);

  // Clipped to two separate boxes: only their pixels change.
  HRGN first = CreateRectRgn(50, 10, 52, 14);
  HRGN second = CreateRectRgn(56, 10, 58, 14);
  CombineRgn(first, first, second, RGN_OR);
  SelectClipRgn(dc, first);
  ASSERT_TRUE(StretchBlt(dc, 50, 10, 8, 4, source, 0, 0, 4, 4, SRCCOPY));
  SelectClipRgn(dc, nullptr);
  for (int x = 0; x < 8; ++x) {
    const bool inside = x < 2 || x >= 6;
    EXPECT_EQ(At(50 + x, 11), inside ? colour(x / 2, 1) : kWhite) << x;
  }
  DeleteObject(first);
  DeleteObject(second);
  // The same at its own size: copied row by row, still only inside the clip.
  HRGN left = CreateRectRgn(80, 10, 81, 14);
  HRGN right = CreateRectRgn(83, 10, 84, 14);
  CombineRgn(left, left, right, RGN_OR);
  SelectClipRgn(dc, left);
  ASSERT_TRUE(BitBlt(dc, 80, 10, 4, 4, source, 0, 0, SRCCOPY));
  SelectClipRgn(dc, nullptr);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(At(80 + x, 10 + y), x == 0 || x == 3 ? colour(x, y) : kWhite) << x << "," << y;
  DeleteObject(left);
  DeleteObject(right);

  // Read from past the source's left edge: the pixels with no source stay as they were.
  ASSERT_TRUE(BitBlt(dc, 60, 10, 4, 1, source, -2, 0, SRCCOPY));
  ExpectPixels({{60, 10, kWhite}, {61, 10, kWhite}, {62, 10, colour(0, 0)}, {63, 10, colour(1, 0)}});

  // Pattern and source together (MERGECOPY: the brush AND the source).
  HBRUSH brush = CreateSolidBrush(RGB(0xF0, 0x0F, 0xFF));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  ASSERT_TRUE(StretchBlt(dc, 70, 10, 8, 2, source, 0, 0, 4, 1, MERGECOPY));
  for (int x = 0; x < 8; ++x) {
    const COLORREF c = colour(x / 2, 0);
    EXPECT_EQ(At(70 + x, 11), RGB(GetRValue(c) & 0xF0, GetGValue(c) & 0x0F, GetBValue(c))) << x;
  }
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  SelectObject(source, previous);
  DeleteDC(source);
  DeleteObject(picture);
}

TEST_F(MemoryDc, NewTransparentBlitsLeaveOutTheBackgroundColour) {
  // A 2x1 source: the key and red.
  const COLORREF key = RGB(0, 191, 191);
  HDC source = CreateCompatibleDC(dc);
  HBITMAP picture = CreateCompatibleBitmap(dc, 2, 1);
  HGDIOBJ previous = SelectObject(source, picture);
  SetPixel(source, 0, 0, key);
  SetPixel(source, 1, 0, RGB(255, 0, 0));
  EXPECT_EQ(GetDeviceCaps(dc, CAPS1) & C1_TRANSPARENT, C1_TRANSPARENT);
  SetBkColor(dc, key);
  SetBkMode(dc, NEWTRANSPARENT);
  EXPECT_EQ(GetBkMode(dc), NEWTRANSPARENT);
  ASSERT_TRUE(BitBlt(dc, 10, 10, 2, 1, source, 0, 0, SRCCOPY));
  ASSERT_TRUE(StretchBlt(dc, 20, 10, 4, 2, source, 0, 0, 2, 1, SRCCOPY));
  ExpectPixels({{10, 10, kWhite},
                {11, 10, RGB(255, 0, 0)},
                {20, 11, kWhite},
                {21, 10, kWhite},
                {22, 11, RGB(255, 0, 0)},
                {23, 10, RGB(255, 0, 0)}});
  // Other modes copy every pixel.
  SetBkMode(dc, TRANSPARENT);
  ASSERT_TRUE(BitBlt(dc, 30, 10, 2, 1, source, 0, 0, SRCCOPY));
  ExpectPixels({{30, 10, key}, {31, 10, RGB(255, 0, 0)}});
  // A recording cannot key pixels out: its callers must mask.
  HDC meta = CreateMetaFile(nullptr);
  EXPECT_EQ(GetDeviceCaps(meta, CAPS1), 0);
  DeleteMetaFile(CloseMetaFile(meta));
  SelectObject(source, previous);
  DeleteObject(picture);
  DeleteDC(source);
}

TEST_F(MemoryDc, ScrollingOverlapCopiesTheOldPicture) {
  for (int x = 0; x < 10; ++x) SetPixel(dc, x, 0, RGB(x * 10, 0, 0));
  BitBlt(dc, 2, 0, 10, 1, dc, 0, 0, SRCCOPY);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(At(x + 2, 0), RGB(x * 10, 0, 0)) << x;
}

TEST_F(MemoryDc, PngSnapshot) {
  SetPixel(dc, 3, 4, kRed);
  char path[] = "/tmp/velq-gdi-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(SaveDCBitmapPNG(dc, path));
  cairo_surface_t* png = cairo_image_surface_create_from_png(path);
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), W);
  const auto* row = reinterpret_cast<const DWORD*>(cairo_image_surface_get_data(png) +
                                                   std::ptrdiff_t{4} * cairo_image_surface_get_stride(png));
  EXPECT_EQ(row[3] & 0xFFFFFF, 0xFF0000u);
  cairo_surface_destroy(png);
  std::remove(path);
}

TEST_F(MemoryDc, WidePensAndInsideFrame) {
  HPEN wide = CreatePen(PS_INSIDEFRAME, 3, kRed);
  SelectObject(dc, wide);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Rectangle(dc, 10, 10, 30, 30);
  // An inside-frame pen stays within the rectangle.
  ExpectPixels(
      {{10, 10, kRed}, {12, 20, kRed}, {13, 20, kWhite}, {29, 29, kRed}, {30, 20, kWhite}, {9, 20, kWhite}});
  HPEN thick = CreatePen(PS_SOLID, 5, kBlue);
  SelectObject(dc, thick);
  MoveToEx(dc, 50, 50, nullptr);
  LineTo(dc, 90, 50);
  EXPECT_EQ(At(70, 48), kBlue);
  EXPECT_EQ(At(70, 52), kBlue);
  EXPECT_EQ(At(70, 54), kWhite);
  // Width is in logical units: under a doubled mapping a 2-unit pen is 4 pixels.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
  DeleteObject(thick);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 2, 2, nullptr);
  HPEN two = CreatePen(PS_SOLID, 2, kBlack);
  SelectObject(dc, two);
  MoveToEx(dc, 10, 50, nullptr);
  LineTo(dc, 40, 50);
  SetMapMode(dc, MM_TEXT);
  EXPECT_EQ(At(40, 99), kBlack);
  EXPECT_EQ(At(40, 101), kBlack);
  EXPECT_EQ(At(40, 103), kWhite);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(two);
}

TEST_F(MemoryDc, MonochromeTargets) {
  BitmapDc target(dc, 32, 16, 1, kWhite);
  HDC mono = target.dc;
  HBITMAP m = target.bitmap;
  const RECT all{0, 0, 32, 16};
  // Colours become black or white by brightness.
  HBRUSH light = CreateSolidBrush(RGB(200, 200, 0));
  FillRect(mono, &all, light);
  EXPECT_EQ(GetPixel(mono, 5, 5), kWhite);
  HBRUSH dark = CreateSolidBrush(RGB(0, 0, 150));
  FillRect(mono, &all, dark);
  EXPECT_EQ(GetPixel(mono, 5, 5), kBlack);
  FillRect(mono, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Colour to monochrome: pixels of the source's background colour become white, others black.
  SetPixel(dc, 0, 0, kRed);
  SetPixel(dc, 1, 0, kBlue);
  SetBkColor(dc, kRed);
  BitBlt(mono, 0, 0, 2, 1, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(mono, 1, 0), kBlack);
  // Its bits read back packed, 1 = white, rows padded to 16 bits.
  BYTE bits[4 * 16] = {};
  EXPECT_EQ(GetBitmapBits(m, sizeof bits, bits), 64);
  EXPECT_EQ(bits[0] & 0xC0, 0x80);
  // Text draws without grey levels.
  HFONT f = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SelectObject(mono, f);
  SetBkMode(mono, TRANSPARENT);
  TextOut(mono, 2, 2, "Wx", 2);
  int black = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const COLORREF c = GetPixel(mono, x, y);
      EXPECT_TRUE(c == kWhite || c == kBlack);
      black += c == kBlack;
    }
  EXPECT_GT(black, 10);
  SelectObject(mono, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  DeleteObject(light);
  DeleteObject(dark);
}

TEST(SurfaceAlpha, RasterOperationsKeepAnOpaqueAlpha) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  HDC dc = CreateSurfaceDC(s, 0, 0, nullptr);
  const RECT r{0, 0, 5, 5};
  InvertRect(dc, &r);
  EXPECT_EQ(GetPixel(dc, 2, 2), kBlack);
  cairo_surface_flush(s);
  const DWORD px = reinterpret_cast<const DWORD*>(cairo_image_surface_get_data(s))[0];
  EXPECT_EQ(px, 0xFF000000u);
  DeleteDC(dc);
  cairo_surface_destroy(s);
}

}  // namespace

namespace {

// Coordinates far outside any surface neither overflow nor make the layer allocate without bound.
TEST_F(MemoryDc, WildCoordinatesAreHarmless) {
  SetWindowOrgEx(dc, -2000000000, 2000000000, nullptr);
  POINT p{2000000000, -2000000000};
  EXPECT_TRUE(LPtoDP(dc, &p, 1));
  EXPECT_EQ(p.x, INT32_MAX);
  EXPECT_EQ(p.y, INT32_MIN);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportExtEx(dc, 1000000, 1000000, nullptr);
  p = POINT{2000000000, 5};
  EXPECT_TRUE(LPtoDP(dc, &p, 1));
  EXPECT_EQ(p.x, INT32_MAX);
  SetMapMode(dc, MM_TEXT);
  EXPECT_TRUE(Rectangle(dc, -1000000000, -1000000000, 1000000000, 1000000000));
  EXPECT_TRUE(Ellipse(dc, -100000, -100000, 100000, 100000));
  EXPECT_FALSE(StretchBlt(dc, 0, 0, 10, 10, dc, 0, 0, 30000, 30000, SRCCOPY));
  EXPECT_EQ(CreateEllipticRgn(0, 0, 10, 1 << 30), nullptr);
  const POINT tall[3] = {{0, 0}, {5, 1 << 30}, {9, 0}};
  EXPECT_EQ(CreatePolygonRgn(tall, 3, ALTERNATE), nullptr);
}

}  // namespace

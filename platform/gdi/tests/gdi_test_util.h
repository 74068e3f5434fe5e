// Shared by the drawing tests: a memory context on a colour bitmap, and pinned fonts.
#pragma once

#include <gtest/gtest.h>

#include "gdi.h"

// Gives the drawing tests a known white 200 by 150 surface and fonts taken from fixed files, so
// that pixel and text checks compare against the same shapes. The fixture pins the fonts before it
// makes its context, then selects a 32-bit bitmap and paints it. A second holder does the same for
// a picture whose size, depth and colour the test picks. Both keep the bitmap they displaced and
// put it back before they delete anything.
inline void PinTestFonts() {
  const char* dir = "/usr/share/fonts/truetype/liberation2/";
  const std::pair<const char*, const char*> faces[] = {{"Arial", "LiberationSans-Regular.ttf"},
                                                       {"Arial,bold", "LiberationSans-Bold.ttf"},
                                                       {"Times New Roman", "LiberationSerif-Regular.ttf"},
                                                       {"Courier New", "LiberationMono-Regular.ttf"},
                                                       {"Liberation Sans", "LiberationSans-Regular.ttf"},
                                                       {"Liberation Mono", "LiberationMono-Regular.ttf"},
                                                       {"Liberation Serif", "LiberationSerif-Regular.ttf"}};
  for (auto [face, file] : faces)
    ASSERT_TRUE(SetFontFileForFace(face, (std::string(dir) + file).c_str())) << face;
}

class MemoryDc : public ::testing::Test {
 protected:
  void SetUp() override {
    PinTestFonts();
    dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    bitmap = CreateBitmap(W, H, 1, 32, nullptr);
    ASSERT_NE(bitmap, nullptr);
    old = static_cast<HBITMAP>(SelectObject(dc, bitmap));
    ASSERT_NE(old, nullptr);
    // The bitmap was created without initial bits, so the white that tests compare against comes
    // from this fill.
    const RECT all{0, 0, W, H};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    // The old bitmap goes back in first, so that ours is in no context when it is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Takes logical coordinates, as GetPixel does: a test that changed the mapping resets it before
  // it reads device pixels.
  COLORREF At(int x, int y) { return GetPixel(dc, x, y); }
  struct Px {
    int x, y;
    COLORREF color;
  };
  // Checks a table of pixels.
  void ExpectPixels(std::initializer_list<Px> pixels) {
    for (const Px& p : pixels) EXPECT_EQ(At(p.x, p.y), p.color) << "at " << p.x << "," << p.y;
  }
  static constexpr int W = 200, H = 150;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr, old = nullptr;
};

// A memory context on its own bitmap, filled with one colour, for a second picture in a test.
class BitmapDc {
 public:
  BitmapDc(HDC like, int w, int h, UINT bpp, COLORREF fill) : dc(CreateCompatibleDC(like)) {
    bitmap = CreateBitmap(w, h, 1, bpp, nullptr);
    old = SelectObject(dc, bitmap);
    const RECT all{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(dc, &all, b);
    // The fill is done and the brush was never selected, so it can go at once.
    DeleteObject(b);
  }
  ~BitmapDc() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // A copy would hold the same handles, and both destructors would delete them.
  BitmapDc(const BitmapDc&) = delete;
  BitmapDc& operator=(const BitmapDc&) = delete;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0),
                   kBlue = RGB(0, 0, 255);

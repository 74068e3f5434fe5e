// Grey text and transparent bitmaps drawn into a memory context.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/testing.h"
#include "resource/framework/drawhelpers.h"
#include "resource/framework/tests/controls_support.h"

namespace {

// The bytes of a 32-bit bitmap of the colours, row after row (blue, green, red, unused).
template <size_t N>
std::vector<BYTE> PixelBytes(const COLORREF (&colours)[N]) {
  std::vector<BYTE> bits;
  // A COLORREF has red in its lowest byte while the bitmap wants blue there, so copying the values
  // unchanged would swap the two.
  for (const COLORREF c : colours) bits.insert(bits.end(), {GetBValue(c), GetGValue(c), GetRValue(c), 0});
  return bits;
}

// Draws into a 64 by 32 bitmap in a memory context that starts out blue, so that pixels the
// drawing did not touch can be told apart and counted.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctltest::PinFonts();
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(64, 32, 1, 32, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    Fill(RGB(0, 0, 255));
  }
  void TearDown() override {
    // The bitmap cannot be deleted while it is selected into the context, so the old one goes back
    // first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  void Fill(COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT rc{0, 0, 64, 32};
    FillRect(dc_, &rc, brush);
    DeleteObject(brush);
  }
  int Count(COLORREF color) {
    int n = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) n += GetPixel(dc_, x, y) == color;
    return n;
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(DrawTest, GrayedTextColours) {
  const COLORREF systemGray = GetSysColor(COLOR_GRAYTEXT);
  ASSERT_NE(systemGray, 0u);
  EXPECT_EQ(GrayTextColorFor(RGB(255, 255, 255)),
            systemGray == RGB(255, 255, 255) ? RGB(192, 192, 192) : systemGray);
  // When the system grey equals the background: darker grey on light grey, light grey elsewhere.
  const INT index = COLOR_GRAYTEXT;
  const COLORREF light = RGB(192, 192, 192);
  // Changes a system colour that other code reads as well, so the saved value is put back at the
  // end.
  SetSysColors(1, &index, &light);
  EXPECT_EQ(GrayTextColorFor(RGB(192, 192, 192)), RGB(128, 128, 128));
  const COLORREF mid = RGB(128, 128, 128);
  SetSysColors(1, &index, &mid);
  EXPECT_EQ(GrayTextColorFor(RGB(128, 128, 128)), RGB(192, 192, 192));
  SetSysColors(1, &index, &systemGray);
}

TEST_F(DrawTest, GrayedTextFillsAndWritesGrey) {
  const RECT rc{4, 4, 60, 28};
  const COLORREF back = RGB(192, 192, 192);
  const INT index = COLOR_GRAYTEXT;
  const COLORREF saved = GetSysColor(COLOR_GRAYTEXT);
  // Makes the system grey equal to the background, so the text must come out in RGB(128, 128,
  // 128). The background and the blue around it do not contain that colour, so counting it counts
  // text pixels.
  SetSysColors(1, &index, &back);
  ASSERT_TRUE(DrawGrayedText(dc_, back, "Mm", 0, &rc));
  SetSysColors(1, &index, &saved);
  EXPECT_GT(Count(RGB(128, 128, 128)), 10);
  EXPECT_EQ(GetPixel(dc_, 59, 27), back);  // filled to the edge
  // Outside the rectangle, which begins at (4, 4), the blue must remain.
  EXPECT_EQ(GetPixel(dc_, 2, 2), RGB(0, 0, 255));
  for (int y = 4; y < 28; ++y) EXPECT_EQ(GetPixel(dc_, 4, y), back) << y;  // text starts one in
}

TEST_F(DrawTest, TransparentBitmapKeepsKeyColourPixels) {
  // A 4x2 bitmap: magenta is the key.
  const COLORREF key = RGB(255, 0, 255);
  const COLORREF colors[8] = {key, RGB(255, 0, 0),    key, RGB(0, 255, 0), RGB(1, 2, 3), key,
                              key, RGB(255, 255, 255)};
  const std::vector<BYTE> bits = PixelBytes(colors);
  HBITMAP source = CreateBitmap(4, 2, 1, 32, bits.data());
  ASSERT_NE(source, nullptr);
  // Both roads: the device keying the colour out, and the mask.
  for (const BOOL deviceKeys : {TRUE, FALSE}) {
    SCOPED_TRACE(deviceKeys ? "device" : "mask");
    // The switch acts beyond this test, so it is turned on again after the loop. The capability
    // bit checked next proves that the intended road is really taken.
    GdiSetTransparentBlitting(deviceKeys);
    ASSERT_EQ(GetDeviceCaps(dc_, CAPS1) & C1_TRANSPARENT, deviceKeys ? C1_TRANSPARENT : 0);
    Fill(RGB(0, 0, 255));
    // Drawing through a mask usually sets the text and background colours. Unusual values make it
    // visible if they are not put back.
    SetTextColor(dc_, RGB(9, 9, 9));
    SetBkColor(dc_, RGB(8, 8, 8));
    SetBkMode(dc_, OPAQUE);
    ASSERT_TRUE(DrawTransparentBitmap(dc_, source, 10, 5, key));
    for (int i = 0; i < 8; ++i) {
      const COLORREF expect = colors[i] == key ? RGB(0, 0, 255) : colors[i];
      // Pixel i sits at column i % 4 and row i / 4: i = 6, a key pixel, is looked up at (12, 6)
      // and must still be blue.
      EXPECT_EQ(GetPixel(dc_, 10 + i % 4, 5 + i / 4), expect) << i;
    }
    // The first pixel to the right of the four columns.
    EXPECT_EQ(GetPixel(dc_, 14, 5), RGB(0, 0, 255));
    // The caller's context state and the source bitmap are as they were.
    EXPECT_EQ(GetTextColor(dc_), RGB(9, 9, 9));
    EXPECT_EQ(GetBkColor(dc_), RGB(8, 8, 8));
    EXPECT_EQ(GetBkMode(dc_), OPAQUE);
    std::vector<BYTE> after(bits.size());
    GetBitmapBits(source, static_cast<LONG>(after.size()), after.data());
    EXPECT_EQ(after, bits);
  }
  GdiSetTransparentBlitting(TRUE);
  DeleteObject(source);
  // Without a bitmap the call reports failure.
  EXPECT_FALSE(DrawTransparentBitmap(dc_, nullptr, 0, 0, key));
}

TEST_F(DrawTest, MirroredTransparentBitmapsFlipInPlaceAndBothTurnBy180Degrees) {
  // A 3x2 bitmap: cyan (0, 191, 191) is the key.
  const COLORREF key = RGB(0, 191, 191);
  const COLORREF a = RGB(200, 0, 0), b = RGB(0, 200, 0), c = RGB(1, 2, 3), d = RGB(250, 250, 250);
  const COLORREF colors[6] = {a, b, key, c, key, d};
  const std::vector<BYTE> bits = PixelBytes(colors);
  HBITMAP source = CreateBitmap(3, 2, 1, 32, bits.data());
  ASSERT_NE(source, nullptr);
  const COLORREF blue = RGB(0, 0, 255);
  // The pixels expected for each pair of flags, with blue where the key lets the background
  // through. Mirrored in x, the row a, b, key becomes key, b, a; mirrored in y, the two rows
  // change places.
  const struct {
    BOOL mirrorX, mirrorY;
    COLORREF rows[2][3];
  } cases[] = {
      {FALSE, FALSE, {{a, b, blue}, {c, blue, d}}},
      {TRUE, FALSE, {{blue, b, a}, {d, blue, c}}},
      {FALSE, TRUE, {{c, blue, d}, {a, b, blue}}},
      {TRUE, TRUE, {{d, blue, c}, {blue, b, a}}},
  };
  for (const BOOL deviceKeys : {TRUE, FALSE}) {
    GdiSetTransparentBlitting(deviceKeys);
    for (const auto& k : cases) {
      SCOPED_TRACE(testing::Message() << (deviceKeys ? "device " : "mask ") << k.mirrorX * 2 + k.mirrorY);
      Fill(blue);
      ASSERT_TRUE(DrawTransparentBitmap(dc_, source, 20, 10, key, k.mirrorX, k.mirrorY));
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(dc_, 20 + x, 10 + y), k.rows[y][x]) << x << "," << y;
      // Four of the six source pixels are not the key, so 2048 - 4 = 2044 pixels must still be
      // blue. A flip that landed beside its place would change that count or the pixels above.
      EXPECT_EQ(Count(blue), 64 * 32 - 4) << "nothing drawn outside its place";
    }
  }
  GdiSetTransparentBlitting(TRUE);
  DeleteObject(source);
}

// 50 * 199 / 100 is 99.5 and becomes 100, its negative becomes -100; 1/3 goes down to 0 and 2/3 up
// to 1. A divisor of 0 gives -1.
TEST(MulDivRound, RoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDivRound(50, 199, 100), 100);
  EXPECT_EQ(MulDivRound(-50, 199, 100), -100);
  EXPECT_EQ(MulDivRound(1, 1, 3), 0);
  EXPECT_EQ(MulDivRound(2, 1, 3), 1);
  EXPECT_EQ(MulDivRound(5, 5, 0), -1);
}

}  // namespace

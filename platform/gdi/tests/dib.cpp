// Device-independent bitmaps written by an independent program (ImageMagick, tests/data), and malformed
// headers, which must be refused without reading past the data.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "gdi_test_util.h"

namespace {

// Loads packed DIBs from test data files and checks pixels, return values and refusals of the
// bitmap calls against them. The helpers form a chain: a file is read whole, its file header is
// cut off, and the remaining bytes go to the call under test, with results read back through a
// memory DC. One 4 x 3 reference table serves the decoding, drawing and brush tests. The malformed
// cases start from the same good picture and patch or shorten it. The directory comes from an
// environment variable, and a file that cannot be opened yields an empty vector.
std::vector<BYTE> ReadData(const char* name) {
  const char* dir = std::getenv("VELQ_TEST_DATA");
  std::ifstream in(std::string(dir ? dir : "") + "/" + name, std::ios::binary);
  std::vector<BYTE> v((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return v;
}

// The packed DIB inside a .bmp file: everything after the 14-byte file header.
std::vector<BYTE> Packed(const char* name) {
  // 54 is the 14-byte file header plus a 40-byte info header. The expectation does not stop the
  // test, so the size check below keeps begin() + 14 within the vector.
  std::vector<BYTE> f = ReadData(name);
  EXPECT_GT(f.size(), 54u) << name;
  return f.size() > 14 ? std::vector<BYTE>(f.begin() + 14, f.end()) : std::vector<BYTE>{};
}

COLORREF BitmapPixel(HBITMAP bm, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  const COLORREF c = GetPixel(dc, x, y);
  // Deselecting first leaves the bitmap free to be selected into the next call's DC and to be
  // deleted by the caller.
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

// Indexed [y][x] with the top row first, whatever order the file stores its rows in.
const COLORREF kPic[3][4] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
                             {RGB(0, 0, 0), RGB(128, 128, 128), RGB(255, 255, 0), RGB(0, 255, 255)},
                             {RGB(255, 0, 255), RGB(0, 0, 128), RGB(128, 128, 0), RGB(128, 0, 0)}};

class Dibs : public ::testing::TestWithParam<const char*> {};

TEST_P(Dibs, DecodeAsWritten) {
  const std::vector<BYTE> p = Packed(GetParam());
  HBITMAP bm = CreateBitmapFromPackedDIB(p.data(), p.size());
  ASSERT_NE(bm, nullptr) << GetParam();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(BitmapPixel(bm, x, y), kPic[y][x]) << GetParam() << " " << x << "," << y;
  DeleteObject(bm);
}

INSTANTIATE_TEST_SUITE_P(Depths, Dibs, ::testing::Values("pic24.bmp", "pic4.bmp"));

TEST(Dib, EightAndOneBit) {
  std::vector<BYTE> p = Packed("pic8.bmp");
  HBITMAP bm = CreateBitmapFromPackedDIB(p.data(), p.size());
  ASSERT_NE(bm, nullptr);
  // The expected colour is computed from the position: pixel (4, 3) must be RGB(200, 180, 100).
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(BitmapPixel(bm, x, y), RGB(x * 50, y * 60, 100)) << x << "," << y;
  DeleteObject(bm);
  p = Packed("pic1.bmp");
  bm = CreateBitmapFromPackedDIB(p.data(), p.size());
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(BitmapPixel(bm, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(BitmapPixel(bm, 1, 0), RGB(255, 255, 255));
  // At one bit a pixel, x = 7 is the last bit of a row's first byte and x = 8 the first bit of the
  // next.
  EXPECT_EQ(BitmapPixel(bm, 8, 1), RGB(0, 0, 0));
  EXPECT_EQ(BitmapPixel(bm, 7, 1), RGB(255, 255, 255));
  DeleteObject(bm);
}

TEST_F(MemoryDc, TopDownAndBottomUpDrawAlike) {
  std::vector<BYTE> up = Packed("pic24.bmp");
  // Four 24-bit pixels make 12 bytes, so rows need no padding and the bits start at byte 40. The
  // fixed offsets below rely on this.
  ASSERT_EQ(up.size(), 40u + 3 * 12);
  // The same picture stored top-down: negative height, rows in reverse order.
  std::vector<BYTE> down(up.begin(), up.begin() + 40);
  WriteLE32(down.data() + 8, static_cast<DWORD>(-3));
  // The index must be signed, or row >= 0 would never fail. Row 2, bytes 64 to 75, is stored last
  // and so is the top of the picture; it goes in first.
  for (std::ptrdiff_t row = 2; row >= 0; --row)
    down.insert(down.end(), up.begin() + 40 + row * 12, up.begin() + 52 + row * 12);
  ASSERT_GT(StretchPackedDIB(dc, 0, 0, 4, 3, up.data(), up.size(), SRCCOPY), 0);
  ASSERT_GT(StretchPackedDIB(dc, 10, 0, 8, 6, down.data(), down.size(), SRCCOPY), 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(At(x, y), kPic[y][x]);
      // Each source pixel covers 2 x 2 here, and its lower right pixel is checked: (3, 2) is read
      // at (17, 5).
      EXPECT_EQ(At(10 + 2 * x + 1, 2 * y + 1), kPic[y][x]);
    }
  // The Windows-style calls: header and bits apart; a bottom-up source rectangle counts from the bottom.
  const auto* info = reinterpret_cast<const BITMAPINFO*>(up.data());
  // Of three bottom-up rows, source y = 2 with height 1 is the top one, hence kPic[0].
  EXPECT_EQ(StretchDIBits(dc, 30, 0, 2, 1, 0, 2, 2, 1, up.data() + 40, info, DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(At(30, 0), kPic[0][0]);
  EXPECT_EQ(At(31, 0), kPic[0][1]);
  EXPECT_EQ(SetDIBitsToDevice(dc, 40, 0, 4, 3, 0, 0, 0, 3, up.data() + 40, info, DIB_RGB_COLORS), 3);
  EXPECT_EQ(At(43, 2), kPic[2][3]);
  // GetDIBits gives back what SetDIBits put in.
  HBITMAP bm = CreateDIBitmap(dc, reinterpret_cast<const BITMAPINFOHEADER*>(up.data()), CBM_INIT,
                              up.data() + 40, info, DIB_RGB_COLORS);
  ASSERT_NE(bm, nullptr);
  // A BITMAPINFO is larger than its 40-byte header, as it ends in a colour entry; the extra bytes
  // leave room for that.
  BYTE hdr[40 + 8] = {};
  // Reusing the original header asks for the same depth and row order, so the bits can be compared
  // byte for byte.
  std::copy(up.begin(), up.begin() + 40, hdr);
  std::vector<BYTE> bits(36);
  EXPECT_EQ(GetDIBits(dc, bm, 0, 3, bits.data(), reinterpret_cast<BITMAPINFO*>(hdr), DIB_RGB_COLORS), 3);
  EXPECT_EQ(bits, std::vector<BYTE>(up.begin() + 40, up.end()));
  DeleteObject(bm);
}

// Each case breaks one thing in a good header.
struct Broken {
  // Printed on failure and, with spaces replaced, used as the case's test name, so it must be
  // unique.
  const char* what;
  // Byte position in the packed DIB to overwrite, or the new total length when bytes is 0.
  size_t offset;
  // Width of the little-endian write, 4 or 2; 0 truncates the data instead and leaves value
  // unused.
  int bytes;
  DWORD value;
};

class MalformedDib : public ::testing::TestWithParam<Broken> {};

TEST_P(MalformedDib, IsRefused) {
  std::vector<BYTE> p = Packed("pic24.bmp");
  const Broken& b = GetParam();
  if (b.bytes == 4) WriteLE32(p.data() + b.offset, b.value);
  if (b.bytes == 2) WriteLE16(p.data() + b.offset, static_cast<WORD>(b.value));
  if (b.bytes == 0) p.resize(b.offset);  // truncated
  EXPECT_EQ(CreateBitmapFromPackedDIB(p.data(), p.size()), nullptr) << b.what;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateBitmap(8, 8, 1, 32, nullptr);
  SelectObject(dc, target);
  EXPECT_EQ(StretchPackedDIB(dc, 0, 0, 4, 3, p.data(), p.size(), SRCCOPY), 0) << b.what;
  // StretchDIBits takes no data size, so it cannot detect truncation, and with only 20 bytes left
  // even the pointer at byte 40 would lie past the end.
  if (b.bytes != 0) {
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 3, 0, 0, 4, 3, p.data() + 40,
                            reinterpret_cast<const BITMAPINFO*>(p.data()), DIB_RGB_COLORS, SRCCOPY),
              0)
        << b.what;
  }
  // The target is still selected, so the DC has to go before the bitmap can be deleted.
  DeleteDC(dc);
  DeleteObject(target);
}

INSTANTIATE_TEST_SUITE_P(Headers, MalformedDib,
                         ::testing::Values(Broken{"header size", 0, 4, 7}, Broken{"zero width", 4, 4, 0},
                                           Broken{"negative width", 4, 4, static_cast<DWORD>(-4)},
                                           Broken{"zero height", 8, 4, 0}, Broken{"planes", 12, 2, 2},
                                           Broken{"bit count", 14, 2, 3}, Broken{"compression", 16, 4, 7},
                                           Broken{"huge", 4, 4, 0x7FFFFFFF},
                                           Broken{"most negative height", 8, 4, 0x80000000u},
                                           Broken{"truncated bits", 60, 0, 0},
                                           Broken{"truncated header", 20, 0, 0}),
                         [](const auto& caseInfo) {
                           std::string s = caseInfo.param.what;
                           // Test names may not contain spaces: "zero width" becomes "zero_width".
                           for (char& c : s)
                             if (c == ' ') c = '_';
                           return s;
                         });

TEST(Dib, CompressedAndOversizedTablesRefused) {
  std::vector<BYTE> rle = Packed("rle8.bmp");
  EXPECT_EQ(CreateBitmapFromPackedDIB(rle.data(), rle.size()), nullptr);
  std::vector<BYTE> p = Packed("pic8.bmp");
  // Byte 32 is the header's count of colours used; 8 bits index at most 256.
  WriteLE32(p.data() + 32, 300);  // more colours than 8 bits can index
  EXPECT_EQ(CreateBitmapFromPackedDIB(p.data(), p.size()), nullptr);
  EXPECT_EQ(CreateBitmapFromPackedDIB(nullptr, 100), nullptr);
}

TEST_F(MemoryDc, DibPatternBrush) {
  const std::vector<BYTE> p = Packed("pic24.bmp");
  HBRUSH b = CreateDIBPatternBrushPt(p.data(), DIB_RGB_COLORS);
  ASSERT_NE(b, nullptr);
  const RECT r{0, 0, 16, 16};
  FillRect(dc, &r, b);
  // The 4 x 3 picture repeats to fill the 8 x 8 cell.
  EXPECT_EQ(At(0, 0), kPic[0][0]);
  EXPECT_EQ(At(5, 1), kPic[1][1]);
  // Row 3 wraps to picture row 0, since the picture is three rows high.
  EXPECT_EQ(At(2, 3), kPic[0][2]);
  // The 8 x 8 cell starts afresh here. Plain tiling of the picture would give row 8 % 3 = 2
  // instead.
  EXPECT_EQ(At(8, 8), kPic[0][0]);
  DeleteObject(b);
  std::vector<BYTE> bad = p;
  // Byte 14 holds the bit count, and 3 is not a valid depth.
  WriteLE16(bad.data() + 14, 3);
  EXPECT_EQ(CreateDIBPatternBrushPt(bad.data(), DIB_RGB_COLORS), nullptr);
}

}  // namespace

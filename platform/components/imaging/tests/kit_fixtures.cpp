// The imaging kit with the built filters against python3-pil: every fixture (BMP of 1, 4, 8, 24 and
// 32 bits, PCX, TGA raw and run-length, TIFF plain and LZW, GIF plain and interlaced, a DOS EPS with
// a TIFF preview) decodes to python3-pil's pixels, measures its size, and drawn into 200 × 150
// matches python3-pil's resizing; a second open of the same bytes decodes nothing.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gdi.h"
#include "platform/components/imaging/imagingkit.h"
#include "platform/components/imaging/tests/bmp24_testing.h"
#include "platform/components/imaging/tests/fixtures_testing.h"

namespace {

// Checks the imaging kit through its public calls: pictures are opened from memory, then their
// pixels, their drawing into a bitmap or the decode count are compared with expected values. The
// filters are loaded once before the first test and unloaded after the last, so the tests share
// them and the kit's cache of decoded pictures. Tests that count decodes therefore flush the cache
// first and compare against the count read at their start.
class Kit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ImgLoadFilterFolder(VELQ_PICTURE_FILTER_DIR); }
  static void TearDownTestSuite() { ImgUnloadFilters(); }
};

TEST_F(Kit, TheBuiltFiltersServeTheirExtensionsWithoutRegardToCase) {
  struct Case {
    const char* extension;
    BOOL served;
  };
  // Besides letter case, the table covers a leading dot, an empty extension and "BM", which must
  // not match BMP by its beginning.
  const Case cases[] = {{"BMP", TRUE},  {"bmp", TRUE},  {".Tif", TRUE}, {"TIFF", TRUE},
                        {"PCX", TRUE},  {"GIF", TRUE},  {"TGA", TRUE},  {"eps", TRUE},
                        {"WMF", FALSE}, {"JPG", FALSE}, {"", FALSE},    {"BM", FALSE}};
  for (const Case& c : cases) EXPECT_EQ(ImgServesExtension(c.extension), c.served) << c.extension;
  char extension[8];
  char description[64];
  char path[512];
  bool sawTiff = false;
  // The list ends at the first index the kit refuses. The test relies on no order among the
  // filters, so sawTiff must show that TIF turned up at all.
  for (int i = 0;
       ImgGetFilter(i, extension, sizeof extension, description, sizeof description, path, sizeof path);
       ++i) {
    if (std::string(extension) == "TIF") {
      sawTiff = true;
      EXPECT_STREQ(description, "TIFF");
      EXPECT_NE(std::string(path).find("IMGTIF.DIL"), std::string::npos);
    }
  }
  EXPECT_TRUE(sawTiff);
}

TEST_F(Kit, EveryFixtureDecodesToTheIndependentReadersPixels) {
  VELQ_REQUIRE_FIXTURES();
  for (const imagingtest::Fixture& f : imagingtest::Fixtures()) {
    SCOPED_TRACE(f.name);
    HIMAGE image = ImgOpenMemory(f.bytes.data(), static_cast<DWORD>(f.bytes.size()), "Picture",
                                 imagingtest::ExtensionOf(f.name).c_str());
    ASSERT_NE(image, nullptr);
    ImgInfo info{};
    ASSERT_TRUE(ImgGetInfo(image, &info));
    EXPECT_EQ(info.width, static_cast<DWORD>(f.width));
    EXPECT_EQ(info.height, static_cast<DWORD>(f.height));
    HGLOBAL bits = ImgGetDIB(image, nullptr);
    ASSERT_NE(bits, nullptr);
    const auto* p = static_cast<const BYTE*>(GlobalLock(bits));
    int differ = 0;
    const auto pixels = static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height);
    for (std::size_t i = 0; i < pixels; ++i) {
      // The kit gives four bytes a pixel, blue first, and the reader three, red first: for pixel
      // 2, p[10] is held against rgb[6]. The fourth byte is not compared, and a pixel counts once
      // however many of its channels differ.
      differ +=
          p[i * 4 + 2] != f.rgb[i * 3] || p[i * 4 + 1] != f.rgb[i * 3 + 1] || p[i * 4] != f.rgb[i * 3 + 2];
    }
    EXPECT_EQ(differ, 0);
    GlobalUnlock(bits);
    GlobalFree(bits);
    ImgClose(image);
  }
}

TEST_F(Kit, EveryFixtureDrawnInto200By150MatchesTheIndependentReadersResizing) {
  VELQ_REQUIRE_FIXTURES();
  constexpr int kWidth = 200;
  constexpr int kHeight = 150;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (const imagingtest::Fixture& f : imagingtest::Fixtures()) {
    SCOPED_TRACE(f.name);
    HIMAGE image = ImgOpenMemory(f.bytes.data(), static_cast<DWORD>(f.bytes.size()), "Picture",
                                 imagingtest::ExtensionOf(f.name).c_str());
    ASSERT_NE(image, nullptr);
    const RECT all{0, 0, kWidth, kHeight};
    // The bitmap serves every fixture in turn; without the black fill a draw that painted nothing
    // would be judged on the previous picture's pixels.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ASSERT_TRUE(ImgDraw(image, dc, &all, nullptr));
    // Edges between colours may be sampled a pixel apart; the blocks themselves must agree.
    int differ = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        // The expected bytes run row by row without padding: x 5, y 2 starts at (2 × 200 + 5) × 3
        // = 1215.
        const std::uint8_t* want = f.scaled.data() + (static_cast<std::size_t>(y) * kWidth + x) * 3;
        const int d = std::abs(GetRValue(c) - want[0]) + std::abs(GetGValue(c) - want[1]) +
                      std::abs(GetBValue(c) - want[2]);
        // The three channel differences are added up, so 32 off in each (96) still passes while 97
        // counts as unlike.
        differ += d > 96;
      }
    }
    // The limit is 30000 / 25 = 1200, so fewer than 4 in 100 pixels may differ.
    EXPECT_LT(differ, kWidth * kHeight / 25) << "pixels unlike python3-pil's";
    ImgClose(image);
  }
  // GDI does not delete a bitmap still selected into a device context, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// A BMP whose row y (from the top) is grey y % 251 halved, its blue 40 more.
std::vector<std::uint8_t> StripedBmp(int width, int height) {
  return imagingtest::Bmp24(width, height, [](int, int y) {
    // Remainder before halving: row 250 gives 125 and row 251 starts again at 0. Blue thus reaches
    // 165 at most and fits a byte.
    const int grey = y % 251 / 2;
    return std::tuple<int, int, int>{grey, grey, grey + 40};
  });
}

// Shrunk a few rows to a pixel or hundreds, each pixel is the rounded average of the rows it covers.
TEST_F(Kit, AShrunkPictureAveragesEveryRowAPixelCoversHoweverMany) {
  const std::vector<std::uint8_t> bmp = StripedBmp(4, 1200);
  HIMAGE image = ImgOpenMemory(bmp.data(), static_cast<DWORD>(bmp.size()), "Picture", "BMP");
  ASSERT_NE(image, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(4, 600, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Each step divides 1200 evenly, giving heights of 600, 400 and 2, so every drawn row covers
  // whole source rows and the average is exact.
  for (const int rows : {2, 3, 600}) {
    SCOPED_TRACE(rows);
    const int height = 1200 / rows;
    const RECT frame{0, 0, 4, height};
    ASSERT_TRUE(ImgDraw(image, dc, &frame, nullptr));
    for (const int y : {0, height / 2, height - 1}) {
      long grey = 0;
      for (int r = y * rows; r < (y + 1) * rows; ++r) grey += r % 251 / 2;
      // Adding half the divisor rounds to nearest. At 3 rows a pixel, the last row covers 1197 to
      // 1199, greys 96, 97 and 97: (290 + 1) / 3 = 97, and blue (290 + 120 + 1) / 3 = 137.
      const int want = static_cast<int>((grey + rows / 2) / rows);
      const int wantBlue = static_cast<int>((grey + 40L * rows + rows / 2) / rows);
      EXPECT_EQ(GetPixel(dc, 1, y), RGB(want, want, wantBlue)) << "row " << y;
    }
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ImgClose(image);
}

TEST_F(Kit, TheSameBytesOpenedAgainAreNotDecodedAgainWhileOtherBytesAre) {
  VELQ_REQUIRE_FIXTURES();
  const imagingtest::Fixture& f = imagingtest::Fixtures().front();
  ImgFlushCache();
  const std::string extension = imagingtest::ExtensionOf(f.name);
  const long before = ImgDecodeCount();
  HIMAGE first =
      ImgOpenMemory(f.bytes.data(), static_cast<DWORD>(f.bytes.size()), "Picture", extension.c_str());
  // A copy at another address is the same picture.
  const std::vector<std::uint8_t> copy = f.bytes;
  HIMAGE second = ImgOpenMemory(copy.data(), static_cast<DWORD>(copy.size()), "Picture", extension.c_str());
  EXPECT_EQ(ImgDecodeCount(), before + 1);
  std::vector<std::uint8_t> changed = f.bytes;
  // One bit in the last byte changes while the length stays, so neither the size nor the opening
  // bytes are enough to recognise a picture.
  changed.back() ^= 0x01;
  HIMAGE third =
      ImgOpenMemory(changed.data(), static_cast<DWORD>(changed.size()), "Picture", extension.c_str());
  EXPECT_EQ(ImgDecodeCount(), before + 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ImgClose(first);
  ImgClose(second);
  // The changed bytes may no longer decode, so a null image is accepted here; only the decode
  // count has to rise.
  if (third) ImgClose(third);
}

// A report page's 50 different pictures all stay cached: drawn again, none is decoded twice.
TEST_F(Kit, FiftyPicturesStayCachedTogether) {
  ImgFlushCache();
  std::vector<std::vector<std::uint8_t>> pictures;
  pictures.reserve(50);
  for (int n = 0; n < 50; ++n)
    pictures.push_back(imagingtest::Bmp24(8, 6, [n](int x, int y) {
      // The pictures are equal in size and differ only in the first channel, which holds n.
      return std::make_tuple(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(x),
                             static_cast<std::uint8_t>(y));
    }));
  const long before = ImgDecodeCount();
  for (int round = 0; round < 2; ++round) {
    for (const std::vector<std::uint8_t>& p : pictures) {
      HIMAGE image = ImgOpenMemory(p.data(), static_cast<DWORD>(p.size()), "Picture", "BMP");
      ASSERT_NE(image, nullptr);
      // Each image is closed before the next opens, so the second round finds pictures that no
      // handle holds any more.
      ImgClose(image);
    }
    // Both rounds expect the same total: the first adds 50 and the second nothing.
    EXPECT_EQ(ImgDecodeCount(), before + 50) << "round " << round;
  }
  ImgFlushCache();
}

TEST_F(Kit, AFormatNoFilterServesOrDataItsFilterCannotReadGivesNoImage) {
  // The data starts with a BMP's signature but its 22 bytes end inside the headers, so the filter
  // is chosen and then has to refuse.
  const BYTE junk[] = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  EXPECT_EQ(ImgOpenMemory(junk, sizeof junk, "Picture", "BMP"), nullptr);
  EXPECT_EQ(ImgOpenMemory(junk, sizeof junk, "Picture", "JPG"), nullptr);
  EXPECT_EQ(ImgOpenMemory(junk, 0, "Picture", "BMP"), nullptr);
  EXPECT_EQ(ImgOpenMemory(nullptr, 10, "Picture", "BMP"), nullptr);
}

}  // namespace

// A 1024 × 768 TIFF (LZW) and GIF drawn 100 times each into a 400 × 300 frame through the imaging
// kit and its filters, beside, in the same run, libtiff's and giflib's own decoding of the same
// bytes and cairo scaling the decoded picture into the same frame. Prints how many times longer the
// kit takes: a first draw (the cache emptied each time) against the library's decoding (aim within
// 1.3x), a draw from the cache against cairo's scaling (aim within 1.5x), and checks that a cached
// draw decodes nothing.
#include <cairo.h>
#include <gif_lib.h>
#include <tiffio.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gdi.h"
#include "platform/components/imaging/imagingkit.h"

namespace {

// Frame and picture are both 4:3, so one scale fits both axes: 400 / 1024 = 300 / 768 = 0.390625.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFrameWidth = 400;
constexpr int kFrameHeight = 300;
constexpr int kRounds = 100;

// A ramp across, with bit 0x40 flipped in every second band of 32 rows: x = 512 gives 127 in rows
// 0 to 31 and 127 ^ 0x40 = 63 in rows 32 to 63.
std::uint8_t Red(int x, int y) {
  return static_cast<std::uint8_t>((x * 255 / kWidth) ^ ((y / 32) % 2 ? 0x40 : 0));
}
std::uint8_t Green(int, int y) {
  return static_cast<std::uint8_t>(y * 255 / kHeight);
}
// A checkerboard of 64-pixel squares, alternating 0 and 200.
std::uint8_t Blue(int x, int y) {
  return static_cast<std::uint8_t>(((x / 64 + y / 64) % 2) * 200);
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> MakeTiff(const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // Gives 768 / 16 = 48 strips, each compressed on its own. Like the other layout tags, it has to
  // be set before the first scanline is written.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(kWidth) * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto at = static_cast<std::size_t>(x) * 3;
      row[at] = Red(x, y);
      row[at + 1] = Green(x, y);
      row[at + 2] = Blue(x, y);
    }
    TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0);
  }
  // Closing writes out the last strip and the directory, so the file can be read back only after
  // this.
  TIFFClose(tif);
  return ReadAll(path);
}

std::vector<std::uint8_t> MakeGif(const std::string& path) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  GifColorType colours[256] = {};
  // A 6 × 6 × 6 colour cube in steps of 51, the red level counting 36, green 6 and blue 1. Entries
  // 216 to 255 stay black; they are there because giflib wants a power of two for the map's size.
  for (int i = 0; i < 216; ++i) {
    colours[i].Red = static_cast<GifByteType>((i / 36) * 51);
    colours[i].Green = static_cast<GifByteType>(((i / 6) % 6) * 51);
    colours[i].Blue = static_cast<GifByteType>((i % 6) * 51);
  }
  ColorMapObject* map = GifMakeMapObject(256, colours);
  EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
  std::vector<GifPixelType> line(kWidth);
  for (int y = 0; y < kHeight; ++y) {
    // Each channel is cut to its level by dividing by 51, which must match the cube above: (127,
    // 100, 200) gives levels 2, 1 and 3, index 2 * 36 + 1 * 6 + 3 = 81, and entry 81 holds (102,
    // 51, 153).
    for (int x = 0; x < kWidth; ++x)
      line[x] = static_cast<GifPixelType>((Red(x, y) / 51) * 36 + (Green(x, y) / 51) * 6 + Blue(x, y) / 51);
    EGifPutLine(gif, line.data(), kWidth);
  }
  // The trailer is written on closing, so this comes before ReadAll. The screen descriptor took
  // its own copy of the map, which is why the map is freed separately.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return ReadAll(path);
}

// The total for all kRounds calls, not the time of one; Compare divides by kRounds where it prints
// milliseconds.
double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A read position over borrowed bytes, shared by the libtiff and giflib callbacks. The bytes must
// outlive the decoding.
struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

// Gives fewer bytes than asked near the end: 100 asked with 10 left copies and returns 10.
tsize_t TiffRead(thandle_t h, tdata_t buffer, tsize_t n) {
  auto* s = static_cast<Source*>(h);
  const std::size_t count = std::min(static_cast<std::size_t>(n), s->size - s->at);
  std::memcpy(buffer, s->data + s->at, count);
  s->at += count;
  return static_cast<tsize_t>(count);
}
// The handle is opened for reading only, but TIFFClientOpen refuses a null write callback.
tsize_t TiffWrite(thandle_t, tdata_t, tsize_t) {
  return 0;
}
toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<Source*>(h);
  s->at = static_cast<std::size_t>((whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->at : s->size) + off);
  return s->at;
}
// Nothing to release: the Source is a local of LibtiffDecode.
int TiffClose(thandle_t) {
  return 0;
}
toff_t TiffSize(thandle_t h) {
  return static_cast<Source*>(h)->size;
}

// The raster must already hold kWidth * kHeight pixels; the caller reuses one buffer, so its
// allocation stays out of the timing.
void LibtiffDecode(const std::vector<std::uint8_t>& bytes, std::vector<std::uint32_t>* raster) {
  Source s{bytes.data(), bytes.size(), 0};
  // The "m" turns off memory mapping, so the map and unmap callbacks can be null and the bytes
  // come through TiffRead.
  TIFF* tif =
      TIFFClientOpen("bench", "rm", &s, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, nullptr, nullptr);
  TIFFReadRGBAImageOriented(tif, kWidth, kHeight, raster->data(), ORIENTATION_TOPLEFT, 0);
  TIFFClose(tif);
}

int GifRead(GifFileType* gif, GifByteType* buffer, int n) {
  auto* s = static_cast<Source*>(gif->UserData);
  const std::size_t count = std::min(static_cast<std::size_t>(n), s->size - s->at);
  std::memcpy(buffer, s->data + s->at, count);
  s->at += count;
  return static_cast<int>(count);
}

// DGifSlurp leaves palette indices, not RGB pixels, so this time holds no colour conversion,
// unlike libtiff's RGBA raster.
void GiflibDecode(const std::vector<std::uint8_t>& bytes) {
  Source s{bytes.data(), bytes.size(), 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&s, GifRead, &error);
  DGifSlurp(gif);
  DGifCloseFile(gif, &error);
}

// Opens and closes the image on each call, so a cached draw depends on the decoded picture
// outliving its handle.
void KitDraw(HDC dc, const std::vector<std::uint8_t>& bytes, const char* type) {
  HIMAGE image = ImgOpenMemory(bytes.data(), static_cast<DWORD>(bytes.size()), "Picture", type);
  const RECT frame{0, 0, kFrameWidth, kFrameHeight};
  ImgDraw(image, dc, &frame, nullptr);
  ImgClose(image);
}

void Compare(const char* name, HDC dc, const std::vector<std::uint8_t>& bytes, const char* type,
             const std::function<void()>& libraryDecode) {
  const double first = Seconds([&] {
    // Emptied inside the timed work, so that no round finds the picture left by the one before.
    ImgFlushCache();
    KitDraw(dc, bytes, type);
  });
  const double library = Seconds(libraryDecode);
  // An untimed draw puts the picture in the cache before the decode count is taken, so the
  // difference below covers the timed draws alone.
  KitDraw(dc, bytes, type);
  const long decodes = ImgDecodeCount();
  const double cached = Seconds([&] { KitDraw(dc, bytes, type); });
  const long cachedDecodes = ImgDecodeCount() - decodes;

  // cairo scaling the decoded picture into the same frame.
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kFrameWidth, kFrameHeight);
  const double scaling = Seconds([&] {
    // The context is made anew each round, as KitDraw opens its image anew. The scale has to come
    // before the source is set, because cairo fixes the source to the transformation in force at
    // that moment.
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, static_cast<double>(kFrameWidth) / kWidth, static_cast<double>(kFrameHeight) / kHeight);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  });
  cairo_surface_destroy(target);
  cairo_surface_destroy(picture);
  std::printf("%s: first draw %.2f ms, %s decoding %.2f ms: %.2fx (aim: within 1.3x)\n", name,
              first * 1000 / kRounds, name, library * 1000 / kRounds, first / library);
  std::printf(
      "%s: cached draw %.2f ms, cairo scaling %.2f ms: %.2fx (aim: within 1.5x); decodes in the cached "
      "draws: %ld\n",
      name, cached * 1000 / kRounds, scaling * 1000 / kRounds, cached / scaling, cachedDecodes);
}

}  // namespace

int main() {
  if (ImgLoadFilterFolder(VELQ_PICTURE_FILTER_DIR) == 0) {
    std::fprintf(stderr, "no picture filters in %s\n", VELQ_PICTURE_FILTER_DIR);
    return 1;
  }
  // The process id keeps runs at the same time from sharing files. The files serve only the
  // encoders and are removed once their bytes are in memory.
  const std::string base = "/tmp/velq-bench-picture-" + std::to_string(getpid());
  const std::vector<std::uint8_t> tiff = MakeTiff(base + ".tif");
  const std::vector<std::uint8_t> gif = MakeGif(base + ".gif");
  std::remove((base + ".tif").c_str());
  std::remove((base + ".gif").c_str());
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(kFrameWidth, kFrameHeight, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  std::vector<std::uint32_t> raster(static_cast<std::size_t>(kWidth) * kHeight);
  Compare("TIFF", dc, tiff, "TIF", [&] { LibtiffDecode(tiff, &raster); });
  Compare("GIF", dc, gif, "GIF", [&] { GiflibDecode(gif); });
  // The bitmap must be out of the device context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ImgUnloadFilters();
  return 0;
}

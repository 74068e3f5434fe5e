// The pictures of a report's picture fields: 50 records a page, each record's field a 640 × 480
// raster picture (BMP blocks as the memo file holds them, 50 different ones), drawn shrunk and
// centred into their 160 × 120 frames through the picture field's drawing (DrawPictureBlock, the
// imaging kit and its decoded-picture cache), scrolling through 500 records; beside, in the same run,
// cairo scaling the same 50 bitmaps into the same frames. Prints how many times longer the fields take
// once the cache is warm (the aim is within 1.5x) and checks that no picture is decoded twice while
// it stays cached.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/engine_bench_support.h"
#include "bench/ratio_reporter.h"
#include "gdi.h"
#include "kernel.h"
#include "platform/components/imaging/imagingkit.h"
#include "winmgr/views/picturedata.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
constexpr int kPictures = 50;
constexpr int kRecords = 500;
constexpr int kColumns = 5;
constexpr int kRows = kPictures / kColumns;
constexpr int kFrameWidth = 160;
constexpr int kFrameHeight = 120;
constexpr int kSurfaceWidth = kColumns * kFrameWidth;
constexpr int kSurfaceHeight = kRows * kFrameHeight;
// Shrunk to fit, centred across and down.
constexpr BYTE kShrunkCentred = kPictureShrink | 0x50;

// Pixel (x, y) of picture n, blue, green and red: bands that differ from picture to picture.
void PixelOf(int n, int x, int y, std::uint8_t* bgr) {
  bgr[0] = static_cast<std::uint8_t>((x + n * 5) & 0xFF);
  bgr[1] = static_cast<std::uint8_t>((y * 255 / kPictureHeight) ^ n);
  bgr[2] = static_cast<std::uint8_t>(((x / 40 + y / 40 + n) % 2) * 200);
}

void PutLE(std::vector<std::uint8_t>* out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Picture n as a 24-bit bottom-up BMP file.
std::vector<std::uint8_t> MakeBmp(int n) {
  const std::uint32_t rowBytes = (kPictureWidth * 3 + 3) & ~3U;
  const std::uint32_t pixelBytes = rowBytes * kPictureHeight;
  std::vector<std::uint8_t> out;
  out.reserve(54 + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  PutLE(&out, 54 + pixelBytes, 4);
  PutLE(&out, 0, 4);
  PutLE(&out, 54, 4);
  PutLE(&out, 40, 4);
  PutLE(&out, kPictureWidth, 4);
  PutLE(&out, kPictureHeight, 4);
  PutLE(&out, 1, 2);
  PutLE(&out, 24, 2);
  PutLE(&out, 0, 4);
  PutLE(&out, pixelBytes, 4);
  PutLE(&out, 3780, 4);
  PutLE(&out, 3780, 4);
  PutLE(&out, 0, 4);
  PutLE(&out, 0, 4);
  std::vector<std::uint8_t> row(rowBytes, 0);
  for (int y = kPictureHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kPictureWidth; ++x) PixelOf(n, x, y, &row[static_cast<std::size_t>(x) * 3]);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<HGLOBAL> g_blocks;
long g_decodedWarm = -1;

// The frame of record r on its page.
RECT FrameOf(int r) {
  const int n = r % kPictures;
  const int left = (n % kColumns) * kFrameWidth;
  const int top = (n / kColumns) * kFrameHeight;
  return RECT{left, top, left + kFrameWidth, top + kFrameHeight};
}

void DrawPage(HDC dc, int first) {
  for (int r = first; r < first + kPictures; ++r)
    DrawPictureBlock(dc, g_blocks[static_cast<std::size_t>(r % kPictures)], FrameOf(r), kShrunkCentred);
}

void BM_PictureFields(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSurfaceWidth, kSurfaceHeight);
  HDC dc = CreateSurfaceDC(surface, 0, 0, nullptr);
  // The cache warmed by the first page: scrolling on decodes nothing while the pictures stay cached.
  DrawPage(dc, 0);
  const long warm = ImgDecodeCount();
  for (auto _ : state) {
    for (int first = 0; first < kRecords; first += kPictures) DrawPage(dc, first);
    cairo_surface_flush(surface);
  }
  g_decodedWarm = ImgDecodeCount() - warm;
  // The frames must hold the pictures, or the figure measures nothing: the first frame's middle.
  cairo_surface_write_to_png(surface, (fs::temp_directory_path() / "velq-picture-fields.png").c_str());
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  const std::uint32_t last =
      pixels[(kSurfaceHeight - kFrameHeight / 2) * stride + kSurfaceWidth - kFrameWidth / 2];
  if ((pixels[(kFrameHeight / 2) * stride + kFrameWidth / 2] & 0xFFFFFF) == 0 || (last & 0xFFFFFF) == 0)
    state.SkipWithError("the pictures were not drawn");
  DeleteDC(dc);
  cairo_surface_destroy(surface);
}

void BM_Cairo(benchmark::State& state) {
  std::vector<cairo_surface_t*> pictures;
  for (int n = 0; n < kPictures; ++n) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureWidth, kPictureHeight);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < kPictureHeight; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < kPictureWidth; ++x) {
        std::uint8_t bgr[3];
        PixelOf(n, x, y, bgr);
        row[x] = (std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0];
      }
    }
    cairo_surface_mark_dirty(s);
    pictures.push_back(s);
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSurfaceWidth, kSurfaceHeight);
  cairo_t* cr = cairo_create(surface);
  const double scale = static_cast<double>(kFrameWidth) / kPictureWidth;
  for (auto _ : state) {
    for (int r = 0; r < kRecords; ++r) {
      const RECT frame = FrameOf(r);
      cairo_save(cr);
      cairo_rectangle(cr, frame.left, frame.top, kFrameWidth, kFrameHeight);
      cairo_clip(cr);
      cairo_translate(cr, frame.left, frame.top);
      cairo_scale(cr, scale, scale);
      cairo_set_source_surface(cr, pictures[static_cast<std::size_t>(r % kPictures)], 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  for (cairo_surface_t* s : pictures) cairo_surface_destroy(s);
}

BENCHMARK(BM_PictureFields)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Cairo)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (ImgLoadFilterFolder(VELQ_PICTURE_FILTER_DIR) <= 0) {
    std::fprintf(stderr, "no picture filters in %s\n", VELQ_PICTURE_FILTER_DIR);
    return 1;
  }
  const std::string dir = bench::BenchSettingsFolder("velq-bench-picture-fields");
  for (int n = 0; n < kPictures; ++n) {
    const std::string path = dir + "/PICTURE" + std::to_string(n) + ".BMP";
    const std::vector<std::uint8_t> bmp = MakeBmp(n);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    DWORD size = 0;
    HGLOBAL block = ReadPictureFile(path.c_str(), &size);
    if (!block) {
      std::fprintf(stderr, "picture %d could not be read\n", n);
      return 1;
    }
    g_blocks.push_back(block);
  }
  bench::RatioReporter reporter("BM_PictureFields", "BM_Cairo", "500 picture fields, cache warm / cairo",
                                "within 1.5x");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("pictures decoded again while cached: %ld (aim 0)\n", g_decodedWarm);
  benchmark::Shutdown();
  for (HGLOBAL block : g_blocks) GlobalFree(block);
  return 0;
}

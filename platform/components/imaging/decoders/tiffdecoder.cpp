// TIFF files through libtiff, read from memory: the first image of the file, in any of the
// photometric kinds and compressions the library turns into RGBA. Its warnings and errors are kept
// quiet: a file it cannot read is simply not readable.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/components/imaging/decoders/decodedimage.h"

namespace velq::imaging {
namespace {

tsize_t ReadProc(thandle_t handle, tdata_t buffer, tsize_t count) {
  if (count <= 0) return 0;
  return static_cast<tsize_t>(
      static_cast<MemorySource*>(handle)->Read(buffer, static_cast<std::size_t>(count)));
}

tsize_t WriteProc(thandle_t, tdata_t, tsize_t) {
  return 0;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemorySource*>(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = file->at;
  if (whence == SEEK_END) base = file->size;
  const std::uint64_t target = base + offset;
  if (target < base || target > file->size) return static_cast<toff_t>(-1);
  file->at = static_cast<std::size_t>(target);
  return target;
}

int CloseProc(thandle_t) {
  return 0;
}

toff_t SizeProc(thandle_t handle) {
  return static_cast<MemorySource*>(handle)->size;
}

int MapProc(thandle_t, tdata_t*, toff_t*) {
  return 0;
}

void UnmapProc(thandle_t, tdata_t, toff_t) {}

void Quiet(const char*, const char*, va_list) {}

bool LooksLikeTiff(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return false;
  const bool intel = data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0;
  const bool motorola = data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43);
  return intel || motorola;
}

}  // namespace

int DecodeTiff(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
  *out = DecodedImage{};
  if (!data || !LooksLikeTiff(data, size)) return kDecodeNotThisFormat;
  TIFFSetErrorHandler(Quiet);
  TIFFSetWarningHandler(Quiet);
  MemorySource file{data, size, 0};
  TIFF* tif = TIFFClientOpen("Picture", "rm", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                             MapProc, UnmapProc);
  if (!tif) return kDecodeDamaged;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t samples = 1;
  std::uint16_t bits = 1;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  // libtiff writes its packed pixels (red in the low byte) straight into the picture's own pixels,
  // which are then turned into blue, green, red in place.
  int status = PrepareImage(width, height, static_cast<std::uint64_t>(samples) * bits, out, false);
  if (status == kDecodeOk &&
      TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<std::uint32_t*>(out->pixels.data()),
                                ORIENTATION_TOPLEFT, 1) == 0) {
    status = kDecodeDamaged;
  }
  if (status == kDecodeOk) {
    std::uint8_t* p = out->pixels.data();
    const std::size_t bytes = out->pixels.size();
    for (std::size_t i = 0; i < bytes; i += 4) {
      std::uint32_t v = 0;
      std::memcpy(&v, p + i, 4);
      const std::uint32_t a = TIFFGetA(v);
      std::uint32_t r = TIFFGetR(v);
      std::uint32_t g = TIFFGetG(v);
      std::uint32_t b = TIFFGetB(v);
      if (a != 255) {
        // Transparent parts show the white the picture is drawn over.
        const auto over = [a](std::uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
        r = over(r);
        g = over(g);
        b = over(b);
      }
      p[i] = static_cast<std::uint8_t>(b);
      p[i + 1] = static_cast<std::uint8_t>(g);
      p[i + 2] = static_cast<std::uint8_t>(r);
      p[i + 3] = 0;
    }
  }
  TIFFClose(tif);
  if (status != kDecodeOk) *out = DecodedImage{};
  return status;
}

}  // namespace velq::imaging

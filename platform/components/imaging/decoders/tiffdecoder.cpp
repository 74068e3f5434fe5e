// TIFF files through libtiff, read from memory: the first image of the file, in any of the
// photometric kinds and compressions the library turns into RGBA. Its warnings and errors are kept
// quiet: a file it cannot read is simply not readable.
#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Transparent parts show the white the picture is drawn over. libtiff hands the colours out
// already multiplied by their alpha, so the white only adds its share.
std::uint32_t OverWhite(std::uint32_t v) {
  const std::uint32_t clear = 255 - TIFFGetA(v);
  const auto over = [clear](std::uint32_t c) { return std::min<std::uint32_t>(c + clear, 255); };
  return over(TIFFGetB(v)) | (over(TIFFGetG(v)) << 8) | (over(TIFFGetR(v)) << 16);
}

std::uint32_t OpaqueToBlueGreenRed(std::uint32_t v) {
  return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

// libtiff's packed pixels (red in the low byte, alpha in the high) turned in place into blue,
// green, red and 0, four at a time where the processor has SSE2 and all four are opaque.
void ToBlueGreenRed(std::uint8_t* bytes, std::size_t count) {
  static_assert(std::endian::native == std::endian::little, "pixels are stored as little-endian words");
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi32(0xFF);
  const __m128i middle = _mm_set1_epi32(0xFF00);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= count; i += 4) {
    auto* at = reinterpret_cast<__m128i*>(bytes + i * 4);
    const __m128i v = _mm_loadu_si128(at);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alpha), alpha)) != 0xFFFF) {
      for (std::size_t k = i; k < i + 4; ++k) {
        std::uint32_t p = 0;
        std::memcpy(&p, bytes + k * 4, 4);
        p = TIFFGetA(p) == 255 ? OpaqueToBlueGreenRed(p) : OverWhite(p);
        std::memcpy(bytes + k * 4, &p, 4);
      }
      continue;
    }
    const __m128i red = _mm_slli_epi32(_mm_and_si128(v, low), 16);
    const __m128i green = _mm_and_si128(v, middle);
    const __m128i blue = _mm_and_si128(_mm_srli_epi32(v, 16), low);
    _mm_storeu_si128(at, _mm_or_si128(_mm_or_si128(red, green), blue));
  }
#endif
  for (; i < count; ++i) {
    std::uint32_t p = 0;
    std::memcpy(&p, bytes + i * 4, 4);
    p = TIFFGetA(p) == 255 ? OpaqueToBlueGreenRed(p) : OverWhite(p);
    std::memcpy(bytes + i * 4, &p, 4);
  }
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
  if (status == kDecodeOk) ToBlueGreenRed(out->pixels.data(), out->pixels.size() / 4);
  TIFFClose(tif);
  if (status != kDecodeOk) *out = DecodedImage{};
  return status;
}

}  // namespace velq::imaging

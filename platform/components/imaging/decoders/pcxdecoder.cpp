// Paintbrush files: a 128-byte header, run-length encoded scan lines (planes of each line one after
// the other, runs allowed to cross lines) and, for 256 colours, a palette after the marker 12 at
// 769 bytes from the end. Read: 1 bit in 1 to 4 planes (the header's 16-colour palette; one plane
// black and white), 8 bits in one plane (the trailing palette, or grey without one) and 8 bits in
// three planes (red, green, blue).
#include "platform/components/imaging/decoders/decodedimage.h"

namespace velq::imaging {
namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::uint8_t kMaker = 0x0A;
constexpr std::uint8_t kPaletteMark = 12;
constexpr std::size_t kTrailingPaletteBytes = 769;

}  // namespace

int DecodePcx(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
  *out = DecodedImage{};
  if (!data || size < kHeaderBytes || data[0] != kMaker || data[2] > 1) return kDecodeNotThisFormat;
  const std::uint32_t bits = data[3];
  const std::uint32_t x0 = Le16(data + 4);
  const std::uint32_t y0 = Le16(data + 6);
  const std::uint32_t x1 = Le16(data + 8);
  const std::uint32_t y1 = Le16(data + 10);
  const std::uint32_t planes = data[65];
  const std::uint32_t lineBytes = Le16(data + 66);
  if (x1 < x0 || y1 < y0) return kDecodeDamaged;
  const std::uint32_t width = x1 - x0 + 1;
  const std::uint32_t height = y1 - y0 + 1;
  const bool planar = bits == 1 && planes >= 1 && planes <= 4;
  const bool paletted = bits == 8 && planes == 1;
  const bool rgb = bits == 8 && planes == 3;
  if (!planar && !paletted && !rgb) return kDecodeUnsupported;
  if (static_cast<std::uint64_t>(lineBytes) * 8 < static_cast<std::uint64_t>(width) * bits)
    return kDecodeDamaged;
  const int status = PrepareImage(width, height, static_cast<std::uint64_t>(bits) * planes, out);
  if (status != kDecodeOk) return status;

  // The trailing palette, when there is one, is not part of the encoded lines.
  std::size_t end = size;
  std::uint8_t palette[256][3] = {};
  if (paletted) {
    const bool trailing =
        size >= kHeaderBytes + kTrailingPaletteBytes && data[size - kTrailingPaletteBytes] == kPaletteMark;
    for (std::size_t i = 0; i < 256; ++i) {
      for (std::size_t c = 0; c < 3; ++c) {
        palette[i][c] = trailing ? data[size - 768 + i * 3 + c] : static_cast<std::uint8_t>(i);
      }
    }
    if (trailing) end = size - kTrailingPaletteBytes;
  } else if (planar) {
    for (int i = 0; i < 16; ++i)
      for (int c = 0; c < 3; ++c) palette[i][c] = data[16 + i * 3 + c];
    if (planes == 1) {
      palette[0][0] = palette[0][1] = palette[0][2] = 0;
      palette[1][0] = palette[1][1] = palette[1][2] = 255;
    }
  }

  const std::size_t scanBytes = static_cast<std::size_t>(lineBytes) * planes;
  std::vector<std::uint8_t> line(scanBytes);
  std::size_t at = kHeaderBytes;
  std::uint32_t repeat = 0;
  std::uint8_t value = 0;
  for (std::uint32_t y = 0; y < height; ++y) {
    std::size_t i = 0;
    while (i < scanBytes) {
      if (repeat == 0) {
        if (at >= end) {
          *out = DecodedImage{};
          return kDecodeDamaged;
        }
        const std::uint8_t b = data[at++];
        if ((b & 0xC0) == 0xC0) {
          if (at >= end) {
            *out = DecodedImage{};
            return kDecodeDamaged;
          }
          repeat = b & 0x3F;
          value = data[at++];
        } else {
          repeat = 1;
          value = b;
        }
        if (repeat == 0) continue;  // an empty run gives no byte
      }
      line[i++] = value;
      --repeat;
    }
    for (std::uint32_t x = 0; x < width; ++x) {
      if (rgb) {
        SetPixel(out, x, y, line[x], line[lineBytes + x], line[2 * lineBytes + x]);
      } else if (paletted) {
        const std::uint8_t* c = palette[line[x]];
        SetPixel(out, x, y, c[0], c[1], c[2]);
      } else {
        std::uint32_t index = 0;
        for (std::uint32_t plane = 0; plane < planes; ++plane) {
          index |= ((line[plane * lineBytes + x / 8] >> (7 - x % 8)) & 1u) << plane;
        }
        const std::uint8_t* c = palette[index];
        SetPixel(out, x, y, c[0], c[1], c[2]);
      }
    }
  }
  return kDecodeOk;
}

}  // namespace velq::imaging

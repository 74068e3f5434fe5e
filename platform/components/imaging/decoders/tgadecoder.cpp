// TARGA files: an 18-byte header, an identification field, an optional colour map and the pixels,
// raw or run-length encoded (image types 1, 2, 3 and 9, 10, 11), rows from the bottom unless the
// descriptor's bit 5 is set and columns right to left when bit 4 is. Read: colour-mapped 8 bits
// (map entries of 15, 16, 24 or 32 bits), true colour of 15, 16, 24 and 32 bits, grey of 8 bits.
#include "platform/components/imaging/decoders/decodedimage.h"

namespace velq::imaging {
namespace {

constexpr std::size_t kHeaderBytes = 18;

// Black until set; pixelOf relies on this for indexes outside the map.
struct Colour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

// A stored pixel of depth bits (1 to 4 bytes) as a colour; grey for a single byte.
Colour ReadColour(const std::uint8_t* p, std::uint32_t depth) {
  Colour c;
  if (depth == 8) {
    c.r = c.g = c.b = p[0];
  } else if (depth == 15 || depth == 16) {
    const std::uint32_t v = Le16(p);
    // Scales 0 to 31 onto 0 to 255, rounding to nearest: 31 gives 7920 / 31 = 255 and 16 gives
    // 4095 / 31 = 132.
    auto five = [](std::uint32_t x) { return static_cast<std::uint8_t>((x * 255 + 15) / 31); };
    c.r = five((v >> 10) & 31);
    c.g = five((v >> 5) & 31);
    c.b = five(v & 31);
  } else {
    // Stored blue first; the fourth byte of a 32-bit pixel is ignored.
    c.b = p[0];
    c.g = p[1];
    c.r = p[2];
  }
  return c;
}

}  // namespace

int DecodeTga(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
  *out = DecodedImage{};
  if (!data || size < kHeaderBytes) return kDecodeNotThisFormat;
  const std::uint32_t idLength = data[0];
  const std::uint32_t mapType = data[1];
  const std::uint32_t type = data[2];
  const std::uint32_t mapFirst = Le16(data + 3);
  const std::uint32_t mapLength = Le16(data + 5);
  const std::uint32_t mapDepth = data[7];
  const std::uint32_t width = Le16(data + 12);
  const std::uint32_t height = Le16(data + 14);
  const std::uint32_t depth = data[16];
  const std::uint32_t descriptor = data[17];
  const bool rle = type >= 9;
  // Run-length types are the raw ones plus 8, so 10 becomes kind 2. Types 4 to 8 keep their number
  // and are turned away below.
  const std::uint32_t kind = rle ? type - 8 : type;
  if (mapType > 1 || kind < 1 || kind > 3 || (type > 3 && type < 9) || type > 11) return kDecodeNotThisFormat;
  if (kind == 1 && (mapType != 1 || depth != 8)) return kDecodeUnsupported;
  if (kind == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return kDecodeUnsupported;
  if (kind == 3 && depth != 8) return kDecodeUnsupported;
  if (mapType == 1 && mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32) {
    return kDecodeUnsupported;
  }
  // Also rejects a zero width, which put divides by. Once this succeeds the pixels are allocated,
  // so later failures have to empty *out again.
  const int status = PrepareImage(width, height, depth, out);
  if (status != kDecodeOk) return status;

  std::size_t at = kHeaderBytes + idLength;
  std::vector<Colour> map;
  // A map is stepped over even when the pixels don't use it, because they start after it.
  if (mapType == 1) {
    const std::size_t entry = (mapDepth + 7) / 8;
    // Testing at first keeps size - at from wrapping when the identification field runs past the
    // data.
    if (at > size || static_cast<std::size_t>(mapLength) * entry > size - at) {
      *out = DecodedImage{};
      return kDecodeDamaged;
    }
    map.resize(mapLength);
    for (std::uint32_t i = 0; i < mapLength; ++i) map[i] = ReadColour(data + at + i * entry, mapDepth);
    at += mapLength * entry;
  }
  const std::size_t bytes = (depth + 7) / 8;
  auto pixelOf = [&](const std::uint8_t* p) {
    if (kind != 1) return ReadColour(p, depth);
    const std::uint32_t index = p[0];
    // With mapFirst 16 and 4 entries, indexes 16 to 19 pick map[0] to map[3]; others come out
    // black.
    return index >= mapFirst && index - mapFirst < map.size() ? map[index - mapFirst] : Colour{};
  };
  const bool topDown = (descriptor & 0x20) != 0;
  const bool rightToLeft = (descriptor & 0x10) != 0;
  const std::uint64_t total = static_cast<std::uint64_t>(width) * height;
  std::uint64_t n = 0;
  auto put = [&](const Colour& c) {
    // n counts pixels in stored order, so packets may cross row ends. In a 4 × 3 picture n = 5 is
    // row 1, column 1, and n = 0 lands on y = 2 when rows run from the bottom.
    const std::uint32_t row = static_cast<std::uint32_t>(n / width);
    const std::uint32_t column = static_cast<std::uint32_t>(n % width);
    SetPixel(out, rightToLeft ? width - 1 - column : column, topDown ? row : height - 1 - row, c.r, c.g, c.b);
    ++n;
  };
  while (n < total) {
    std::uint64_t count = 1;
    bool repeated = false;
    if (rle) {
      if (at >= size) break;
      const std::uint8_t head = data[at++];
      // A head of 0x83 repeats one stored pixel 4 times; 0x03 is followed by 4 separate pixels.
      count = (head & 0x7Fu) + 1;
      repeated = (head & 0x80) != 0;
    } else {
      // Raw data is treated as a single packet covering the whole picture.
      count = total;
    }
    // Cuts a last packet that is longer than the picture, which keeps put inside the pixels.
    if (count > total - n) count = total - n;
    if (repeated) {
      if (bytes > size - at) break;
      const Colour c = pixelOf(data + at);
      at += bytes;
      for (std::uint64_t i = 0; i < count; ++i) put(c);
    } else {
      for (std::uint64_t i = 0; i < count; ++i) {
        if (at > size || bytes > size - at) {
          *out = DecodedImage{};
          return kDecodeDamaged;
        }
        put(pixelOf(data + at));
        at += bytes;
      }
    }
  }
  // True when run-length data ended before a packet head or a repeated pixel.
  if (n < total) {
    *out = DecodedImage{};
    return kDecodeDamaged;
  }
  return kDecodeOk;
}

}  // namespace velq::imaging

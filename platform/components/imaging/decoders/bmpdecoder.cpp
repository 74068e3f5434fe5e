// Windows bitmap files: the 14-byte file header, a core (12-byte) or info (40 bytes or more)
// header, the colour table and the rows, bottom-up unless the height is negative. Read: 1, 4, 8,
// 24 and 32 bits uncompressed, 16 and 32 bits with or without bit-field masks, and 4- and 8-bit
// run-length compression.
#include "platform/components/imaging/decoders/decodedimage.h"

namespace velq::imaging {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

struct Palette {
  std::uint8_t rgb[256][3] = {};
  std::uint32_t count = 0;
};

// A channel of a bit-field pixel scaled to 8 bits.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const std::uint32_t top = mask >> shift;
  int width = 0;
  while (width < 32 && ((top >> width) & 1u) != 0) ++width;
  const std::uint32_t value = (pixel & mask) >> shift;
  const std::uint32_t max = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
  return static_cast<std::uint8_t>((static_cast<std::uint64_t>(value) * 255 + max / 2) / max);
}

void PutIndex(DecodedImage* out, const Palette& palette, std::uint32_t x, std::uint32_t y,
              std::uint32_t index) {
  if (x >= out->width || y >= out->height) return;
  if (index >= palette.count) index = 0;
  const std::uint8_t* c = palette.rgb[index];
  SetPixel(out, x, y, c[0], c[1], c[2]);
}

// Run-length rows: the image's bits as records of (count, value) pairs and escapes for the end of a
// row, the end of the picture, a move and literal runs; every read is checked against the end.
int DecodeRle(const std::uint8_t* p, std::size_t size, bool four, bool topDown, const Palette& palette,
              DecodedImage* out) {
  std::size_t at = 0;
  std::uint32_t x = 0;
  std::uint32_t row = 0;
  auto y = [&]() { return topDown ? row : out->height - 1 - row; };
  while (at + 2 <= size) {
    const std::uint8_t count = p[at];
    const std::uint8_t value = p[at + 1];
    at += 2;
    if (count > 0) {
      for (std::uint32_t i = 0; i < count; ++i, ++x) {
        const std::uint32_t index = four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value;
        if (row < out->height) PutIndex(out, palette, x, y(), index);
      }
      continue;
    }
    if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      return kDecodeOk;
    } else if (value == 2) {
      if (at + 2 > size) return kDecodeDamaged;
      x += p[at];
      row += p[at + 1];
      at += 2;
    } else {
      const std::size_t bytes = four ? (value + 1u) / 2 : value;
      const std::size_t padded = (bytes + 1) & ~std::size_t{1};
      if (padded > size - at) return kDecodeDamaged;
      for (std::uint32_t i = 0; i < value; ++i, ++x) {
        const std::uint8_t b = p[at + (four ? i / 2 : i)];
        const std::uint32_t index = four ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b;
        if (row < out->height) PutIndex(out, palette, x, y(), index);
      }
      at += padded;
    }
    if (row > out->height) return kDecodeOk;
  }
  return kDecodeOk;  // a picture that ends without its end mark keeps what it drew
}

}  // namespace

int DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
  *out = DecodedImage{};
  if (!data || size < kFileHeaderBytes + kCoreHeaderBytes || data[0] != 'B' || data[1] != 'M') {
    return kDecodeNotThisFormat;
  }
  const std::uint32_t bitsAt = Le32(data + 10);
  const std::uint8_t* h = data + kFileHeaderBytes;
  const std::size_t rest = size - kFileHeaderBytes;
  const std::uint32_t headerSize = Le32(h);
  if (headerSize != kCoreHeaderBytes && (headerSize < kInfoHeaderBytes || headerSize > rest)) {
    return kDecodeDamaged;
  }
  const bool core = headerSize == kCoreHeaderBytes;
  std::int64_t width = core ? Le16(h + 4) : static_cast<std::int32_t>(Le32(h + 4));
  std::int64_t height = core ? Le16(h + 6) : static_cast<std::int32_t>(Le32(h + 8));
  const std::uint32_t bits = core ? Le16(h + 10) : Le16(h + 14);
  const std::uint32_t compression = core ? kRgb : Le32(h + 16);
  const std::uint32_t used = core ? 0 : Le32(h + 32);
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) return kDecodeDamaged;
  const bool indexed = bits == 1 || bits == 4 || bits == 8;
  if (!indexed && bits != 16 && bits != 24 && bits != 32) return kDecodeUnsupported;
  if (compression == kRle8 && bits != 8) return kDecodeDamaged;
  if (compression == kRle4 && bits != 4) return kDecodeDamaged;
  if (compression == kBitFields && bits != 16 && bits != 32) return kDecodeDamaged;
  if (compression > kBitFields) return kDecodeUnsupported;
  const int status =
      PrepareImage(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), bits, out);
  if (status != kDecodeOk) return status;

  // Masks: after the info header for bit fields (inside a longer header they are its own fields).
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bits == 32) {
    masks[0] = 0x00FF0000;
    masks[1] = 0x0000FF00;
    masks[2] = 0x000000FF;
  }
  std::size_t tableAt = headerSize;
  if (compression == kBitFields) {
    if (rest - headerSize < 12 && headerSize < kInfoHeaderBytes + 12) {
      *out = DecodedImage{};
      return kDecodeDamaged;
    }
    const std::uint8_t* m = h + kInfoHeaderBytes;
    for (std::size_t i = 0; i < 3; ++i) masks[i] = Le32(m + 4 * i);
    if (headerSize == kInfoHeaderBytes) tableAt += 12;
  }
  Palette palette;
  if (indexed) {
    const std::uint32_t most = 1u << bits;
    palette.count = used != 0 && used < most ? used : most;
    const std::size_t entry = core ? 3 : 4;
    if (palette.count * entry > rest - tableAt) {
      *out = DecodedImage{};
      return kDecodeDamaged;
    }
    for (std::uint32_t i = 0; i < palette.count; ++i) {
      const std::uint8_t* e = h + tableAt + i * entry;
      palette.rgb[i][0] = e[2];
      palette.rgb[i][1] = e[1];
      palette.rgb[i][2] = e[0];
    }
  }
  if (bitsAt < kFileHeaderBytes + headerSize || bitsAt >= size) {
    *out = DecodedImage{};
    return kDecodeDamaged;
  }
  const std::uint8_t* p = data + bitsAt;
  const std::size_t available = size - bitsAt;
  if (compression == kRle8 || compression == kRle4) {
    return DecodeRle(p, available, compression == kRle4, topDown, palette, out);
  }
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  if (stride * static_cast<std::uint64_t>(height) > available) {
    *out = DecodedImage{};
    return kDecodeDamaged;
  }
  for (std::uint32_t row = 0; row < out->height; ++row) {
    const std::uint8_t* r = p + stride * row;
    const std::uint32_t y = topDown ? row : out->height - 1 - row;
    for (std::size_t x = 0; x < out->width; ++x) {
      const auto column = static_cast<std::uint32_t>(x);
      switch (bits) {
        case 1:
          PutIndex(out, palette, column, y, (r[x / 8] >> (7 - x % 8)) & 1);
          break;
        case 4:
          PutIndex(out, palette, column, y, (x & 1) ? (r[x / 2] & 0x0F) : (r[x / 2] >> 4));
          break;
        case 8:
          PutIndex(out, palette, column, y, r[x]);
          break;
        case 24:
          SetPixel(out, column, y, r[x * 3 + 2], r[x * 3 + 1], r[x * 3]);
          break;
        case 16: {
          const std::uint32_t v = Le16(r + x * 2);
          SetPixel(out, column, y, Channel(v, masks[0]), Channel(v, masks[1]), Channel(v, masks[2]));
          break;
        }
        default: {
          const std::uint32_t v = Le32(r + x * 4);
          SetPixel(out, column, y, Channel(v, masks[0]), Channel(v, masks[1]), Channel(v, masks[2]));
          break;
        }
      }
    }
  }
  return kDecodeOk;
}

}  // namespace velq::imaging

/*
 * Sizes and checks the buffer the decoders write their pixels into, and feeds memory to libraries
 * that read through a callback. PrepareImage runs CheckImageSize first, so its allocation of 4
 * bytes a pixel stays within the limit.
 */
#include "platform/components/imaging/decoders/decodedimage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace velq::imaging {

int CheckImageSize(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel) {
  if (width == 0 || height == 0) return kDecodeDamaged;
  if (width > 0xFFFFFFFFull || height > 0xFFFFFFFFull) return kDecodeTooLarge;
  // Each factor is below 2^32, so their product cannot overflow; the bits are checked by division.
  const std::uint64_t pixels = width * height;
  const std::uint64_t bits = bitsPerPixel > 32 ? bitsPerPixel : 32;
  // At 32 bits or fewer this allows 67,108,864 pixels, so 8192 × 8192 just passes; deeper pixels
  // lower the count.
  if (pixels > kMaxImageBytes * 8 / bits) return kDecodeTooLarge;
  return kDecodeOk;
}

int PrepareImage(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel, DecodedImage* out,
                 bool fill) {
  *out = DecodedImage{};
  const int size = CheckImageSize(width, height, bitsPerPixel);
  if (size != kDecodeOk) return size;
  const std::uint64_t pixels = width * height;
  try {
    out->pixels.resize(static_cast<std::size_t>(pixels) * 4);
  } catch (const std::bad_alloc&) {
    return kDecodeNoMemory;
  }
  // Set only once the allocation has succeeded, so a failure leaves 0 × 0.
  out->width = static_cast<std::uint32_t>(width);
  out->height = static_cast<std::uint32_t>(height);
  if (fill) FillWhite(out);
  return kDecodeOk;
}

void FillWhite(DecodedImage* image) {
  constexpr std::uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0};
  std::uint8_t* p = image->pixels.data();
  for (std::size_t i = 0; i < image->pixels.size(); i += 4) std::memcpy(p + i, kWhite, 4);
}

std::size_t MemorySource::Read(void* buffer, std::size_t count) {
  // Has to come before the subtraction, which would wrap for a position past the end.
  if (at >= size) return 0;
  const std::size_t n = std::min(count, size - at);
  std::memcpy(buffer, data + at, n);
  at += n;
  return n;
}

}  // namespace velq::imaging

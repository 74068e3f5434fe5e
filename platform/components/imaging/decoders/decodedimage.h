// What every picture decoder hands back: the image as 32-bit pixels, rows from the top, each pixel
// the bytes blue, green, red and 0 (the layout of a top-down 32-bit DIB), and the status codes they
// answer. The decoders read only the bytes they are given and never past them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace velq::imaging {

enum DecodeStatus : int {
  kDecodeOk = 1,
  kDecodeNotThisFormat = 2,  // the data is not of the decoder's format
  kDecodeDamaged = 3,        // the format's structures run past the data or contradict themselves
  kDecodeUnsupported = 4,    // a variant of the format this decoder does not read
  kDecodeTooLarge = 5,       // width × height × bits overflows or passes the limit below
  kDecodeNoMemory = 6,
};

// No image larger than this is decoded, neither as stored nor as decoded pixels.
inline constexpr std::uint64_t kMaxImageBytes = 256ull * 1024 * 1024;

// Grows without zeroing what it adds: every decoder writes each pixel, or has them filled white,
// so clearing megabytes first would be work thrown away.
template <class T>
struct UnclearedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnclearedAllocator<U>;
  };
  UnclearedAllocator() = default;
  template <class U>
  explicit UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using PixelBytes = std::vector<std::uint8_t, UnclearedAllocator<std::uint8_t>>;

struct DecodedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PixelBytes pixels;  // width × height × 4 bytes
};

// Checks width × height × bits against the limit below (also the decoded 32 bits a pixel): kDecodeOk,
// kDecodeTooLarge, or kDecodeDamaged for an empty side.
int CheckImageSize(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel);
// Checks width × height × bits against the limit (also the decoded 32 bits a pixel) and sizes
// the pixels, white unless fill is false (for a decoder that writes every pixel itself); kDecodeOk
// or the failure.
int PrepareImage(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel, DecodedImage* out,
                 bool fill = true);
// Makes every pixel white: blue, green and red 255, the fourth byte 0.
void FillWhite(DecodedImage* image);

inline void SetPixel(DecodedImage* image, std::uint32_t x, std::uint32_t y, std::uint8_t r, std::uint8_t g,
                     std::uint8_t b) {
  std::uint8_t* p = image->pixels.data() + (static_cast<std::size_t>(y) * image->width + x) * 4;
  p[0] = b;
  p[1] = g;
  p[2] = r;
  p[3] = 0;
}

// Little-endian reads from a span that the caller has checked holds them.
inline std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Input for the libraries that pull it through a callback: a span of memory and a position in it.
struct MemorySource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
  // Copies up to count bytes from the position on and moves past them; the number copied.
  std::size_t Read(void* buffer, std::size_t count);
};

// The decoders, one a format. Each answers kDecodeOk with *out filled, or a failure with *out empty.
int DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage* out);
int DecodePcx(const std::uint8_t* data, std::size_t size, DecodedImage* out);
int DecodeTga(const std::uint8_t* data, std::size_t size, DecodedImage* out);
int DecodeTiff(const std::uint8_t* data, std::size_t size, DecodedImage* out);
int DecodeGif(const std::uint8_t* data, std::size_t size, DecodedImage* out);
// An Encapsulated PostScript file with the DOS binary header: its TIFF preview (the PostScript is
// never run; a file without a TIFF preview is not readable).
int DecodeEps(const std::uint8_t* data, std::size_t size, DecodedImage* out);

}  // namespace velq::imaging

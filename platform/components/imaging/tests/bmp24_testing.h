// A small BMP file made in memory for the picture tests: 24 bits, bottom-up, every pixel's colour
// given by the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace imagingtest {

// A 24-bit bottom-up BMP file of width × height whose pixel (x, y from the top) colour gives as
// red, green and blue.
template <class Colour>
std::vector<std::uint8_t> Bmp24(int width, int height, Colour colour) {
  const int stride = (width * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> f(54 + static_cast<std::size_t>(stride) * height, 0);
  const auto put = [&f](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) f[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put(2, static_cast<std::uint32_t>(f.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p =
          &f[54 + static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x) * 3];
      const auto [r, g, b] = colour(x, y);
      p[0] = static_cast<std::uint8_t>(b);
      p[1] = static_cast<std::uint8_t>(g);
      p[2] = static_cast<std::uint8_t>(r);
    }
  }
  return f;
}

}  // namespace imagingtest

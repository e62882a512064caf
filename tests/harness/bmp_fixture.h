// 24-bit BMP files built in memory for tests and benchmarks.
#pragma once
#include <cstdint>
#include <string>

namespace harness {

struct Rgb {
  uint8_t r, g, b;
};

// A bottom-up 24-bit BMP with a 40-byte info header; pixel(x, y) gives the colour of the pixel
// x from the left, y from the top.
template <typename PixelFn>
std::string Bmp24(int w, int h, PixelFn pixel) {
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
  std::string f(54 + stride * h, '\0');
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put(2, static_cast<uint32_t>(f.size()));
  put(10, 54);
  put(14, 40);
  put(18, static_cast<uint32_t>(w));
  put(22, static_cast<uint32_t>(h));
  f[26] = 1;
  f[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = pixel(x, y);
      const size_t o = 54 + stride * static_cast<size_t>(h - 1 - y) + static_cast<size_t>(x) * 3;
      f[o] = static_cast<char>(c.b);
      f[o + 1] = static_cast<char>(c.g);
      f[o + 2] = static_cast<char>(c.r);
    }
  return f;
}

}  // namespace harness

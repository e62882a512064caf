// A 24-bit picture in memory, a few drawing helpers and the BMP writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common.h"

namespace mk {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // top row first
  Image(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  Rgb& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width && y < height) At(x, y) = c;
  }
};

void FillRect(Image& img, int x0, int y0, int x1, int y1, Rgb c);  // x1, y1 exclusive
void FrameRect(Image& img, int x0, int y0, int x1, int y1, Rgb c);
// Vertical blend from top to bottom over the rectangle.
void Gradient(Image& img, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom);
// Upper-case letters, digits and a little punctuation, 5x7 cells scaled by `scale`.
void DrawText(Image& img, int x, int y, const std::string& text, Rgb c, int scale = 1);
int TextWidth(const std::string& text, int scale = 1);
void DrawTextCentered(Image& img, int cx, int y, const std::string& text, Rgb c, int scale = 1);

// 24-bit BMP, 40-byte info header, bottom-up rows padded to 4 bytes.
Bytes EncodeBmp24(const Image& img);
// 8-bit BMP with a full 256-entry palette; every colour of the image must be in the palette.
Bytes EncodeBmp8(const Image& img);

}  // namespace mk

// Drawing helpers and the BMP encoders.
#include "image.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace mk {

// Clips to the picture before drawing, so corners may lie outside it and At gets valid
// coordinates. An empty or reversed rectangle draws nothing.
void FillRect(Image& img, int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) img.At(x, y) = c;
}

// Four one-pixel fills just inside the exclusive x1, y1 edges; the corners are painted twice in
// the same colour.
void FrameRect(Image& img, int x0, int y0, int x1, int y1, Rgb c) {
  FillRect(img, x0, y0, x1, y0 + 1, c);
  FillRect(img, x0, y1 - 1, x1, y1, c);
  FillRect(img, x0, y0, x0 + 1, y1, c);
  FillRect(img, x1 - 1, y0, x1, y1, c);
}

void Gradient(Image& img, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom) {
  // The offset of the last row, so that row gets exactly the bottom colour: 5 rows give h = 4 and
  // t runs 0..4. The max avoids a division by zero for a single row, which gets the top colour.
  int h = std::max(1, y1 - y0 - 1);
  for (int y = y0; y < y1; ++y) {
    int t = y - y0;
    // The differences are computed as int and may be negative: from 200 to 100 at t = 1, h = 4 the
    // channel is 200 - 25 = 175.
    Rgb c{static_cast<uint8_t>(top.r + (bottom.r - top.r) * t / h),
          static_cast<uint8_t>(top.g + (bottom.g - top.g) * t / h),
          static_cast<uint8_t>(top.b + (bottom.b - top.b) * t / h)};
    FillRect(img, x0, y, x1, y + 1, c);
  }
}

namespace {

void PutFileHeader(Bytes& b, uint32_t offBits, uint32_t imageBytes) {
  b.push_back('B');
  b.push_back('M');
  // The size of the whole file: headers and palette up to offBits, then the pixel rows.
  Put32(b, offBits + imageBytes);
  Put32(b, 0);
  Put32(b, offBits);
}

void PutInfoHeader(Bytes& b, const Image& img, int bits, uint32_t imageBytes, uint32_t colours) {
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(img.width));
  Put32(b, static_cast<uint32_t>(img.height));  // positive: bottom-up
  Put16(b, 1);
  Put16(b, static_cast<uint32_t>(bits));
  Put32(b, 0);  // no compression
  Put32(b, imageBytes);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, colours);
  Put32(b, 0);
}

}  // namespace

Bytes EncodeBmp24(const Image& img) {
  // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes and gets a stride of 16.
  const uint32_t stride = (static_cast<uint32_t>(img.width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = stride * static_cast<uint32_t>(img.height);
  Bytes b;
  // 54 is the 14 bytes of PutFileHeader plus the 40 of PutInfoHeader, so it must change if either
  // grows.
  PutFileHeader(b, 54, imageBytes);
  PutInfoHeader(b, img, 24, imageBytes, 0);
  for (int y = img.height - 1; y >= 0; --y) {
    // Padding is measured from the start of this row, because the buffer already holds the headers
    // and earlier rows.
    size_t start = b.size();
    for (int x = 0; x < img.width; ++x) {
      const Rgb& c = img.At(x, y);
      b.push_back(c.b);
      b.push_back(c.g);
      b.push_back(c.r);
    }
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}

Bytes EncodeBmp8(const Image& img) {
  // Palette in order of first use, scanning from the top-left pixel.
  std::vector<Rgb> palette;
  std::map<uint32_t, uint8_t> index;
  std::vector<uint8_t> pixels(img.pixels.size());
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    const Rgb& c = img.pixels[i];
    uint32_t key = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    auto it = index.find(key);
    if (it == index.end()) {
      // Tested only for a colour not seen before, so exactly 256 colours pass and the 257th
      // throws. It also keeps the new index within uint8_t.
      if (palette.size() == 256) throw std::runtime_error("more than 256 colours in an 8-bit picture");
      it = index.emplace(key, static_cast<uint8_t>(palette.size())).first;
      palette.push_back(c);
    }
    pixels[i] = it->second;
  }
  // Unused slots become black, since the pixel offset of 54 + 1024 counts on 256 entries of 4
  // bytes whatever the picture uses.
  palette.resize(256, Rgb{0, 0, 0});
  const uint32_t stride = (static_cast<uint32_t>(img.width) + 3) & ~3u;
  const uint32_t imageBytes = stride * static_cast<uint32_t>(img.height);
  Bytes b;
  PutFileHeader(b, 54 + 1024, imageBytes);
  PutInfoHeader(b, img, 8, imageBytes, 256);
  for (const Rgb& c : palette) {
    b.push_back(c.b);
    b.push_back(c.g);
    b.push_back(c.r);
    b.push_back(0);
  }
  for (int y = img.height - 1; y >= 0; --y) {
    size_t start = b.size();
    // The indices were stored top row first like the image, so the rows are picked from the bottom
    // up here.
    for (int x = 0; x < img.width; ++x) b.push_back(pixels[static_cast<size_t>(y) * img.width + x]);
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}

}  // namespace mk

#include "platform/bmp.h"

#include <algorithm>
#include <array>

#include "platform/le_bytes.h"

namespace plat {
namespace {

bool Fail(BmpImage* out, const char* why) {
  out->error = why;
  return false;
}

constexpr size_t kMinInfoSize = 40;
constexpr uint32_t kRgb = 0, kRle8 = 1;

size_t Stride(int32_t w, int bits) { return ((static_cast<size_t>(w) * bits + 31) / 32) * 4; }

// Run-length 8-bit pixels into rows (row 0 = bottom); false when the stream leaves the
// picture or ends without its end-of-picture mark.
template <typename Set>
bool DecodeRle8(const uint8_t* p, size_t n, int32_t w, int32_t h, Set set) {
  size_t i = 0;
  int64_t x = 0, y = 0;
  auto put = [&](uint8_t v) {
    if (x < w) set(static_cast<int32_t>(x), static_cast<int32_t>(y), v);  // runs are clipped to the row
    ++x;
  };
  while (i + 2 <= n) {
    const uint8_t count = p[i], value = p[i + 1];
    i += 2;
    if (count > 0) {
      if (y >= h) return false;
      for (int k = 0; k < count; ++k) put(value);
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        if (++y > h) return false;
        break;
      case 1:  // end of picture
        return true;
      case 2:  // delta
        if (i + 2 > n) return false;
        x += p[i];
        y += p[i + 1];
        i += 2;
        if (y > h || (y == h && x > 0)) return false;
        break;
      default: {  // absolute run, padded to 16 bits
        const size_t len = value, padded = len + (len & 1);
        if (y >= h || padded > n - i) return false;
        for (size_t k = 0; k < len; ++k) put(p[i + k]);
        i += padded;
      }
    }
  }
  return false;  // no end-of-picture mark
}

}  // namespace

bool DecodeBmp(const uint8_t* header, size_t headerSize, const uint8_t* pixels, size_t pixelSize, BmpImage* out) {
  *out = BmpImage{};
  if (headerSize < kMinInfoSize) return Fail(out, "info header under 40 bytes");
  const uint32_t info = Le32(header);
  if (info < kMinInfoSize || info > headerSize) return Fail(out, "info header size outside its block");
  const int32_t w = static_cast<int32_t>(Le32(header + 4));
  const int32_t rawH = static_cast<int32_t>(Le32(header + 8));
  // MENDED: pictures refused top-down files (textures read them); both read them now.
  const bool topDown = rawH < 0;
  if (w <= 0 || w > kMaxBmpSide || rawH == 0 || rawH < -kMaxBmpSide || rawH > kMaxBmpSide)
    return Fail(out, "width or height outside 1-4096");
  const int32_t h = topDown ? -rawH : rawH;
  const int bits = Le16(header + 14);
  const uint32_t compression = Le32(header + 16);
  out->width = w;
  out->height = h;
  out->bitCount = bits;
  out->rgb.assign(static_cast<size_t>(w) * h * 3, 0);
  if (bits != 8 && bits != 24) return true;  // other bit counts read no pixels
  // MENDED: compression was ignored, so run-length files showed noise without failing.
  const bool rle = bits == 8 && compression == kRle8;
  if (compression != kRgb && !rle) return Fail(out, "compression not supported");
  if (rle && topDown) return Fail(out, "run-length picture stored top-down");  // run-length pictures are bottom-up only
  if (!rle && Stride(w, bits) * static_cast<size_t>(h) > pixelSize) return Fail(out, "pixel rows beyond the file");

  // Row r of the file (in file order) is picture row `top(r)`.
  auto top = [&](int32_t r) { return topDown ? r : h - 1 - r; };
  auto at = [&](int32_t x, int32_t r) { return out->rgb.data() + (static_cast<size_t>(top(r)) * w + x) * 3; };
  if (bits == 24) {
    const size_t stride = Stride(w, 24);
    for (int32_t r = 0; r < h; ++r) {
      const uint8_t* row = pixels + stride * r;
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* d = at(x, r);
        d[0] = row[x * 3 + 2];
        d[1] = row[x * 3 + 1];
        d[2] = row[x * 3];
      }
    }
    out->hasPixels = true;
    return true;
  }

  // MENDED: the palette was read at byte 54 whatever the header size, and its count ignored.
  // The palette follows the info header; its length is the header's colour count (0: all 256).
  const uint32_t used = Le32(header + 32);
  const size_t declared = used == 0 || used > 256 ? 256 : used;
  const size_t entries = std::min(declared, (headerSize - info) / 4);
  std::array<std::array<uint8_t, 3>, 256> lut{};  // indexes beyond the palette read black
  for (size_t e = 0; e < entries; ++e) {
    const uint8_t* q = header + info + e * 4;
    lut[e] = {q[2], q[1], q[0]};
  }
  auto set = [&](int32_t x, int32_t r, uint8_t v) {
    uint8_t* d = at(x, r);
    d[0] = lut[v][0];
    d[1] = lut[v][1];
    d[2] = lut[v][2];
  };
  if (rle) {
    // Pixels the stream skips (deltas, lines ended early) stay black.
    if (!DecodeRle8(pixels, pixelSize, w, h, set))
      return Fail(out, "run-length stream leaves the picture or has no end mark");
  } else {
    const size_t stride = Stride(w, 8);
    for (int32_t r = 0; r < h; ++r)
      for (int32_t x = 0; x < w; ++x) set(x, r, pixels[stride * r + x]);
  }
  out->hasPixels = true;
  return true;
}

bool DecodeBmpFile(const std::vector<uint8_t>& file, BmpImage* out) {
  *out = BmpImage{};
  if (file.size() < kBmpFileHeaderSize) return Fail(out, "shorter than the file header");
  const uint32_t offBits = Le32(file.data() + 10);
  if (offBits < kBmpFileHeaderSize || offBits > file.size()) return Fail(out, "pixel data offset outside the file");
  return DecodeBmp(file.data() + kBmpFileHeaderSize, offBits - kBmpFileHeaderSize, file.data() + offBits,
                   file.size() - offBits, out);
}

}  // namespace plat

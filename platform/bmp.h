// BMP pictures decoded once for every reader: 8-bit (raw or run-length) and 24-bit files,
// any info header of 40 bytes or more, bottom-up or top-down rows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

constexpr size_t kBmpFileHeaderSize = 14;
constexpr int32_t kMaxBmpSide = 4096;

// A decoded picture, top row first.
struct BmpImage {
  int32_t width = 0;
  int32_t height = 0;
  int bitCount = 0;
  bool hasPixels = false;       // 8- and 24-bit pictures; other bit counts stay black
  std::vector<uint8_t> rgb;     // width x height pixels of red, green, blue
  const char* error = nullptr;  // why the decoding failed
};

// Decodes the header block (info header and palette: the bytes between the file header and
// the pixel data) and the pixel block. False for a picture that cannot be decoded: an info
// header under 40 bytes or beyond the block, a side outside 1 to 4096, pixel rows beyond
// the pixel block, a compression other than none (or run-length on 8 bits) on an 8- or
// 24-bit picture, a run-length stream that leaves the picture or ends without its end mark.
bool DecodeBmp(const uint8_t* header, size_t headerSize, const uint8_t* pixels, size_t pixelSize, BmpImage* out);

// DecodeBmp on a whole file in memory, split at its pixel data offset.
bool DecodeBmpFile(const std::vector<uint8_t>& file, BmpImage* out);

}  // namespace plat

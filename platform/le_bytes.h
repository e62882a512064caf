// Little-endian integers read from bytes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

constexpr uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
constexpr uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Lays size bytes over count little-endian words as a read into them would: the words the
// bytes cover are replaced, a word cut by their end takes its low bytes from them and keeps
// its high ones, and the words beyond are left as they were.
inline void OverlayLe32(const uint8_t* in, size_t size, uint32_t* words, size_t count) {
  for (size_t i = 0; i < count && 4 * i < size; ++i)
    for (size_t b = 0; b < 4 && 4 * i + b < size; ++b)
      words[i] = (words[i] & ~(0xFFu << (8 * b))) | static_cast<uint32_t>(in[4 * i + b]) << (8 * b);
}

}  // namespace plat

// RIFF WAVE files built in memory for tests.
#pragma once
#include <cstdint>
#include <string>

namespace harness::riff {

inline std::string Le16(uint32_t v) { return std::string{char(v & 0xFF), char(v >> 8 & 0xFF)}; }
inline std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A chunk with its true size, padded to even length.
inline std::string Chunk(const std::string& id, const std::string& body) {
  std::string c = id + Le32(static_cast<uint32_t>(body.size())) + body;
  if (body.size() & 1) c += '\0';
  return c;
}
inline std::string Riff(const std::string& form, const std::string& body) { return Chunk("RIFF", form + body); }

inline std::string FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}
inline std::string Fmt16(uint16_t channels, uint16_t bits, uint32_t rate, uint16_t tag = 1) {
  return Chunk("fmt ", FmtBody(tag, channels, rate, bits));
}

}  // namespace harness::riff

// Shift-JIS (code page 932) text: the game keeps its literals in UTF-8 and hands CP932 bytes
// to the text calls; byte counts of Japanese text are CP932 byte counts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// UTF-8 to CP932; characters without a CP932 form become '?'.
std::string Utf8ToSjis(std::string_view utf8);
// CP932 to UTF-8; bytes that form no character become U+FFFD.
std::string SjisToUtf8(std::string_view sjis);
// True for the first byte of a two-byte character.
constexpr bool IsSjisLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// Bytes of the character at s[i]: 2 for a lead byte with a byte after it, else 1.
inline size_t SjisUnitLen(std::string_view s, size_t i) {
  return IsSjisLeadByte(static_cast<uint8_t>(s[i])) && i + 1 < s.size() ? 2 : 1;
}
// The Unicode code point of the character at text[i] and its length in bytes (1 or 2);
// a lead byte at the end counts as one byte. Code point 0 when there is no mapping.
uint32_t SjisCharAt(std::string_view text, size_t i, size_t* length);

}  // namespace plat

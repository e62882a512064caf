/*
 * Converts text between UTF-8 and CP932 through iconv and finds the code point of single CP932
 * characters. Convert is the loop behind both string directions, writing a substitute for each
 * unit iconv refuses and going on after it. SjisCharAt remembers its answers, failures included.
 * The converters and that cache are static and shared between calls, so calls must not overlap on
 * different threads.
 */
#include "platform/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace plat {
namespace {

// One converter per direction, opened on first use.
iconv_t Converter(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "text: iconv cannot convert %s to %s (glibc's CP932 module is missing)\n", from, to);
    std::abort();
  }
  return cd;
}

iconv_t ToSjis() {
  static iconv_t cd = Converter("CP932", "UTF-8");
  return cd;
}
iconv_t FromSjis() {
  static iconv_t cd = Converter("UTF-8", "CP932");
  return cd;
}
iconv_t SjisToUcs4() {
  static iconv_t cd = Converter("UTF-32LE", "CP932");
  return cd;
}

// Converts in, replacing each input unit that fails with bad; unitLen gives the length of
// the unit at a position.
template <typename UnitLen>
std::string Convert(iconv_t cd, std::string_view in, std::string_view bad, UnitLen unitLen) {
  std::string out;
  // The converter is reused, so state left by an earlier string is cleared first.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  size_t pos = 0;
  char buf[256];
  while (pos < in.size()) {
    char* ip = const_cast<char*>(in.data() + pos);
    size_t il = in.size() - pos;
    char* op = buf;
    size_t ol = sizeof buf;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    out.append(buf, static_cast<size_t>(op - buf));
    pos = static_cast<size_t>(ip - in.data());
    if (r == static_cast<size_t>(-1)) {
      // Only the buffer is full: its contents are already appended and pos has moved on, so
      // conversion resumes there.
      if (errno == E2BIG) continue;
      out += bad;
      // Skips the whole unit, so a three-byte character without a CP932 form gives one substitute,
      // not three.
      pos += unitLen(in, pos);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

size_t Utf8UnitLen(std::string_view s, size_t i) {
  const auto b = static_cast<uint8_t>(s[i]);
  // The lead byte's top bits give the length: 0xE3 >> 4 is 14, so 3 bytes. A stray continuation
  // byte counts as 1.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  return i + n <= s.size() ? n : s.size() - i;
}

}  // namespace

std::string Utf8ToSjis(std::string_view utf8) { return Convert(ToSjis(), utf8, "?", Utf8UnitLen); }

std::string SjisToUtf8(std::string_view sjis) { return Convert(FromSjis(), sjis, "\xEF\xBF\xBD", SjisUnitLen); }

uint32_t SjisCharAt(std::string_view text, size_t i, size_t* length) {
  const size_t n = i < text.size() ? SjisUnitLen(text, i) : 0;
  if (length) *length = n;
  if (n == 0) return 0;
  const auto b0 = static_cast<uint8_t>(text[i]);
  if (n == 1 && b0 < 0x80) return b0;
  static std::unordered_map<uint32_t, uint32_t> cache;
  // One-byte keys stay below 0x100 and two-byte keys start at 0x8100, so they cannot collide.
  const uint32_t key = n == 1 ? b0 : (static_cast<uint32_t>(b0) << 8) | static_cast<uint8_t>(text[i + 1]);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  iconv_t cd = SjisToUcs4();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* ip = const_cast<char*>(text.data() + i);
  size_t il = n;
  uint8_t out[8] = {};
  char* op = reinterpret_cast<char*>(out);
  size_t ol = sizeof out;
  uint32_t cp = 0;
  // Needs four bytes written, one UTF-32 unit; otherwise cp stays 0.
  if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && ol <= sizeof out - 4)
    cp = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24);
  cache[key] = cp;
  return cp;
}

}  // namespace plat

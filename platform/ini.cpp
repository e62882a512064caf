/*
 * Finds one integer in INI text by scanning it line by line, tracking whether the section now in
 * force is the wanted one, and converting the value of the first matching key. The file variant
 * loads the whole file and hands its text to the in-memory variant. Nothing is cached, so each
 * lookup reads and scans again.
 */
#include "platform/ini.h"

#include <cstdint>
#include <sstream>
#include <strings.h>

#include "platform/file_io.h"

namespace plat {
namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

int ParseInt(const std::string& v) {
  size_t i = 0;
  bool neg = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
  // Wraps like a 32-bit accumulator instead of overflowing.
  uint32_t value = 0;
  // Checking i + 1 keeps v[i + 1] in range, so a lone "0" takes the decimal branch. "0x1F" gives 1
  // * 16 + 15 = 31.
  if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
    for (i += 2; i < v.size(); ++i) {
      char c = v[i];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) break;
      value = value * 16u + static_cast<uint32_t>(d);
    }
  } else {
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) value = value * 10u + static_cast<uint32_t>(v[i] - '0');
  }
  // Negating as unsigned avoids signed overflow: "-5" becomes 0xFFFFFFFB, which casts to -5.
  if (neg) value = 0u - value;
  return static_cast<int>(value);
}

}  // namespace

int ProfileIntFromText(const std::string& text, const std::string& section, const std::string& key, int def) {
  std::istringstream in(text);
  std::string line;
  bool inSection = false;
  const std::string wantSection = Trim(section), wantKey = Trim(key);
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      size_t close = t.find(']');
      if (close == std::string::npos) continue;
      // Set again at each closed header, so a section that appears twice is searched in both
      // places.
      inSection = SameName(Trim(t.substr(1, close - 1)), wantSection);
      continue;
    }
    if (!inSection) continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    if (!SameName(Trim(t.substr(0, eq)), wantKey)) continue;
    std::string value = Trim(t.substr(eq + 1));
    // An empty value counts as missing and gives def, unlike non-numeric text, which gives 0.
    return value.empty() ? def : ParseInt(value);
  }
  return def;
}

int GetProfileInt(const std::string& section, const std::string& key, int def, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(path, &bytes) != FileResult::Ok) return def;
  return ProfileIntFromText(std::string(bytes.begin(), bytes.end()), section, key, def);
}

}  // namespace plat

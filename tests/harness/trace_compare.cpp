/*
 * Compares two text traces line by line and reports the first mismatch as narrowly as it can: the
 * line, the entry, the tick, the field, then the named part of a composite value. Rows are parsed
 * only once their text differs. The rest reads and writes trace files and formats the numbers that
 * go into them.
 */
#include "harness/trace_compare.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace harness {

namespace {

// The parts of the composite values, in their written order.
const std::map<std::string, std::vector<std::string>>& PartNames() {
  // Names are matched to comma-separated values by position, so their order must follow the order
  // in which the trace writes the parts.
  static const std::map<std::string, std::vector<std::string>> names = {
      {"hit", {"point", "reach", "power", "reaction speed", "element", "type"}},
      {"spawn",
       {"kind", "builder", "owner", "reference", "parts", "rate", "size", "param", "x", "y", "z", "r", "g", "b",
        "texture", "damage", "element"}},
  };
  return names;
}

// Empty parts are kept so that positions hold: "a,,b" gives three parts, and an empty string gives
// one empty part.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines = Split(text, '\n');
  // The last newline leaves an empty part behind; dropping it makes an empty text count as no
  // lines.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

struct Row {
  std::string tick;                                         // before the colon
  std::vector<std::pair<std::string, std::string>> fields;  // key, value; keys of repeats numbered
};

Row ParseRow(const std::string& line) {
  Row r;
  const size_t colon = line.find(':');
  r.tick = line.substr(0, colon);
  // Without a colon the whole line becomes the tick and the row has no fields.
  if (colon == std::string::npos) return r;
  std::map<std::string, int> seen;
  std::istringstream in(line.substr(colon + 1));
  std::string token;
  while (in >> token) {
    const size_t eq = token.find('=');
    std::string key = token.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : token.substr(eq + 1);
    // A second "hit" in a row becomes "hit#2", which tells repeats apart in the report.
    const int n = ++seen[key];
    if (n > 1) key += "#" + std::to_string(n);
    r.fields.emplace_back(key, value);
  }
  return r;
}

// "key: expected a, got b", down to the part of a composite value that differs.
std::string FieldDifference(const std::string& key, const std::string& expected, const std::string& actual) {
  // Cuts the repeat number off again, so "hit#2" finds the part names of "hit".
  const std::string base = key.substr(0, key.find('#'));
  const auto names = PartNames().find(base);
  if (names != PartNames().end()) {
    const std::vector<std::string> e = Split(expected, ','), a = Split(actual, ',');
    // Only positions present on both sides are compared. For "1,2" against "1,2,3" no part
    // differs, so the whole values are reported below.
    for (size_t i = 0; i < e.size() && i < a.size() && i < names->second.size(); ++i)
      if (e[i] != a[i])
        return "field " + key + " " + names->second[i] + ": expected " + e[i] + ", got " + a[i] +
               " (whole: " + expected + " / " + actual + ")";
  }
  return "field " + key + ": expected " + expected + ", got " + actual;
}

}  // namespace

std::string FirstTraceDifference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> e = Lines(expected), a = Lines(actual);
  std::string entry = "(before the first entry)";
  for (size_t i = 0; i < e.size() || i < a.size(); ++i) {
    const std::string el = i < e.size() ? e[i] : "(end of trace)";
    const std::string al = i < a.size() ? a[i] : "(end of trace)";
    if (el == al) {
      // Remembers the last header both traces share, which names the entry in later reports.
      if (el.rfind("== ", 0) == 0) entry = el.substr(3);
      continue;
    }
    const std::string where = "line " + std::to_string(i + 1) + ", entry " + entry;
    // Headers and missing lines have no fields to compare, so they are quoted whole.
    if (el.rfind("== ", 0) == 0 || al.rfind("== ", 0) == 0 || i >= e.size() || i >= a.size())
      return where + ": expected \"" + el + "\", got \"" + al + "\"";
    const Row er = ParseRow(el), ar = ParseRow(al);
    if (er.tick != ar.tick) return where + ": expected tick \"" + el + "\", got \"" + al + "\"";
    const std::string at = where + ", tick " + er.tick + ": ";
    // Fields are paired by position, not looked up by key, so one left out mid-row shows up as a
    // different key at its place.
    for (size_t k = 0; k < er.fields.size() || k < ar.fields.size(); ++k) {
      if (k >= er.fields.size())
        return at + "field " + ar.fields[k].first + ": expected nothing, got " + ar.fields[k].second;
      if (k >= ar.fields.size())
        return at + "field " + er.fields[k].first + ": expected " + er.fields[k].second + ", got nothing";
      if (er.fields[k].first != ar.fields[k].first)
        return at + "expected field " + er.fields[k].first + "=" + er.fields[k].second + ", got field " +
               ar.fields[k].first + "=" + ar.fields[k].second;
      if (er.fields[k].second != ar.fields[k].second)
        return at + FieldDifference(er.fields[k].first, er.fields[k].second, ar.fields[k].second);
    }
    // Reached when the parsed rows agree but the text does not, for example in the spacing between
    // fields.
    return where + ": expected \"" + el + "\", got \"" + al + "\"";
  }
  return {};
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  {
    // The inner block closes the stream before the file is renamed.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

void Appendf(std::string& out, const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  // The result is the full length needed, even when the text was cut: 511 characters fit beside
  // the terminator, 512 take the second pass.
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof buf) {
    out += buf;
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  // The first pass used up the argument list, so it has to be started again.
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  // Drops the terminator that vsnprintf wrote into the extra byte.
  big.pop_back();
  out += big;
}

std::string Exact(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminator, so the end comes from the returned pointer.
  return std::string(buf, r.ptr);
}

std::string Exact(const plat::Vec3& v) { return Exact(v.x) + "," + Exact(v.y) + "," + Exact(v.z); }

}  // namespace harness

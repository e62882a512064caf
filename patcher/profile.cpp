#include "patcher/profile.h"

#include <cstring>
#include <vector>

#include "platform/file_io.h"

namespace patcher {
namespace {

using Entry = ProfileFile::Entry;
using Section = ProfileFile::Section;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string s) {
  for (char& c : s) c = Lower(c);
  return s;
}

bool Parse(const std::string& file, std::vector<Section>& out) {
  // Read as the game reads its data: a regular file only (a pipe or a device is refused
  // without blocking) and no larger than the data ceiling.
  std::vector<uint8_t> raw;
  if (plat::ReadWholeFile(file, &raw) != plat::FileResult::Ok) return false;
  std::string bytes(raw.begin(), raw.end());
  // A UTF-8 byte-order mark is not part of the first line.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      std::string name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      out.push_back(Section{Trim(name), {}, {}});
      continue;
    }
    if (out.empty()) continue;  // lines before the first section belong to none
    size_t eq = line.find('=');
    Entry e;
    if (eq == std::string::npos) {
      e.key = line;  // a line without "=" is a key with an empty value
    } else {
      e.key = Trim(line.substr(0, eq));
      e.value = Trim(line.substr(eq + 1));
      if (e.value.size() >= 2 && (e.value.front() == '"' || e.value.front() == '\'') &&
          e.value.back() == e.value.front())
        e.value = e.value.substr(1, e.value.size() - 2);
    }
    if (e.key.empty()) continue;
    out.back().entries.push_back(std::move(e));
  }
  return true;
}

// For "a" and "bc" needed is 1 + 2 + 3 = 6. With size 6 both names fit and the result is 5. With
// size 5 only 3 bytes may be filled: "a", its NUL and "b", then the two closing NULs, and the
// result is 3.
size_t CopyList(const std::vector<std::string>& names, char* buf, size_t size) {
  if (size < 2) {
    if (size == 1) buf[0] = '\0';
    return 0;
  }
  size_t needed = 1;
  for (const std::string& n : names) needed += n.size() + 1;
  if (needed <= size) {
    size_t at = 0;
    for (const std::string& n : names) {
      std::memcpy(buf + at, n.data(), n.size());
      at += n.size();
      buf[at++] = '\0';
    }
    buf[at] = '\0';
    return needed - 1;
  }
  // Did not fit: as much as fits, closed by two NULs, and the count size - 2.
  size_t at = 0;
  for (const std::string& n : names) {
    if (at >= size - 2) break;
    size_t take = std::min(n.size(), size - 2 - at);
    std::memcpy(buf + at, n.data(), take);
    at += take;
    if (at < size - 2) buf[at++] = '\0';
  }
  buf[size - 2] = '\0';
  buf[size - 1] = '\0';
  return size - 2;
}

// A text of exactly size - 1 bytes gives the same count as a cut one: with size 3, "ab" and "abc"
// both leave "ab" and return 2.
size_t CopyValue(const std::string& value, char* buf, size_t size) {
  if (size == 0) return 0;
  if (value.size() + 1 <= size) {
    std::memcpy(buf, value.data(), value.size());
    buf[value.size()] = '\0';
    return value.size();
  }
  std::memcpy(buf, value.data(), size - 1);
  buf[size - 1] = '\0';
  return size - 1;
}

}  // namespace

ProfileFile::ProfileFile(const std::string& file) {
  if (!Parse(file, sections_)) sections_.clear();
  // Names are compared without regard to ASCII case; the first of equal names answers.
  for (size_t i = 0; i < sections_.size(); ++i) {
    // emplace leaves an existing key alone, which makes the first of equal names win.
    firstSection_.emplace(Lowered(sections_[i].name), i);
    Section& sec = sections_[i];
    for (size_t k = 0; k < sec.entries.size(); ++k) sec.firstKey.emplace(Lowered(sec.entries[k].key), k);
  }
}

size_t ProfileFile::SectionNames(char* buf, size_t size) const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return CopyList(names, buf, size);
}

size_t ProfileFile::String(const std::string& section, const char* key, const std::string& def, char* buf,
                           size_t size) const {
  auto s = firstSection_.find(Lowered(section));
  const Section* found = s == firstSection_.end() ? nullptr : &sections_[s->second];
  if (key == nullptr) {
    // A missing section answers a key listing with def as one plain text, not as a list.
    if (!found) return CopyValue(def, buf, size);
    std::vector<std::string> keys;
    for (const Entry& e : found->entries) keys.push_back(e.key);
    return CopyList(keys, buf, size);
  }
  if (found) {
    auto k = found->firstKey.find(Lowered(key));
    if (k != found->firstKey.end()) return CopyValue(found->entries[k->second].value, buf, size);
  }
  return CopyValue(def, buf, size);
}

size_t ProfileSectionNames(char* buf, size_t size, const std::string& file) {
  return ProfileFile(file).SectionNames(buf, size);
}

size_t ProfileString(const std::string& section, const char* key, const std::string& def, char* buf, size_t size,
                     const std::string& file) {
  return ProfileFile(file).String(section, key, def, buf, size);
}

}  // namespace patcher

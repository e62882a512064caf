#include "patcher/ini.h"

#include "patcher/my_error.h"
#include "patcher/profile.h"

namespace patcher {

CINI::CINI(const std::string& fileName_, int32_t sectionListSize_, int32_t keyListSize_, int32_t valueSize_)
    : fileName(fileName_), sectionListSize(sectionListSize_), keyListSize(keyListSize_), valueSize(valueSize_) {}

bool CINI::SplitList(const char* buf, size_t n, size_t size, std::vector<std::string>& out) {
  if (n == 0 || n + 2 == size) return false;
  size_t at = 0;
  while (at < n && buf[at] != '\0') {
    size_t end = at;
    while (end < n && buf[end] != '\0') ++end;
    out.emplace_back(buf + at, end - at);
    at = end + 1;
  }
  return true;
}

bool CINI::Read() {
  if (sectionListSize < 3 || keyListSize < 3 || valueSize < 2) return false;
  // MENDED: the file was read and parsed again for every list and value (minutes for 120 KB).
  // The file is parsed once; every list and value below is asked of that one reading.
  const ProfileFile profile(fileName);
  std::vector<char> names(static_cast<size_t>(sectionListSize), '\0');
  size_t n = profile.SectionNames(names.data(), names.size());
  std::vector<std::string> sectionNames;
  if (!SplitList(names.data(), n, names.size(), sectionNames)) return false;
  for (const std::string& section : sectionNames) {
    auto inserted = sections.emplace(section, std::map<std::string, std::string>{});
    // KEPT: fixed line numbers in the log, as users have always reported them.
    if (!inserted.second) throw my_error("エラーを詳細を添えて製作者へご一報を・・・", __FILE__, 47);
    std::vector<char> keyBuf(static_cast<size_t>(keyListSize), '\0');
    n = profile.String(section, nullptr, "failed", keyBuf.data(), keyBuf.size());
    std::vector<std::string> keys;
    if (!SplitList(keyBuf.data(), n, keyBuf.size(), keys)) return false;
    for (const std::string& key : keys) {
      std::vector<char> value(static_cast<size_t>(valueSize), '\0');
      n = profile.String(section, key.c_str(), "failed", value.data(), value.size());
      if (n + 1 == value.size()) return false;
      if (!inserted.first->second.emplace(key, std::string(value.data(), n)).second)
        throw my_error("エラーを詳細を添えて製作者へご一報を・・・", __FILE__, 96);
    }
  }
  return true;
}

bool CINI::IsExist(const std::string& section, const std::string& key) const {
  auto s = sections.find(section);
  return s != sections.end() && s->second.count(key) != 0;
}

bool CINI::GetString(const std::string& section, const std::string& key, std::string& out) const {
  if (!IsExist(section, key)) return false;
  out = sections.at(section).at(key);
  return true;
}

}  // namespace patcher

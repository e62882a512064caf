// Reads a whole INI file once into memory; strict about anything that may have been cut.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace patcher {

class CINI {
 public:
  CINI(const std::string& fileName, int32_t sectionListSize, int32_t keyListSize, int32_t valueSize);
  virtual ~CINI() = default;

  // False when the file is missing or has no sections, a list or value may have been cut,
  // or a section has no keys; a section or key given twice throws my_error.
  bool Read();
  bool IsExist(const std::string& section, const std::string& key) const;
  bool GetString(const std::string& section, const std::string& key, std::string& out) const;
  // Splits the NUL-separated strings in buf[0, n); false for an empty or cut list.
  static bool SplitList(const char* buf, size_t n, size_t size, std::vector<std::string>& out);

 private:
  std::string fileName;
  std::map<std::string, std::map<std::string, std::string>> sections;
  int32_t sectionListSize;
  int32_t keyListSize;
  int32_t valueSize;
};

}  // namespace patcher

// Reading INI files the way the system's profile functions answer: lists of NUL-terminated
// names ending in an empty name, counts that tell when a buffer was too small, the default
// text for anything missing, and names compared without regard to ASCII case.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace patcher {

// One INI file read and parsed once; answers every question the way the functions below do.
class ProfileFile {
 public:
  explicit ProfileFile(const std::string& file);  // a missing file reads as one without sections
  size_t SectionNames(char* buf, size_t size) const;
  size_t String(const std::string& section, const char* key, const std::string& def, char* buf, size_t size) const;

  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::map<std::string, size_t> firstKey;  // lower-cased key -> its first entry
  };

 private:
  std::vector<Section> sections_;
  std::map<std::string, size_t> firstSection_;  // lower-cased name -> its first section
};

// Every section header of the file, in file order, duplicates included. Returns the bytes
// copied without the final NUL, size - 2 when the list did not fit, 0 for a missing file.
size_t ProfileSectionNames(char* buf, size_t size, const std::string& file);

// key == nullptr: the keys of the first matching section, in file order, duplicates
// included (same counts as above). Otherwise the value of the first matching key:
// its length, or size - 1 when it was cut. A missing section or key gives def.
size_t ProfileString(const std::string& section, const char* key, const std::string& def, char* buf, size_t size,
                     const std::string& file);

}  // namespace patcher

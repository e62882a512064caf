// Breadth-first walk of a folder tree and the collector of its entries.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace patcher {

using EntryAttr = uint8_t;
constexpr EntryAttr EntryAttrFile = 0x01;  // not a directory
constexpr EntryAttr EntryAttrDirectory = 0x02;
constexpr EntryAttr EntryAttrReadOnly = 0x04;
constexpr EntryAttr EntryAttrHidden = 0x08;  // the name starts with "."
constexpr EntryAttr EntryAttrSystem = 0x10;  // never set here

// Relative path ("sub/file.bin", "sub", the root "./") to attributes, byte-wise order.
using EntryMap = std::map<std::string, EntryAttr>;

class CFileSearch {
 public:
  CFileSearch(const std::string& root, const std::string& pattern, bool reportDirs, uint32_t maxDepth);
  virtual ~CFileSearch() = default;
  virtual bool OnFound(const std::string& path, EntryAttr attr) = 0;
  virtual void OnFinish() {}

  void Search();
  // 0 when the entry cannot be read, or is neither a regular file nor a directory (a link
  // is never followed, and a device, pipe or socket is nothing to copy).
  static EntryAttr GetAttributes(const std::string& path);
  bool MatchPattern(const std::string& path) const;

  // Strict walk: a folder that cannot be listed, an entry that cannot be read or is of
  // another kind, or a root that is not a folder throws the enumeration text instead of
  // being skipped.
  void SetStrict(bool on) { strict = on; }
  int32_t AcceptedCount() const { return acceptedCount; }
  int32_t RejectedCount() const { return rejectedCount; }

 protected:
  std::string root;
  std::string pattern;
  bool reportDirs;
  int32_t acceptedCount = 0;
  int32_t rejectedCount = 0;
  uint32_t maxDepth;
  bool strict = false;

 private:
  void Count(bool accepted) { (accepted ? acceptedCount : rejectedCount)++; }
};

class CFileList : public CFileSearch {
 public:
  CFileList(const std::string& root, const std::string& pattern, bool reportDirs);
  ~CFileList() override = default;
  bool OnFound(const std::string& path, EntryAttr attr) override;
  const EntryMap& GetEntries() const { return entries; }

 private:
  EntryMap entries;
};

extern const char* const kEnumerationFailedText;

}  // namespace patcher

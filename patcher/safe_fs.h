// File operations confined beneath an open folder: no symbolic link is followed on the way,
// and a file is replaced only through a synced temporary file renamed over it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace patcher {

// Owns one file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
  UniqueFd& operator=(UniqueFd&& o) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// A relative path of the walk: not empty, not absolute, no empty, "." or ".." part.
bool IsSafeRelative(const std::string& rel);

// Opens a folder (following links only in the path itself) for use as a root.
UniqueFd OpenRootFolder(const std::string& path);
// Opens the folder rel ("" is the root itself) beneath root, following no link. Invalid on
// failure, with errno set.
UniqueFd OpenFolderBeneath(int rootFd, const std::string& rel);

// Read-only: the owner-write bit is clear, or this process may not write it.
bool IsReadOnly(int dirFd, const char* name, mode_t mode);

enum class EntryKind { Absent, Directory, Regular, Other, Unknown };
struct EntryLookup {
  EntryKind kind = EntryKind::Absent;
  bool readOnly = false;
};
// What lies at rel beneath root ("./" is the root itself). A link, or a path through a file
// or a link, is Other; a lookup that fails for another reason is Unknown.
EntryLookup LookupBeneath(int rootFd, const std::string& rel);

// Creates the folder rel beneath root; false with errno on failure (an existing one included).
bool MakeFolderBeneath(int rootFd, const std::string& rel);

// Copies regular files rel beneath srcRoot to rel beneath dstRoot: a temporary file in the
// destination folder gets the contents, the source's permission bits and times, is synced and
// renamed over the destination; on failure the destination is as it was. Keeps the last pair
// of folders open, since files in key order come folder by folder.
class CopySession {
 public:
  CopySession(int srcRootFd, int dstRootFd) : srcRoot_(srcRootFd), dstRoot_(dstRootFd) {}
  bool Copy(const std::string& rel);

 private:
  int srcRoot_;
  int dstRoot_;
  bool haveParent_ = false;
  std::string parent_;
  UniqueFd srcDir_;
  UniqueFd dstDir_;
};

// Sync each copied file (and its folder) before the rename; on by default.
void SetCopySync(bool on);
// Test hook: called before each write of a copy with the relative path and the offset;
// returning true makes that write fail.
void SetCopyFaultForTest(std::function<bool(const std::string&, uint64_t)> fault);
// Test hook: called before the rename that puts a copy in place, with the relative path;
// returning true makes that rename fail.
void SetRenameFaultForTest(std::function<bool(const std::string&)> fault);

}  // namespace patcher

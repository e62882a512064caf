// File operations confined beneath an open folder: no symbolic link is followed on the way,
// and a file is replaced only through a synced temporary file renamed over it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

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
// The same for many paths in key order: the folder of the last one is kept open. For a tree
// that does not change between the lookups.
class LookupSession {
 public:
  explicit LookupSession(int rootFd) : root_(rootFd) {}
  EntryLookup Lookup(const std::string& rel);

 private:
  int root_;
  std::string parent_;
  UniqueFd dir_;
};

// Creates the folder rel beneath root; false with errno on failure (an existing one included).
bool MakeFolderBeneath(int rootFd, const std::string& rel);

// Names of the temporary files a copy writes beside its destination: ".patcher-PID-N.tmp".
std::string TemporaryName(unsigned counter);
bool IsTemporaryName(const std::string& leaf);
// Removes rel beneath root when it is a regular file named as a temporary of a copy whose
// process is gone (an interrupted run); true when it was removed.
bool RemoveStaleTemporary(int rootFd, const std::string& rel);

// Copies regular files rel beneath srcRoot to rel beneath dstRoot in batches. Stage writes a
// file's contents, permission bits and times into a temporary file in the destination folder
// and leaves the destination as it was. Commit syncs every staged file at once, renames each
// over its destination in the order staged and syncs their folders, so that after a crash
// each destination holds its old file or its new one. Folders are kept open while the files
// come folder by folder, as they do in key order.
class CopySession {
 public:
  CopySession(int srcRootFd, int dstRootFd) : srcRoot_(srcRootFd), dstRoot_(dstRootFd) {}
  ~CopySession();  // removes the temporary files not committed
  CopySession(const CopySession&) = delete;
  CopySession& operator=(const CopySession&) = delete;

  // False with errno when the file cannot be staged; nothing of it is left behind.
  bool Stage(const std::string& rel);
  uint64_t StagedBytes() const { return stagedBytes_; }
  // *placed receives the number of staged files put in place. False when one could not be:
  // *failed names it; the files staged before it are in place, it and those after it are as
  // they were and their temporary files are gone.
  bool Commit(size_t* placed, std::string* failed);

 private:
  struct Staged {
    std::string rel;
    std::string parent;
    std::string leaf;
    std::string tmpName;  // empty for a file written unnamed
    UniqueFd fd;          // the unnamed file, open until it is placed
  };
  bool OpenParents(const std::string& parent);
  bool SyncAll();
  size_t UnnamedBudget();
  bool Place(int dirFd, Staged& s);
  void Discard(size_t from);

  int srcRoot_;
  int dstRoot_;
  bool haveParent_ = false;
  std::string parent_;
  UniqueFd srcDir_;
  UniqueFd dstDir_;
  std::vector<Staged> staged_;
  uint64_t stagedBytes_ = 0;
  std::vector<std::pair<dev_t, UniqueFd>> devices_;  // one folder per file system written to
  bool budgetSet_ = false;
  size_t unnamedBudget_ = 0;  // unnamed files that may still be open
  bool linkByProc_ = false;
};

// Sync the staged files and their folders when committing; on by default.
void SetCopySync(bool on);

// Test hook: asked before each write of a copy (offset: the bytes so far), for each staged
// file before the sync of a commit (offset 0; any failure fails the whole sync) and before
// each rename; the answer makes that step fail, or write part of its bytes and then fail as
// a full disk does.
enum class CopyStep { Write, Sync, Rename };
enum class CopyFault { None, Fail, Short };
void SetCopyFaultForTest(std::function<CopyFault(CopyStep, const std::string& rel, uint64_t offset)> fault);

}  // namespace patcher

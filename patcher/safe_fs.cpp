#include "patcher/safe_fs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace patcher {
namespace {

bool gSync = true;
std::function<bool(const std::string&, uint64_t)> gFault;
std::function<bool(const std::string&)> gRenameFault;
// Atomic so that copies on different threads draw different numbers.
std::atomic<unsigned> gTempCounter{0};

// "a/b/c.txt" gives "a/b" and "c.txt"; "c.txt" gives an empty parent, which OpenFolderBeneath
// takes as the root.
void SplitParent(const std::string& rel, std::string& parent, std::string& leaf) {
  std::string::size_type slash = rel.rfind('/');
  if (slash == std::string::npos) {
    parent.clear();
    leaf = rel;
  } else {
    parent = rel.substr(0, slash);
    leaf = rel.substr(slash + 1);
  }
}

// write() may take fewer bytes than asked, so the loop goes on with the rest.
bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Copies everything from src to dst: in the kernel where it can, else through a buffer.
bool CopyContents(int src, int dst, off_t size, const std::string& rel) {
  uint64_t offset = 0;
  const size_t chunk = 1 << 20;
  bool inKernel = size > 0;
  while (inKernel) {
    if (gFault && gFault(rel, offset)) {
      errno = EIO;
      return false;
    }
    ssize_t n = copy_file_range(src, nullptr, dst, nullptr, chunk, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Not for this pair of files: fall back, unless part was already copied.
      if (offset == 0 &&
          (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF))
        break;
      return false;
    }
    if (n == 0) return true;
    offset += static_cast<uint64_t>(n);
  }
  // One buffer for every copy, no larger than the file needs.
  static thread_local std::vector<char> buf;
  size_t want = static_cast<size_t>(std::min<off_t>(std::max<off_t>(size, 1), chunk));
  if (buf.size() < want) buf.resize(want);
  while (true) {
    ssize_t n = read(src, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (gFault && gFault(rel, offset)) {
      errno = EIO;
      return false;
    }
    if (!WriteAll(dst, buf.data(), static_cast<size_t>(n))) return false;
    offset += static_cast<uint64_t>(n);
  }
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
  if (this != &o) reset(o.release());
  return *this;
}

// Closes the held descriptor before taking fd, so fd must not be the one already held.
void UniqueFd::reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

void SetCopySync(bool on) { gSync = on; }
void SetCopyFaultForTest(std::function<bool(const std::string&, uint64_t)> fault) { gFault = std::move(fault); }
void SetRenameFaultForTest(std::function<bool(const std::string&)> fault) { gRenameFault = std::move(fault); }

// Compares whole parts: "a..b" passes, while "a/../b", "a//b" and "a/" fail, the last for the
// empty part after its slash.
bool IsSafeRelative(const std::string& rel) {
  if (rel.empty() || rel[0] == '/') return false;
  size_t start = 0;
  while (true) {
    size_t end = rel.find('/', start);
    std::string part = rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

UniqueFd OpenRootFolder(const std::string& path) {
  return UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

UniqueFd OpenFolderBeneath(int rootFd, const std::string& rel) {
  // Opening "." gives a separate descriptor, so closing the result leaves rootFd open.
  UniqueFd cur(openat(rootFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!cur.valid() || rel.empty()) return cur;
  if (!IsSafeRelative(rel)) {
    errno = EINVAL;
    return UniqueFd();
  }
  size_t start = 0;
  while (true) {
    size_t end = rel.find('/', start);
    std::string part = rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // O_NOFOLLOW covers only the last part of a path, so each part is opened alone, relative to
    // the folder before it.
    UniqueFd next(openat(cur.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) return next;
    cur = std::move(next);
    if (end == std::string::npos) return cur;
    start = end + 1;
  }
}

bool IsReadOnly(int dirFd, const char* name, mode_t mode) {
  // Tested by itself because the access check below can pass for root even with the bit clear.
  if ((mode & S_IWUSR) == 0) return true;
  return faccessat(dirFd, name, W_OK, AT_EACCESS) != 0;
}

EntryLookup LookupBeneath(int rootFd, const std::string& rel) {
  EntryLookup out;
  struct stat st;
  if (rel == "./") {
    if (fstat(rootFd, &st) != 0) {
      out.kind = EntryKind::Unknown;
      return out;
    }
    out.kind = S_ISDIR(st.st_mode) ? EntryKind::Directory : EntryKind::Other;
    out.readOnly = IsReadOnly(rootFd, ".", st.st_mode);
    return out;
  }
  if (!IsSafeRelative(rel)) {
    out.kind = EntryKind::Unknown;
    return out;
  }
  std::string parent, leaf;
  SplitParent(rel, parent, leaf);
  UniqueFd dir = OpenFolderBeneath(rootFd, parent);
  if (!dir.valid()) {
    out.kind = errno == ENOENT                        ? EntryKind::Absent
               : (errno == ENOTDIR || errno == ELOOP) ? EntryKind::Other
                                                      : EntryKind::Unknown;
    return out;
  }
  if (fstatat(dir.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    out.kind = errno == ENOENT ? EntryKind::Absent : EntryKind::Unknown;
    return out;
  }
  if (S_ISDIR(st.st_mode)) out.kind = EntryKind::Directory;
  else if (S_ISREG(st.st_mode)) out.kind = EntryKind::Regular;
  else out.kind = EntryKind::Other;
  if (out.kind != EntryKind::Other) out.readOnly = IsReadOnly(dir.get(), leaf.c_str(), st.st_mode);
  return out;
}

bool MakeFolderBeneath(int rootFd, const std::string& rel) {
  if (!IsSafeRelative(rel)) {
    errno = EINVAL;
    return false;
  }
  std::string parent, leaf;
  SplitParent(rel, parent, leaf);
  UniqueFd dir = OpenFolderBeneath(rootFd, parent);
  if (!dir.valid()) return false;
  // Makes one level only: the parents must exist already.
  return mkdirat(dir.get(), leaf.c_str(), 0777) == 0;
}

bool CopySession::Copy(const std::string& rel) {
  if (!IsSafeRelative(rel)) {
    errno = EINVAL;
    return false;
  }
  std::string parent, leaf;
  SplitParent(rel, parent, leaf);
  if (!haveParent_ || parent != parent_) {
    haveParent_ = false;
    srcDir_ = OpenFolderBeneath(srcRoot_, parent);
    if (!srcDir_.valid()) return false;
    dstDir_ = OpenFolderBeneath(dstRoot_, parent);
    if (!dstDir_.valid()) return false;
    parent_ = parent;
    haveParent_ = true;
  }
  // Non-blocking so that a pipe put in place of the file cannot stall the open.
  UniqueFd src(openat(srcDir_.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!src.valid()) return false;
  struct stat sst;
  if (fstat(src.get(), &sst) != 0) return false;
  if (!S_ISREG(sst.st_mode)) {
    errno = EINVAL;
    return false;
  }
  struct stat dst;
  if (fstatat(dstDir_.get(), leaf.c_str(), &dst, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(dst.st_mode) || (dst.st_dev == sst.st_dev && dst.st_ino == sst.st_ino)) {
      errno = EEXIST;
      return false;
    }
  } else if (errno != ENOENT) {
    return false;
  }

  std::string tmpName;
  UniqueFd tmp;
  for (int attempt = 0; attempt < 100 && !tmp.valid(); ++attempt) {
    tmpName = ".patcher-" + std::to_string(getpid()) + "-" + std::to_string(gTempCounter++) + ".tmp";
    tmp.reset(openat(dstDir_.get(), tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!tmp.valid() && errno != EEXIST) return false;
  }
  if (!tmp.valid()) return false;

  bool ok = CopyContents(src.get(), tmp.get(), sst.st_size, rel);
  if (ok) ok = fchmod(tmp.get(), sst.st_mode & 0777) == 0;
  if (ok) {
    struct timespec times[2] = {sst.st_atim, sst.st_mtim};
    ok = futimens(tmp.get(), times) == 0;
  }
  if (ok && gSync) ok = fsync(tmp.get()) == 0;
  if (ok) ok = close(tmp.release()) == 0;
  if (ok && gRenameFault && gRenameFault(rel)) {
    errno = EIO;
    ok = false;
  }
  if (ok) ok = renameat(dstDir_.get(), tmpName.c_str(), dstDir_.get(), leaf.c_str()) == 0;
  if (!ok) {
    int saved = errno;
    tmp.reset();
    unlinkat(dstDir_.get(), tmpName.c_str(), 0);
    errno = saved;
    return false;
  }
  if (gSync) fsync(dstDir_.get());
  return true;
}

}  // namespace patcher

#include "patcher/safe_fs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace patcher {
namespace {

bool gSync = true;
std::function<CopyFault(CopyStep, const std::string&, uint64_t)> gFault;
std::atomic<unsigned> gTempCounter{0};
const char kTempPrefix[] = ".patcher-";
const char kTempSuffix[] = ".tmp";

CopyFault FaultAt(CopyStep step, const std::string& rel, uint64_t offset) {
  return gFault ? gFault(step, rel, offset) : CopyFault::None;
}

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

// Copies exactly size bytes from src to dst: in the kernel where it can, else through a
// buffer. A source that ends early fails, so a short copy is never put in place.
bool CopyContents(int src, int dst, uint64_t size, const std::string& rel) {
  uint64_t offset = 0;
  const size_t chunk = 1 << 20;
  bool inKernel = true;
  while (inKernel && offset < size) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(chunk, size - offset));
    CopyFault fault = FaultAt(CopyStep::Write, rel, offset);
    if (fault == CopyFault::Fail) {
      errno = EIO;
      return false;
    }
    if (fault == CopyFault::Short) want = (want + 1) / 2;
    ssize_t n = copy_file_range(src, nullptr, dst, nullptr, want, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Not for this pair of files: fall back, unless part was already copied.
      if (offset == 0 &&
          (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF))
        break;
      return false;
    }
    if (fault == CopyFault::Short) {
      errno = ENOSPC;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    offset += static_cast<uint64_t>(n);
  }
  // One buffer for every copy, no larger than the file needs.
  static thread_local std::vector<char> buf;
  size_t bufSize = static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(size, 1), chunk));
  if (buf.size() < bufSize) buf.resize(bufSize);
  while (offset < size) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(buf.size(), size - offset));
    ssize_t n = read(src, buf.data(), want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    CopyFault fault = FaultAt(CopyStep::Write, rel, offset);
    if (fault == CopyFault::Fail) {
      errno = EIO;
      return false;
    }
    if (fault == CopyFault::Short) {
      WriteAll(dst, buf.data(), static_cast<size_t>(n + 1) / 2);
      errno = ENOSPC;
      return false;
    }
    if (!WriteAll(dst, buf.data(), static_cast<size_t>(n))) return false;
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

mode_t ProcessUmask() {
  static const mode_t mask = [] {
    mode_t m = umask(0);
    umask(m);
    return m;
  }();
  return mask;
}

bool AllDigits(const std::string& s, size_t from, size_t to) {
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
  if (this != &o) reset(o.release());
  return *this;
}

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

void SetCopySync(bool on) { gSync = on; }
void SetCopyFaultForTest(std::function<CopyFault(CopyStep, const std::string&, uint64_t)> fault) {
  gFault = std::move(fault);
}

std::string TemporaryName(unsigned counter) {
  static const std::string pid = std::to_string(getpid());
  return kTempPrefix + pid + "-" + std::to_string(counter) + kTempSuffix;
}

bool IsTemporaryName(const std::string& leaf) {
  const size_t pre = sizeof kTempPrefix - 1, suf = sizeof kTempSuffix - 1;
  if (leaf.size() < pre + suf + 3 || leaf.compare(0, pre, kTempPrefix) != 0 ||
      leaf.compare(leaf.size() - suf, suf, kTempSuffix) != 0)
    return false;
  size_t dash = leaf.find('-', pre);
  return dash != std::string::npos && AllDigits(leaf, pre, dash) && AllDigits(leaf, dash + 1, leaf.size() - suf);
}

bool RemoveStaleTemporary(int rootFd, const std::string& rel) {
  if (!IsSafeRelative(rel)) return false;
  std::string parent, leaf;
  SplitParent(rel, parent, leaf);
  if (!IsTemporaryName(leaf)) return false;
  // A temporary of a process still running (this one included) may be in use: it stays.
  const size_t pre = sizeof kTempPrefix - 1;
  std::string pidText = leaf.substr(pre, leaf.find('-', pre) - pre);
  if (pidText.size() <= 9) {
    pid_t pid = static_cast<pid_t>(std::stol(pidText));
    if (pid > 0 && (kill(pid, 0) == 0 || errno == EPERM)) return false;
  }
  UniqueFd dir = OpenFolderBeneath(rootFd, parent);
  struct stat st;
  if (!dir.valid() || fstatat(dir.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
    return false;
  return unlinkat(dir.get(), leaf.c_str(), 0) == 0;
}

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
    UniqueFd next(openat(cur.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) return next;
    cur = std::move(next);
    if (end == std::string::npos) return cur;
    start = end + 1;
  }
}

bool IsReadOnly(int dirFd, const char* name, mode_t mode) {
  if ((mode & S_IWUSR) == 0) return true;
  return faccessat(dirFd, name, W_OK, AT_EACCESS) != 0;
}

namespace {

EntryLookup LookupIn(int dirFd, const std::string& leaf) {
  EntryLookup out;
  struct stat st;
  if (fstatat(dirFd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    out.kind = errno == ENOENT ? EntryKind::Absent : EntryKind::Unknown;
    return out;
  }
  if (S_ISDIR(st.st_mode)) out.kind = EntryKind::Directory;
  else if (S_ISREG(st.st_mode)) out.kind = EntryKind::Regular;
  else out.kind = EntryKind::Other;
  if (out.kind != EntryKind::Other) out.readOnly = IsReadOnly(dirFd, leaf.c_str(), st.st_mode);
  return out;
}

EntryLookup FolderFailed() {
  EntryLookup out;
  out.kind = errno == ENOENT                        ? EntryKind::Absent
             : (errno == ENOTDIR || errno == ELOOP) ? EntryKind::Other
                                                    : EntryKind::Unknown;
  return out;
}

}  // namespace

EntryLookup LookupBeneath(int rootFd, const std::string& rel) {
  LookupSession session(rootFd);
  return session.Lookup(rel);
}

EntryLookup LookupSession::Lookup(const std::string& rel) {
  EntryLookup out;
  struct stat st;
  if (rel == "./") {
    if (fstat(root_, &st) != 0) {
      out.kind = EntryKind::Unknown;
      return out;
    }
    out.kind = S_ISDIR(st.st_mode) ? EntryKind::Directory : EntryKind::Other;
    out.readOnly = IsReadOnly(root_, ".", st.st_mode);
    return out;
  }
  if (!IsSafeRelative(rel)) {
    out.kind = EntryKind::Unknown;
    return out;
  }
  std::string parent, leaf;
  SplitParent(rel, parent, leaf);
  if (!dir_.valid() || parent != parent_) {
    dir_ = OpenFolderBeneath(root_, parent);
    if (!dir_.valid()) return FolderFailed();
    parent_ = parent;
  }
  return LookupIn(dir_.get(), leaf);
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
  return mkdirat(dir.get(), leaf.c_str(), 0777) == 0;
}

CopySession::~CopySession() { Discard(0); }

bool CopySession::OpenParents(const std::string& parent) {
  if (haveParent_ && parent == parent_) return true;
  haveParent_ = false;
  srcDir_ = OpenFolderBeneath(srcRoot_, parent);
  if (!srcDir_.valid()) return false;
  dstDir_ = OpenFolderBeneath(dstRoot_, parent);
  if (!dstDir_.valid()) return false;
  struct stat st;
  if (fstat(dstDir_.get(), &st) != 0) return false;
  bool known = false;
  for (const auto& d : devices_) known |= d.first == st.st_dev;
  if (!known) {
    UniqueFd keep(fcntl(dstDir_.get(), F_DUPFD_CLOEXEC, 0));
    if (!keep.valid()) return false;
    devices_.emplace_back(st.st_dev, std::move(keep));
  }
  parent_ = parent;
  haveParent_ = true;
  return true;
}

bool CopySession::Stage(const std::string& rel) {
  if (!IsSafeRelative(rel)) {
    errno = EINVAL;
    return false;
  }
  std::string parent, leaf;
  SplitParent(rel, parent, leaf);
  if (!OpenParents(parent)) return false;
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
  bool absent = false;
  if (fstatat(dstDir_.get(), leaf.c_str(), &dst, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(dst.st_mode) || (dst.st_dev == sst.st_dev && dst.st_ino == sst.st_ino)) {
      errno = EEXIST;
      return false;
    }
  } else if (errno == ENOENT) {
    absent = true;
  } else {
    return false;
  }

  // Created with the source's permission bits when the mask keeps them all, else set after.
  const mode_t mode = sst.st_mode & 0777;
  const bool modeSet = (mode & ProcessUmask()) == 0;
  std::string tmpName;
  UniqueFd tmp;
  // A new file is written unnamed and given its name at the commit: one entry less in the
  // folder than a named temporary renamed, and nothing left behind by a crash. The file
  // stays open until then, so only as many as the descriptor budget allows.
  if (absent && UnnamedBudget() > 0) {
    tmp.reset(openat(dstDir_.get(), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, mode));
    if (tmp.valid()) --unnamedBudget_;
    else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == EMFILE || errno == ENFILE)
      unnamedBudget_ = 0;  // not on this file system, or no descriptor to spare: named ones
    else return false;
  }
  for (int attempt = 0; attempt < 100 && !tmp.valid(); ++attempt) {
    tmpName = TemporaryName(gTempCounter++);
    tmp.reset(openat(dstDir_.get(), tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!tmp.valid() && errno != EEXIST) return false;
  }
  if (!tmp.valid()) return false;

  bool ok = CopyContents(src.get(), tmp.get(), static_cast<uint64_t>(sst.st_size), rel);
  if (ok && !modeSet) ok = fchmod(tmp.get(), mode) == 0;
  if (ok) {
    struct timespec times[2] = {sst.st_atim, sst.st_mtim};
    ok = futimens(tmp.get(), times) == 0;
  }
  if (ok && !tmpName.empty()) ok = close(tmp.release()) == 0;
  if (!ok) {
    int saved = errno;
    if (tmpName.empty()) ++unnamedBudget_;
    tmp.reset();
    if (!tmpName.empty()) unlinkat(dstDir_.get(), tmpName.c_str(), 0);
    errno = saved;
    return false;
  }
  staged_.push_back({rel, parent, leaf, tmpName, std::move(tmp)});
  stagedBytes_ += static_cast<uint64_t>(sst.st_size);
  return true;
}

size_t CopySession::UnnamedBudget() {
  if (!budgetSet_) {
    budgetSet_ = true;
    // Room for the unnamed files: the soft descriptor limit raised as far as allowed, less
    // a reserve for everything else the process opens.
    struct rlimit lim;
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0) {
      if (lim.rlim_cur < lim.rlim_max) {
        rlimit raised = lim;
        raised.rlim_cur = std::min<rlim_t>(lim.rlim_max, rlim_t{1} << 20);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) lim = raised;
      }
      const rlim_t reserve = 256;
      const rlim_t usable = std::min<rlim_t>(lim.rlim_cur, rlim_t{1} << 20);
      unnamedBudget_ = usable > 2 * reserve ? static_cast<size_t>(usable - reserve) / 2 : 0;
    }
  }
  return unnamedBudget_;
}

// Gives an unnamed file its name: the destination when it is still free, else a temporary
// name renamed over it.
bool CopySession::Place(int dirFd, Staged& s) {
  if (!s.tmpName.empty()) return renameat(dirFd, s.tmpName.c_str(), dirFd, s.leaf.c_str()) == 0;
  auto link = [&](const char* name) {
    if (!linkByProc_ && linkat(s.fd.get(), "", dirFd, name, AT_EMPTY_PATH) == 0) return true;
    if (linkByProc_ || errno == ENOENT || errno == EPERM) {
      // Without the privilege for an empty path, through the descriptor's name in /proc.
      std::string proc = "/proc/self/fd/" + std::to_string(s.fd.get());
      if (linkat(AT_FDCWD, proc.c_str(), dirFd, name, AT_SYMLINK_FOLLOW) == 0) {
        linkByProc_ = true;
        return true;
      }
    }
    return false;
  };
  if (link(s.leaf.c_str())) return true;
  if (errno != EEXIST) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(gTempCounter++);
    if (link(name.c_str())) {
      s.tmpName = name;
      return renameat(dirFd, name.c_str(), dirFd, s.leaf.c_str()) == 0;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void CopySession::Discard(size_t from) {
  std::string parent;
  UniqueFd dir;
  for (size_t i = from; i < staged_.size(); ++i) {
    const Staged& s = staged_[i];
    if (!dir.valid() || s.parent != parent) {
      dir = OpenFolderBeneath(dstRoot_, s.parent);
      parent = s.parent;
    }
    if (dir.valid() && !s.tmpName.empty()) unlinkat(dir.get(), s.tmpName.c_str(), 0);
  }
  for (size_t i = from; i < staged_.size(); ++i)
    if (staged_[i].fd.valid()) ++unnamedBudget_;
  staged_.clear();
  stagedBytes_ = 0;
}

bool CopySession::SyncAll() {
  bool ok = true;
  for (const auto& d : devices_) ok = syncfs(d.second.get()) == 0 && ok;
  return ok;
}

bool CopySession::Commit(size_t* placed, std::string* failed) {
  *placed = 0;
  if (staged_.empty()) return true;
  // One sync of each file system written to makes every staged file durable before any is
  // renamed (far cheaper than a sync per file, which waits for the journal every time), and
  // one more after the renames makes them durable in their folders.
  bool synced = true;
  if (gSync) {
    synced = SyncAll();
    for (const Staged& s : staged_) synced = synced && FaultAt(CopyStep::Sync, s.rel, 0) == CopyFault::None;
  }
  if (!synced) {
    *failed = staged_.front().rel;
    Discard(0);
    return false;
  }
  std::string parent;
  UniqueFd dir;
  size_t i = 0;
  for (; i < staged_.size(); ++i) {
    const Staged& s = staged_[i];
    if (!dir.valid() || s.parent != parent) {
      dir = OpenFolderBeneath(dstRoot_, s.parent);
      parent = s.parent;
      if (!dir.valid()) break;
    }
    if (FaultAt(CopyStep::Rename, s.rel, 0) != CopyFault::None) break;
    if (!Place(dir.get(), staged_[i])) break;
    if (staged_[i].fd.valid()) {
      staged_[i].fd.reset();
      ++unnamedBudget_;
    }
  }
  *placed = i;
  bool ok = i == staged_.size();
  if (!ok) {
    *failed = staged_[i].rel;
    Discard(i);
  }
  // The files renamed so far are made durable in either case.
  if (gSync && i > 0 && !SyncAll() && ok) {
    *failed = staged_.front().rel;
    ok = false;
  }
  staged_.clear();
  stagedBytes_ = 0;
  return ok;
}

}  // namespace patcher

#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/testing.h"

namespace plat {
namespace {

std::atomic<WriteFault> gWriteFault{WriteFault::None};

// Every open of these functions: never waits (a pipe without its other end), never takes a
// terminal as the controlling one.
constexpr int kOpenFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // write may accept only part of the data, so the loop advances by what was taken until nothing
    // is left.
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Something other than a regular file is at path (a missing path is none).
bool OtherThanRegular(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// A descriptor of a regular file, else -1 (closing what it opened).
int KeepRegular(int fd, struct stat* st) {
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Copies the bytes of from beyond offset to the end of to; false on any failure.
bool CopyTail(int from, off_t offset, off_t end, int to) {
  char chunk[65536];
  while (offset < end) {
    const size_t want = static_cast<size_t>(std::min<off_t>(end - offset, static_cast<off_t>(sizeof chunk)));
    ssize_t n = pread(from, chunk, want, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;  // the file shrank meanwhile: what it still holds is kept
    if (!WriteAll(to, chunk, static_cast<size_t>(n))) return false;
    offset += n;
  }
  return true;
}

FileResult WriteReplacing(const std::string& name, const void* data, size_t size, bool keepTail) {
  const std::string path = ResolvePath(name);
  if (OtherThanRegular(path)) return FileResult::OpenFailed;
  struct stat st {};
  int target = KeepRegular(open(path.c_str(), O_WRONLY | O_CREAT | kOpenFlags, 0644), &st);
  if (target < 0) return FileResult::OpenFailed;
  close(target);
  const mode_t mode = st.st_mode & 07777;
  int old = -1;
  if (keepTail && st.st_size > static_cast<off_t>(size)) {
    old = KeepRegular(open(path.c_str(), O_RDONLY | kOpenFlags), &st);
    if (old < 0) return FileResult::IoFailed;
  }

  const std::string tmp = path + ".tmp-" + std::to_string(getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, mode);
  struct stat left {};
  if (fd < 0 && errno == EEXIST && lstat(tmp.c_str(), &left) == 0 && S_ISREG(left.st_mode) && unlink(tmp.c_str()) == 0)
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, mode);  // an own one left by an earlier run
  if (fd < 0) {
    if (old >= 0) close(old);
    return FileResult::IoFailed;
  }
  const WriteFault fault = gWriteFault.load();
  bool ok;
  if (fault == WriteFault::ShortWrite) {
    (void)WriteAll(fd, data, size / 2);  // as a full disk leaves it
    ok = false;
  } else {
    ok = WriteAll(fd, data, size);
  }
  if (ok && old >= 0) ok = CopyTail(old, static_cast<off_t>(size), st.st_size, fd);
  if (old >= 0) close(old);
  if (ok) ok = fsync(fd) == 0 && fault != WriteFault::FailedSync;
  if (close(fd) != 0) ok = false;
  if (ok && fault != WriteFault::FailedRename && rename(tmp.c_str(), path.c_str()) == 0) return FileResult::Ok;
  unlink(tmp.c_str());
  return FileResult::IoFailed;
}

bool ParsePid(const char* digits, pid_t* pid) {
  if (*digits == '\0') return false;
  long v = 0;
  for (const char* p = digits; *p; ++p) {
    if (*p < '0' || *p > '9' || v > 99999999) return false;
    v = v * 10 + (*p - '0');
  }
  *pid = static_cast<pid_t>(v);
  return v > 0;
}

bool SameIgnoringAsciiCase(const char* a, const std::string& b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a[i] == '\0' || lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

void SetWriteFault(WriteFault fault) { gWriteFault.store(fault); }

int OpenDataFile(const std::string& path, uint64_t* size) {
  // Non-blocking so that a pipe's open does not wait for a writer; regular files ignore it.
  struct stat st {};
  int fd = KeepRegular(open(ResolvePath(path).c_str(), O_RDONLY | kOpenFlags), &st);
  if (fd < 0) return -1;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *size = static_cast<uint64_t>(st.st_size);
  return fd;
}

FileResult ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, size_t maxBytes) {
  out->clear();
  uint64_t size = 0;
  int fd = OpenDataFile(path, &size);
  if (fd < 0) return FileResult::OpenFailed;
  // MENDED: any file (a device such as /dev/zero, or one of any size) was read without bound.
  if (size > maxBytes) {
    close(fd);
    return FileResult::IoFailed;
  }
  // The size only sets the reservation; the loop below reads until end of file.
  out->reserve(static_cast<size_t>(size));
  uint8_t chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // A file that grows while it is read is still held to the ceiling.
    if (n < 0 || out->size() + static_cast<size_t>(n) > maxBytes) {
      close(fd);
      out->clear();
      return FileResult::IoFailed;
    }
    if (n == 0) break;
    out->insert(out->end(), chunk, chunk + n);
  }
  close(fd);
  return FileResult::Ok;
}

FileResult ReadCreating(const std::string& name, void* buf, size_t size, size_t* got) {
  *got = 0;
  const std::string path = ResolvePath(name);
  // MENDED: a pipe in a record's place blocked the open for good, and a device was read as
  // a record; only regular files are opened.
  if (OtherThanRegular(path)) return FileResult::OpenFailed;
  struct stat st {};
  int raw = open(path.c_str(), O_RDONLY | kOpenFlags);
  if (raw < 0 && errno == ENOENT) raw = open(path.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0644);
  int fd = KeepRegular(raw, &st);
  if (fd < 0) return FileResult::OpenFailed;
  char* p = static_cast<char*>(buf);
  while (*got < size) {
    ssize_t n = read(fd, p + *got, size - *got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return FileResult::IoFailed;
    }
    if (n == 0) break;
    *got += static_cast<size_t>(n);
  }
  close(fd);
  return FileResult::Ok;
}

FileResult WriteAtStart(const std::string& name, const void* data, size_t size) {
  return WriteReplacing(name, data, size, true);
}

FileResult ReplaceFile(const std::string& name, const void* data, size_t size) {
  return WriteReplacing(name, data, size, false);
}

FileResult MoveAside(const std::string& name, std::string* movedTo) {
  movedTo->clear();
  const std::string path = ResolvePath(name);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? FileResult::Ok : FileResult::IoFailed;
  for (int n = 1; n <= 1000; ++n) {
    const std::string to = path + ".unreadable" + (n > 1 ? "-" + std::to_string(n) : "");
    int moved = renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && errno == EEXIST) continue;
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without no-replace renames: look first.
      if (lstat(to.c_str(), &st) == 0) continue;
      moved = rename(path.c_str(), to.c_str());
    }
    if (moved != 0) return FileResult::IoFailed;
    *movedTo = to;
    return FileResult::Ok;
  }
  return FileResult::IoFailed;
}

int RemoveStaleTemporaries(const std::string& name) {
  const std::string path = ResolvePath(name);
  const std::string folder = FolderOf(path);
  const size_t slash = path.rfind('/');
  const std::string base = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
  DIR* d = opendir(folder.c_str());
  if (!d) return 0;
  int removed = 0;
  while (dirent* e = readdir(d)) {
    pid_t pid = 0;
    if (!SameIgnoringAsciiCase(e->d_name, base, base.size()) || !ParsePid(e->d_name + base.size(), &pid)) continue;
    if (pid != getpid() && !(kill(pid, 0) != 0 && errno == ESRCH)) continue;  // a write still running
    const std::string full = folder + "/" + e->d_name;
    struct stat st {};
    if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(full.c_str()) == 0) ++removed;
  }
  closedir(d);
  return removed;
}

}  // namespace plat

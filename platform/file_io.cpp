/*
 * Reads and writes files through POSIX descriptors, resolving each path with ResolvePath first.
 * ReadWholeFile gets its descriptor from OpenDataFile, which admits regular files only and leaves
 * closing to the caller. The writers share WriteAll and either overwrite in place or swap in a
 * finished temporary file. Reads and writes interrupted by a signal are retried.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {
namespace {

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

}  // namespace

int OpenDataFile(const std::string& path, uint64_t* size) {
  // Non-blocking so that a pipe's open does not wait for a writer; regular files ignore it.
  int fd = open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  // Checking the open descriptor rather than the path means the file tested is the one that gets
  // read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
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
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a missing file is created; other open errors are returned. A new file gives Ok with *got
  // at 0.
  if (fd < 0 && errno == ENOENT) fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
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
  const std::string path = ResolvePath(name);
  // Without O_TRUNC, writing 4 bytes over a 10-byte file leaves bytes 4 to 9 as they were.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return FileResult::OpenFailed;
  bool ok = WriteAll(fd, data, size);
  // close can report a delayed write error, so its result counts too.
  if (close(fd) != 0) ok = false;
  return ok ? FileResult::Ok : FileResult::IoFailed;
}

FileResult ReplaceFile(const std::string& name, const void* data, size_t size) {
  const std::string path = ResolvePath(name);
  int target = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (target < 0) return FileResult::OpenFailed;
  struct stat st {};
  mode_t mode = fstat(target, &st) == 0 ? (st.st_mode & 07777) : 0644;
  close(target);

  // Staying in the target's folder keeps the rename within one file system, where it replaces the
  // target in one step.
  std::string tmp = path + ".tmp-" + std::to_string(getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return FileResult::IoFailed;
  // Syncing before the rename keeps the name from pointing at data that has not reached the disk.
  bool ok = WriteAll(fd, data, size) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok && rename(tmp.c_str(), path.c_str()) == 0) return FileResult::Ok;
  unlink(tmp.c_str());
  return FileResult::IoFailed;
}

}  // namespace plat

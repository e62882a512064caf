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
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FileResult ReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
  out->clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileResult::OpenFailed;
  uint8_t chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return FileResult::IoFailed;
    }
    if (n == 0) break;
    out->insert(out->end(), chunk, chunk + n);
  }
  close(fd);
  return FileResult::Ok;
}

FileResult ReadCreating(const std::string& path, void* buf, size_t size, size_t* got) {
  *got = 0;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

FileResult WriteAtStart(const std::string& path, const void* data, size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return FileResult::OpenFailed;
  bool ok = WriteAll(fd, data, size);
  if (close(fd) != 0) ok = false;
  return ok ? FileResult::Ok : FileResult::IoFailed;
}

FileResult ReplaceFile(const std::string& path, const void* data, size_t size) {
  int target = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (target < 0) return FileResult::OpenFailed;
  struct stat st {};
  mode_t mode = fstat(target, &st) == 0 ? (st.st_mode & 07777) : 0644;
  close(target);

  std::string tmp = path + ".tmp-" + std::to_string(getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return FileResult::IoFailed;
  bool ok = WriteAll(fd, data, size) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok && rename(tmp.c_str(), path.c_str()) == 0) return FileResult::Ok;
  unlink(tmp.c_str());
  return FileResult::IoFailed;
}

}  // namespace plat

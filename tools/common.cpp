/*
 * Puts generated files on disk under a root folder and builds their contents byte by byte. The
 * text overload of WriteOut converts to Bytes and goes through the binary one, so both share the
 * temporary-file step. The Put functions append to the end of the caller's buffer, and the 32-bit
 * ones are two 16-bit calls whose order sets the byte order.
 */
#include "common.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace mk {

void MakeDir(const std::string& root, const std::string& relPath) { fs::create_directories(fs::path(root) / relPath); }

void WriteOut(const std::string& root, const std::string& relPath, const Bytes& bytes) {
  fs::path path = fs::path(root) / relPath;
  fs::create_directories(path.parent_path());
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffered bytes, so a full disk shows in the stream state
    // here instead of going unnoticed in the destructor.
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(tmp, ignored);
      throw std::runtime_error("cannot write " + tmp.string());
    }
  }
  // Reached only after a complete write, so a failed one leaves an earlier file at this path as it
  // was.
  fs::rename(tmp, path);
}

void WriteOut(const std::string& root, const std::string& relPath, const std::string& text) {
  WriteOut(root, relPath, Bytes(text.begin(), text.end()));
}

void Put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
// Low half first: 0x11223344 is appended as 44 33 22 11.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void Put16Be(Bytes& b, uint32_t v) {
  b.push_back((v >> 8) & 0xFF);
  b.push_back(v & 0xFF);
}
void Put32Be(Bytes& b, uint32_t v) {
  Put16Be(b, v >> 16);
  Put16Be(b, v & 0xFFFF);
}
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  // The measuring pass uses up ap, so the printing pass needs a copy taken before it.
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string s(static_cast<size_t>(n), '\0');
  std::vsnprintf(s.data(), s.size() + 1, fmt, ap2);
  va_end(ap2);
  return s;
}

}  // namespace mk

/*
 * Gives the fuzz targets a private working folder, input files inside it, a way to cut one input
 * into several, and an abort for failed checks. The first WriteFile creates and enters the folder,
 * so relative paths land there, and it is removed at exit.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/testing.h"

namespace fuzz {

const std::string& PrivateDir() {
  // Kept to the end of the process: the clean-up at exit still needs it.
  static const std::string& dir = *new std::string([] {
    // mkdtemp replaces the X characters in place, so tmpl ends up holding the real path.
    std::string tmpl = (std::filesystem::temp_directory_path() / "rz-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) Fail("cannot create a private folder");
    if (chdir(tmpl.c_str()) != 0) Fail("cannot enter the private folder");
    // Boxes are recorded, never shown.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The final 0 keeps a driver the caller has already chosen.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return tmpl;
  }());
  static const bool cleanup = (std::atexit([] {
                                 std::error_code ec;
                                 std::filesystem::remove_all(PrivateDir(), ec);
                               }),
                               true);
  (void)cleanup;
  return dir;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  PrivateDir();
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) Fail("cannot write an input file");
  if (size && std::fwrite(data, 1, size, f) != size) Fail("cannot write an input file");
  std::fclose(f);
}

void RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Pieces point into data and are not copies. With a separator at byte 3 of 10, two pieces are
// bytes 0 to 2 and 7 to 9. The last piece keeps any further separators.
void Split(const uint8_t* data, size_t size, Piece* out, int n) {
  static const uint8_t kSep[4] = {0xFF, 0xFE, 0xFD, 0xFC};
  size_t at = 0;
  for (int i = 0; i < n; ++i) {
    // True once an earlier piece ran to the end without a separator; the remaining pieces are
    // empty.
    if (at > size) {
      out[i] = {data + size, 0};
      continue;
    }
    size_t end = at;
    while (end + 4 <= size && std::memcmp(data + end, kSep, 4) != 0) ++end;
    if (end + 4 > size) end = size;
    out[i] = {data + at, (i == n - 1 ? size : end) - at};
    at = end + 4;
  }
}

}  // namespace fuzz

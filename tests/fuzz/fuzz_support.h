// Shared by the fuzz targets: a private scratch folder per process and small file helpers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Creates a private temporary folder once per process and makes it the current directory;
// the readers' relative paths all land inside it (so folders handed to a fuzzer are given
// as absolute paths).
const std::string& PrivateDir();

// Writes bytes to path (relative to the private folder), creating parent folders.
void WriteFile(const std::string& path, const uint8_t* data, size_t size);
void RemoveFile(const std::string& path);

// Stops the process with a message: a check of a target failed.
[[noreturn]] void Fail(const char* what);

// Splits the input into n pieces at the separator "\xFF\xFE\xFD\xFC" (missing pieces empty).
struct Piece {
  const uint8_t* data;
  size_t size;
};
void Split(const uint8_t* data, size_t size, Piece* out, int n);

}  // namespace fuzz

#define FUZZ_CHECK(cond)              \
  do {                                \
    if (!(cond)) ::fuzz::Fail(#cond); \
  } while (0)

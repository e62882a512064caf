// Small file operations with the creation rules the game's records use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class FileResult { Ok, OpenFailed, IoFailed };

// Opens path for reading, creating it empty when missing, and reads up to size bytes into buf.
// *got receives the number of bytes read.
FileResult ReadCreating(const std::string& path, void* buf, size_t size, size_t* got);

// Reads the whole of path into *out (emptied first).
FileResult ReadWholeFile(const std::string& path, std::vector<uint8_t>* out);

// Opens path for writing (creating it when missing) and writes the bytes at its start,
// keeping whatever lies beyond them.
FileResult WriteAtStart(const std::string& path, const void* data, size_t size);

// Replaces path by a file holding exactly these bytes: the target is first opened for writing
// (so a write-protected target fails as before), then a temporary file beside it is written,
// synced and renamed over it, so the old contents survive any failure.
FileResult ReplaceFile(const std::string& path, const void* data, size_t size);

}  // namespace plat

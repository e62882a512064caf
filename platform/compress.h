// Whole-buffer zlib compression.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// The bytes as one zlib stream (best compression).
std::string Compress(std::string_view bytes);
// Inflates one zlib stream into out; false when it is corrupt, truncated or would grow past
// maxSize bytes.
bool Decompress(std::string_view stream, std::string& out, size_t maxSize);

}  // namespace plat

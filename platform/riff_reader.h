// Reading RIFF files chunk by chunk: descend into a chunk found by its identifier, read,
// ascend past it (and its pad byte). Searches never leave the file or the parent chunk.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

constexpr uint32_t FourCc(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) | static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}

struct RiffChunk {
  uint32_t id = 0;
  uint32_t size = 0;        // declared data size
  uint32_t form = 0;        // form type of a "RIFF" chunk
  uint64_t dataOffset = 0;  // first byte after the chunk header
};

class RiffReader {
 public:
  RiffReader() = default;
  ~RiffReader() { Close(); }
  RiffReader(const RiffReader&) = delete;
  RiffReader& operator=(const RiffReader&) = delete;

  // An existing regular data file of at most kMaxDataFileBytes (platform/file_io.h).
  bool Open(const std::string& path);
  void Close();
  // Finds a "RIFF" chunk of the form type from the current position on; leaves the
  // position after the form type.
  bool DescendRiff(uint32_t form, RiffChunk* out);
  // Finds a chunk inside parent from the current position on; leaves the position at its data.
  bool DescendChunk(uint32_t id, const RiffChunk& parent, RiffChunk* out);
  // Moves past the chunk and its pad byte.
  bool Ascend(const RiffChunk& chunk);
  // Bytes actually read (fewer at the end of the file).
  size_t Read(void* dst, size_t bytes);
  // Bytes between the current position and the end of the file.
  uint64_t Remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }

 private:
  bool ReadHeader(RiffChunk* out);
  bool Seek(uint64_t pos);

  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
  uint64_t pos_ = 0;
};

}  // namespace plat

/*
 * Walks the chunks of a file by reading a header, comparing it and seeking past the chunk if it
 * doesn't match. Open must succeed first; after that pos_ mirrors the stream position, and the
 * searches put it back where it was when they find nothing.
 */
#include "platform/riff_reader.h"

#include <unistd.h>

#include "platform/file_io.h"
#include "platform/le_bytes.h"

namespace plat {
namespace {
constexpr uint32_t kRiff = FourCc("RIFF");
constexpr uint32_t kList = FourCc("LIST");
// The pad byte follows odd sizes: data at 20 with size 5 ends at 26.
uint64_t PaddedEnd(const RiffChunk& c) { return c.dataOffset + c.size + (c.size & 1); }
}  // namespace

bool RiffReader::Open(const std::string& path) {
  Close();
  uint64_t size = 0;
  const int fd = OpenDataFile(path, &size);
  if (fd < 0) return false;
  if (size > kMaxDataFileBytes) {
    close(fd);
    return false;
  }
  // On success the stream owns fd, and fclose closes both.
  file_ = fdopen(fd, "rb");
  if (!file_) {
    close(fd);
    return false;
  }
  size_ = size;
  pos_ = 0;
  return true;
}

void RiffReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  size_ = pos_ = 0;
}

bool RiffReader::Seek(uint64_t pos) {
  if (!file_ || pos > size_) return false;
  if (std::fseek(file_, static_cast<long>(pos), SEEK_SET) != 0) return false;
  pos_ = pos;
  return true;
}

size_t RiffReader::Read(void* dst, size_t bytes) {
  if (!file_) return 0;
  const size_t n = std::fread(dst, 1, bytes, file_);
  pos_ += n;
  return n;
}

bool RiffReader::ReadHeader(RiffChunk* out) {
  uint8_t h[8];
  if (Read(h, 8) != 8) return false;
  out->id = Le32(h);
  out->size = Le32(h + 4);
  out->form = 0;
  // Taken before the form type is read, because size counts those four bytes too.
  out->dataOffset = pos_;
  if ((out->id == kRiff || out->id == kList) && out->size >= 4) {
    uint8_t f[4];
    if (Read(f, 4) != 4) return false;
    out->form = Le32(f);
  }
  return true;
}

bool RiffReader::DescendRiff(uint32_t form, RiffChunk* out) {
  const uint64_t start = pos_;
  RiffChunk c;
  while (ReadHeader(&c)) {
    if (c.id == kRiff && c.form == form) {
      *out = c;
      return true;
    }
    if (!Seek(PaddedEnd(c))) break;
  }
  Seek(start);
  return false;
}

bool RiffReader::DescendChunk(uint32_t id, const RiffChunk& parent, RiffChunk* out) {
  const uint64_t start = pos_;
  const uint64_t end = parent.dataOffset + parent.size;
  RiffChunk c;
  // A whole header must fit in the parent: with an end of 32, one at 24 is read and one at 25 is
  // not.
  while (pos_ + 8 <= end && ReadHeader(&c)) {
    if (c.id == id) {
      if (c.form != 0) Seek(c.dataOffset);  // position at the chunk's data
      *out = c;
      return true;
    }
    if (!Seek(PaddedEnd(c))) break;
  }
  Seek(start);
  return false;
}

// A last chunk that is cut short or lacks its pad byte ends past the file, so the position goes to
// the file's end instead.
bool RiffReader::Ascend(const RiffChunk& chunk) { return Seek(PaddedEnd(chunk)) || Seek(size_); }

}  // namespace plat

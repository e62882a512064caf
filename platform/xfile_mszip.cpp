// MSZIP body of the compressed model encodings: a 32-bit total size, then blocks of
// (16-bit inflated size, 16-bit compressed size, "CK", raw deflate data), each block's
// dictionary being the previous block's output.
#include <zlib.h>

#include "platform/le_bytes.h"
#include "platform/detail/xfile_tokens.h"

namespace plat::xfile {
namespace {

// Far above any real model; a larger stated or inflated size is a broken file.
constexpr uint32_t kMaxInflatedBytes = 64u << 20;

struct Inflater {
  z_stream z{};
  bool ready = false;
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
};

}  // namespace

bool InflateMsZip(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error) {
  constexpr size_t kHeader = 16;  // the file header before data
  out.clear();
  if (size < 4) {
    error = "compressed file without size";
    return false;
  }
  const uint32_t total = Le32(data);
  // MENDED: the inflated size was bounded only by the 32-bit field (a small file made 500 MB).
  if (total > kMaxInflatedBytes) {
    error = "compressed file states " + std::to_string(total) + " bytes, more than a model can hold";
    return false;
  }
  Inflater inf;
  if (inflateInit2(&inf.z, -MAX_WBITS) != Z_OK) {
    error = "inflate initialisation failed";
    return false;
  }
  inf.ready = true;
  size_t pos = 4;
  while (pos < size) {
    const size_t at = kHeader + pos;
    if (size - pos < 6) {
      error = "truncated compressed block at byte " + std::to_string(at);
      return false;
    }
    const size_t rawSize = Le16(data + pos);
    const size_t packed = Le16(data + pos + 2);
    if (data[pos + 4] != 'C' || data[pos + 5] != 'K') {
      error = "compressed block without CK signature at byte " + std::to_string(at);
      return false;
    }
    const size_t start = pos + 6;
    const size_t old = out.size();
    if (old + rawSize > kMaxInflatedBytes) {
      error =
          "compressed file inflates past " + std::to_string(kMaxInflatedBytes) + " bytes at byte " + std::to_string(at);
      return false;
    }
    out.resize(old + rawSize);
    if (inflateReset(&inf.z) != Z_OK) {
      error = "inflate reset failed";
      return false;
    }
    if (old > 0) {
      const size_t dict = old < 32768 ? old : 32768;
      if (inflateSetDictionary(&inf.z, out.data() + old - dict, static_cast<uInt>(dict)) != Z_OK) {
        error = "inflate dictionary refused";
        return false;
      }
    }
    inf.z.next_in = const_cast<Bytef*>(data + start);
    inf.z.avail_in = static_cast<uInt>(size - start);
    inf.z.next_out = out.data() + old;
    inf.z.avail_out = static_cast<uInt>(rawSize);
    const int rc = inflate(&inf.z, Z_FINISH);
    const size_t used = static_cast<size_t>(inf.z.next_in - (data + start));
    if (rc != Z_STREAM_END || inf.z.avail_out != 0) {
      error = "bad compressed block at byte " + std::to_string(at);
      return false;
    }
    // The compressed size counts the signature; a size that leaves it out is taken as well.
    if (packed != used + 2 && packed != used) {
      error = "compressed block size mismatch at byte " + std::to_string(at);
      return false;
    }
    pos = start + used;
    if (out.size() > total) {
      error = "compressed file inflates past its stated size " + std::to_string(total);
      return false;
    }
  }
  if (out.size() + kHeader != total && out.size() != total) {
    error =
        "compressed file inflates to " + std::to_string(out.size()) + " bytes, header says " + std::to_string(total);
    out.clear();
    return false;
  }
  return true;
}

}  // namespace plat::xfile

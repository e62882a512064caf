/*
 * Packs a whole buffer into one zlib stream and unpacks it again in 64 KB steps under a size
 * limit.
 */
#include "platform/compress.h"

#include <zlib.h>

#include <stdexcept>

namespace plat {

std::string Compress(std::string_view bytes) {
  // compressBound gives the worst-case length, so one call is enough; compress2 then replaces size
  // with the real length.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib compression failed");
  out.resize(size);
  return out;
}

bool Decompress(std::string_view stream, std::string& out, size_t maxSize) {
  out.clear();
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  char buf[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    const size_t got = sizeof buf - z.avail_out;
    // Checked before appending, so out never grows past maxSize; a result of exactly maxSize bytes
    // passes.
    if (out.size() + got > maxSize) {
      rc = Z_MEM_ERROR;
      break;
    }
    out.append(buf, got);
    if (rc == Z_OK && got == 0 && z.avail_in == 0) {
      rc = Z_DATA_ERROR;  // truncated
      break;
    }
  }
  // Input left over after the stream's end also counts as failure, and every failure leaves out
  // empty.
  const bool ok = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!ok) out.clear();
  return ok;
}

}  // namespace plat

#include "platform/xfile.h"

namespace plat {

XLoadResult ParseXFile(const uint8_t*, size_t) {
  XLoadResult r;
  r.error = "model reader not built yet";
  return r;
}

XLoadResult LoadXFile(const std::string& path) { return ParseXFile(nullptr, 0); (void)path; }

std::vector<const XFrame*> XFramesInOrder(const XFile&) { return {}; }
const XFrame* FindXFrame(const XFile&, const std::string&) { return nullptr; }

}  // namespace plat

#include <cstdio>
#include <cstdlib>

#include "platform/rm_mesh.h"

namespace plat {

bool MeshBuilder::Load(const char* path) {
  std::fprintf(stderr, "MeshBuilder::Load(%s): model reader not built in yet\n", path ? path : "");
  std::abort();
}

}  // namespace plat

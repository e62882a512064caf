#include "engine/textures.h"

#include "platform/rm_mesh.h"

std::array<TextureEntry, kTextureCount> gTextures{};

void ReleaseTextures() {
  for (TextureEntry& e : gTextures) {
    if (e.texture) e.texture->Release();
    e = {nullptr, 0};
  }
}

// The texture table and the in-game picture list.
#pragma once
#include <array>
#include <cstdint>

#include "platform/rm_fwd.h"

namespace plat {
class Surface;
}

struct TextureEntry {
  plat::Texture* texture;  // null when not loaded
  uint32_t handle;         // immediate-mode texture handle; 0 when not loaded
};

constexpr int kTextureCount = 40;
constexpr int kLoadedTextureCount = 28;
extern std::array<TextureEntry, kTextureCount> gTextures;

// Textures 0 to 27 in id order; false at the first that fails.
bool LoadTextures();
// Pictures 0 to 2 with their rectangles; false at the first that fails.
bool LoadGamePictures();
bool LoadTexture(const char* path, TextureEntry* entry, int colorKey);
// As LoadBmpToSurface, into a texture surface.
bool LoadBmpToTextureSurface(const char* path, plat::Surface** out, int colorKey);
plat::Surface* CreateTextureSurface(int width, int height);
// Releases every loaded texture and clears the entries.
void ReleaseTextures();

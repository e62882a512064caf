/*
 * Turns BMP files into textures for the 3D scene and into surfaces for the in-game pictures. A
 * texture passes through a temporary surface, which brings the pixels into the display's 16-bit
 * format before the texture copies them. The channel layout must therefore have been read by
 * CheckPixelFormat, and the screen size must be set before LoadGamePictures places its rectangles.
 */
#include "engine/textures.h"

#include "engine/graphics.h"
#include "engine/options.h"
#include "engine/pictures.h"
#include "platform/message_box.h"
#include "platform/rm_mesh.h"
#include "platform/surface.h"

std::array<TextureEntry, kTextureCount> gTextures{};

namespace {

struct TextureFile {
  const char* path;
  // Nonzero makes the colour of the top-left pixel transparent.
  int colorKey;
};
// clang-format off
constexpr std::array<TextureFile, kLoadedTextureCount> kTextureFiles{{
    {"pic/gauge_pow", 0}, {"pic/gauge_pow2", 0}, {"pic/gauge_hp", 0}, {"pic/word", 0},   {"pic/figure", 0},
    {"pic/complete", 0},  {"pic/red", 0},        {"pic/window", 0},   {"pic/faceicon", 1}, {"pic/shadow", 0},
    {"pic/attack", 0},    {"pic/power", 0},      {"pic/sword", 0},    {"pic/impact", 0},   {"pic/smoke", 0},
    {"pic/fire", 0},      {"pic/thunder", 0},    {"pic/ice", 0},      {"pic/holy", 0},     {"pic/fire2", 0},
    {"pic/thunder2", 0},  {"pic/ice2", 0},       {"pic/holy2", 0},    {"pic/shine", 0},    {"pic/ring", 0},
    {"pic/flash", 0},     {"pic/blood", 0},      {"pic/faceicon2", 1},
}};
// clang-format on

struct PictureFile {
  const char* path;
  plat::Rect src;
};

}  // namespace

plat::Surface* CreateTextureSurface(int width, int height) {
  if (gDirectDraw) return gDirectDraw->CreateSurface(width, height, plat::SurfaceKind::Texture, plat::kVideoMemory);
  // With no display, the surface takes the pixel format that was read last.
  return plat::Surface::Create(width, height, plat::SurfaceKind::Texture, LastDisplayFormat());
}

bool LoadBmpToTextureSurface(const char* path, plat::Surface** out, int colorKey) {
  BmpBlocks bmp;
  if (!ReadBmpFile(path, bmp)) return false;
  *out = CreateTextureSurface(bmp.image.width, bmp.image.height);
  if (!*out) {
    plat::MessageBox("テクスチャサーフェイスの作成に失敗しました。", "警告", plat::kBoxTopmost);
    return false;
  }
  // On failure this releases the surface and clears *out, so the caller has nothing to free.
  return FillNewSurface(out, bmp, colorKey);
}

bool LoadTexture(const char* path, TextureEntry* entry, int colorKey) {
  plat::Surface* surface = nullptr;
  if (!LoadBmpToTextureSurface(path, &surface, colorKey)) return false;
  // The texture takes its own copy of the pixels; the surface is not needed after this.
  plat::Texture* texture = plat::Texture::Create(surface->Width(), surface->Height(), surface->Pixels16(),
                                                 surface->Width() * 2, surface->HasColorKey(), surface->ColorKeyLow());
  // Released before the texture is checked, so the failure path frees it too.
  surface->Release();
  if (!texture) {
    plat::MessageBox("テクスチャの作成に失敗しました。", "", plat::kBoxTopmost);
    return false;
  }
  // The old texture goes only once the new one exists; a failed load leaves the entry as it was.
  if (entry->texture) entry->texture->Release();
  entry->texture = texture;
  entry->handle = texture->GetHandle();
  return true;
}

bool LoadTextures() {
  // The position in kTextureFiles is the texture id. Entries from 28 up are not touched.
  for (int i = 0; i < kLoadedTextureCount; ++i)
    if (!LoadTexture(kTextureFiles[i].path, &gTextures[i], kTextureFiles[i].colorKey)) return false;
  return true;
}

bool LoadGamePictures() {
  const int32_t W = gScreenWidth, H = gScreenHeight;
  const std::array<PictureFile, 3> files{{
      {"pic/gameover", {0, 0, 320, 240}},
      {"pic/gauge", {0, 0, 320, 128}},
      {"pic/words", {0, 0, 96, 24}},
  }};
  // Positions are scaled from a 320 by 240 layout, multiplying before dividing to keep precision.
  // At 640 by 480 the gauge runs from y 16 to 272, and the words from x 80 to 272 with a height of
  // 48.
  const std::array<plat::Rect, 3> dest{{
      {0, 0, W, H},
      {0, H / 30, W, H * 17 / 30},
      {W * 40 / 320, 0, W * 136 / 320, H * 24 / 240},
  }};
  for (size_t i = 0; i < files.size(); ++i) {
    GamePicture& p = gGamePictures[i];
    // The old surface is released first so that a reload does not leak it; if the load then fails,
    // the slot stays empty.
    if (p.surface) {
      p.surface->Release();
      p.surface = nullptr;
    }
    // Colour key on, and system memory rather than video memory.
    if (!LoadBmpToSurface(files[i].path, &p.surface, 1, 0)) return false;
    p.srcRects[0] = files[i].src;
    p.destRects[0] = dest[i];
  }
  return true;
}

void ReleaseTextures() {
  for (TextureEntry& e : gTextures) {
    if (e.texture) e.texture->Release();
    e = {nullptr, 0};
  }
}

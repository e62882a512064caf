#include "engine/pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/graphics.h"
#include "platform/file_io.h"
#include "platform/le_bytes.h"
#include "platform/message_box.h"

std::array<int32_t, 3> gPixelMask{};
std::array<int32_t, 3> gPixelShift{};
std::array<int32_t, 3> gPixelBits{};
std::array<PictureSlot, kPictureSlotCount> gPictureSlots{};
std::array<GamePicture, kGamePictureCount> gGamePictures{};

namespace {
constexpr size_t kInfoHeaderSize = 40;
// Far above any picture the game reads; a larger claim is a broken file.
constexpr size_t kMaxHeaderBlock = 1u << 20;
constexpr size_t kMaxPixelBlock = 64u << 20;
}  // namespace

namespace {
// A picture that cannot be read says which file and why on standard error, beside the box.
bool BmpFailed(const char* path, const char* why) {
  std::fprintf(stderr, "picture: %s: %s\n", path, why);
  return false;
}
}  // namespace

bool ReadBmpFile(const char* path, BmpBlocks& out) {
  out = BmpBlocks{};
  if (!path) return false;
  // MENDED: blocks of the declared sizes (up to 64 MB) were made before the bytes were known.
  // The file is read whole (a regular file, no more than the blocks may hold), then split as
  // its header says; what the header declares is checked against what the file holds before
  // anything of that size is kept.
  std::vector<uint8_t> f;
  if (plat::ReadWholeFile(path, &f, plat::kBmpFileHeaderSize + kMaxHeaderBlock + kMaxPixelBlock) !=
      plat::FileResult::Ok)
    return BmpFailed(path, "cannot be read (missing, not a regular file or too large)");
  if (f.size() < plat::kBmpFileHeaderSize) return BmpFailed(path, "shorter than the file header");
  const uint32_t fileSize = plat::Le32(f.data() + 2), offBits = plat::Le32(f.data() + 10);
  if (offBits < plat::kBmpFileHeaderSize + kInfoHeaderSize || fileSize <= offBits)
    return BmpFailed(path, "file size or pixel data offset out of order");
  const size_t headerSize = offBits - plat::kBmpFileHeaderSize, pixelSize = fileSize - offBits;
  if (headerSize > kMaxHeaderBlock || pixelSize > kMaxPixelBlock) return BmpFailed(path, "declared blocks too large");
  if (fileSize > f.size()) return BmpFailed(path, "shorter than its header declares");
  if (!plat::DecodeBmp(f.data() + plat::kBmpFileHeaderSize, headerSize, f.data() + offBits, pixelSize, &out.image))
    return BmpFailed(path, out.image.error ? out.image.error : "cannot be decoded");
  return true;
}

int LoadBmpToSurface(const char* path, plat::Surface** out, int colorKey, int videoMemory) {
  BmpBlocks bmp;
  if (!ReadBmpFile(path, bmp)) return 0;
  const int32_t w = bmp.image.width, h = bmp.image.height;
  const bool video = videoMemory && GetFreeVideoMemory() > static_cast<uint32_t>(w) * h * 2 + 10000;
  *out = CreateOffscreenSurface(w, h, video ? 1 : 0);
  if (!*out) {
    plat::MessageBox("オフバッファの作成に失敗しました。", "警告", plat::kBoxTopmost);
    return 0;
  }
  return FillNewSurface(out, bmp, colorKey) ? 1 : 0;
}

bool FillNewSurface(plat::Surface** surface, const BmpBlocks& bmp, int colorKey) {
  if (ConvertBmpToSurface(surface, bmp, colorKey)) return true;
  (*surface)->Release();
  *surface = nullptr;
  plat::MessageBox("サーフェイスへの書き込みに失敗しました。", "警告", plat::kBoxTopmost);
  return false;
}

plat::PixelFormat LastDisplayFormat() {
  return {static_cast<uint32_t>(gPixelMask[0]), static_cast<uint32_t>(gPixelMask[1]),
          static_cast<uint32_t>(gPixelMask[2])};
}

plat::Surface* CreateOffscreenSurface(int width, int height, int videoMemory) {
  const plat::SurfaceMemory memory = videoMemory ? plat::kVideoMemory : plat::kSystemMemory;
  if (gDirectDraw) return gDirectDraw->CreateSurface(width, height, plat::SurfaceKind::Offscreen, memory);
  // Without the display (tools and tests) pictures still load in the display format read last.
  return plat::Surface::Create(width, height, plat::SurfaceKind::Offscreen, LastDisplayFormat());
}

int ConvertBmpToSurface(plat::Surface** surface, const BmpBlocks& bmp, int colorKey) {
  if (!surface || !*surface) return 0;
  plat::Surface* s = *surface;
  const plat::BmpImage& img = bmp.image;
  const int32_t w = img.width, h = img.height;
  if (w <= 0 || h <= 0 || img.rgb.size() != static_cast<size_t>(w) * h * 3) return 0;
  if (s->Width() < w || s->Height() < h || s->BytesPerPixel() != 2) return 0;
  // The picture comes top row first; other bit counts leave it black.
  std::vector<uint16_t> buf(static_cast<size_t>(w) * h, 0);
  if (img.hasPixels) {
    for (size_t i = 0; i < buf.size(); ++i) {
      const uint8_t* c = img.rgb.data() + i * 3;
      int32_t px = 0;
      for (int k = 0; k < 3; ++k) px += (c[k] >> (8 - gPixelBits[k])) << gPixelShift[k];
      buf[i] = static_cast<uint16_t>(px);
    }
  }

  void* p = nullptr;
  int32_t pitch = 0;
  if (!s->Lock(&p, &pitch)) return 0;
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(p) + static_cast<size_t>(y) * pitch, buf.data() + static_cast<size_t>(y) * w,
                static_cast<size_t>(w) * 2);
  s->Unlock();

  if (colorKey) {
    if (!s->Lock(&p, &pitch)) return 0;
    const uint16_t key = *static_cast<uint16_t*>(p);
    s->Unlock();
    s->SetColorKey(key, key);
  }
  return 1;
}

int CheckPixelFormat(plat::Surface* surface) {
  if (!surface) return 0;
  const plat::PixelFormat f = surface->Format();
  const uint32_t masks[3] = {f.rMask, f.gMask, f.bMask};
  for (int c = 0; c < 3; ++c) {
    gPixelMask[c] = static_cast<int32_t>(masks[c]);
    int shift = 0, bits = 0;
    while (!((masks[c] >> shift) & 1)) {
      if (++shift > 16) return 0;
    }
    while ((masks[c] >> (shift + bits)) & 1) {
      if (++bits > 16) return 0;
    }
    gPixelShift[c] = shift;
    gPixelBits[c] = bits;
  }
  return 1;
}

uint32_t GetFreeVideoMemory() { return gDirectDraw ? gDirectDraw->GetAvailableVidMem() : 0; }

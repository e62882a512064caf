#include "engine/pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/graphics.h"
#include "platform/message_box.h"

std::array<int32_t, 3> gPixelMask{};
std::array<int32_t, 3> gPixelShift{};
std::array<int32_t, 3> gPixelBits{};
std::array<PictureSlot, kPictureSlotCount> gPictureSlots{};
std::array<GamePicture, kGamePictureCount> gGamePictures{};

namespace {
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr int32_t kMaxBmpSide = 4096;
// Far above any picture the game reads; a larger claim is a broken file.
constexpr size_t kMaxHeaderBlock = 1u << 20;
constexpr size_t kMaxPixelBlock = 64u << 20;

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t InfoSize(const std::vector<uint8_t>& h) { return h.size() >= 4 ? U32(h.data()) : 0; }
int BitCount(const std::vector<uint8_t>& h) { return h.size() >= 16 ? U16(h.data() + 14) : 0; }

size_t Stride(int32_t w, int bits) { return ((static_cast<size_t>(w) * bits + 31) / 32) * 4; }

// The checks that keep the conversion inside the blocks read.
bool LayoutOk(const BmpBlocks& b) {
  const uint32_t info = InfoSize(b.header);
  if (b.header.size() < kInfoHeaderSize || info < kInfoHeaderSize || info > b.header.size()) return false;
  const int32_t w = BmpWidth(b.header), h = BmpHeight(b.header);
  if (w <= 0 || h <= 0 || w > kMaxBmpSide || h > kMaxBmpSide) return false;
  const int bits = BitCount(b.header);
  if (bits == 8 || bits == 24) return Stride(w, bits) * static_cast<size_t>(h) <= b.pixels.size();
  return true;  // other bit counts read no pixels
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

int32_t BmpWidth(const std::vector<uint8_t>& header) {
  return header.size() >= 8 ? static_cast<int32_t>(U32(header.data() + 4)) : 0;
}
int32_t BmpHeight(const std::vector<uint8_t>& header) {
  return header.size() >= 12 ? static_cast<int32_t>(U32(header.data() + 8)) : 0;
}

bool ReadBmpFile(const char* path, BmpBlocks& out) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path, "rb"));
  if (!f) return false;
  uint8_t fh[kFileHeaderSize];
  if (std::fread(fh, 1, sizeof fh, f.get()) != sizeof fh) return false;
  const uint32_t fileSize = U32(fh + 2), offBits = U32(fh + 10);
  if (offBits < kFileHeaderSize + kInfoHeaderSize || fileSize <= offBits) return false;
  const size_t headerSize = offBits - kFileHeaderSize, pixelSize = fileSize - offBits;
  if (headerSize > kMaxHeaderBlock || pixelSize > kMaxPixelBlock) return false;
  out.header.assign(headerSize, 0);
  out.pixels.assign(pixelSize, 0);
  if (std::fread(out.header.data(), 1, headerSize, f.get()) != headerSize) return false;
  if (std::fread(out.pixels.data(), 1, pixelSize, f.get()) != pixelSize) return false;
  return LayoutOk(out);
}

int LoadBmpToSurface(const char* path, plat::Surface** out, int colorKey, int videoMemory) {
  BmpBlocks bmp;
  if (!ReadBmpFile(path, bmp)) return 0;
  const int32_t w = BmpWidth(bmp.header), h = BmpHeight(bmp.header);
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
  if (!surface || !*surface || !LayoutOk(bmp)) return 0;
  plat::Surface* s = *surface;
  const int32_t w = BmpWidth(bmp.header), h = BmpHeight(bmp.header);
  if (s->Width() < w || s->Height() < h || s->BytesPerPixel() != 2) return 0;
  const int bits = BitCount(bmp.header);
  std::vector<uint16_t> buf(static_cast<size_t>(w) * h, 0);

  auto pack = [](int r, int g, int b) {
    const int v[3] = {r, g, b};
    int32_t px = 0;
    for (int c = 0; c < 3; ++c) px += (v[c] >> (8 - gPixelBits[c])) << gPixelShift[c];
    return static_cast<uint16_t>(px);
  };
  if (bits == 8) {
    const uint32_t info = InfoSize(bmp.header);
    const size_t entries = std::min<size_t>((bmp.header.size() - info) / 4, 256);
    const uint8_t* pal = bmp.header.data() + info;
    std::array<uint16_t, 256> lut{};  // indexes beyond the palette read black
    for (size_t i = 0; i < entries; ++i) lut[i] = pack(pal[i * 4 + 2], pal[i * 4 + 1], pal[i * 4]);
    const size_t stride = Stride(w, 8);
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* row = bmp.pixels.data() + stride * y;
      for (int32_t x = 0; x < w; ++x) buf[static_cast<size_t>(y) * w + x] = lut[row[x]];
    }
  } else if (bits == 24) {
    const size_t stride = Stride(w, 24);
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* row = bmp.pixels.data() + stride * y;
      for (int32_t x = 0; x < w; ++x) buf[static_cast<size_t>(y) * w + x] = pack(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    }
  }

  void* p = nullptr;
  int32_t pitch = 0;
  if (!s->Lock(&p, &pitch)) return 0;
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(p) + static_cast<size_t>(y) * pitch, buf.data() + static_cast<size_t>(h - 1 - y) * w,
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

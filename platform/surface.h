// 16-bit pixel surfaces with colour keys and blits, and the display object that owns the
// screen mode. Every surface holds its pixels in memory; the primary surface shows them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ref_counted.h"

namespace plat {

class TextDC;

struct PixelFormat {
  uint32_t rMask, gMask, bMask;
};
constexpr PixelFormat kFormat565{0xF800, 0x07E0, 0x001F};
constexpr PixelFormat kFormat555{0x7C00, 0x03E0, 0x001F};

// Left, top inclusive; right, bottom exclusive.
struct Rect {
  int32_t left, top, right, bottom;
};

// Parameters of a blit; fillColor is a raw pixel value.
struct BltFx {
  uint32_t size;
  uint32_t fillColor;
};

enum BltFlags : uint32_t {
  kBltColorFill = 0x00000400,
  kBltKeySrc = 0x00008000,
  kBltWait = 0x01000000,
};

enum class SurfaceKind { Primary, BackBuffer, Offscreen, Texture, ZBuffer };

// Memory placement requests are accepted and have no effect.
enum SurfaceMemory { kSystemMemory = 0, kVideoMemory = 1 };

class Surface : public RefCounted {
 public:
  // Null when width or height is 0 or less. The reference count starts at 1.
  // zDepth applies to z-buffers only (16, 24 or 32 bits; 16-bit z uses 2 bytes per value).
  static Surface* Create(int width, int height, SurfaceKind kind, PixelFormat format = kFormat565, int zDepth = 16);

  int Width() const { return width_; }
  int Height() const { return height_; }
  SurfaceKind Kind() const { return kind_; }
  PixelFormat Format() const { return format_; }
  int BytesPerPixel() const { return bpp_; }
  int ZDepth() const { return zDepth_; }

  // Pointer to the top-left pixel and the distance between rows in bytes (width x bytes per
  // pixel: rows follow each other without gaps).
  bool Lock(void** pixels, int32_t* pitch);
  void Unlock();
  // Direct access for code that knows the surface is 16-bit.
  uint16_t* Pixels16() { return reinterpret_cast<uint16_t*>(data_.data()); }
  const uint16_t* Pixels16() const { return reinterpret_cast<const uint16_t*>(data_.data()); }
  uint8_t* Bytes() { return data_.data(); }
  size_t ByteSize() const { return data_.size(); }

  // Source colour key: pixels from low to high (inclusive) are skipped by blits that ask
  // for the key.
  void SetColorKey(uint16_t low, uint16_t high);
  bool HasColorKey() const { return hasKey_; }
  uint16_t ColorKeyLow() const { return keyLow_; }
  uint16_t ColorKeyHigh() const { return keyHigh_; }

  // dst/srcRect null = the whole surface. Different sizes stretch with point sampling.
  // kBltColorFill fills dst with fx->fillColor (src unused). A rectangle that is empty or
  // does not lie inside its surface draws nothing and fails, as there is no clipper.
  bool Blt(const Rect* dst, Surface* src, const Rect* srcRect, uint32_t flags, const BltFx* fx);

  // Attaches a z-buffer (the surface keeps a reference); false if one is attached already
  // or z is not a z-buffer.
  bool AddAttachedSurface(Surface* z);
  Surface* AttachedZBuffer() const { return zAttached_; }
  // The back buffer of a primary surface, with a new reference; null otherwise.
  Surface* GetAttachedBackBuffer();

  // A drawing context in its default state on this surface; ReleaseDC ends it (and, on the
  // primary surface, shows the result).
  TextDC* GetDC();
  void ReleaseDC(TextDC* dc);

  // The whole content changed (called after blits and drawing); the primary shows itself.
  void Changed();

 private:
  Surface(int width, int height, SurfaceKind kind, PixelFormat format, int zDepth);
  ~Surface() override;
  int width_, height_;
  SurfaceKind kind_;
  PixelFormat format_;
  int zDepth_;
  int bpp_;
  std::vector<uint8_t> data_;
  bool hasKey_ = false;
  uint16_t keyLow_ = 0, keyHigh_ = 0;
  Surface* zAttached_ = nullptr;
  Surface* backBuffer_ = nullptr;  // primary only
  friend class DirectDraw;
};

// Converts an 8-bit-per-channel colour to a pixel of the format (channels truncated).
uint16_t PackColor(PixelFormat f, uint8_t r, uint8_t g, uint8_t b);

// Cooperative level flags.
enum CoopFlags : uint32_t {
  kCoopNormal = 0x8,
  kCoopExclusive = 0x10,
  kCoopFullscreen = 0x1,
  kCoopAllowReboot = 0x2,
};

class Direct3D;

// The display: screen mode and surface creation. One per program.
class DirectDraw : public RefCounted {
 public:
  // Null when the display cannot be opened.
  static DirectDraw* Create();

  bool SetCooperativeLevel(uint32_t flags);
  // Switches to the game's screen: a full-screen window on the desktop's own mode showing a
  // width x height picture (aspect kept, black bars). Fails for sizes of 0 or less and
  // depths other than 16.
  bool SetDisplayMode(int width, int height, int bitsPerPixel);
  bool RestoreDisplayMode();
  int DisplayWidth() const { return modeW_; }
  int DisplayHeight() const { return modeH_; }
  bool ModeSet() const { return modeSet_; }

  // The primary surface with its back buffer, at the display size; null without a mode.
  Surface* CreatePrimarySurface(int backBufferCount);
  // An off-screen, texture or z-buffer surface in the display format.
  Surface* CreateSurface(int width, int height, SurfaceKind kind, SurfaceMemory memory, int zDepth = 16);
  PixelFormat Format() const { return kFormat565; }
  // Free display memory in bytes (there is no separate display memory: a fixed large value).
  uint32_t GetAvailableVidMem() const;
  // The 3D interface of this display, with a new reference.
  Direct3D* QueryDirect3D();

 private:
  DirectDraw() = default;
  ~DirectDraw() override;
  uint32_t coop_ = kCoopNormal;
  bool modeSet_ = false;
  int modeW_ = 0, modeH_ = 0;
};

}  // namespace plat

// BMP pictures in 16-bit surfaces, the display's pixel format, and the picture records.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bmp.h"
#include "platform/surface.h"

// Channel index 0 red, 1 green, 2 blue.
extern std::array<int32_t, 3> gPixelMask;
extern std::array<int32_t, 3> gPixelShift;
extern std::array<int32_t, 3> gPixelBits;

// One picture of a 2D scene.
struct PictureSlot {
  plat::Surface* surface;
  std::vector<uint16_t> savedCopy;  // the pixels row after row without gaps; empty = none
  std::array<plat::Rect, 4> destRects;
  std::array<plat::Rect, 4> srcRects;
  int32_t loaded;
};
constexpr size_t kPictureSlotCount = 20;
extern std::array<PictureSlot, kPictureSlotCount> gPictureSlots;

// One picture of the in-game HUD (only the first rectangles are used).
struct GamePicture {
  plat::Surface* surface;
  std::array<plat::Rect, 5> srcRects;
  std::array<plat::Rect, 5> destRects;
};
constexpr size_t kGamePictureCount = 5;
extern std::array<GamePicture, kGamePictureCount> gGamePictures;

// A BMP file as read: its header and pixel blocks decoded (top row first).
struct BmpBlocks {
  plat::BmpImage image;
};
// Reads path into blocks; false when the file is missing, short or cannot be decoded
// (sizes out of range, pixel rows beyond the pixel block, a broken run-length stream).
bool ReadBmpFile(const char* path, BmpBlocks& out);

// Loads a BMP file into a new off-screen surface in *out; 1 or 0.
int LoadBmpToSurface(const char* path, plat::Surface** out, int colorKey, int videoMemory);
plat::Surface* CreateOffscreenSurface(int width, int height, int videoMemory);
// Converts the picture into the surface's pixels and, with colorKey,
// sets the top-left pixel as source colour key. 1 or 0.
int ConvertBmpToSurface(plat::Surface** surface, const BmpBlocks& bmp, int colorKey);
// ConvertBmpToSurface for a surface just made: on failure the surface is released, *surface
// cleared and the write-failure box shown (the surface is not handed out half written).
bool FillNewSurface(plat::Surface** surface, const BmpBlocks& bmp, int colorKey);
// The display format as last read into gPixelMask (for surfaces made without the display).
plat::PixelFormat LastDisplayFormat();
// Reads the display's channel masks into gPixelMask/Shift/Bits; 1 or 0.
int CheckPixelFormat(plat::Surface* surface);
uint32_t GetFreeVideoMemory();

// Software rasterizer: textured, blended, depth-tested triangles into raw RGB565 colour and
// 16-bit depth buffers. Knows nothing of surfaces or the scene graph.
#pragma once
#include <cstdint>

namespace plat {

struct RenderTarget {
  uint16_t* color = nullptr;
  int colorPitch = 0;         // in pixels
  uint16_t* depth = nullptr;  // may be null: no depth test or write
  int depthPitch = 0;         // in pixels
  int width = 0, height = 0;
  // Drawing stays inside [clipX0, clipX1) x [clipY0, clipY1), itself inside the buffer.
  int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};

// Sampling view of a texture: texels as 0xAARRGGBB, alpha 0 marks a colour-key texel.
struct TextureData {
  int width = 0, height = 0;
  const uint32_t* texels = nullptr;
  bool keyed = false;
  // The same texels as RGB565 (optional), followed by one spare texel that wide loads may read.
  const uint16_t* texels565 = nullptr;
};

enum class BlendFactor : uint8_t {
  Zero,
  One,
  SrcColor,
  InvSrcColor,
  SrcAlpha,
  InvSrcAlpha,
  DestAlpha,
  InvDestAlpha,
  DestColor,
  InvDestColor,
};

struct RasterState {
  bool zTest = true;
  bool zWrite = true;
  bool blend = false;
  BlendFactor src = BlendFactor::One;
  BlendFactor dst = BlendFactor::Zero;
  const TextureData* texture = nullptr;
  bool linear = false;      // bilinear filtering (keyed textures always sample nearest)
  bool perspective = true;  // perspective-correct texture coordinates
};

// Screen-space vertex: x right, y down, in pixels; z 0 (near) to 1 (far); rhw = 1/w;
// colour channels 0 to 255.
struct RasterVertex {
  float x, y, z, rhw;
  float r, g, b, a;
  float u, v;
};

// Extent of the pixels a draw may have touched.
struct DrawExtent {
  float minX = 2048, minY = 2048, maxX = 0, maxY = 0;
};

// Fills one triangle (no culling). Degenerate and non-finite triangles draw nothing. While a
// batch is open (raster_pool.h) the triangle is recorded and drawn when the batch ends; the
// extent is known at once either way.
void DrawTriangle(const RenderTarget& target, const RasterState& state, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c, DrawExtent* extent = nullptr);

// The rows [bandY0, bandY1) of a triangle, drawn now. A row's pixels do not depend on the
// band, so drawing a triangle band by band gives the pixels of one whole draw. With shade
// false only the extent is worked out.
void DrawTriangleRows(const RenderTarget& target, const RasterState& state, const RasterVertex& a,
                      const RasterVertex& b, const RasterVertex& c, DrawExtent* extent, int bandY0, int bandY1,
                      bool shade);

// Every pixel through the plain per-pixel path, which the faster paths must match exactly.
void SetRasterReferencePath(bool on);
// Instruction sets of the fast paths, from the baseline up: the best the processor has is used,
// at most the one set here (for tests and benchmarks; the default is the best).
// Avx2Wide is the AVX2 code with the 32 registers and encodings of AVX-512VL.
enum class RasterIsa : uint8_t { Sse2, Avx2, Avx2Wide };
void LimitRasterIsa(RasterIsa most);
// The set the fast paths use now.
RasterIsa RasterIsaUsed();

// Signed screen area of a triangle: positive when its vertices run clockwise on screen.
inline float ScreenArea(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

void FillDepth(const RenderTarget& target, int x0, int y0, int x1, int y1, uint16_t value);
void FillColor(const RenderTarget& target, int x0, int y0, int x1, int y1, uint16_t value);

inline uint16_t PackRgb565(int r8, int g8, int b8) {
  return static_cast<uint16_t>(((r8 >> 3) << 11) | ((g8 >> 2) << 5) | (b8 >> 3));
}
inline uint32_t Expand565(uint16_t p) {
  uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

}  // namespace plat

// The bilinear fast rows give the reference path's pixels with each instruction set the
// processor has.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/detail/raster.h"
#include "platform/detail/raster_pool.h"
#include "platform/rm_mesh.h"
#include "platform/surface.h"

using namespace plat;

namespace {

constexpr int kW = 96, kH = 72;

// Returns the upper 16 bits of the state. The test seeds it with a constant, so each instruction
// set is given the same texture and triangles.
struct Rng {
  uint32_t seed;
  uint32_t Next() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 16;
  }
  float Unit() { return static_cast<float>(Next()) / 65535.0f; }
};

// Starts at zero; the test writes the same noise into both of its canvases before drawing.
struct Canvas {
  std::vector<uint16_t> color = std::vector<uint16_t>(kW * kH), depth = std::vector<uint16_t>(kW * kH);
  RenderTarget Target() { return {color.data(), kW, depth.data(), kW, kW, kH, 0, 0, kW, kH}; }
};

std::string FirstDifference(const Canvas& a, const Canvas& b) {
  for (int i = 0; i < kW * kH; ++i)
    if (a.color[i] != b.color[i] || a.depth[i] != b.depth[i])
      return "pixel " + std::to_string(i % kW) + "," + std::to_string(i / kW) + ": colour " +
             std::to_string(a.color[i]) + " vs " + std::to_string(b.color[i]) + ", depth " +
             std::to_string(a.depth[i]) + " vs " + std::to_string(b.depth[i]);
  return "";
}

// Runs once per instruction set. TearDown also follows a skipped or failed test, so the limit and
// the reference switch do not leak into other tests of the process.
class RasterSimd : public ::testing::TestWithParam<RasterIsa> {
 protected:
  void TearDown() override {
    LimitRasterIsa(RasterIsa::Avx2Wide);
    SetRasterReferencePath(false);
    SetRasterThreads(-1);
    StopRasterPool();
  }
};

// Opaque and additive, white and tinted, perspective and affine bilinear triangles over a
// noisy power-of-two texture and depth buffer, rows from one pixel to the full width.
TEST_P(RasterSimd, BilinearRowsMatchTheReferencePath) {
  Rng rng{7};
  std::vector<uint16_t> px(32 * 16);
  for (uint16_t& p : px) p = static_cast<uint16_t>(rng.Next());
  // The pitch is in bytes: 32 texels of 2 bytes make 64.
  Texture* texture = Texture::Create(32, 16, px.data(), 64, false, 0);
  const TextureData view = texture->Data();
  Canvas fast, ref;
  for (int i = 0; i < kW * kH; ++i) {
    fast.color[i] = ref.color[i] = static_cast<uint16_t>(rng.Next());
    fast.depth[i] = ref.depth[i] = static_cast<uint16_t>(rng.Next() | 0x2000);
  }
  SetRasterThreads(0);
  LimitRasterIsa(GetParam());
  // Asked after the limit is set: a lesser set in use means this one is missing, and a skip shows
  // that, where a pass would claim it had been tested.
  if (RasterIsaUsed() != GetParam()) GTEST_SKIP() << "the processor lacks this instruction set";
  for (int i = 0; i < 1500; ++i) {
    RasterState st;
    st.texture = &view;
    st.linear = true;
    st.zTest = true;
    st.zWrite = rng.Next() & 1;
    st.perspective = rng.Next() & 1;
    st.blend = rng.Next() & 1;
    // One and One add when blending is on; with it off the same triangle setup covers the opaque
    // rows.
    st.src = BlendFactor::One;
    st.dst = BlendFactor::One;
    const bool tinted = rng.Next() & 1;
    // Every third triangle can be up to 151.5 pixels wide, more than the 96 of the canvas; the
    // others stay below about 22, which gives short rows and row ends.
    const float size = 1.5f + rng.Unit() * (i % 3 == 0 ? 150.0f : 20.0f);
    const float cx = rng.Unit() * kW, cy = rng.Unit() * kH;
    RasterVertex v[3];
    // Texture coordinates lie between -3 and 3, so rows run over the texture's borders several
    // times, also on the negative side.
    for (RasterVertex& p : v)
      p = {cx + (rng.Unit() - 0.5f) * size,
           cy + (rng.Unit() - 0.5f) * size,
           rng.Unit(),
           0.3f + rng.Unit(),
           255,
           tinted ? 120.0f : 255,
           tinted ? 40.0f : 255,
           255,
           (rng.Unit() - 0.5f) * 6,
           (rng.Unit() - 0.5f) * 6};
    // The switch is global, so it has to be set again before each of the two draws.
    SetRasterReferencePath(false);
    DrawTriangle(fast.Target(), st, v[0], v[1], v[2]);
    SetRasterReferencePath(true);
    DrawTriangle(ref.Target(), st, v[0], v[1], v[2]);
    ASSERT_EQ(FirstDifference(fast, ref), "") << "triangle " << i;
  }
  // The view refers to the texture's data, so the release waits until the last draw.
  texture->Release();
}

// The lambda gives each case a readable suffix such as Sse2. The suffixes must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EachSet, RasterSimd, ::testing::Values(RasterIsa::Sse2, RasterIsa::Avx2, RasterIsa::Avx2Wide),
                         [](const auto& info) {
                           return info.param == RasterIsa::Sse2 ? "Sse2"
                                                                : (info.param == RasterIsa::Avx2 ? "Avx2" : "Avx2Wide");
                         });

}  // namespace

/*
 * Checks the rasterizer by drawing into 16-bit colour and depth buffers in memory and reading
 * pixels back. Buffers ties the two arrays to an ImDevice, and the early tests set render states
 * on that device and send it strips in screen coordinates. StripScene adds a camera, a viewport
 * and a material, so its strips also pass through projection, clipping and lighting. The last two
 * tests go around the device and call DrawTriangle with targets of their own, using fixed seeds so
 * that a failure repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/im_draw.h"
#include "platform/rm_mesh.h"
#include "platform/rm_viewport.h"

using namespace plat;

namespace {

constexpr int kW = 32, kH = 24;

// The device's target points into the two vectors, so they must not be resized, and a copied
// Buffers would still draw into the first one. Depth starts at 0xFFFF, the far end.
struct Buffers {
  std::vector<uint16_t> color = std::vector<uint16_t>(kW * kH, 0);
  std::vector<uint16_t> depth = std::vector<uint16_t>(kW * kH, 0xFFFF);
  ImDevice dev;
  Buffers(uint16_t bg = 0) {
    std::fill(color.begin(), color.end(), bg);
    RenderTarget t{color.data(), kW, depth.data(), kW, kW, kH, 0, 0, kW, kH};
    dev.SetTarget(t);
  }
  uint16_t At(int x, int y) const { return color[y * kW + x]; }
  int Changed(uint16_t bg) const {
    int n = 0;
    for (uint16_t c : color) n += c != bg;
    return n;
  }
};

// A texture of one colour, or 2x2 with a keyed top-left texel.
Texture* MakeTexture(uint16_t c, bool keyedCorner = false) {
  // The pitch of 4 bytes is two texels of 2 bytes. The key colour is always passed, but the flag
  // decides whether it counts.
  uint16_t px[4] = {c, c, c, c};
  if (keyedCorner) px[0] = 0x001F;
  return Texture::Create(2, 2, px, 4, keyedCorner, 0x001F);
}

// Corners go top left, top right, bottom left, bottom right, the order a strip needs to form two
// triangles. The texture spans the quad once.
void Quad(TLVertex q[4], float x0, float y0, float x1, float y1, uint32_t color, float z = 0.9f) {
  q[0] = {x0, y0, z, 1, color, 0, 0, 0};
  q[1] = {x1, y0, z, 1, color, 0, 1, 0};
  q[2] = {x0, y1, z, 1, color, 0, 0, 1};
  q[3] = {x1, y1, z, 1, color, 0, 1, 1};
}

// Also switches off depth test, depth writes and culling, so a test that wants one of them must
// set it after this call.
void SetBlend(ImDevice& d, BlendFactor s, BlendFactor t) {
  d.SetRenderState(RenderState::AlphaBlendEnable, 1);
  d.SetRenderState(RenderState::SrcBlend, uint32_t(s));
  d.SetRenderState(RenderState::DestBlend, uint32_t(t));
  d.SetRenderState(RenderState::ZEnable, 0);
  d.SetRenderState(RenderState::ZWriteEnable, 0);
  d.SetRenderState(RenderState::CullMode, uint32_t(CullMode::None));
}

// Takes each channel in its stored width, red and blue 0 to 31 and green 0 to 63. Nothing is
// clamped: a larger value would spill into the next channel.
constexpr uint16_t Rgb(int r5, int g6, int b5) { return uint16_t((r5 << 11) | (g6 << 5) | b5); }

}  // namespace

TEST(Raster, BlendModesOnKnownBackground) {
  using F = BlendFactor;
  struct Case {
    const char* name;
    F src, dst;
    uint16_t bg, texel;
    uint32_t vertexColor;
    uint16_t expect;
  } cases[] = {
      {"alpha 0x80 of black halves white", F::SrcAlpha, F::InvSrcAlpha, 0xFFFF, 0xFFFF, 0x80000000u, Rgb(15, 31, 15)},
      {"alpha 255 replaces", F::SrcAlpha, F::InvSrcAlpha, 0xFFFF, Rgb(3, 5, 7), 0xFFFFFFFFu, Rgb(3, 5, 7)},
      {"additive saturates", F::One, F::One, Rgb(20, 40, 20), Rgb(20, 40, 20), 0xFFFFFFFFu, Rgb(31, 63, 31)},
      {"additive never carries", F::One, F::One, Rgb(31, 0, 31), Rgb(31, 0, 0), 0xFFFFFFFFu, Rgb(31, 0, 31)},
      {"additive of black is nothing", F::One, F::One, Rgb(9, 9, 9), 0x0000, 0xFFFFFFFFu, Rgb(9, 9, 9)},
      {"multiply by white keeps", F::Zero, F::SrcColor, Rgb(13, 27, 5), 0xFFFF, 0xFFFFFFFFu, Rgb(13, 27, 5)},
      {"multiply by level 128 halves", F::Zero, F::SrcColor, 0xFFFF, 0xFFFF, 0x80808080u, Rgb(16, 32, 16)},
  };
  // Half alpha of black over white leaves 31 * 127/255 = 15.4, so 15, and for green 63 * 127/255 =
  // 31.4, so 31. Level 128 gives 31 * 128/255 = 15.6, so 16. In the additive case 20 + 20 = 40
  // stops at 31.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buffers b(c.bg);
    Texture* t = MakeTexture(c.texel);
    SetBlend(b.dev, c.src, c.dst);
    b.dev.SetRenderState(RenderState::TextureHandle, t->GetHandle());
    TLVertex q[4];
    Quad(q, 4, 4, 12, 12, c.vertexColor);
    ASSERT_TRUE(b.dev.DrawTLStrip(q, 4));
    EXPECT_EQ(b.At(8, 8), c.expect);
    EXPECT_EQ(b.At(2, 2), c.bg);   // outside the quad
    EXPECT_EQ(b.At(12, 8), c.bg);  // right edge excluded
    // The top left pixel belongs to the quad, so it must have changed. Where the expected colour
    // equals the background no change can be seen, and 0x1234 makes the check pass.
    EXPECT_NE(b.At(4, 4), c.bg == c.expect ? 0x1234 : c.bg);
    t->Release();
  }
}

TEST(Raster, KeyedTexelsAreDropped) {
  // Runs with the filter off and on, because smoothing must not let the key colour bleed into the
  // picture.
  for (int linear = 0; linear < 2; ++linear) {
    Buffers b(Rgb(1, 2, 3));
    Texture* t = MakeTexture(0xFFFF, true);
    SetBlend(b.dev, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    b.dev.SetRenderState(RenderState::TextureFilter, linear);
    b.dev.SetRenderState(RenderState::TextureHandle, t->GetHandle());
    TLVertex q[4];
    // Eight pixels show two texels, so each texel covers 4 by 4 pixels: (1, 1) falls on the keyed
    // one, (6, 6) and (6, 1) on white ones.
    Quad(q, 0, 0, 8, 8, 0xFFFFFFFFu);
    b.dev.DrawTLStrip(q, 4);
    EXPECT_EQ(b.At(1, 1), Rgb(1, 2, 3));  // top-left texel is the key
    EXPECT_EQ(b.At(6, 6), 0xFFFF);
    EXPECT_EQ(b.At(6, 1), 0xFFFF);
    t->Release();
  }
}

TEST(Raster, DegenerateQuadsDrawNothing) {
  for (float p : {0.0f, -1.0f}) {
    Buffers b(Rgb(4, 4, 4));
    SetBlend(b.dev, BlendFactor::One, BlendFactor::One);
    TLVertex q[4];
    Quad(q, p, p, p, p, 0xFFFFFFFFu);
    // A quad without area is still a valid call: it returns true and leaves the pixels alone.
    EXPECT_TRUE(b.dev.DrawTLStrip(q, 4));
    EXPECT_EQ(b.Changed(Rgb(4, 4, 4)), 0);
  }
}

TEST(Raster, DepthTestOnHidesOffDrawsAndNoWrite) {
  for (int zOn = 0; zOn < 2; ++zOn) {
    Buffers b(0);
    // 6553 is about 0.1 of the depth range, while the quad lies at 0.9, or about 58981. With the
    // test on it is hidden; with it off it adds white to black.
    std::fill(b.depth.begin(), b.depth.end(), 6553);  // nearer than 0.9
    SetBlend(b.dev, BlendFactor::One, BlendFactor::One);
    // Must follow SetBlend, which turns the depth test off.
    b.dev.SetRenderState(RenderState::ZEnable, zOn);
    b.dev.SetRenderState(RenderState::ZWriteEnable, 0);
    TLVertex q[4];
    Quad(q, 0, 0, kW, kH, 0xFFFFFFFFu);
    b.dev.DrawTLStrip(q, 4);
    EXPECT_EQ(b.At(5, 5), zOn ? 0 : 0xFFFF);
    // Writes are off in both rounds, so the stored depth survives even where the quad was drawn.
    for (uint16_t z : b.depth) ASSERT_EQ(z, 6553);
  }
}

TEST(Raster, CullModesFollowScreenWinding) {
  Buffers b(0);
  b.dev.SetRenderState(RenderState::ZEnable, 0);
  TLVertex cw[3] = {{2, 2, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                    {20, 2, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                    {2, 20, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0}};
  // Swapping the last two corners reverses the winding. With y pointing down, cw runs right along
  // the top and then to the lower left, clockwise on the screen.
  TLVertex ccw[3] = {cw[0], cw[2], cw[1]};
  b.dev.SetRenderState(RenderState::CullMode, uint32_t(CullMode::Ccw));
  // The culled triangle goes first, while the buffer is still untouched, so a count of 0 proves
  // that it drew nothing.
  b.dev.DrawTLStrip(ccw, 3);
  EXPECT_EQ(b.Changed(0), 0);
  b.dev.DrawTLStrip(cw, 3);
  EXPECT_GT(b.Changed(0), 0);
}

namespace {
// The members are initialised in the order they are declared, and later ones use earlier ones: the
// camera needs the root, the viewport needs the device and the camera. The destructor releases
// them in the opposite direction.
struct StripScene {
  Buffers b{Rgb(8, 16, 8)};
  Material* mat = Material::Create();
  Frame* root = Frame::Create(nullptr);
  Frame* camera = Frame::Create(root);
  Viewport* vp = Viewport::Create(&b.dev, camera, 0, 0, kW, kH);
  StripScene() {
    vp->SetField(0.5f);
    b.dev.SetProjection(vp->MakeProjection());
    b.dev.SetMaterialHandle(mat->GetHandle());
    SetBlend(b.dev, BlendFactor::One, BlendFactor::One);
    // Turned back on after SetBlend; depth writes stay off, which the clipping test relies on.
    b.dev.SetRenderState(RenderState::ZEnable, 1);
  }
  ~StripScene() {
    vp->Release();
    camera->Release();
    root->Release();
    mat->Release();
  }
};
// A quad around the view axis with its right edge at depth z0 and its left edge at z1. The three
// values after each position vary wildly between corners, so lighting that used them would show.
void StripQuad(Vertex v[4], float s, float z0, float z1) {
  v[0] = {s, s, z0, 9, 9, 9, 0, 0};
  v[1] = {s, -s, z0, -3, 0, 0, 0, 1};
  v[2] = {-s, s, z1, 0, 0, 0, 1, 0};
  v[3] = {-s, -s, z1, 0, 0, 0, 1, 1};
}
}  // namespace

TEST(Raster, EffectStripIsLitByEmissiveOnly) {
  StripScene s;
  s.mat->emissive = {1, 0, 0, 0};
  s.mat->diffuse = {0.3f, 0.3f, 0.3f, 0};
  Vertex v[4];
  // At depth 5 a field of 0.5 shows 2.5 units to either side, so the quad reaches 1/2.5 * 16 = 6.4
  // pixels from the centre and covers the pixel read below.
  StripQuad(v, 1, 5, 5);
  ASSERT_TRUE(s.b.dev.DrawStrip(v, 4));
  // Emissive red adds to 8 and saturates at 31. Green and blue keep the background's 16 and 8, so
  // the diffuse 0.3 has added nothing.
  EXPECT_EQ(s.b.At(kW / 2, kH / 2), Rgb(31, 16, 8));
  // Negative emissive under additive changes nothing.
  StripScene n;
  n.mat->emissive = {-0.5f, -0.05f, -1, 0};
  n.b.dev.DrawStrip(v, 4);
  EXPECT_EQ(n.b.Changed(Rgb(8, 16, 8)), 0);
}

TEST(Raster, StripCrossingTheFrontPlaneIsClipped) {
  StripScene s;
  s.mat->emissive = {1, 1, 1, 0};
  Vertex v[4];
  // A strip to the right of the view axis, its near edge behind the front plane at 1.0:
  // projected without clipping, that edge would land mirrored on the left.
  v[0] = {0.5f, 1, 0.2f, 0, 0, 1, 0, 0};
  v[1] = {0.5f, -1, 0.2f, 0, 0, 1, 0, 1};
  v[2] = {2.5f, 1, 6, 0, 0, 1, 1, 0};
  v[3] = {2.5f, -1, 6, 0, 0, 1, 1, 1};
  // Cut at depth 1, the near edge sits at x = 0.78 and projects to about 16 + 0.78/0.5 * 16 =
  // 40.8, off the screen. The far edge lands at 16 + 2.5/3 * 16 = 29.3, so the last column must be
  // covered.
  s.b.dev.DrawStrip(v, 4);
  EXPECT_EQ(s.b.At(kW - 1, kH / 2), 0xFFFF);
  for (int x = 0; x < kW / 2; ++x) ASSERT_EQ(s.b.At(x, kH / 2), Rgb(8, 16, 8)) << x;
  StripScene behind;
  StripQuad(v, 3, -5, 0.5f);  // wholly behind the front plane
  behind.b.dev.DrawStrip(v, 4);
  EXPECT_EQ(behind.b.Changed(Rgb(8, 16, 8)), 0);
  for (uint16_t z : s.b.depth) ASSERT_EQ(z, 0xFFFF);  // z writes stay off
}

TEST(Raster, ProjectionMapsFieldToTheEdges) {
  StripScene s;
  for (float field : {0.8f, 0.3f}) {
    s.vp->SetField(field);
    RasterVertex o;
    // The field is half the visible width at depth 1. For 0.8 at depth 7 the edge is x = 5.6,
    // which maps to 16 + 16 = 32.
    ASSERT_TRUE(s.vp->Transform({field * 7, 0, 7}, &o));
    EXPECT_NEAR(o.x, kW, 1e-3f);
    EXPECT_NEAR(o.y, kH / 2.0f, 1e-3f);
    ASSERT_TRUE(s.vp->Transform({0, field * 0.75f * 4, 4}, &o));  // 4:3: top edge
    EXPECT_NEAR(o.y, 0, 1e-3f);
    ASSERT_TRUE(s.vp->Transform({0, 0, 1}, &o));
    EXPECT_NEAR(o.z, 0, 1e-6f);  // front plane 1.0
    ASSERT_TRUE(s.vp->Transform({0, 0, 100}, &o));
    EXPECT_NEAR(o.z, 1, 1e-6f);
  }
  // A front plane at zero is refused and the old value stays in force.
  EXPECT_FALSE(s.vp->SetFront(0.0f));
  EXPECT_EQ(s.vp->GetFront(), 1.0f);
}

// Random triangles with extreme, tiny and non-finite values never write outside the clip
// rectangle (a guard band of the buffer stays untouched) and never fault.
TEST(Raster, ExtremeTrianglesStayInsideTheClip) {
  constexpr int W = 48, H = 40;
  std::vector<uint16_t> color(W * H, 0x1111), depth(W * H, 0xFFFF);
  // The clip covers x from 8 to 39 and y from 6 to 33; the border around it is the guard band.
  RenderTarget t{color.data(), W, depth.data(), W, W, H, 8, 6, 40, 34};
  uint16_t px[6] = {0xFFFF, 0x1234, 0, 0xF800, 0x07E0, 0x001F};
  Texture* tex = Texture::Create(3, 2, px, 6, false, 0);
  Texture* keyed = Texture::Create(3, 2, px, 6, true, 0x1234);
  uint32_t seed = 12345;
  auto rnd = [&]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  // Signed zeros, tiny and huge values, numbers beyond the int range, and values on the clip
  // itself, such as 8 for the left and 34 for the bottom edge.
  const float specials[] = {0.0f, -0.0f, 1e-30f, 1e30f, -1e30f, 3e9f, -3e9f, 1e7f, 0.5f, 47.9999f, 8.0f, 34.0f};
  // About one value in seven is a special, and a few are NaN or infinite. The rest run from -0.5
  // to 1.5 times the scale: with 60, from -30 to 90.
  auto value = [&](float scale) {
    uint32_t r = rnd();
    if (r % 7 == 0) return specials[r % 12];
    if (r % 31 == 0) return std::numeric_limits<float>::quiet_NaN();
    if (r % 37 == 0) return std::numeric_limits<float>::infinity();
    return (static_cast<float>(rnd()) / 65535.0f * 2.0f - 0.5f) * scale;
  };
  for (int i = 0; i < 20000; ++i) {
    RasterState st;
    st.zTest = rnd() & 1;
    st.zWrite = rnd() & 1;
    st.blend = rnd() & 1;
    st.src = static_cast<BlendFactor>(rnd() % 10);
    st.dst = static_cast<BlendFactor>(rnd() % 10);
    int k = rnd() % 3;
    // The address is taken from what Data() returns, so it has to be a reference into the texture
    // and not a temporary.
    st.texture = k == 0 ? nullptr : (k == 1 ? &tex->Data() : &keyed->Data());
    st.linear = rnd() & 1;
    st.perspective = rnd() & 1;
    RasterVertex v[3];
    // Values in a braced list are evaluated from left to right, so the random sequence falls on
    // the same fields with any compiler.
    for (RasterVertex& p : v)
      p = {value(60),  value(50),  value(1.5f), value(2),  value(300),
           value(300), value(300), value(300),  value(20), value(20)};
    DrawExtent e;
    DrawTriangle(t, st, v[0], v[1], v[2], &e);
  }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      bool inside = x >= 8 && x < 40 && y >= 6 && y < 34;
      if (!inside) {
        ASSERT_EQ(color[y * W + x], 0x1111) << x << "," << y;
        ASSERT_EQ(depth[y * W + x], 0xFFFF) << x << "," << y;
      }
    }
  // The guard would also stay clean if nothing were drawn, so more than 100 of the 896 pixels
  // inside must have changed.
  EXPECT_GT(std::count_if(color.begin(), color.end(), [](uint16_t c) { return c != 0x1111; }), 100);
  tex->Release();
  keyed->Release();
}

// Rows drawn eight pixels at a time from the RGB565 texels must match the rows drawn from the
// 32-bit texels alone, pixel for pixel and depth for depth.
TEST(Raster, WideRowsMatchTexelByTexelRows) {
  constexpr int W = 64, H = 48;
  uint32_t seed = 777;
  auto rnd = [&]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  auto unit = [&]() { return static_cast<float>(rnd()) / 65535.0f; };
  std::vector<uint16_t> px(16 * 8);
  for (uint16_t& p : px) p = static_cast<uint16_t>(rnd());
  Texture* tex = Texture::Create(16, 8, px.data(), 32, false, 0);
  const TextureData wide = tex->Data();
  TextureData narrow = wide;
  // Both views share one texture; the copy without the 16-bit pointer has to take the 32-bit
  // texels.
  narrow.texels565 = nullptr;
  std::vector<uint16_t> colorA(W * H), depthA(W * H), colorB, depthB;
  for (int i = 0; i < W * H; ++i) {
    colorA[i] = static_cast<uint16_t>(rnd());
    depthA[i] = static_cast<uint16_t>(rnd() | 0x8000);
  }
  colorB = colorA;
  depthB = depthA;
  RenderTarget a{colorA.data(), W, depthA.data(), W, W, H, 0, 0, W, H};
  RenderTarget b{colorB.data(), W, depthB.data(), W, W, H, 0, 0, W, H};
  for (int i = 0; i < 3000; ++i) {
    RasterState st;
    st.zWrite = rnd() & 1;
    st.perspective = rnd() & 1;
    const bool add = rnd() & 1;
    st.blend = add;
    st.src = BlendFactor::One;
    st.dst = add ? BlendFactor::One : BlendFactor::Zero;
    // Additive draws use a random level with green at half of it, so the tint is exercised; opaque
    // draws keep full white.
    const float c = add ? static_cast<float>(rnd() % 256) : 255.0f;
    // One triangle in eight reaches coordinates of 20000 either way, or 320000 texels on a 16
    // texel side, which puts the wrapping under strain.
    const float uvScale = (rnd() % 8 == 0) ? 40000.0f : 6.0f;
    RasterVertex v[3];
    for (RasterVertex& p : v) {
      const float rhw = 0.2f + unit() * 2;
      p = {unit() * 90 - 13,
           unit() * 70 - 11,
           unit() * 1.1f - 0.05f,
           rhw,
           c,
           add ? c * 0.5f : c,
           c,
           255,
           (unit() - 0.5f) * uvScale,
           (unit() - 0.5f) * uvScale};
    }
    st.texture = &wide;
    DrawTriangle(a, st, v[0], v[1], v[2]);
    st.texture = &narrow;
    DrawTriangle(b, st, v[0], v[1], v[2]);
    // The whole buffers are compared after each triangle, so an error is reported with its cause
    // and not hidden by later draws.
    for (int k = 0; k < W * H; ++k) {
      ASSERT_EQ(colorA[k], colorB[k]) << "triangle " << i << " pixel " << k % W << "," << k / W;
      ASSERT_EQ(depthA[k], depthB[k]) << "triangle " << i << " pixel " << k % W << "," << k / W;
    }
  }
  // Released last, because both views read the texels this texture owns.
  tex->Release();
}

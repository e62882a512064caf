#include <gtest/gtest.h>

#include <vector>

#include "platform/detail/raster_pool.h"
#include "platform/im_draw.h"
#include "platform/rm_mesh.h"
#include "platform/rm_viewport.h"

using namespace plat;

namespace {
constexpr int kW = 40, kH = 30;
constexpr uint16_t Rgb(int r5, int g6, int b5) { return uint16_t((r5 << 11) | (g6 << 5) | b5); }

// A square facing the camera at depth z; clockwise as seen unless reversed.
Mesh* Square(float z, float half, float r, float g, float b, uint32_t argb, bool reversed = false, float cx = 0) {
  Mesh* m = Mesh::Create();
  Material* mat = Material::Create();
  mat->SetEmissive(r, g, b);
  FaceVertex v[4] = {{{cx - half, half, z}, {}, 0, 0},
                     {{cx + half, half, z}, {}, 1, 0},
                     {{cx + half, -half, z}, {}, 1, 1},
                     {{cx - half, -half, z}, {}, 0, 1}};
  if (reversed) std::swap(v[1], v[3]);
  m->AddFace(v, 4, argb, mat, nullptr);
  mat->Release();
  return m;
}

struct Probe {
  std::vector<uint16_t>* color;
  uint16_t seenAtCentre = 0;
  Vec3 seenWorldOrigin;
  int renders = 0;
};
int ProbeCallback(UserVisual*, void* arg, UserVisualReason reason, ImDevice* dev, Viewport*) {
  auto* p = static_cast<Probe*>(arg);
  if (reason == UserVisualReason::CanSee) return 1;
  ++p->renders;
  FlushRasterBatch();  // the target's memory is read directly: the render's draws so far first
  p->seenAtCentre = (*p->color)[(kH / 2) * kW + kW / 2];
  const Mat4& w = dev->GetWorld();
  p->seenWorldOrigin = {w.m[3][0], w.m[3][1], w.m[3][2]};
  // Leaves additive blending without depth writes on the device, as an effect strip does.
  dev->SetRenderState(RenderState::AlphaBlendEnable, 1);
  dev->SetRenderState(RenderState::SrcBlend, uint32_t(BlendFactor::One));
  dev->SetRenderState(RenderState::DestBlend, uint32_t(BlendFactor::One));
  dev->SetRenderState(RenderState::ZWriteEnable, 0);
  return kResultOk;
}
}  // namespace

TEST(SceneRender, OrderCullingAndSortedTransparency) {
  std::vector<uint16_t> color(kW * kH, 0), depth(kW * kH, 0);
  ImDevice dev;
  dev.SetTarget({color.data(), kW, depth.data(), kW, kW, kH, 0, 0, kW, kH});
  Frame* root = Frame::Create(nullptr);
  Frame* camera = Frame::Create(root);
  Viewport* vp = Viewport::Create(&dev, camera, 0, 0, kW, kH);
  vp->SetField(0.8f);

  Frame* world = Frame::Create(root);
  Mesh* green = Square(3, 1, 0, 1, 0, 0x80FFFFFF);
  Mesh* blue = Square(4, 1, 0, 0, 1, 0x80FFFFFF);
  Mesh* red = Square(10, 5, 1, 0, 0, 0xFFFFFFFF);
  Mesh* backFacing = Square(2, 5, 1, 1, 1, 0xFFFFFFFF, true);
  for (Mesh* m : {green, blue, red, backFacing}) {
    world->AddVisual(m);
    m->Release();
  }

  Probe probe{&color, 0, {}, 0};
  Frame* fx = Frame::Create(root);
  fx->SetPosition(root, 0, 0, 20);  // behind the red square: depth writes of the mesh do not matter
  UserVisual* uv = UserVisual::Create(ProbeCallback, &probe);
  fx->AddVisual(uv);
  uv->Release();

  // A mesh after the visual in traversal order is drawn after it, with the state it left.
  Frame* late = Frame::Create(root);
  Mesh* dim = Square(2, 0.2f, 0, 0, 0.5f, 0xFFFFFFFF, false, -0.88f);
  late->AddVisual(dim);
  dim->Release();

  ASSERT_TRUE(vp->Clear());
  for (uint16_t z : depth) ASSERT_EQ(z, 0xFFFF);
  ASSERT_TRUE(vp->Render(root));
  EXPECT_EQ(probe.renders, 1);
  EXPECT_EQ(probe.seenAtCentre, Rgb(31, 0, 0));         // opaque faces first, back face culled
  EXPECT_EQ(color[(kH / 2) * kW + 9], Rgb(31, 0, 16));  // added onto the red
  EXPECT_GT(depth[(kH / 2) * kW + 9], 50000);           // the red square's depth: no write by the late mesh
  EXPECT_FLOAT_EQ(probe.seenWorldOrigin.z, 20);
  // Blue (farther) blended first, then green.
  EXPECT_EQ(color[(kH / 2) * kW + kW / 2], Rgb(7, 32, 8));
  EXPECT_EQ(color[4 * kW + kW / 2], Rgb(31, 0, 0));
  EXPECT_EQ(color[1 * kW + 1], 0);

  // A frame behind the back plane draws nothing.
  std::fill(color.begin(), color.end(), 0);
  vp->Clear();
  world->SetPosition(root, 0, 0, 99);
  vp->Render(root);
  EXPECT_EQ(color[(kH / 2) * kW + kW / 2], 0);

  vp->Release();
  camera->Release();
  fx->Release();
  late->Release();
  world->Release();
  root->Release();
}

TEST(SceneRender, OneMeshOnTwoFramesShowsItsColourOnBoth) {
  std::vector<uint16_t> color(kW * kH, 0), depth(kW * kH, 0);
  ImDevice dev;
  dev.SetTarget({color.data(), kW, depth.data(), kW, kW, kH, 0, 0, kW, kH});
  Frame* root = Frame::Create(nullptr);
  Frame* camera = Frame::Create(root);
  Viewport* vp = Viewport::Create(&dev, camera, 0, 0, kW, kH);
  vp->SetField(0.8f);
  Mesh* white = Square(0, 0.5f, 1, 1, 1, 0xFFFFFFFF);
  Frame* left = Frame::Create(root);
  Frame* right = Frame::Create(root);
  left->SetPosition(root, -1.5f, 0, 5);
  right->SetPosition(root, 1.5f, 0, 5);
  left->AddVisual(white);
  right->AddVisual(white);
  const int y = kH / 2, xl = kW / 2 - 7, xr = kW / 2 + 7;
  struct Case {
    uint32_t argb;
    uint16_t expected;
  };
  // Half transparent white over the black background, then opaque again.
  for (const Case c : {Case{0x7FFFFFFFu, Rgb(15, 31, 15)}, Case{0xFFFFFFFFu, Rgb(31, 63, 31)}}) {
    SCOPED_TRACE(c.argb);
    white->SetColor(c.argb);
    std::fill(color.begin(), color.end(), 0);
    ASSERT_TRUE(vp->Clear());
    ASSERT_TRUE(vp->Render(root));
    for (const int x : {xl, xr}) {
      const uint16_t px = color[y * kW + x];
      EXPECT_NEAR(px >> 11, c.expected >> 11, 1) << "x " << x;
      EXPECT_NEAR((px >> 5) & 63, (c.expected >> 5) & 63, 1) << "x " << x;
      EXPECT_NEAR(px & 31, c.expected & 31, 1) << "x " << x;
    }
    EXPECT_EQ(color[y * kW + kW / 2], 0) << "nothing between the two copies";
  }
  white->Release();
  vp->Release();
  camera->Release();
  left->Release();
  right->Release();
  root->Release();
}

/*
 * Hangs quad strips on the part frames of effect slot 3, draws them into a 32 x 24 16-bit picture
 * in memory and checks the pixels, render states and clip extent. Each test builds a World, which
 * fills the global slot 3 and texture entry 10; the 3 and 10 passed to AttachEffectVisual refer to
 * these. The World's destructor empties both entries again, so tests do not share state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "combat/effect_pool.h"
#include "engine/effect_visual.h"
#include "engine/shapes.h"
#include "engine/textures.h"
#include "game/program.h"
#include "platform/rm_mesh.h"
#include "platform/rm_viewport.h"

using namespace plat;

namespace {
constexpr int kW = 32, kH = 24;
// Channels are not masked: r5 and b5 must stay within 0..31 and g6 within 0..63, or they spill
// into their neighbours.
constexpr uint16_t Rgb(int r5, int g6, int b5) { return uint16_t((r5 << 11) | (g6 << 5) | b5); }

struct World {
  std::vector<uint16_t> color = std::vector<uint16_t>(kW * kH, Rgb(10, 20, 10));
  std::vector<uint16_t> depth = std::vector<uint16_t>(kW * kH, 0xFFFF);
  ImDevice dev;
  // Must stay declared before camera and slotFrame, whose initialisers use it as their parent.
  Frame* root = Frame::Create(nullptr);
  Frame* camera = Frame::Create(root);
  Viewport* vp = nullptr;
  Frame* slotFrame = Frame::Create(root);
  std::vector<EffectPart> parts = std::vector<EffectPart>(2);
  Texture* white = nullptr;
  World() {
    ConnectSubsystems();  // the draw finds part materials through the program's wiring
    // The device gets raw pointers into color and depth, so tests may refill these vectors but not
    // resize them.
    dev.SetTarget({color.data(), kW, depth.data(), kW, kW, kH, 0, 0, kW, kH});
    vp = Viewport::Create(&dev, camera, 0, 0, kW, kH);
    vp->SetField(0.5f);
    uint16_t px[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    white = Texture::Create(2, 2, px, 4, false, 0);
    gTextures[10] = {white, white->GetHandle()};
    gEffectSlots[3] = {};
    gEffectSlots[3].frame = slotFrame;
    gEffectSlots[3].parts = parts.data();
    gEffectSlots[3].partCount = 2;
    for (EffectPart& p : parts) {
      p = {};
      p.frame = Frame::Create(slotFrame);
      p.material = Material::Create();
      p.material->emissive = {1, 1, 1, 0};
    }
  }
  ~World() {
    for (EffectPart& p : parts) {
      p.material->Release();
      // Freeing a part frame clears its visual through the destroy callback, so this runs while
      // parts still exists.
      slotFrame->DeleteChild(p.frame);
      p.frame->Release();
    }
    gEffectSlots[3] = {};
    vp->Release();
    camera->Release();
    slotFrame->Release();
    root->Release();
    gTextures[10] = {nullptr, 0};
    white->Release();
  }
  // Row 12, column 16: index 12 * 32 + 16 = 400.
  uint16_t Centre() const { return color[(kH / 2) * kW + kW / 2]; }
};
}  // namespace

TEST(EffectVisual, AttachScalesAndFreesWithTheFrame) {
  World w;
  EffectPart& p = w.parts[0];
  ASSERT_TRUE(AttachEffectVisual(p.frame, &p.visual, 3, 0, kShapeQuad.vertices, 4, 2.0f, 10, 1, true));
  ASSERT_NE(p.visual.vertices, nullptr);
  EXPECT_EQ(p.visual.count, 4);
  EXPECT_EQ(p.visual.vertices[0].x, 0.2f);
  EXPECT_EQ(p.visual.vertices[1].y, -0.2f);
  EXPECT_EQ(p.visual.vertices[1].tv, 0.98f);  // texture coordinates unscaled
  EXPECT_EQ(p.visual.depthTest, 1);
  EXPECT_EQ(p.frame->GetVisuals().size(), 1u);
  // Releasing the part frame frees the vertices through the destroy callback.
  Frame* f = p.frame;
  w.slotFrame->DeleteChild(f);
  f->Release();
  EXPECT_EQ(p.visual.vertices, nullptr);
  // The World's destructor deletes and releases every part's frame, so the freed one needs a
  // replacement.
  p.frame = Frame::Create(w.slotFrame);

  // No frame to hang it on: reported, and no dangling vertices.
  EffectVisual rec{};
  EXPECT_FALSE(AttachEffectVisual(nullptr, &rec, 3, 1, kShapeQuad.vertices, 4, 1.0f, 10, 1, true));
  EXPECT_EQ(rec.vertices, nullptr);
  EXPECT_EQ(rec.count, 0);
}

TEST(EffectVisual, RendersWithItsFrameBlendAndDepth) {
  World w;
  EffectPart& p = w.parts[0];
  ASSERT_TRUE(AttachEffectVisual(p.frame, &p.visual, 3, 0, kShapeQuad.vertices, 4, 10.0f, 10, 2, true));
  p.frame->SetPosition(w.root, 0, 0, 5);
  p.material->emissive = {0.5f, 0.5f, 0.5f, 0};
  ASSERT_TRUE(w.vp->Render(w.root));
  // The white texture times emissive 0.5 halves the background: 10 to 5, 20 to 10, 10 to 5.
  EXPECT_EQ(w.Centre(), Rgb(5, 10, 5));  // multiply by half grey
  EXPECT_EQ(w.dev.GetRenderState(RenderState::CullMode), uint32_t(CullMode::Ccw));
  EXPECT_EQ(w.dev.GetRenderState(RenderState::ZWriteEnable), 0u);
  for (uint16_t z : w.depth) ASSERT_EQ(z, 0xFFFF);

  // Blend 3 keeps the pair the previous strip set (multiply here).
  p.visual.blend = 3;
  // Without the refill, the second multiply would darken the 5, 10, 5 left by the first draw.
  std::fill(w.color.begin(), w.color.end(), Rgb(10, 20, 10));
  w.vp->Render(w.root);
  EXPECT_EQ(w.Centre(), Rgb(5, 10, 5));

  // Additive, hidden behind a nearer depth when tested, drawn over it when not.
  p.visual.blend = 1;
  p.material->emissive = {1, 1, 1, 0};
  for (int depthTest = 1; depthTest >= 0; --depthTest) {
    p.visual.depthTest = static_cast<uint8_t>(depthTest);
    std::fill(w.color.begin(), w.color.end(), Rgb(10, 20, 10));
    std::fill(w.depth.begin(), w.depth.end(), 100);
    w.vp->Render(w.root);
    // Untested, white added to the background saturates: 10 + 31 stops at 31 and 20 + 63 at 63.
    EXPECT_EQ(w.Centre(), depthTest ? Rgb(10, 20, 10) : Rgb(31, 63, 31)) << depthTest;
  }
}

TEST(EffectVisual, OffScreenStripReportsTheEmptyExtent) {
  World w;
  EffectPart& p = w.parts[1];
  ASSERT_TRUE(AttachEffectVisual(p.frame, &p.visual, 3, 1, kShapeQuad.vertices, 4, 1.0f, 10, 1, true));
  p.frame->SetPosition(w.root, 0, 100, 0);  // parked
  // RenderEffectVisual is called directly here, not through vp->Render, so the test sets the world
  // matrix itself.
  w.dev.SetWorld(p.frame->WorldMatrix());
  ASSERT_TRUE(RenderEffectVisual(&p.visual, &w.dev, w.vp));
  ClipStatus c;
  ASSERT_TRUE(w.dev.GetClipStatus(&c));
  // A minimum of 2048 above a maximum of 0 encloses no pixel.
  EXPECT_EQ(c.minX, 2048);
  EXPECT_EQ(c.minY, 2048);
  EXPECT_EQ(c.maxX, 0);
  EXPECT_EQ(c.maxY, 0);
}

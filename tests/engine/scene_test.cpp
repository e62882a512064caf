/*
 * Drives the engine's graphics globals through set-up, drawing and release, and reads the results
 * back as scene links, render states and 16-bit pixels. The fixture notes the number of live
 * objects before each test and expects the same number once textures, HUD materials and graphics
 * are released, so a reference kept too long fails the test that kept it. Within a test the order
 * is InitGraphics, then CreateSceneAndViewport or the loading of pictures, then drawing.
 * SceneStartup stands apart: it runs the game through the harness and looks at its boxes and exit
 * code.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/effect_visual.h"
#include "engine/graphics.h"
#include "engine/hud.h"
#include "engine/options.h"
#include "engine/pictures.h"
#include "engine/scene.h"
#include "engine/shapes.h"
#include "engine/textures.h"
#include "harness/bmp_fixture.h"
#include "harness/game_run.h"
#include "harness/in_dir.h"
#include "platform/message_box.h"
#include "platform/rm_mesh.h"
#include "platform/rm_viewport.h"
#include "platform/testing.h"

namespace {

// A 24-bit BMP of one colour with a different top-left pixel.
std::string Bmp(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t cornerR = 0) {
  // Only red differs in the corner, so Bmp(8, 4, 255, 255, 255, 0) is white with a (0, 255, 255)
  // pixel at the top left.
  return harness::Bmp24(w, h, [&](int x, int y) { return harness::Rgb{x == 0 && y == 0 ? cornerR : r, g, b}; });
}

class Scene3D : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the test creates anything, so it is the count TearDown must get back to.
    objects_ = plat::LiveObjectCount();
    plat::ClearRecordedBoxes();
    plat::ClearGraphicsFailures();
    gScreenWidth = 320;
    gScreenHeight = 240;
    gOptions = {};
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave a forced failure set, which would otherwise
    // reach the next test.
    plat::ClearGraphicsFailures();
    ReleaseTextures();
    ReleaseHudMaterials();
    ReleaseGraphics();
    EXPECT_FALSE(gSceneRoot || gWorldFrame || gCameraTarget || gCameraFrame || gViewport);
    EXPECT_EQ(plat::LiveObjectCount(), objects_) << "scene objects left over";
  }
  int objects_ = 0;
};

}  // namespace

TEST_F(Scene3D, FramesViewportAndSettings) {
  // 7 shows that a value other than 1 also turns linear filtering on. Each round ends with
  // ReleaseGraphics so that the next InitGraphics starts afresh.
  for (int texturetype : {0, 7}) {
    gOptions.texturetype = texturetype;
    ASSERT_TRUE(InitGraphics());
    ASSERT_TRUE(CreateSceneAndViewport());
    ASSERT_TRUE(gSceneRoot && gWorldFrame && gCameraTarget && gCameraFrame && gViewport);
    EXPECT_EQ(gSceneRoot->GetParent(), nullptr);
    ASSERT_EQ(gSceneRoot->GetChildren().size(), 3u);
    EXPECT_EQ(gSceneRoot->GetChildren()[0], gWorldFrame);
    EXPECT_EQ(gSceneRoot->GetChildren()[1], gCameraTarget);
    EXPECT_EQ(gSceneRoot->GetChildren()[2], gCameraFrame);
    EXPECT_EQ(gSceneRoot->GetSceneBackground(), 0xFF000000u);
    EXPECT_EQ(gViewport->GetCamera(), gCameraFrame);
    EXPECT_EQ(gViewport->GetWidth(), 320);
    EXPECT_EQ(gViewport->GetBack(), 100.0f);
    EXPECT_EQ(gViewport->GetFront(), 1.0f);
    EXPECT_EQ(gRMDevice->Quality(), plat::kRenderFlat);
    EXPECT_EQ(gRMDevice->GetRenderMode(), plat::kRenderBlendedTransparency | plat::kRenderSortedTransparency);
    EXPECT_EQ(gD3DDevice->scene.linearTextures, texturetype != 0);
    EXPECT_EQ(gD3DDevice->GetRenderState(plat::RenderState::TextureFilter), texturetype != 0 ? 1u : 0u);
    EXPECT_TRUE(plat::RecordedBoxes().empty());
    ReleaseGraphics();
  }
}

TEST_F(Scene3D, RendersIntoTheBackBuffer) {
  ASSERT_TRUE(InitGraphics());
  ASSERT_TRUE(CreateSceneAndViewport());
  plat::Frame* f = gD3DRM->CreateFrame(gWorldFrame);
  plat::MeshBuilder* mb = gD3DRM->CreateMeshBuilder();
  plat::Material* m = plat::Material::Create();
  // The test adds no light, so the colour comes from the emissive part: full green, 0x07E0 in 565.
  m->SetEmissive(0, 1, 0);
  plat::FaceVertex v[4] = {
      {{-1, 1, 0}, {}, 0, 0}, {{1, 1, 0}, {}, 1, 0}, {{1, -1, 0}, {}, 1, 1}, {{-1, -1, 0}, {}, 0, 1}};
  mb->AddFace(v, 4, 0xFFFFFFFF, m, nullptr);
  // The test drops its own reference before drawing, so the mesh has to keep what it needs of the
  // material.
  m->Release();
  f->AddVisual(mb);
  f->SetPosition(gSceneRoot, 0, 0, 5);
  gViewport->SetField(0.8f);
  ASSERT_TRUE(gViewport->Clear());
  // The fill comes before Render; after it, the face would be wiped out. It also gives pixels
  // outside the face the 0 checked below.
  ASSERT_TRUE(gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill | plat::kBltWait, &gClearBltFx));
  ASSERT_TRUE(gViewport->Render(gSceneRoot));
  EXPECT_TRUE(gRMDevice->Update());
  // Pixels are indexed as y * width + x, so this is the centre (160, 120), inside the face, and
  // the next one is (5, 5), outside it.
  EXPECT_EQ(gBackBuffer->Pixels16()[120 * 320 + 160], 0x07E0);
  EXPECT_EQ(gBackBuffer->Pixels16()[5 * 320 + 5], 0);
  // Depth written where the face is.
  EXPECT_LT(gZBuffer->Pixels16()[120 * 320 + 160], 0xFFFF);
  mb->Release();
  // The frame is taken out of its parent as well as released, since both the parent and the test
  // hold it.
  gWorldFrame->DeleteChild(f);
  f->Release();
}

TEST_F(Scene3D, FailuresReleaseEverything) {
  for (plat::GraphicsCall call : {plat::GraphicsCall::CreateFrame, plat::GraphicsCall::CreateViewport}) {
    ASSERT_TRUE(InitGraphics());
    // Set after InitGraphics so that the failure hits the scene step. That step must then undo
    // InitGraphics too: gDirectDraw is null and the object count is back without a call to
    // ReleaseGraphics, which is why each round initialises again.
    plat::SetGraphicsFailure(call, true);
    EXPECT_FALSE(CreateSceneAndViewport());
    EXPECT_FALSE(gSceneRoot || gWorldFrame || gCameraTarget || gCameraFrame || gViewport);
    EXPECT_EQ(gDirectDraw, nullptr);
    EXPECT_EQ(plat::LiveObjectCount(), objects_);
    plat::SetGraphicsFailure(call, false);
  }
}

// A failed start-up is still an orderly end: no signal, exit code 0, exactly one box and no frame
// drawn.
TEST(SceneStartup, FailingSceneStepShowsItsBox) {
  harness::RunSpec spec;
  spec.dir = harness::ScratchDir("scene-startup-fail");
  spec.beforeStart = [] { plat::SetGraphicsFailure(plat::GraphicsCall::CreateViewport, true); };
  auto r = harness::RunGame(spec);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text, "基礎データの作成に失敗しました。");
  EXPECT_EQ(r.boxes[0].caption, "警告");
  EXPECT_EQ(r.frames, 0u);
}

TEST_F(Scene3D, TexturesAndGamePictures) {
  harness::InDir in("textures");
  const std::string& dir = in.dir();
  ASSERT_FALSE(dir.empty());
  std::filesystem::create_directories(dir + "/pic");
  // The order matters: a name's position is the texture slot it loads into, so "faceicon" is slot
  // 8, "shadow" 9, "blood" 26 and "faceicon2" 27.
  const char* names[] = {"gauge_pow", "gauge_pow2", "gauge_hp", "word",   "figure", "complete", "red",
                         "window",    "faceicon",   "shadow",   "attack", "power",  "sword",    "impact",
                         "smoke",     "fire",       "thunder",  "ice",    "holy",   "fire2",    "thunder2",
                         "ice2",      "holy2",      "shine",    "ring",   "flash",  "blood",    "faceicon2"};
  for (const char* n : names) harness::WriteFile(dir + "/pic/" + n, Bmp(8, 4, 255, 255, 255, 0));
  harness::WriteFile(dir + "/pic/gameover", Bmp(320, 240, 10, 10, 10));
  harness::WriteFile(dir + "/pic/gauge", Bmp(320, 128, 10, 10, 10));
  harness::WriteFile(dir + "/pic/words", Bmp(96, 24, 10, 10, 10));
  // Twice the fixture's size, set before InitGraphics. Destination rectangles double while source
  // rectangles stay in picture pixels: the 128 rows of "gauge" cover 16 to 272, and the 96 columns
  // of "words" cover 80 to 272.
  gScreenWidth = 640;
  gScreenHeight = 480;
  ASSERT_TRUE(InitGraphics());
  ASSERT_TRUE(LoadTextures());
  for (int i = 0; i < kTextureCount; ++i) {
    EXPECT_EQ(gTextures[i].texture != nullptr, i < kLoadedTextureCount) << i;
    if (i < kLoadedTextureCount) {
      EXPECT_NE(gTextures[i].handle, 0u) << i;
    }
  }
  // Only the face icons drop their key (the top-left pixel's colour).
  for (int i : {8, 27, 9}) {
    const plat::TextureData& d = gTextures[i].texture->Data();
    EXPECT_EQ(d.keyed, i != 9) << i;
    EXPECT_EQ((d.texels[0] >> 24) == 0, i != 9) << i;
    EXPECT_EQ(d.texels[1] >> 24, 0xFFu) << i;
  }
  ASSERT_TRUE(LoadGamePictures());
  EXPECT_EQ(gGamePictures[1].destRects[0].top, 16);
  EXPECT_EQ(gGamePictures[1].destRects[0].bottom, 272);
  EXPECT_EQ(gGamePictures[2].destRects[0].left, 80);
  EXPECT_EQ(gGamePictures[2].destRects[0].right, 272);
  EXPECT_EQ(gGamePictures[2].destRects[0].bottom, 48);
  EXPECT_EQ(gGamePictures[1].srcRects[0].bottom, 128);
  EXPECT_TRUE(gGamePictures[0].surface->HasColorKey());
  // TearDown has no call for these surfaces, so the test releases them itself and clears the
  // pointers.
  for (GamePicture& p : gGamePictures) {
    if (p.surface) p.surface->Release();
    p.surface = nullptr;
  }
  ReleaseTextures();

  // A missing picture stops the loading there.
  std::filesystem::remove(dir + "/pic/blood");
  // Slot 27 stays null although its file exists, which shows that loading stopped at slot 26. Slot
  // 25 stays loaded for TearDown to release. The failure is told by the return value alone,
  // without a box.
  EXPECT_FALSE(LoadTextures());
  EXPECT_NE(gTextures[25].texture, nullptr);
  EXPECT_EQ(gTextures[26].texture, nullptr);
  EXPECT_EQ(gTextures[27].texture, nullptr);
  EXPECT_TRUE(plat::RecordedBoxes().empty());
}

TEST_F(Scene3D, HudQuadsAndAStripDrawOnTheDevice) {
  ASSERT_TRUE(InitGraphics());
  ASSERT_TRUE(CreateSceneAndViewport());
  SetupHudQuads();
  // The fade quad at level 128 over a white back buffer (untextured: multiply by the colour).
  const plat::BltFx white{sizeof(plat::BltFx), 0xFFFF};
  gBackBuffer->Blt(nullptr, nullptr, nullptr, plat::kBltColorFill, &white);
  gFadeActive = 0;
  // 32 steps of 4 bring the level to 128.
  for (int i = 0; i < 32; ++i) StepScreenFade(0, 4);
  EXPECT_EQ(gFadeLevel, 128);
  plat::D3DDevice* d = gD3DDevice;
  d->SetRenderState(plat::RenderState::ZEnable, 0);
  d->SetRenderState(plat::RenderState::AlphaBlendEnable, 1);
  d->SetRenderState(plat::RenderState::CullMode, uint32_t(plat::CullMode::None));
  // Zero and SrcColor give destination times source colour. White times 128/255 is 15.6 of 31 and
  // 31.6 of 63, which round to the 16, 32 and 16 expected below.
  d->SetRenderState(plat::RenderState::SrcBlend, uint32_t(plat::BlendFactor::Zero));
  d->SetRenderState(plat::RenderState::DestBlend, uint32_t(plat::BlendFactor::SrcColor));
  d->SetRenderState(plat::RenderState::TextureHandle, 0);
  ASSERT_TRUE(d->DrawTLStrip(gHudQuads[kFadeQuad].vertices, 4));
  EXPECT_EQ(gBackBuffer->Pixels16()[100 * 320 + 100], (16 << 11) | (32 << 5) | 16);
}

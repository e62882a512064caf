/*
 * Draws a small room with the real renderer and checks the pixels and the frame hierarchy. The
 * fixture builds the graphics, the viewport and three plainly coloured meshes, then lets the
 * camera settle. Tests call RenderGameScene and look up the pixel where the viewport projects a
 * world point, or hang probe visuals on frames to see which parent each has while it is being
 * drawn. The fixture owns what it and the tests create, and checks at the end that the object
 * count is back where it began.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat/actor.h"
#include "combat/effects.h"
#include "engine/entry.h"
#include "engine/graphics.h"
#include "engine/hud.h"
#include "engine/map_frames.h"
#include "engine/options.h"
#include "engine/scene.h"
#include "engine/scene_root.h"
#include "platform/rm_mesh.h"
#include "platform/rm_viewport.h"
#include "platform/testing.h"
#include "scenes/save_records.h"
#include "scenes/title.h"
#include "world/camera.h"
#include "world/face_sets.h"
#include "world/game_scene.h"
#include "world/render.h"
#include "world/ring_menu.h"
#include "world/room_items.h"

namespace {

// Pixels are 16 bits wide, with five bits of red at the top, six of green and five of blue.
constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF;

// A quad both ways round, so it shows from either side.
void AddQuad(plat::Mesh* mesh, plat::Material* mat, plat::Vec3 a, plat::Vec3 b, plat::Vec3 c, plat::Vec3 d) {
  // The second face lists the same corners in reverse, which turns its winding round, so culling
  // of back faces removes only one of the two.
  plat::FaceVertex front[4] = {{a, {}, 0, 0}, {b, {}, 0, 0}, {c, {}, 0, 0}, {d, {}, 0, 0}};
  plat::FaceVertex back[4] = {front[3], front[2], front[1], front[0]};
  mesh->AddFace(front, 4, 0xFFFFFFFFu, mat, nullptr);
  mesh->AddFace(back, 4, 0xFFFFFFFFu, mat, nullptr);
}

// Records the parent of the frame it hangs on whenever the viewport draws it.
struct ParentProbe {
  // Must be set before the first render, since RecordParent follows it without a null check.
  plat::Frame* frame = nullptr;
  plat::Frame* parentSeen = nullptr;
  int renders = 0;
};
int RecordParent(plat::UserVisual*, void* arg, plat::UserVisualReason reason, plat::ImDevice*, plat::Viewport*) {
  auto* p = static_cast<ParentProbe*>(arg);
  // The visibility query must be answered with 1 for the visual to be drawn, and it is not a
  // drawing, so nothing is recorded for it.
  if (reason == plat::UserVisualReason::CanSee) return 1;
  ++p->renders;
  p->parentSeen = p->frame->GetParent();
  return plat::kResultOk;
}

// A room of our own at 640 x 480: a red floor at y = -40, a green player standing on it in
// the middle facing +x, and a blue miniature hanging in front of the camera.
class GameRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // The baseline is taken before anything is created, so TearDown can compare against it
    // whatever was alive earlier.
    objects_ = plat::LiveObjectCount();
    gScreenWidth = 640;
    gScreenHeight = 480;
    gOptions = {};
    ASSERT_TRUE(InitGraphics());
    ASSERT_TRUE(CreateSceneAndViewport());
    SetupHudQuads();
    gSceneId = kSceneGame;
    gGameSubState = kSubStatePlay;
    gTitleMenuChoice = 0;
    gSelectedCharacter = 0;
    gActors = {};
    gViewport->SetField(0.8f);

    gMapFrame = plat::Frame::Create(gWorldFrame);
    gMiniMapFrame = plat::Frame::Create(gWorldFrame);
    // Mesh also replaces mat_ with the new material, so it has to come before the AddQuad calls
    // that use that colour.
    floor_ = Mesh(1, 0, 0);
    AddQuad(floor_, mat_, {-15, -40, 15}, {15, -40, 15}, {15, -40, -15}, {-15, -40, -15});
    gMapFrame->AddVisual(floor_);
    mini_ = Mesh(0, 0, 1);
    AddQuad(mini_, mat_, {-0.2f, 0, 0.2f}, {0.2f, 0, 0.2f}, {0.2f, 0, -0.2f}, {-0.2f, 0, -0.2f});
    gMiniMapFrame->AddVisual(mini_);

    Actor& p = gActors[0];
    p.active = 1;
    p.hp = p.maxHp = 100;
    p.speed = 0.06f;
    p.bodyFrame = plat::Frame::Create(gWorldFrame);
    body_ = Mesh(0, 1, 0);
    // Two upright quads crossing at the middle keep the player visible from whichever side the
    // camera settles on.
    AddQuad(body_, mat_, {-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 2, 0}, {-0.5f, 2, 0});
    AddQuad(body_, mat_, {0, 0, -0.5f}, {0, 0, 0.5f}, {0, 2, 0.5f}, {0, 2, -0.5f});
    p.bodyFrame->AddVisual(body_);
    p.bodyFrame->SetPosition(gSceneRoot, 0, -40, 0);
    p.bodyFrame->SetOrientation(gSceneRoot, -1, 0, 0, 0, 1, 0);
    // The actor's own position has to agree with the frame placed above, as the two are stored
    // separately.
    p.position[1] = -40.0f;

    gCamera = {};
    gCamera.followDistance = 6.0f;
    gCamera.minHeight = 3.0f;
    gCamera.groundPoint[1] = -40.0f;
    gCameraFrame->SetPosition(p.bodyFrame, 0, 1.5f, 1.0f);
    // The camera eases towards its place over many updates. Running them here gives every test the
    // same resting view, and the compass is updated only after that.
    for (int i = 0; i < 1000; ++i) UpdateCamera(&gCamera, &gCameraFaceSet);
    UpdateCompass();
  }
  void TearDown() override {
    for (plat::Frame** f : {&gMapFrame, &gMiniMapFrame, &gActors[0].bodyFrame, &gLightmapFrames[0], &gLightmapFrames[1],
                            &gRingRoot, &gRoomItemFrames[0], &shadowSlot_, &shadowPart_}) {
      // Several of these frames exist only in some tests, hence the null check. Clearing the
      // pointer keeps the next test from releasing the same frame again.
      if (*f) (*f)->Release();
      *f = nullptr;
    }
    for (plat::Object* o :
         {static_cast<plat::Object*>(floor_), static_cast<plat::Object*>(mini_), static_cast<plat::Object*>(body_)})
      o->Release();
    for (plat::Material* m : mats_) m->Release();
    // The slot points into shadowParts_, a member of the fixture, so it must be cleared before the
    // fixture goes away.
    gEffectSlots[0] = {};
    gActors = {};
    gRingIndex = 0;
    gRoomItemCategory = {};
    gOptions = {};
    gFadeActive = 0;
    ReleaseHudMaterials();
    ReleaseGraphics();
    // Counted last, after the HUD materials and the graphics have been released too.
    EXPECT_EQ(plat::LiveObjectCount(), objects_) << "objects left over";
  }
  // The caller owns the mesh, while the material is kept in mats_ for TearDown. The colour is
  // emissive, so it does not depend on the lights and pixels can be compared exactly.
  plat::MeshBuilder* Mesh(float r, float g, float b) {
    plat::MeshBuilder* m = plat::MeshBuilder::Create();
    mat_ = plat::Material::Create();
    mat_->SetEmissive(r, g, b);
    mats_.push_back(mat_);
    return m;
  }
  // The pixel where the viewport puts a world point.
  uint16_t PixelAt(plat::Vec3 world, std::string* where) {
    // Projects the point to the screen and cuts the result to whole pixels. A point outside the
    // screen fails the test and returns 0, so the back buffer is never read out of range.
    plat::RasterVertex s;
    EXPECT_TRUE(gViewport->Transform(world, &s));
    const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    *where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    EXPECT_TRUE(x >= 0 && x < 640 && y >= 0 && y < 480) << *where;
    if (!(x >= 0 && x < 640 && y >= 0 && y < 480)) return 0;
    return gBackBuffer->Pixels16()[y * 640 + x];
  }
  // A probe visual on frame, recording its parent while it is drawn.
  void Probe(plat::Frame* frame, ParentProbe& probe) {
    probe.frame = frame;
    plat::UserVisual* v = plat::UserVisual::Create(RecordParent, &probe);
    frame->AddVisual(v);
    // Only the creation reference is dropped; the frame holds its own. The visual stores just the
    // address of the probe, which must therefore live through every render of that frame.
    v->Release();
  }
  int objects_ = 0;
  plat::MeshBuilder *floor_ = nullptr, *mini_ = nullptr, *body_ = nullptr;
  plat::Material* mat_ = nullptr;
  std::vector<plat::Material*> mats_;
  plat::Frame *shadowSlot_ = nullptr, *shadowPart_ = nullptr;
  EffectPart shadowParts_[1] = {};
};

// The player point is half way up the body, which stands from y = -40 to -38. The floor points lie
// to either side of it, so a wrong projection or drawing order shows up as the wrong colour.
TEST_F(GameRender, PlayerFloorAndMiniatureLandWhereTheViewportPutsThem) {
  ASSERT_TRUE(RenderGameScene());
  plat::Vec3 mini;
  ASSERT_TRUE(gMiniMapFrame->GetPosition(nullptr, &mini));
  struct Point {
    const char* what;
    plat::Vec3 world;
    uint16_t colour;
  } const points[] = {
      {"player", {0, -39, 0}, kGreen},
      {"floor", {5, -40, 5}, kRed},
      {"floor behind the player", {4, -40, -2.5f}, kRed},
      {"miniature", mini, kBlue},
  };
  for (const Point& p : points) {
    std::string where;
    const uint16_t got = PixelAt(p.world, &where);
    EXPECT_EQ(got, p.colour) << p.what << " at " << where;
  }
  EXPECT_TRUE(gHudQuads[4].visible);
  EXPECT_TRUE(gHudQuads[13].visible);
  EXPECT_TRUE(gHudQuads[14].visible);
  // The player's face quad (untextured here) lies over the scene in the top-left corner; the
  // frame shown is the back buffer.
  EXPECT_EQ(gBackBuffer->Pixels16()[32 * 640 + 32], kWhite);
  EXPECT_EQ(gPrimarySurface->Pixels16()[32 * 640 + 32], kWhite);
}

TEST_F(GameRender, TheFadeQuadDarkensTheHudToo) {
  StepScreenFade(1, 255);  // a fade-out in one step: the fade quad multiplies by black
  RenderGameScene();
  std::string where;
  // The player pixel and the HUD pixel that is white without a fade must both be black, so the
  // fade is drawn after the scene and the HUD.
  EXPECT_EQ(PixelAt({0, -39, 0}, &where), 0) << where;
  EXPECT_EQ(gBackBuffer->Pixels16()[32 * 640 + 32], 0);
}

// Some frames are moved under the scene root, or under a shadow part, while they are drawn and put
// back afterwards. The probes see the parent during the render, and the checks after it see the
// parent that was restored.
TEST_F(GameRender, FramesDrawnFromTheRootForTheRenderOnly) {
  ParentProbe player, ring, book, lightmap0, lightmap1;
  Probe(gActors[0].bodyFrame, player);
  gRingRoot = plat::Frame::Create(gWorldFrame);
  Probe(gRingRoot, ring);
  gRoomItemFrames[0] = plat::Frame::Create(gWorldFrame);
  gRoomItemFrames[0]->SetPosition(gSceneRoot, 3, -40, 3);
  Probe(gRoomItemFrames[0], book);
  gRoomItemCategory[0] = 2;
  gRoomItemState[0] = 0;
  // The player's shadow and the two lightmap layers.
  shadowSlot_ = plat::Frame::Create(gSceneRoot);
  shadowPart_ = plat::Frame::Create(shadowSlot_);
  shadowParts_[0].frame = shadowPart_;
  // Slot 0 stands for the player's shadow; its first part is where the first lightmap layer is
  // expected to hang during the render.
  gEffectSlots[0].frame = shadowSlot_;
  gEffectSlots[0].parts = shadowParts_;
  gEffectSlots[0].partCount = 1;
  for (plat::Frame*& f : gLightmapFrames) f = plat::Frame::Create(gWorldFrame);
  Probe(gLightmapFrames[0], lightmap0);
  Probe(gLightmapFrames[1], lightmap1);

  struct Case {
    // The first row has every condition off and the second every one on, so both outcomes are
    // checked for each frame, apart from the book, which moves either way.
    int invulnerable, ring, lightmap;
  } const cases[] = {{0, 0, 0}, {90, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.invulnerable);
    gActors[0].invulnerableTicks = c.invulnerable;
    gRingIndex = c.ring;
    gOptions.lightmap = c.lightmap;
    RenderGameScene();
    EXPECT_EQ(player.parentSeen, c.invulnerable ? gSceneRoot : gWorldFrame);
    EXPECT_EQ(ring.parentSeen, c.ring ? gSceneRoot : gWorldFrame);
    EXPECT_EQ(book.parentSeen, gSceneRoot) << "skill books are always drawn from the root";
    EXPECT_EQ(lightmap0.parentSeen, c.lightmap ? shadowPart_ : gWorldFrame);
    EXPECT_EQ(lightmap1.parentSeen, c.lightmap ? gSceneRoot : gWorldFrame);
    for (plat::Frame* f : {gActors[0].bodyFrame, gRingRoot, gRoomItemFrames[0], gLightmapFrames[0], gLightmapFrames[1]})
      EXPECT_EQ(f->GetParent(), gWorldFrame) << "back under the world after the render";
  }
  // A lying book was turned to face the camera across the player's body frame.
  plat::Vec3 cam, dir, up;
  ASSERT_TRUE(gCameraFrame->GetPosition(gActors[0].bodyFrame, &cam));
  ASSERT_TRUE(gRoomItemFrames[0]->GetOrientation(gActors[0].bodyFrame, &dir, &up));
  // The height is left out, so the book turns only about the upright axis. With the camera at x =
  // 3 and z = 4 the length is 5 and the expected direction is (-0.6, 0, -0.8).
  const float len = std::sqrt(cam.x * cam.x + cam.z * cam.z);
  EXPECT_NEAR(dir.x, -cam.x / len, 1e-4f);
  EXPECT_NEAR(dir.y, 0.0f, 1e-4f);
  EXPECT_NEAR(dir.z, -cam.z / len, 1e-4f);
  // A rising book is moved but not turned.
  gRoomItemState[0] = 1;
  // Pointing the book straight up makes a turn visible: facing the camera would bring dir.y to 0,
  // while an untouched book keeps 1.
  gRoomItemFrames[0]->SetOrientation(gSceneRoot, 0, 1, 0, 0, 0, 1);
  RenderGameScene();
  EXPECT_EQ(book.parentSeen, gSceneRoot);
  ASSERT_TRUE(gRoomItemFrames[0]->GetOrientation(gSceneRoot, &dir, &up));
  EXPECT_NEAR(dir.y, 1.0f, 1e-5f);
}

}  // namespace

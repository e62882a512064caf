#include <gtest/gtest.h>

#include <vector>

#include "combat/effect_builders.h"
#include "combat/effect_world.h"
#include "engine/shapes.h"
#include "engine/textures.h"
#include "platform/rm_viewport.h"

namespace {

// A flash: kind 3, builder 1, one part; enough for pool bookkeeping.
SpawnArgs Flash(int owner, plat::Frame* ref) {
  // clang-format off
  return {.kind = kEffectFlash, .builder = 1, .owner = owner, .refFrame = ref, .partCount = 1, .rate = 0.025f,
          .size = 5, .param = 5, .r = 0.9f, .g = 0.9f, .b = 1, .texture = 13};
  // clang-format on
}

using EffectPool = EffectWorld;
using EffectBuilders = EffectWorld;

}  // namespace

TEST_F(EffectPool, BothFormsStoreTheSpawnInTheLowestFreeSlot) {
  plat::Frame* body = Activate(0);
  // The positional form runs kind, builder, owner, reference, part count, rate, size, param, x, y,
  // z, r, g, b, texture, damage, element. Both calls carry the same values, so slots 0 and 1 must
  // come out alike.
  SpawnEffect(kEffectMissile, 3, 0, body, 4, 0.05f, 4, 0.3f, 1, 2, 3, 0.1f, 0.2f, 0.3f, 19, 12, 1);
  // clang-format off
  SpawnEffect({.kind = kEffectMissile, .builder = 3, .owner = 0, .refFrame = body, .partCount = 4, .rate = 0.05f,
               .size = 4, .param = 0.3f, .x = 1, .y = 2, .z = 3, .r = 0.1f, .g = 0.2f, .b = 0.3f, .texture = 19,
               .damage = 12, .element = 1});
  // clang-format on
  for (int slot : {0, 1}) {
    const EffectSlot& s = gEffectSlots[slot];
    SCOPED_TRACE(slot);
    EXPECT_EQ(s.state, kEffectSpawned);
    EXPECT_EQ(s.kind, kEffectMissile);
    EXPECT_EQ(s.refFrame, body);
    EXPECT_EQ(s.partCount, 4);
    EXPECT_EQ(s.frame->GetParent(), gSceneRoot);
    EXPECT_EQ((std::vector<float>{s.rate, s.param, s.x, s.y, s.z, s.r, s.g, s.b, s.damage, s.timer}),
              (std::vector<float>{0.05f, 0.3f, 1, 2, 3, 0.1f, 0.2f, 0.3f, 12, 0}));
    EXPECT_EQ(s.element, 1);
    // Emissive-only materials in the spawn's colour; strips at size 4 with texture 19.
    const plat::Material* m = s.parts[3].material;
    // One comparison covers five fields that must be zero; colours and power are not expected to
    // be negative, so they cannot cancel out.
    EXPECT_EQ(m->diffuse.r + m->diffuse.a + m->ambient.g + m->specular.b + m->power, 0.0f);
    EXPECT_EQ(m->emissive.r, 0.1f);
    EXPECT_EQ(m->emissive.b, 0.3f);
    EXPECT_EQ(m->emissive.a, 0.0f);
    EXPECT_EQ(s.parts[3].visual.texture, 19);
    EXPECT_EQ(s.parts[3].visual.vertices[0].x, kShapeQuad.vertices[0].x * 4);
  }
}

TEST_F(EffectPool, SpawnsThatFindNoPlaceAreDropped) {
  plat::Frame* body = Activate(0);
  const int live = plat::LiveObjectCount();
  SpawnEffect(Flash(0, nullptr));
  // Out-of-range kinds, builders, owners and part counts would index past their tables.
  SpawnArgs bad = Flash(0, body);
  // clang-format off
  for (auto change : std::vector<void (*)(SpawnArgs&)>{
           [](SpawnArgs& a) { a.kind = 0; }, [](SpawnArgs& a) { a.kind = 24; },
           [](SpawnArgs& a) { a.builder = -1; }, [](SpawnArgs& a) { a.builder = 10; },
           [](SpawnArgs& a) { a.owner = 4; }, [](SpawnArgs& a) { a.owner = -1; },
           [](SpawnArgs& a) { a.partCount = -1; }}) {
    SpawnArgs a = bad;
    change(a);
    SpawnEffect(a);
  }
  // clang-format on
  EXPECT_EQ(Taken(), 0);
  // A dropped spawn must not leave a half-built frame behind, so the object count has to stand
  // still as well.
  EXPECT_EQ(plat::LiveObjectCount(), live);

  // An inactive owner gets only slots 0-6, which the persistent effects fill.
  gActors[0].active = 0;
  ASSERT_TRUE(CreatePersistentEffects());
  SpawnEffect(Flash(2, body));
  EXPECT_EQ(Taken(), 7);
  EXPECT_FALSE(CreatePersistentEffects()) << "slots 0-6 are no longer free";

  // An active owner gets slots 7-99, 93 of them, and no more.
  gActors[0].active = 1;
  for (int i = 0; i < 93; ++i) SpawnEffect(Flash(0, body));
  EXPECT_EQ(Taken(), 100);
  // With all 100 slots taken Taken() cannot rise any further, so only the object count can show
  // that the next spawn built nothing.
  const int full = plat::LiveObjectCount();
  SpawnEffect(Flash(0, body));
  EXPECT_EQ(plat::LiveObjectCount(), full);

  // A freed slot is the next one taken.
  ReleaseEffectSlot(40);
  SpawnEffect(Flash(0, body));
  EXPECT_EQ(gEffectSlots[40].state, kEffectSpawned);
}

// The row number is the slot number, so this also fixes the order of creation: a shadow for each
// of the fighters 0-3, then the player's aura and two sword trails. The trails differ only in
// param, 1 and 2.
TEST_F(EffectPool, PersistentEffectsTakeSlotsZeroToSix) {
  ASSERT_TRUE(CreatePersistentEffects());
  struct Row {
    int kind, owner, parts;
    float param, r, g, b;
    int texture, blend;
  };
  const std::vector<Row> want = {
      {kEffectShadow, 0, 1, 10, 1, 1, 1, 9, 2},           {kEffectShadow, 1, 1, 10, 1, 1, 1, 9, 2},
      {kEffectShadow, 2, 1, 10, 1, 1, 1, 9, 2},           {kEffectShadow, 3, 1, 10, 1, 1, 1, 9, 2},
      {kEffectChargeAura, 0, 3, 2, 0.7f, 1, 0.9f, 11, 1}, {kEffectSwordTrail, 0, 1, 1, 1, 1, 1, 12, 1},
      {kEffectSwordTrail, 0, 1, 2, 1, 1, 1, 12, 1},
  };
  for (size_t i = 0; i < want.size(); ++i) {
    const EffectSlot& s = gEffectSlots[i];
    const Row& w = want[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(s.kind, w.kind);
    EXPECT_EQ(s.owner, w.owner);
    EXPECT_EQ(s.partCount, w.parts);
    EXPECT_EQ(s.refFrame, gSceneRoot);
    EXPECT_EQ(s.param, w.param);
    EXPECT_EQ(s.r, w.r);
    EXPECT_EQ(s.g, w.g);
    EXPECT_EQ(s.b, w.b);
    EXPECT_EQ(s.parts[0].visual.texture, w.texture);
    EXPECT_EQ(s.parts[0].visual.blend, w.blend);
  }
  EXPECT_EQ(gEffectSlots[7].state, 0);
}

TEST_F(EffectPool, UpdatesReleaseFinishedSlotsATickLateAndEffectsOfFightersThatLeft) {
  Activate(0);
  plat::Frame* enemy = Activate(2, 0, -3);
  ASSERT_TRUE(CreatePersistentEffects());
  // clang-format off
  SpawnEffect(Flash(2, enemy));                                      // slot 7
  SpawnEffect(Flash(0, enemy));                                      // slot 8, the player's
  SpawnEffect({.kind = kEffectSpiralRing, .builder = 2, .owner = 2, .refFrame = enemy, .partCount = 36,
               .rate = 0.0111111f, .size = 2, .param = 1, .texture = 18});  // slot 9
  // clang-format on
  ASSERT_EQ(Taken(), 10);

  // A flash finishes on its 20th update, is drawn once more and goes at the next update.
  for (int n = 0; n < 19; ++n) UpdateEffects();
  // State 2 is a running effect. The rate of 0.025 does not set the flash's life: the drawing test
  // at the end of these tests gives no rate and its flash also finishes on the 20th update.
  EXPECT_EQ(gEffectSlots[8].state, 2);
  UpdateEffects();
  EXPECT_EQ(gEffectSlots[8].state, kEffectFinished);
  EXPECT_NE(gEffectSlots[8].frame, nullptr);
  // Counted while all three slots still own their objects. Their parts are 1 + 1 + 36 = 38, so the
  // next update must free 3 + 3 * 38 = 117 objects.
  const int live = plat::LiveObjectCount();

  // The enemy leaves: its slots from 7 on go at the next update, whatever their state; its
  // shadow in slot 2 stays.
  gActors[2].active = 0;
  UpdateEffects();
  // Slot 8 belongs to the player, who is still active, and goes because its flash has finished;
  // slots 7 and 9 belong to the enemy that left.
  for (int slot : {7, 8, 9}) EXPECT_EQ(gEffectSlots[slot].frame, nullptr) << slot;
  EXPECT_EQ(gEffectSlots[2].kind, kEffectShadow);
  EXPECT_NE(gEffectSlots[2].frame, nullptr);
  // Three slot frames and, for each of their 38 parts, a frame, a material and a visual.
  EXPECT_EQ(plat::LiveObjectCount(), live - 3 - 3 * 38);
}

// Releasing must work on a slot that was built, on one that has no frame or parts, and on a number
// outside the table, here one below the first and one past the last.
TEST_F(EffectPool, ReleaseClearsEverySlotFieldAndFreesWhatItMade) {
  plat::Frame* body = Activate(0);
  const int live = plat::LiveObjectCount();
  // A slot never spawned only has its fields cleared.
  gEffectSlots[50].state = 3;
  gEffectSlots[50].kind = 4;
  gEffectSlots[50].timer = 0.5f;
  ReleaseEffectSlot(50);
  EXPECT_EQ(gEffectSlots[50].state, 0);
  EXPECT_EQ(gEffectSlots[50].kind, 0);
  EXPECT_EQ(gEffectSlots[50].timer, 0.0f);
  ReleaseEffectSlot(-1);
  ReleaseEffectSlot(kEffectSlotCount);

  // clang-format off
  SpawnEffect({.kind = kEffectBurst, .builder = 3, .owner = 0, .refFrame = body, .partCount = 6, .rate = 0.05f,
               .size = 3, .param = 2, .r = 1, .g = 1, .b = 1, .texture = 19, .damage = 5, .element = 1});
  // clang-format on
  EXPECT_EQ(plat::LiveObjectCount(), live + 1 + 6 * 3);  // slot frame; per part a frame, a material, a visual
  ReleaseEffectSlot(0);
  const EffectSlot& s = gEffectSlots[0];
  EXPECT_EQ(s.frame, nullptr);
  EXPECT_EQ(s.parts, nullptr);
  EXPECT_EQ(s.partCount, 0);
  EXPECT_EQ(s.refFrame, nullptr);
  EXPECT_EQ(s.state + s.kind + s.owner, 0);
  EXPECT_EQ(plat::LiveObjectCount(), live);
}

// The seam runs before the spawn's own checks, which is why it also sees the spawn without a
// reference frame. Returning true lets the spawn go on and false drops it. Of the three seen, the
// first then fails the check, the seam drops the burst, and only the last flash takes a slot.
TEST_F(EffectPool, SeamSeesEverySpawnAndCanDropIt) {
  plat::Frame* body = Activate(0);
  std::vector<SpawnArgs> seen;
  SetSpawnEffectSeam([&](const SpawnArgs& a) {
    seen.push_back(a);
    return a.kind != kEffectBurst;
  });
  SpawnEffect(Flash(0, nullptr));
  SpawnEffect(kEffectBurst, 2, 0, body, 3, 0.1f, 1, 1, 0, 0, 0, 1, 1, 1, 18, 0, 0);
  SpawnEffect(Flash(0, body));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].refFrame, nullptr);
  EXPECT_EQ(seen[1].kind, kEffectBurst);
  // The burst came through the positional form, so both forms reach the seam with their fields in
  // the right place.
  EXPECT_EQ(seen[1].texture, 18);
  EXPECT_EQ(Taken(), 1);
  EXPECT_EQ(gEffectSlots[0].kind, kEffectFlash);
}

// Builders: shape, blend and the z test, by builder number.
TEST_F(EffectBuilders, EachGivesItsPartsTheirShapeAndBlendAndParksTheSlot) {
  plat::Frame* body = Activate(0, 2, 3);
  struct Row {
    int builder;
    const ShapeTemplate* shape;
    int blend;
  };
  const std::vector<Row> rows = {{0, &kShapeFlatQuad, 2}, {1, &kShapeFlatQuad, 1},   {2, &kShapeQuad, 1},
                                 {3, &kShapeQuad, 1},     {4, &kShapeQuad, 1},       {5, &kShapeCone, 1},
                                 {6, &kShapeRibbon, 1},   {7, &kShapeBoltRibbon, 1}, {8, &kShapeShard, 1},
                                 {9, &kShapePrismA, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.builder);
    const int slot = r.builder;
    // clang-format off
    SpawnEffect({.kind = kEffectFlash, .builder = r.builder, .owner = 0, .refFrame = body, .partCount = 3,
                 .rate = 0.1f, .size = 2, .param = 1, .x = 1, .y = 1, .z = 1, .texture = 17});
    // clang-format on
    const EffectSlot& s = gEffectSlots[slot];
    ASSERT_EQ(s.kind, kEffectFlash);
    const EffectVisual& v = s.parts[0].visual;
    EXPECT_EQ(v.count, r.shape->count);
    EXPECT_EQ(v.blend, r.blend);
    EXPECT_EQ(v.depthTest, 1);
    EXPECT_EQ(v.slot, slot);
    EXPECT_EQ(s.parts[2].visual.part, 2);
    EXPECT_EQ(s.parts[0].frame->GetParent(), s.frame);
    // Builder 6 draws the sword picture at unit scale whatever it is given.
    const float scale = r.builder == 6 ? 1.0f : 2.0f;
    EXPECT_EQ(v.texture, r.builder == 6 ? 12 : 17);
    EXPECT_EQ(v.vertices[1].y, r.shape->vertices[1].y * scale);
    const plat::Vec3 at = PositionIn(s.frame, gSceneRoot);
    if (r.builder == 4) {
      EXPECT_EQ(at.x, 3.0f);  // placed at its offset from the reference frame
      EXPECT_EQ(at.y, 1.0f);
      EXPECT_EQ(at.z, 4.0f);
    } else {
      EXPECT_EQ(at.x, 0.0f);
      EXPECT_EQ(at.y, kEffectParkHeight);
      EXPECT_EQ(at.z, 0.0f);
    }
  }
}

TEST_F(EffectBuilders, ParticleBuildersParkEveryPartUnstarted) {
  plat::Frame* body = Activate(0);
  for (int builder : {1, 2, 3}) {
    // clang-format off
    SpawnEffect({.kind = kEffectBurst, .builder = builder, .owner = 0, .refFrame = body, .partCount = 5,
                 .rate = 0.1f, .size = 1, .param = 1, .texture = 18});
    // clang-format on
    const EffectSlot& s = gEffectSlots[builder - 1];
    for (int j = 0; j < s.partCount; ++j) {
      SCOPED_TRACE(testing::Message() << "builder " << builder << " part " << j);
      // A life of 0 marks a particle that has not started; its vec holds a point 200 up until
      // then.
      EXPECT_EQ(s.parts[j].life, 0.0f);
      EXPECT_EQ(s.parts[j].vec[0], 0.0f);
      EXPECT_EQ(s.parts[j].vec[1], 200.0f);
      EXPECT_EQ(s.parts[j].vec[2], 0.0f);
    }
  }
}

TEST_F(EffectBuilders, TextureSheetQuartersMirroredShardsAndSplitPrisms) {
  plat::Frame* body = Activate(0);
  // clang-format off
  SpawnEffect({.kind = kEffectBurst, .builder = 3, .owner = 0, .refFrame = body, .partCount = 8, .size = 1,
               .param = 1, .texture = 19});
  // clang-format on
  // Top left, bottom right, top right, bottom left of a 2 x 2 sheet, by part index mod 4;
  // (u, v) of vertex 0 and of vertex 3.
  const float want[4][4] = {{0, 0, 0.5f, 0.5f}, {0.5f, 0.5f, 1, 1}, {0.5f, 0, 1, 0.5f}, {0, 0.5f, 0.5f, 1}};
  for (int j = 0; j < 8; ++j) {
    const plat::Vertex* v = gEffectSlots[0].parts[j].visual.vertices;
    SCOPED_TRACE(j);
    // Vertices 0 and 3 are opposite corners, enough to fix the quarter. Part 5, for example, has 5
    // % 4 = 1 and must run from (0.5, 0.5) to (1, 1), the bottom right.
    EXPECT_EQ((std::vector<float>{v[0].tu, v[0].tv, v[3].tu, v[3].tv}),
              (std::vector<float>(want[j % 4], want[j % 4] + 4)));
  }

  // clang-format off
  SpawnEffect({.kind = kEffectIceCrystal, .builder = 8, .owner = 0, .refFrame = body, .partCount = 7, .size = 1,
               .param = 1, .texture = 17});
  // clang-format on
  for (int j = 0; j < 7; ++j) {
    const plat::Vertex* v = gEffectSlots[1].parts[j].visual.vertices;
    // Parts 0, 3 and 6 of the seven are mirrored: vertices 1 and 2 swap sides of the texture, so
    // tu goes from 0.98 to 0.01 on one and from 0.02 to 0.99 on the other.
    const bool mirrored = j % 3 == 0;
    SCOPED_TRACE(j);
    EXPECT_EQ(v[0].tv, mirrored ? 0.01f : 0.02f);
    EXPECT_EQ(v[1].tu, mirrored ? 0.01f : 0.98f);
    EXPECT_EQ(v[2].tu, mirrored ? 0.99f : 0.02f);
  }

  // Builder 9: the first half of the parts (rounded down) get prism A, the rest prism B.
  for (int parts : {2, 3, 5}) {
    // clang-format off
    SpawnEffect({.kind = kEffectPillar2, .builder = 9, .owner = 0, .refFrame = body, .partCount = parts,
                 .size = 1, .param = 1, .texture = 11});
    // clang-format on
    const EffectSlot& s = gEffectSlots[2];
    int a = 0;
    for (int j = 0; j < parts; ++j) {
      const plat::Vertex* v = s.parts[j].visual.vertices;
      // Size 1 leaves the vertices unscaled, so they can be compared directly with the template.
      const bool isA = v[0].x == kShapePrismA.vertices[0].x && v[0].z == kShapePrismA.vertices[0].z;
      a += isA;
      // Integer division gives the odd part to prism B: 3 parts split into 1 and 2, and 5 into 2
      // and 3.
      EXPECT_EQ(isA, j < parts / 2) << parts << " parts, part " << j;
    }
    EXPECT_EQ(a, parts / 2);
    // Frees slot 2 so that the next part count is built in the same place; slots 0 and 1 still
    // hold the first two spawns.
    ReleaseEffectSlot(2);
  }
}

TEST_F(EffectBuilders, PlanesBandsAndTheReferenceAxesAtSpawn) {
  // The reference faces +x: every part takes those axes at spawn and keeps them.
  plat::Frame* body = Activate(0);
  body->SetOrientation(gSceneRoot, 1, 0, 0, 0, 1, 0);
  SpawnEffect({.kind = kEffectFlash, .builder = 2, .owner = 0, .refFrame = body, .partCount = 1, .size = 1});
  // Turning the reference to +z after the spawn must not turn the part, which shows that the axes
  // were copied and are not followed.
  body->SetOrientation(gSceneRoot, 0, 0, 1, 0, 1, 0);
  plat::Vec3 dir, up;
  gEffectSlots[0].parts[0].frame->GetOrientation(gSceneRoot, &dir, &up);
  EXPECT_NEAR(dir.x, 1, 1e-6);
  EXPECT_NEAR(dir.z, 0, 1e-6);

  // Builder 4: three quads facing the slot's z, y and x axes.
  SpawnEffect({.kind = kEffectFlash, .builder = 4, .owner = 0, .refFrame = body, .partCount = 3, .size = 1});
  const float faces[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  for (int j = 0; j < 3; ++j) {
    gEffectSlots[1].parts[j].frame->GetOrientation(gEffectSlots[1].frame, &dir, &up);
    EXPECT_NEAR(dir.x, faces[j][0], 1e-6) << j;
    EXPECT_NEAR(dir.y, faces[j][1], 1e-6) << j;
    EXPECT_NEAR(dir.z, faces[j][2], 1e-6) << j;
  }

  // Builder 5: three nested bands, the narrowest the tallest; a part count below three only
  // scales the parts there are.
  SpawnEffect({.kind = kEffectPillar, .builder = 5, .owner = 0, .refFrame = body, .partCount = 3, .size = 1});
  // Each row is width and height: the width goes on both x and z, the height on y. The bands
  // narrow as they grow, from 1.0 wide and 0.5 high to 0.7 wide and 1.0 high.
  const float bands[3][2] = {{0.7f, 1.0f}, {0.85f, 0.7f}, {1.0f, 0.5f}};
  for (int j = 0; j < 3; ++j) {
    const plat::Mat4& m = gEffectSlots[2].parts[j].frame->GetLocalMatrix();
    EXPECT_EQ(m.m[0][0], bands[j][0]) << j;
    EXPECT_EQ(m.m[1][1], bands[j][1]) << j;
    EXPECT_EQ(m.m[2][2], bands[j][0]) << j;
  }
  SpawnEffect({.kind = kEffectPillar, .builder = 5, .owner = 0, .refFrame = body, .partCount = 1, .size = 1});
  SpawnEffect({.kind = kEffectFlash, .builder = 4, .owner = 0, .refFrame = body, .partCount = 1, .size = 1});
  // Three spawns above and these two with a single part: a part count below what the builder
  // arranges is no reason to drop a spawn.
  EXPECT_EQ(Taken(), 5);
}

// Draws the scene into a small 16-bit buffer to see when a flash is visible, not just which state
// it is in. The steps follow one flash through parked, running, finished and released, with the
// middle pixel read after each.
TEST_F(EffectPool, AFinishedEffectIsDrawnOnceMoreThenGone) {
  constexpr int kW = 32, kH = 24;
  // A mid grey in 5-6-5 bits, dark enough that additive drawing can brighten it and different from
  // the white of a drawn flash.
  constexpr uint16_t kBackground = (10 << 11) | (20 << 5) | 10;
  std::vector<uint16_t> color(kW * kH), depth(kW * kH);
  plat::ImDevice dev;
  dev.SetTarget({color.data(), kW, depth.data(), kW, kW, kH, 0, 0, kW, kH});
  plat::Viewport* vp = plat::Viewport::Create(&dev, gCameraFrame, 0, 0, kW, kH);
  gCameraFrame->SetPosition(gSceneRoot, 0, 0, -5);  // looking along +z at the origin
  // Four white pixels of two bytes each, so a row of the 2 x 2 texture takes the 4 bytes given as
  // its pitch.
  uint16_t white[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  plat::Texture* tex = plat::Texture::Create(2, 2, white, 4, false, 0);
  // The texture table is global, so entry 10 is saved here and put back at the end.
  const TextureEntry savedEntry = gTextures[10];
  gTextures[10] = {tex, tex->GetHandle()};
  // Clears both buffers before each drawing, so nothing carries over from the last one; 0xFFFF is
  // the far end of the depth range. The pixel returned is 12 * 32 + 16 = 400, in the middle of the
  // picture.
  auto centre = [&] {
    std::fill(color.begin(), color.end(), kBackground);
    std::fill(depth.begin(), depth.end(), 0xFFFF);
    vp->Render(gSceneRoot);
    return color[(kH / 2) * kW + kW / 2];
  };

  plat::Frame* body = Activate(0);
  // Bright enough that its last fade (less 0.95) still shows at full strength.
  // clang-format off
  SpawnEffect({.kind = kEffectFlash, .builder = 2, .owner = 0, .refFrame = body, .partCount = 1, .size = 10,
               .r = 2, .g = 2, .b = 2, .texture = 10});
  // clang-format on
  EXPECT_EQ(centre(), kBackground) << "parked until its first update";
  UpdateEffects();
  EXPECT_EQ(centre(), 0xFFFF) << "additive white over the background";
  // Starts at 2 because one update has already run; the flash finishes on the 20th in all.
  for (int n = 2; n <= 20; ++n) UpdateEffects();
  ASSERT_EQ(gEffectSlots[0].state, kEffectFinished);
  EXPECT_EQ(centre(), 0xFFFF) << "still drawn after the tick that finished it";
  UpdateEffects();
  EXPECT_EQ(gEffectSlots[0].frame, nullptr);
  EXPECT_EQ(centre(), kBackground);

  // The entry goes back before the texture is released, so the table does not keep pointing at a
  // released texture.
  gTextures[10] = savedEntry;
  tex->Release();
  vp->Release();
}

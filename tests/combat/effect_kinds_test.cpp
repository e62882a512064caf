#include <gtest/gtest.h>

#include <vector>

#include "combat/effect_builders.h"
#include "combat/effect_world.h"
#include "combat/motions.h"
#include "combat/swords.h"
#include "engine/options.h"
#include "scenes/save_records.h"
#include "world/game_records.h"

namespace {

using EffectKinds = EffectWorld;

// The first diagonal element equals the scale only while the frame's own x axis is not turned; the
// parents' scale is left out.
float LocalScale(const EffectSlot& s) { return s.frame->GetLocalMatrix().m[0][0]; }

// Updates slot counted from its spawn; the update on which its kind marked it finished.
int FinishingUpdate(int slot, int limit = 1000) {
  // Counting starts at this call, so a test that has already run updates gets only the remaining
  // ones. The result is -1 if the slot does not finish within limit.
  for (int n = 1; n <= limit; ++n) {
    UpdateEffects();
    if (gEffectSlots[slot].state == kEffectFinished) return n;
  }
  return -1;
}

SpawnArgs Particles(int kind, plat::Frame* ref, int parts, float rate, float param) {
  // clang-format off
  return {.kind = kind, .builder = 2, .owner = 0, .refFrame = ref, .partCount = parts, .rate = rate, .size = 1,
          .param = param, .r = 1, .g = 0.8f, .b = 0.6f, .texture = 18};
  // clang-format on
}

}  // namespace

TEST_F(EffectKinds, FlashLastsTwentyTicksWhateverItsRateAndGrowsByParam) {
  plat::Frame* body = Activate(0, 1, 2);
  for (float rate : {0.005f, 0.025f, 1.0f}) {
    SCOPED_TRACE(rate);
    // clang-format off
    SpawnEffect({.kind = kEffectFlash, .builder = 1, .owner = 0, .refFrame = body, .partCount = 1, .rate = rate,
                 .size = 5, .param = 5, .x = 0, .y = 0.5f, .r = 0.9f, .g = 0.9f, .b = 1, .texture = 13});
    // clang-format on
    EXPECT_EQ(FinishingUpdate(0), 20);
    // The finished slot is given back one update later, which lets the next rate spawn into slot 0
    // again.
    EXPECT_EQ(UpdatesUntilFree(0), 1);
  }
  // With param 0 it only fades; it stays where it started while its reference moves on.
  // clang-format off
  SpawnEffect({.kind = kEffectFlash, .builder = 1, .owner = 0, .refFrame = body, .partCount = 1, .size = 5,
               .param = 0, .y = 0.5f, .r = 0.9f, .g = 0.9f, .b = 1, .texture = 13});
  // clang-format on
  UpdateEffects();
  body->SetPosition(gSceneRoot, 8, 0, 8);
  for (int n = 2; n <= 10; ++n) UpdateEffects();
  const EffectSlot& s = gEffectSlots[0];
  EXPECT_EQ(LocalScale(s), 1.0f);
  // Twenty ticks of life take 0.05 off each colour per update; ten updates take 0.5, so red goes
  // from 0.9 to 0.4.
  EXPECT_FLOAT_EQ(Emissive(0, 0).r, 0.9f - 0.5f);
  EXPECT_FLOAT_EQ(Emissive(0, 0).b, 1.0f - 0.5f);
  const plat::Vec3 at = PositionIn(s.frame, gSceneRoot);
  EXPECT_EQ(at.x, 1.0f);
  EXPECT_EQ(at.y, 0.5f);
  EXPECT_EQ(at.z, 2.0f);
  // param 5 at the same age: 1 + 5 x 0.5.
  ReleaseEffectSlot(0);
  // clang-format off
  SpawnEffect({.kind = kEffectFlash, .builder = 4, .owner = 0, .refFrame = body, .partCount = 3, .size = 5,
               .param = 5, .r = 1, .g = 1, .b = 1, .texture = 10});
  // clang-format on
  for (int n = 1; n <= 10; ++n) UpdateEffects();
  EXPECT_FLOAT_EQ(LocalScale(gEffectSlots[0]), 3.5f);
}

TEST_F(EffectKinds, SpinFlashSpinsAtFullColourThenGrowsAndFades) {
  plat::Frame* body = Activate(0, 1, 0);
  // clang-format off
  SpawnEffect({.kind = kEffectSpinFlash, .builder = 2, .owner = 0, .refFrame = body, .partCount = 2, .rate = 0.25f,
               .size = 2, .param = 4, .y = 1, .r = 0.5f, .g = 0.6f, .b = 0.7f, .texture = 25});
  // clang-format on
  UpdateEffects();
  EXPECT_EQ(Emissive(0, 1).g, 0.6f);
  // It follows its reference in both phases.
  body->SetPosition(gSceneRoot, 2, 0, 0);
  // Four steps of 0.25 make exactly 1, which is not yet past it, so the first phase still holds
  // after update 4.
  for (int n = 2; n <= 4; ++n) UpdateEffects();
  EXPECT_EQ(gEffectSlots[0].state, kEffectSpawned);
  EXPECT_EQ(PositionIn(gEffectSlots[0].frame, gSceneRoot).x, 2.0f);
  UpdateEffects();  // the timer passes 1: the fade starts over from 0
  EXPECT_EQ(gEffectSlots[0].state, 2);
  EXPECT_EQ(gEffectSlots[0].timer, 0.0f);
  for (int n = 0; n < 50; ++n) UpdateEffects();
  // The fade ages 0.01 an update: 50 updates make 0.5, hence scale 4 x 0.5 + 1 = 3 and red 0.5 -
  // 0.5 = 0. With the 51 below it takes 101 updates, one more than the hundred steps that add up
  // to 1.
  EXPECT_NEAR(LocalScale(gEffectSlots[0]), 4 * 0.5f + 1, 1e-4);
  EXPECT_NEAR(Emissive(0, 0).r, 0.0f, 1e-5);
  EXPECT_EQ(PositionIn(gEffectSlots[0].frame, gSceneRoot).y, 1.0f);
  EXPECT_EQ(FinishingUpdate(0), 51);
}

TEST_F(EffectKinds, BurstsFlyIntoTheirPartOfTheCubeAndGatherConverges) {
  plat::Frame* body = Activate(0);
  struct Row {
    int kind;
    float yLow, zLow, zHigh;  // x always spans [-1, 1) for param 2
    float along;              // position = vec x along, at life 0.11
  };
  const std::vector<Row> rows = {{kEffectBurst, -1, -1, 1, 0.11f},
                                 {kEffectBurstUp, 0, -1, 1, 0.11f},
                                 {kEffectBurstFront, -1, -2, 0, 0.11f},
                                 {kEffectBurstBack, -1, 0, 2, 0.11f},
                                 {kEffectGather, -1, -1, 1, 0.89f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    SpawnEffect(Particles(r.kind, body, 40, 0.1f, 2));
    UpdateEffects();  // placed; the parts start on the next tick, all together
    EXPECT_EQ(gEffectSlots[0].parts[0].life, 0.0f);
    // Placed once: a later move of the reference does not carry the effect along.
    body->SetPosition(gSceneRoot, 4, 0, 0);
    UpdateEffects();
    const EffectSlot& s = gEffectSlots[0];
    EXPECT_EQ(PositionIn(s.frame, gSceneRoot).x, 0.0f);
    bool spread = false;
    for (int j = 0; j < s.partCount; ++j) {
      const EffectPart& p = s.parts[j];
      EXPECT_FLOAT_EQ(p.life, 0.11f);
      EXPECT_GE(p.vec[0], -1.0f);
      EXPECT_LT(p.vec[0], 1.0f);
      EXPECT_GE(p.vec[1], r.yLow);
      EXPECT_LT(p.vec[1], r.yLow + 2);
      EXPECT_GE(p.vec[2], r.zLow);
      EXPECT_LT(p.vec[2], r.zHigh);
      const plat::Vec3 at = PartOffset(0, j);
      EXPECT_NEAR(at.x, p.vec[0] * r.along, 1e-5);
      EXPECT_NEAR(at.z, p.vec[2] * r.along, 1e-5);
      spread |= p.vec[0] != s.parts[0].vec[0];
    }
    EXPECT_TRUE(spread) << "every part draws its own direction";
    // All parts age together; the effect ends on the tick after their life passes 1.
    float lifeBefore = 0;
    int n = 2;
    while (gEffectSlots[0].state == 2 && n < 100) {
      lifeBefore = gEffectSlots[0].parts[0].life;
      UpdateEffects();
      ++n;
    }
    EXPECT_GT(lifeBefore, 1.0f);
    EXPECT_LE(lifeBefore - 0.1f, 1.0f);
    ReleaseEffectSlot(0);
    body->SetPosition(gSceneRoot, 0, 0, 0);
  }
}

TEST_F(EffectKinds, SparksRiseOneATickAndEndWhenTheLastPassesOne) {
  plat::Frame* body = Activate(0);
  // clang-format off
  SpawnEffect({.kind = kEffectSparks, .builder = 2, .owner = 0, .refFrame = body, .partCount = 10, .rate = 0.05f,
               .size = 4, .param = 1, .y = 0.2f, .r = 1, .g = 1, .b = 1, .texture = 14});
  // clang-format on
  UpdateEffects();
  for (int n = 2; n <= 11; ++n) {
    UpdateEffects();
    int started = 0;
    for (int j = 0; j < 10; ++j) started += gEffectSlots[0].parts[j].life > 0;
    // The first update only places the effect, then one spark starts on each: update 2 has one
    // started, update 11 has all ten.
    EXPECT_EQ(started, n - 1) << "update " << n;
  }
  for (int j = 0; j < 10; ++j) {
    const EffectPart& p = gEffectSlots[0].parts[j];
    EXPECT_GE(p.vec[1], 0.0f);
    EXPECT_LT(p.vec[1], 2.0f);
    EXPECT_NEAR(PartOffset(0, j).y, p.vec[1] * p.life, 1e-5);
  }
  // The last spark starts on update 11 and passes 1 twenty updates later.
  int n = 11;
  while (gEffectSlots[0].state == 2 && n < 100) {
    UpdateEffects();
    ++n;
  }
  // At 0.05 an update the last spark needs twenty updates to pass 1, so the end comes on 11 + 20 =
  // 31.
  EXPECT_EQ(n, 31);
}

TEST_F(EffectKinds, SparkleCloudDriftsForwardByItsDamage) {
  plat::Frame* body = Activate(0, 0, 0);
  for (float drift : {0.0f, 0.1f}) {
    SCOPED_TRACE(drift);
    SpawnArgs a = Particles(kEffectSparkleCloud, body, 6, 0.1f, 2);
    // For this kind damage is the distance moved per update, not a hit's strength.
    a.damage = drift;
    SpawnEffect(a);
    UpdateEffects();
    // The placing update does not drift, so five updates at 0.1 end at z -0.5.
    for (int n = 0; n < 5; ++n) UpdateEffects();
    const plat::Vec3 at = PositionIn(gEffectSlots[0].frame, gSceneRoot);
    EXPECT_NEAR(at.z, -5 * drift, 1e-5) << "fighters face -z";
    EXPECT_EQ(at.x, 0.0f);
    for (int j = 0; j < 6; ++j) {
      const plat::Vec3 p = PartOffset(0, j);
      // The cloud widens with the timer: half of param 2 is 1, so at timer 0.5 no part is more
      // than 0.5 from the middle in x.
      EXPECT_LE(std::fabs(p.x), 1.0f * gEffectSlots[0].timer + 1e-5f);
    }
    // Five of the ten steps were taken above, so five remain. Ten additions of 0.1 in float come
    // out just above 1, which is why the tenth already passes it.
    EXPECT_EQ(FinishingUpdate(0), 5) << "0.1 a step passes 1 on the tenth";
    ReleaseEffectSlot(0);
  }
}

TEST_F(EffectKinds, SpiralRingEmitsForOneOverRateTicksThenRetiresOnePartATick) {
  plat::Frame* body = Activate(0);
  // clang-format off
  SpawnEffect({.kind = kEffectSpiralRing, .builder = 2, .owner = 0, .refFrame = body, .partCount = 36,
               .rate = 0.0111111f, .size = 2, .param = 0.4f, .y = 0.2f, .r = 0.8f, .g = 0.8f, .b = 1,
               .texture = 18});
  // clang-format on
  UpdateEffects();
  int emitting = 0;
  while (gEffectSlots[0].state == 2 && emitting < 200) {
    UpdateEffects();
    ++emitting;
  }
  // 90 steps of 0.0111111 give 0.999999, still below 1, so only update 91 passes it and leaves
  // state 2.
  EXPECT_EQ(emitting, 91) << "90 emitting updates, then the one that ends it";
  // The ring followed its reference while emitting; it stays put while draining.
  body->SetPosition(gSceneRoot, 3, 0, 0);
  int retired = 0, updates = 0;
  while (gEffectSlots[0].state == 3 && updates < 200) {
    UpdateEffects();
    ++updates;
    int now = 0;
    // A retired part is held at a life of exactly 1, so equality tells it from the ones still to
    // be drained, and the count may grow by one at most per update.
    for (int j = 0; j < 36; ++j) now += gEffectSlots[0].parts[j].life == 1.0f;
    EXPECT_LE(now - retired, 1) << "update " << updates;
    retired = now;
  }
  EXPECT_EQ(gEffectSlots[0].state, kEffectFinished);
  EXPECT_EQ(retired, 36);
  EXPECT_EQ(PositionIn(gEffectSlots[0].frame, gSceneRoot).x, 0.0f);
  // The parts stand on a ring of radius param at 20-degree steps.
  const EffectPart& p9 = gEffectSlots[0].parts[9];
  // The step is a rounded 20 degrees in radians and the test has to use the same figure: part 9
  // stands at 3.14, nearly opposite part 0, with x close to -0.4.
  EXPECT_NEAR(p9.vec[0], 0.4f * std::cos(9 * 0.3488889f), 1e-6);
  EXPECT_EQ(p9.vec[1], 2.0f);
}

TEST_F(EffectKinds, TrailDropsAPointATickWithMidPointsBetween) {
  plat::Frame* body = Activate(0);
  // clang-format off
  SpawnEffect({.kind = kEffectTrail, .builder = 2, .owner = 0, .refFrame = body, .partCount = 20, .rate = 0.05f,
               .size = 1, .param = 0, .y = 1, .r = 1, .g = 1, .b = 1, .texture = 15, .damage = 0});
  // clang-format on
  for (int n = 0; n < 4; ++n) {
    // The body moves before the update, so point n is dropped at x = n.
    body->SetPosition(gSceneRoot, static_cast<float>(n), 0, 0);
    UpdateEffects();
  }
  const EffectSlot& s = gEffectSlots[0];
  for (int k = 0; k < 4; ++k) {
    const plat::Vec3 at = PositionIn(s.parts[k].frame, gSceneRoot);
    EXPECT_EQ(at.x, static_cast<float>(k)) << "point " << k << " hangs where it was dropped";
    EXPECT_EQ(at.y, 1.0f);
  }
  // The 20 parts are split in halves: dropped points from 0, mid-points from 10. Four points have
  // three gaps between them, so parts 10 to 12 are alive at x 0.5, 1.5 and 2.5 while 4 and 13 have
  // not started.
  for (int k = 0; k < 3; ++k) {
    EXPECT_GT(s.parts[10 + k].life, 0.0f);
    EXPECT_EQ(PositionIn(s.parts[10 + k].frame, gSceneRoot).x, k + 0.5f) << "mid-point " << k;
  }
  EXPECT_EQ(s.parts[4].life, 0.0f);
  EXPECT_EQ(s.parts[13].life, 0.0f);
  // The emitting phase lasts 1 / rate ticks, then every part fades out; the last part is
  // never started.
  int n = 4;
  while (s.state == kEffectSpawned && n < 100) {
    UpdateEffects();
    ++n;
  }
  EXPECT_EQ(n, 20);
  EXPECT_EQ(s.parts[19].life, 0.0f);
  EXPECT_GT(FinishingUpdate(0), 0);
}

TEST_F(EffectKinds, TrailPartsDriftUpByDamage) {
  plat::Frame* body = Activate(0);
  // The drift is along the part's own y axis; a camera level with it leaves that upright.
  gCameraFrame->SetPosition(gSceneRoot, 0, 0, -10);
  // clang-format off
  SpawnEffect({.kind = kEffectTrail, .builder = 3, .owner = 0, .refFrame = body, .partCount = 60, .rate = 0.05f,
               .size = 1, .r = 1, .g = 1, .b = 1, .texture = 15, .damage = 0.1f});
  // clang-format on
  for (int n = 0; n < 3; ++n) UpdateEffects();
  // Part 0 drifts on the update that drops it as well, so three updates at 0.1 make 0.3.
  EXPECT_NEAR(PositionIn(gEffectSlots[0].parts[0].frame, gSceneRoot).y, 0.3f, 1e-4);
}

// Persistent kinds.

TEST_F(EffectKinds, ShadowsLieUnderTheirFightersOnlyWithShadowTypeOne) {
  const GameOptions saved = gOptions;
  ASSERT_TRUE(CreatePersistentEffects());
  Activate(0, 2, 3);
  gActors[0].position[0] = 2;
  gActors[0].position[2] = 3;
  gActors[0].groundPoint[1] = -1;
  // A hidden shadow keeps its slot and is moved to the parking height, so changing the option back
  // shows it on the next update.
  for (int type : {0, 2}) {
    gOptions.shadowtype = type;
    UpdateEffects();
    EXPECT_EQ(PositionIn(gEffectSlots[0].frame, gSceneRoot).y, kEffectParkHeight) << type;
  }
  gOptions.shadowtype = 1;
  UpdateEffects();
  plat::Vec3 at = PositionIn(gEffectSlots[0].frame, gSceneRoot);
  // x and z are the fighter's and y lies 0.01 above the ground point, -1 + 0.01 = -0.99, which
  // keeps the shadow out of the floor's own plane.
  EXPECT_EQ((std::vector<float>{at.x, at.y, at.z}), (std::vector<float>{2, -1 + 0.01f, 3}));
  // An enemy slot without an enemy keeps its shadow parked; the next enemy there gets it.
  EXPECT_EQ(PositionIn(gEffectSlots[1].frame, gSceneRoot).y, kEffectParkHeight);
  Activate(1, -4, 0);
  gActors[1].position[0] = -4;
  UpdateEffects();
  EXPECT_EQ(PositionIn(gEffectSlots[1].frame, gSceneRoot).x, -4.0f);
  gActors[1].active = 0;
  UpdateEffects();
  EXPECT_EQ(PositionIn(gEffectSlots[1].frame, gSceneRoot).y, kEffectParkHeight);
  gOptions = saved;
}

TEST_F(EffectKinds, ThePlayersAuraShowsOnlyWhileAChargeIsHeld) {
  ASSERT_TRUE(CreatePersistentEffects());
  plat::Frame* body = Activate(0, 1, 1);
  plat::Frame* enemy = Activate(1, -2, 0);
  // clang-format off
  SpawnEffect({.kind = kEffectChargeAura, .builder = 5, .owner = 1, .refFrame = enemy, .partCount = 3,
               .rate = 1, .size = 2, .param = 2, .r = 1, .g = 0.5f, .b = 0.5f, .texture = 11});
  // clang-format on
  struct Row {
    int holdX, holdZ;
    bool shown;
  };
  // Either counter alone is enough, and it has to be above 10: 10 on both hides the aura, 11 on
  // one shows it.
  for (const Row& r : std::vector<Row>{{0, 0, false}, {10, 10, false}, {11, 0, true}, {0, 11, true}}) {
    gHoldX = r.holdX;
    gHoldZ = r.holdZ;
    UpdateEffects();
    // Measured relative to the fighter's body, so 0 means the aura sits on its reference wherever
    // that stands.
    EXPECT_EQ(PositionIn(gEffectSlots[4].frame, body).y, r.shown ? 0.0f : kEffectParkHeight)
        << r.holdX << " " << r.holdZ;
    EXPECT_EQ(PositionIn(gEffectSlots[7].frame, enemy).y, 0.0f) << "an enemy's aura always shows";
  }
  gHoldX = gHoldZ = 0;
  EXPECT_EQ(Emissive(4, 2).g, 1.0f);
  // Ten degrees a move about its own vertical axis.
  gSceneRoot->Move(1.0f);
  plat::Vec3 dir, up;
  gEffectSlots[7].frame->GetOrientation(gSceneRoot, &dir, &up);
  // dir starts along +z, where the angle is 0; one move of 1.0 turns it by 10 degrees, 0.1745329
  // radians. The update only sets the turning, and Move carries it out.
  EXPECT_NEAR(std::atan2(dir.x, dir.z), 0.1745329f, 1e-5);
}

class SwordTrails : public EffectWorld {
 protected:
  // The chain is body, sword, attack point. With the body at the origin the hilt is at (0.5, 1, 0)
  // and the point at (0.5, 1, -1). Index 1 in both arrays is the right hand, whose trail is slot
  // 5.
  void SetUp() override {
    EffectWorld::SetUp();
    savedStatus_ = gPlayerStatus;
    savedSword_ = gSwordTable[3];
    ASSERT_TRUE(CreatePersistentEffects());
    plat::Frame* body = Activate(0);
    sword_ = plat::Frame::Create(body);
    sword_->SetPosition(body, 0.5f, 1, 0);
    point_ = plat::Frame::Create(sword_);
    point_->SetPosition(sword_, 0, 0, -1);
    gPlayerPartFrames[1] = sword_;
    gActors[0].attackPoint[1] = point_;
    gSelectedCharacter = 0;
    gPlayerStatus.rightSword = 3;
    gSwordTable[3].element = 1;  // fire
  }
  // The globals are cleared before the frames are released, so nothing is left pointing at them,
  // and the base fixture's TearDown comes last.
  void TearDown() override {
    gPlayerPartFrames[1] = nullptr;
    gActors[0].attackPoint[1] = nullptr;
    point_->Release();
    sword_->Release();
    gPlayerStatus = savedStatus_;
    gSwordTable[3] = savedSword_;
    gSelectedCharacter = 0;
    EffectWorld::TearDown();
  }
  static plat::Vec3 V(int k) {
    const plat::Vertex& v = gEffectSlots[5].parts[0].visual.vertices[k];
    return {v.x, v.y, v.z};
  }
  plat::Frame* sword_ = nullptr;
  plat::Frame* point_ = nullptr;
  PlayerStatus savedStatus_{};
  SwordSpec savedSword_{};
};

TEST_F(SwordTrails, FollowTheBladeInAMotionAndFadeAfterIt) {
  const EffectSlot& s = gEffectSlots[5];
  UpdateEffects();
  EXPECT_EQ(s.state, 1) << "idle until a motion starts";
  gActors[0].state = kStateMotion;
  // State 2 lasts a single update; the ribbon is laid out by the one that reaches state 3.
  UpdateEffects();
  EXPECT_EQ(s.state, 2);
  UpdateEffects();
  EXPECT_EQ(s.state, 3);
  // Collapsed onto the blade: tip 0.4 beyond the attack point, hilt at the sword frame.
  for (int k = 0; k < 22; ++k) {
    const plat::Vec3 v = V(k);
    EXPECT_EQ((std::vector<float>{v.x, v.y, v.z}),
              (k % 2 ? std::vector<float>{0.5f, 1, 0} : std::vector<float>{0.5f, 1, -1.4f}))
        << k;
  }
  EXPECT_EQ(Emissive(5, 0).g, 0.6f) << "fire colours the ribbon";
  // One rung a tick; the tip side smoothed, vertex 4 last from its old place.
  sword_->SetPosition(gActors[0].bodyFrame, 1.5f, 1, 0);
  UpdateEffects();
  EXPECT_EQ(V(0).x, 1.5f);
  EXPECT_EQ(V(1).x, 1.5f);
  EXPECT_EQ(V(3).x, 0.5f);
  // Tips 2, 4 and 6 lie on a cubic curve from tip 0 to tip 8. Only tip 0 has moved, by 1, and its
  // weight (1 - t)^3 at t = 1/4, 1/2 and 3/4 is 27/64, 1/8 and 1/64, giving 0.921875, 0.625 and
  // 0.515625.
  EXPECT_NEAR(V(2).x, 0.921875f, 1e-6);
  EXPECT_NEAR(V(6).x, 0.515625f, 1e-6);
  EXPECT_NEAR(V(4).x, 0.625f, 1e-6);
  EXPECT_EQ(V(8).x, 0.5f);
  // The motion ends: the fade starts on the next tick and returns to idle on the twentieth.
  gActors[0].state = kStateIdle;
  UpdateEffects();
  EXPECT_EQ(s.state, 4);
  for (int n = 1; n < 20; ++n) UpdateEffects();
  EXPECT_EQ(s.state, 4);
  gActors[0].state = kStateMotion;  // a new motion does not cut the fade short
  UpdateEffects();
  EXPECT_EQ(s.state, 1);
  // Nineteen steps of 0.05 were taken off; the twentieth update goes to idle without another.
  // Green, 0.6 - 0.95, goes below 0 and is not clamped.
  EXPECT_NEAR(Emissive(5, 0).r, 1 - 0.95f, 1e-6);
  EXPECT_NEAR(Emissive(5, 0).g, 0.6f - 0.95f, 1e-6);
}

TEST_F(SwordTrails, StayIdleForTheSecondCharacterAndAForcedFadeEnds) {
  gSelectedCharacter = 1;
  gActors[0].state = kStateMotion;
  for (int n = 0; n < 5; ++n) UpdateEffects();
  EXPECT_EQ(gEffectSlots[5].state, 1);
  EXPECT_EQ(gEffectSlots[6].state, 1);
  // A room reset forces both trails into their fade; they are back idle within 100 updates,
  // the left one without any hand frames.
  gSelectedCharacter = 0;
  gActors[0].state = kStateIdle;
  // State 4 is written without any motion having run, so the fade must end by its own timer; 100
  // updates are well over the twenty it takes.
  gEffectSlots[5].state = gEffectSlots[6].state = 4;
  for (int n = 0; n < 100; ++n) UpdateEffects();
  EXPECT_EQ(gEffectSlots[5].state, 1);
  EXPECT_EQ(gEffectSlots[6].state, 1);
}

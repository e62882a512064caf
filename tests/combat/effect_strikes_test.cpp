/*
 * Steps spawned effects update by update and checks what they do to the world: when they test for
 * hits and with which arguments, how a hit shortens them, and what they spawn and play. The
 * fixture's hooks log hit tests and spawns, and its own counter dates each logged test. Spawn
 * restarts that counter and empties the spawn log but leaves the hit log alone, so a test that
 * spawns again clears calls_ itself when it needs a fresh count. The last test does without this
 * fixture and strikes a placed target for real.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "combat/effect_builders.h"
#include "combat/effect_world.h"
#include "engine/sound.h"
#include "harness/game_run.h"
#include "harness/sound_probe.h"
#include "harness/targets.h"

namespace {

// Records every hit test an effect makes, with the update it came in, and answers as told.
class EffectStrikes : public EffectWorld {
 protected:
  struct Call {
    int update;
    AttackHitCall args;
  };
  void SetUp() override {
    EffectWorld::SetUp();
    SetAttackHitHook([this](const AttackHitCall& c) {
      calls_.push_back({update_, c});
      // The answer is inverted: 0 reports a hit and 1 a miss.
      return hits_ ? uint8_t{0} : uint8_t{1};
    });
    SetSpawnEffectSeam([this](const SpawnArgs& a) {
      spawns_.push_back(a);
      // True lets the spawn go ahead, so effects made by other effects are logged and still take
      // their slots.
      return true;
    });
  }
  void Update(int times = 1) {
    for (int i = 0; i < times; ++i) {
      // Counted before the effects run, so a hit test made during the first update is logged as
      // update 1.
      ++update_;
      UpdateEffects();
    }
  }
  // Updates until slot is marked finished; the update that marked it.
  int UpdateUntilFinished(int slot, int limit = 500) {
    while (gEffectSlots[slot].state != kEffectFinished && gEffectSlots[slot].state != 0 && limit-- > 0) Update();
    // The loop also stops when the slot is released or the limit runs out; both give -1, which no
    // real update number can equal.
    return gEffectSlots[slot].state == kEffectFinished ? update_ : -1;
  }
  std::vector<int> CallUpdates() const {
    std::vector<int> u;
    for (const Call& c : calls_) u.push_back(c.update);
    return u;
  }
  void Spawn(SpawnArgs a) {
    SpawnEffect(a);
    // The seam has just logged the test's own spawn as well. Clearing it here leaves in spawns_
    // what the effect itself spawns later.
    spawns_.clear();
    update_ = 0;
  }
  std::vector<Call> calls_;
  std::vector<SpawnArgs> spawns_;
  bool hits_ = false;
  int update_ = 0;
};

// With z at -2 the bolt stands 2 in front of its reference frame, and param 1.5 comes back as the
// reach of its hit tests.
SpawnArgs Lightning(plat::Frame* ref, float damage, int element) {
  // clang-format off
  return {.kind = kEffectLightning, .builder = 7, .owner = 0, .refFrame = ref, .partCount = 3, .rate = 0.02f,
          .size = 2, .param = 1.5f, .z = -2, .r = 0.7f, .g = 0.7f, .b = 1, .texture = 16, .damage = damage,
          .element = element};
}

// Param is the distance flown per update, 0.3, and a rate of 0.05 gives a flight of 20 updates
// after the launch.
SpawnArgs Missile(int kind, plat::Frame* ref, float damage) {
  return {.kind = kind, .builder = kind == kEffectMissile2 ? 1 : 3, .owner = 0, .refFrame = ref, .partCount = 20,
          .rate = 0.05f, .size = 4, .param = 0.3f, .y = 1, .r = 1, .g = 1, .b = 1, .texture = 19,
          .damage = damage, .element = 1};
}

SpawnArgs Bomb(int kind, int owner, plat::Frame* ref, float damage, float x, float y, float z) {
  return {.kind = kind, .builder = 2, .owner = owner, .refFrame = ref, .partCount = 20, .rate = 0.05f, .size = 4,
          .param = 1, .x = x, .y = y, .z = z, .r = 0.7f, .g = 1, .b = 0.9f, .texture = 18, .damage = damage,
          .element = 4};
  // clang-format on
}

}  // namespace

TEST_F(EffectStrikes, LightningTestsInItsWindowsAsThunderWhateverItsDamage) {
  plat::Frame* body = Activate(0, 1, 1);
  for (float damage : {0.0f, 30.0f}) {
    SCOPED_TRACE(damage);
    calls_.clear();
    // Spawned with element 3, so the 2 found in the logged calls cannot have come from the spawn.
    Spawn(Lightning(body, damage, 3));
    EXPECT_EQ(UpdateUntilFinished(0), 51);
    // The timer gains 0.02 an update, so as these updates begin it reads 0 to 0.08, 0.38 to 0.46
    // and 0.8 to 0.88. The 51st update takes it past 1 and ends the strike.
    EXPECT_EQ(CallUpdates(), (std::vector<int>{1, 2, 3, 4, 5, 20, 21, 22, 23, 24, 41, 42, 43, 44, 45}));
    const AttackHitCall& c = calls_.at(0).args;
    // A finished slot keeps its frame until the next update, so the logged pointer can still be
    // compared here.
    EXPECT_EQ(c.attackPoint, gEffectSlots[0].frame);
    EXPECT_EQ(c.attacker, 0);
    EXPECT_EQ(c.reach, 1.5f);
    EXPECT_EQ(c.power, damage);
    EXPECT_EQ(c.reactionSpeed, 0.06f);
    EXPECT_EQ(c.element, 2) << "always thunder";
    EXPECT_EQ(c.hitType, 2);
    // Releases the finished slot, so that the next bolt lands in slot 0 again.
    Update();
    EXPECT_EQ(gEffectSlots[0].state, 0);
  }
  // Every hit moves the strike on by 0.2, so a bolt that keeps hitting ends early.
  calls_.clear();
  hits_ = true;
  Spawn(Lightning(body, 30, 2));
  const int end = UpdateUntilFinished(0);
  // Each hit jumps out of its window, leaving one test per window. Update 1 leaves the timer at
  // 0.22; it reads 0.38 as update 10 begins and 0.6 after that hit; it reads 0.8 as update 21
  // begins, and 0.2 plus the usual 0.02 carry it past 1 in that same update.
  EXPECT_EQ(CallUpdates(), (std::vector<int>{1, 10, 21}));
  EXPECT_EQ(end, 21);
}

TEST_F(EffectStrikes, BoltsStartFromThePlainRibbonAndGrowJagged) {
  plat::Frame* body = Activate(0);
  Spawn(Lightning(body, 0, 0));
  Update();
  const EffectVisual& v = gEffectSlots[0].parts[0].visual;
  // Unscaled ribbon at the bottom and the top, the size of 2 notwithstanding; the middle moves.
  EXPECT_EQ(v.vertices[0].x, -0.5f);
  EXPECT_EQ(v.vertices[21].y, 5.0f);
  EXPECT_EQ(v.vertices[21].x, 0.5f);
  // Vertex 19 lies below the top edge and is free to move, while vertex 20, on the edge, must
  // still have its x of -0.5 after the same updates.
  const float before = v.vertices[19].x;
  Update(5);
  EXPECT_NE(v.vertices[19].x, before);
  EXPECT_EQ(v.vertices[20].x, -0.5f);
  // The moving kind creeps forward 0.07 a tick.
  // clang-format off
  Spawn({.kind = kEffectLightningMoving, .builder = 7, .owner = 0, .refFrame = body, .partCount = 3, .rate = 0.02f,
         .size = 1, .param = 1, .r = 1, .g = 1, .b = 1, .texture = 16});
  // clang-format on
  Update(10);
  // The first bolt has had 6 of its 51 updates and still holds slot 0, so this one is in slot 1.
  // Ten updates of 0.07 make 0.7 along -z, so the first update moves it too.
  EXPECT_NEAR(PositionIn(gEffectSlots[1].frame, gSceneRoot).z, -0.7f, 1e-5);
}

TEST_F(EffectStrikes, MissilesFlyLeavingTheirParticlesWhereTheyWereDropped) {
  plat::Frame* body = Activate(0, 0, 0);
  for (int kind : {kEffectMissile, kEffectMissile2}) {
    SCOPED_TRACE(kind);
    calls_.clear();
    // Without damage it never tests; the flight lasts 1 / rate ticks after the launch.
    Spawn(Missile(kind, body, 0));
    Update(4);
    const plat::Vec3 dropped = PositionIn(gEffectSlots[0].parts[0].frame, gSceneRoot);
    Update(6);
    const plat::Vec3 later = PositionIn(gEffectSlots[0].parts[0].frame, gSceneRoot);
    // Parts hang from the slot's frame, which flies 6 * 0.3 = 1.8 between the two readings. A part
    // keeps its place in the scene because its offset is corrected against that flight.
    EXPECT_NEAR(later.z, dropped.z, 1e-4);
    // Ten updates give nine moves, 2.7 in all, because the first one just places the missile.
    EXPECT_NEAR(PositionIn(gEffectSlots[0].frame, gSceneRoot).z, -0.3f * 9, 1e-4) << "param forward a tick";
    EXPECT_EQ(PositionIn(gEffectSlots[0].frame, gSceneRoot).y, 1.0f);
    while (gEffectSlots[0].state == 2) Update();
    // One launch update and 20 of flight, 1 / 0.05; state 2 lasts until the flight is over.
    EXPECT_EQ(update_, 21);
    EXPECT_TRUE(calls_.empty());
    ASSERT_GT(UpdateUntilFinished(0), 0);
    Update();
  }
  // With damage the windows test with reach 1 and knock down; each hit cuts the flight by 0.1.
  Spawn(Missile(kEffectMissile, body, 12));
  while (gEffectSlots[0].state != 3) Update();
  const int plain = update_;
  ASSERT_FALSE(calls_.empty());
  EXPECT_EQ(calls_[0].update, 2) << "the first tick only launches it";
  const AttackHitCall c = calls_[0].args;
  EXPECT_EQ((std::vector<float>{c.reach, c.power, c.reactionSpeed}), (std::vector<float>{1, 12, 0.06f}));
  EXPECT_EQ(c.element, 1);
  EXPECT_EQ(c.hitType, 2);
  // The parts are still fading in slot 0. Releasing it puts the second missile in the same slot,
  // and the cleared log then counts that missile's hits alone.
  ReleaseEffectSlot(0);
  calls_.clear();
  hits_ = true;
  Spawn(Missile(kEffectMissile, body, 12));
  while (gEffectSlots[0].state != 3) Update();
  // A hit adds 0.1 to the timer, worth two steps of 0.05, so three hits, for example, would end
  // the flight six updates sooner. With hits_ set, each logged call is a hit.
  EXPECT_EQ(plain - update_, 2 * static_cast<int>(calls_.size())) << "0.1 of a 0.05-rate flight per hit";
}

TEST_F(EffectStrikes, PillarsStrikeOnceOnTheirFirstTick) {
  plat::Frame* body = Activate(0, 2, 0);
  struct Row {
    int kind, builder;
    float damage;
    int hitType;  // -1: no test
  };
  for (const Row& r :
       std::vector<Row>{{kEffectPillar, 5, 20, 6}, {kEffectPillar2, 9, 20, 2}, {kEffectPillar, 5, 0, -1}}) {
    SCOPED_TRACE(r.kind);
    calls_.clear();
    // clang-format off
    Spawn({.kind = r.kind, .builder = r.builder, .owner = 0, .refFrame = body, .partCount = 3, .rate = 0.3f,
           .size = 1, .param = 2, .z = -1, .r = 0.7f, .g = 1, .b = 0.9f, .texture = 11, .damage = r.damage,
           .element = 1});
    // clang-format on
    Update();
    if (r.hitType < 0) {
      EXPECT_TRUE(calls_.empty());
    } else {
      ASSERT_EQ(CallUpdates(), std::vector<int>{1});
      EXPECT_EQ(calls_[0].args.reach, 3 * 0.33333334f);
      EXPECT_EQ(calls_[0].args.hitType, r.hitType);
      EXPECT_EQ(calls_[0].args.element, 1);
    }
    // It stays where it appeared and stretches upward four times faster than it widens.
    body->SetPosition(gSceneRoot, 5, 0, 0);
    Update(9);
    const plat::Mat4& m = gEffectSlots[0].frame->GetLocalMatrix();
    // Ten updates bring the timer to 0.5 whatever the rate of 0.3, as pillars step by a fixed
    // 0.05. The width is then 2 and the height 5, both having started from 1.
    EXPECT_FLOAT_EQ(m.m[0][0], 2 * 0.5f + 1);
    EXPECT_FLOAT_EQ(m.m[1][1], 4 * (2 * 0.5f + 1) - 3);
    EXPECT_EQ(PositionIn(gEffectSlots[0].frame, gSceneRoot).x, 2.0f);
    EXPECT_EQ(UpdateUntilFinished(0), 20);
    // Checked again at the end of its life, so a repeated test on updates 2 to 20 would show.
    EXPECT_EQ(calls_.size(), r.hitType < 0 ? 0u : 1u);
    // The next row expects its pillar at x 2 again, and the update after this frees slot 0 for it.
    body->SetPosition(gSceneRoot, 2, 0, 0);
    Update();
  }
}

TEST_F(EffectStrikes, IceCrystalGrowsFourSpikesEachStrikingThenBursts) {
  plat::Frame* body = Activate(0);
  for (float damage : {8.0f, 0.0f}) {
    SCOPED_TRACE(damage);
    calls_.clear();
    // clang-format off
    Spawn({.kind = kEffectIceCrystal, .builder = 8, .owner = 0, .refFrame = body, .partCount = 20, .rate = 0.07f,
           .size = 1, .param = 2, .z = -1.5f, .r = 0.8f, .g = 0.8f, .b = 1, .texture = 17, .damage = damage,
           .element = 3});
    // clang-format on
    Update(2);
    // The first spike rises straight up while its base widens from half size.
    const EffectVisual& v = gEffectSlots[0].parts[0].visual;
    // The first update places the crystal and the second makes the first step, so the timer stands
    // at 0.07: the tip is at 0.35 and the base at 0.535 of its full width.
    EXPECT_FLOAT_EQ(v.vertices[0].y, 2.5f * 2 * 0.07f);
    EXPECT_FLOAT_EQ(v.vertices[1].x, (0.07f + 1) / 2 * 2 * -0.57f);
    // Twenty parts over four spikes make five each, so part 5 is the first of the second spike.
    EXPECT_EQ(gEffectSlots[0].parts[5].visual.vertices[0].y, kEffectParkHeight) << "the next spike waits";
    std::vector<int> bursts;
    while (gEffectSlots[0].state != kEffectFinished && update_ < 200) {
      // A log that grew during an update dates the burst, since the spawn log itself stores no
      // update number.
      const size_t before = spawns_.size();
      Update();
      if (spawns_.size() > before) bursts.push_back(update_);
    }
    // One placing update and five phases of 15, because 15 * 0.07 = 1.05 is the first step past 1.
    EXPECT_EQ(update_, 76);
    EXPECT_EQ(bursts, std::vector<int>{61}) << "the closing burst comes whatever the damage";
    ASSERT_EQ(spawns_.size(), 1u);
    EXPECT_EQ(spawns_[0].kind, kEffectBurstUp);
    EXPECT_EQ(spawns_[0].builder, 3);
    EXPECT_EQ(spawns_[0].texture, 21);
    EXPECT_EQ(spawns_[0].refFrame, gSceneRoot);
    EXPECT_EQ(spawns_[0].z, -1.5f);
    if (damage > 0) {
      // Each spike strikes as its phase ends, on 1 + 15, 1 + 30 and so on. The fourth strike
      // shares update 61 with the burst and reaches 3 instead of 2.
      EXPECT_EQ(CallUpdates(), (std::vector<int>{16, 31, 46, 61}));
      std::vector<float> reach;
      for (const Call& c : calls_) reach.push_back(c.args.reach);
      EXPECT_EQ(reach, (std::vector<float>{2, 2, 2, 3}));
      EXPECT_EQ(calls_[0].args.reactionSpeed, 0.1f);
      EXPECT_EQ(calls_[0].args.element, 3);
    } else {
      EXPECT_TRUE(calls_.empty());
    }
    Update();
    spawns_.clear();
  }
}

TEST_F(EffectStrikes, ArcBombFliesOnItsArcAndExplodesOnLanding) {
  plat::Frame* body = Activate(0, 1, 0);
  // Straight when x = y = 0; else 0.75 y above the line at half flight.
  for (float y : {0.0f, 2.0f}) {
    Spawn(Bomb(kEffectArcBomb, 0, body, 0, 0, y, -4));
    Update(11);  // the tenth point is dropped at t = 0.5
    const plat::Vec3 half = PartOffset(0, 9);
    EXPECT_NEAR(half.y, 0.75f * y, 1e-5);
    EXPECT_NEAR(half.x, 0, 1e-6);
    // Halfway through its time the bomb has covered 0.5 of the 4 units, leaving 3.5 for the second
    // half of the flight.
    EXPECT_NEAR(half.z, 0.875f * 4, 1e-5) << "between the start (4 behind) and the landing point";
    // The bomb is still in flight, so without this release the next one would go to slot 1 and
    // PartOffset(0, 9) would read the old one.
    ReleaseEffectSlot(0);
  }
  // A harmless bomb lands without anything.
  Spawn(Bomb(kEffectArcBomb, 0, body, 0, 0.5f, 2, -4));
  while (gEffectSlots[0].state == 2 || gEffectSlots[0].state == 1) Update();
  EXPECT_TRUE(spawns_.empty());
  EXPECT_TRUE(calls_.empty());
  ReleaseEffectSlot(0);
  // The landing: a pillar and an upward burst on the ground, a flash just above, then one hit.
  Spawn(Bomb(kEffectArcBomb, 0, body, 30, 0.5f, 2, -4));
  while (gEffectSlots[0].state != 3) Update();
  ASSERT_EQ(spawns_.size(), 3u);
  const std::vector<int> kinds{spawns_[0].kind, spawns_[1].kind, spawns_[2].kind};
  EXPECT_EQ(kinds, (std::vector<int>{kEffectPillar, kEffectBurstUp, kEffectFlash}));
  for (const SpawnArgs& a : spawns_) {
    EXPECT_EQ(a.owner, 0);
    // The scene root as reference makes the x, y and z below world coordinates.
    EXPECT_EQ(a.refFrame, gSceneRoot);
    // The spawned effects carry no damage, and a harmless pillar makes no hit test, so the bomb's
    // own call stays the single one.
    EXPECT_EQ(a.damage, 0.0f);
    EXPECT_EQ(a.r, 0.7f);
    // The player stands at x 1, z 0. The landing point takes the bomb's z of -4 but not its x of
    // 0.5, which along with y bends the arc.
    EXPECT_EQ(a.x, 1.0f);
    EXPECT_EQ(a.z, -4.0f);
  }
  EXPECT_EQ(spawns_[0].y, 0.0f);
  EXPECT_EQ(spawns_[1].y, 0.0f);
  EXPECT_EQ(spawns_[2].y, 0.05f);
  EXPECT_EQ((std::vector<float>{spawns_[0].rate, spawns_[0].size, spawns_[0].param}),
            (std::vector<float>{0.01f, 0.75f, 3}));
  EXPECT_EQ(spawns_[1].partCount, 30);
  EXPECT_EQ(spawns_[2].texture, 10);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].args.hitType, 6);
  EXPECT_EQ(calls_[0].args.element, 4);
  EXPECT_EQ(calls_[0].args.reach, 2 * 0.33333334f);
  // The three spawned in higher slots and had their first update in the same pass.
  EXPECT_EQ(gEffectSlots[1].kind, kEffectPillar);
  EXPECT_EQ(gEffectSlots[1].state, 2);
  EXPECT_EQ(UpdateUntilFinished(0) > 0, true);
}

TEST_F(EffectStrikes, ArcBomb2FallsStraightAndABombWithoutItsOwnerNeverLands) {
  plat::Frame* body = Activate(0, 0, 0);
  Spawn(Bomb(kEffectArcBomb2, 0, body, 30, 1, 6, -2));
  Update(11);
  // At half time the bomb hangs 2.75 straight above its landing point. Its x of 1 moves that point
  // sideways, unlike the arcing kind, so the part's own x offset stays 0.
  EXPECT_NEAR(PartOffset(0, 9).y, 5.5f * 0.5f, 1e-5);
  EXPECT_EQ(PartOffset(0, 9).x, 0.0f);
  while (gEffectSlots[0].state != 3) Update();
  ASSERT_EQ(spawns_.size(), 3u);
  EXPECT_EQ(spawns_[0].x, 1.0f);
  EXPECT_EQ(spawns_[0].y, 0.0f);
  EXPECT_EQ(spawns_[0].z, -2.0f);
  EXPECT_EQ(spawns_[2].y, 0.2f);
  EXPECT_EQ(calls_.size(), 1u);
  // The persistent effects need slots 0 to 6 free, and the bomb and its three spawned effects
  // still hold the lowest ones.
  for (int i = 0; i < kEffectSlotCount; ++i) ReleaseEffectSlot(i);

  // An enemy's bomb whose owner leaves before it lands disappears unexploded.
  ASSERT_TRUE(CreatePersistentEffects());
  plat::Frame* enemy = Activate(1, 3, 3);
  Spawn(Bomb(kEffectArcBomb, 1, enemy, 30, 0, 1, -3));
  // Effects of a fighter who left are released from slot 7 up, so the bomb must sit there for the
  // check below to mean anything.
  ASSERT_EQ(gEffectSlots[7].kind, kEffectArcBomb);
  Update(5);
  gActors[1].active = 0;
  Update();
  EXPECT_EQ(gEffectSlots[7].state, 0);
  // A flight takes 21 updates, so 30 more leave ample time for a landing to show in the logs.
  Update(30);
  EXPECT_TRUE(spawns_.empty());
  // Spawn does not clear calls_, so the hit of the falling bomb above is still in it.
  EXPECT_TRUE(calls_.size() == 1u) << "only the first bomb's hit";
}

TEST_F(EffectStrikes, StartAndLandingSoundsByKind) {
  harness::SoundProbe sounds({kSoundFire, kSoundThunder, kSoundMeteor, kSoundBomb});
  plat::Frame* body = Activate(0);
  auto element = [](SpawnArgs a, int e) {
    a.element = e;
    return a;
  };
  auto pillar = [&](int kind, float damage) {
    // clang-format off
    return SpawnArgs{.kind = kind, .builder = kind == kEffectPillar ? 5 : 9, .owner = 0, .refFrame = body,
                     .partCount = 3, .size = 1, .param = 2, .r = 1, .g = 1, .b = 1, .texture = 11,
                     .damage = damage};
    // clang-format on
  };
  struct Row {
    const char* what;
    SpawnArgs spawn;
    // Sets record which sounds started, not how often or in what order.
    std::set<int> first, later;  // played on the first update, and on the rest
  };
  // The arcing bomb lands silently even with damage: the pillar it spawns is harmless, and a
  // harmless pillar plays nothing.
  const std::vector<Row> rows = {
      {"fire missile", element(Missile(kEffectMissile, body, 0), 1), {kSoundFire}, {}},
      {"thunder missile", element(Missile(kEffectMissile, body, 0), 2), {kSoundThunder}, {}},
      {"holy missile", element(Missile(kEffectMissile, body, 0), 4), {}, {}},
      {"ring missile", element(Missile(kEffectMissile2, body, 0), 1), {}, {}},
      {"lightning", Lightning(body, 0, 0), {kSoundThunder}, {}},
      {"pillar", pillar(kEffectPillar, 5), {kSoundBomb}, {}},
      {"harmless pillar", pillar(kEffectPillar, 0), {}, {}},
      {"second pillar", pillar(kEffectPillar2, 5), {}, {}},
      {"bomb", Bomb(kEffectArcBomb, 0, body, 5, 0, 1, -2), {}, {}},
      {"falling bomb", Bomb(kEffectArcBomb2, 0, body, 5, 0, 3, -2), {kSoundMeteor}, {kSoundBomb}},
      {"harmless falling bomb", Bomb(kEffectArcBomb2, 0, body, 0, 0, 3, -2), {kSoundMeteor}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Started reports the sounds since its last call, so this one discards anything left from the
    // row before.
    sounds.Started();
    Spawn(r.spawn);
    Update();
    EXPECT_EQ(sounds.Started(), r.first);
    // Runs until the slots are empty, not just the first one, so sounds from effects spawned on
    // landing count as well.
    for (int n = 0; n < 200 && Taken() > 0; ++n) Update();
    EXPECT_EQ(sounds.Started(), r.later);
    for (int i = 0; i < kEffectSlotCount; ++i) ReleaseEffectSlot(i);
  }
}

// The real hit test, in the owner's name from the slot frame: a target within reach of a
// bolt standing in front of the player is knocked down by thunder on the first tick.
TEST_F(EffectWorld, ABoltKnocksDownATargetWithinItsReach) {
  // Relative paths follow the working directory, so the test moves into its own copy of the game's
  // files and returns at the end.
  const std::string dir = harness::StandInCopy("effect-strike");
  ASSERT_FALSE(dir.empty());
  char old[4096] = {};
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  gWorldFrame = plat::Frame::Create(gSceneRoot);
  plat::Frame* body = Activate(0);
  gActors[0].radius = 0.4f;
  // Zeroed so that the hit count of 1 below can come from this strike alone.
  gHitCount = gComboDamage = gHitCounterState = 0;
  // The target is 3 from the player but 1 from the bolt at z -2, inside the reach of 1.5, so the
  // hit must be measured from the slot's frame.
  ASSERT_TRUE(harness::PlaceTarget(1, 0, {0.0f, 0.0f, -3.0f}));
  Actor& t = gActors[1];
  t.hp = t.maxHp = 500;
  t.elementPercent[1] = 100;
  const int hpBefore = t.hp;

  SpawnEffect(Lightning(body, 30, 3));  // the bolt stands 2 in front, its slot's element ice
  UpdateEffects();
  EXPECT_LT(t.hp, hpBefore);
  EXPECT_EQ(t.state, kStateKnockDown);
  EXPECT_EQ(gHitCount, 1);
  // The hit moved the strike on by 0.2.
  EXPECT_NEAR(gEffectSlots[0].timer, 0.22f, 1e-6);

  harness::RemoveTarget(1);
  for (int i = 0; i < kEffectSlotCount; ++i) ReleaseEffectSlot(i);
  // Taken out of the scene first, then the test's own reference is dropped, and the global is
  // nulled so nothing later finds a dead frame.
  gSceneRoot->DeleteChild(gWorldFrame);
  gWorldFrame->Release();
  gWorldFrame = nullptr;
  gHitCount = gComboDamage = gHitCounterState = 0;
  EXPECT_EQ(chdir(old), 0);
}

// The enemy attack motions, run through the Motion state: hit calls seen through the hit
// hook, spawns through the spawn seam (dropped), swing sounds through the sound probe.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "combat/enemy_motions.h"
#include "combat/effects.h"
#include "combat/hits.h"
#include "combat/motions.h"
#include "engine/sound.h"
#include "fighter_fixture.h"
#include "harness/sound_probe.h"

namespace {

constexpr int kSlot = 2;
constexpr int kAttack = 10;

struct Trace {
  int ticks = 0;
  int hits = 0;                      // successful hit calls
  std::vector<AttackHitCall> calls;  // every hit call
  std::vector<float> callFrames;     // the frame each call was made on
  std::vector<SpawnArgs> spawns;
  std::vector<float> spawnFrames;
  std::vector<float> posed;        // the animation time each tick posed at
  std::vector<float> swingFrames;  // frames of the ticks that started the swing sound
};

class EnemyMotions : public fixture::Fighters {
 protected:
  void SetUp() override {
    Fighters::SetUp();
    Actor& e = gActors[kSlot];
    for (int i = 0; i < 3; ++i) {
      e.attackPoint[i] = plat::Frame::Create(e.bodyFrame);
      e.attackPoint[i]->SetPosition(e.bodyFrame, 0.0f, 1.0f, -1.0f);
    }
    e.active = 1;
    e.attack = kAttack;
    SetAttackHitHook([this](const AttackHitCall& c) {
      trace_.calls.push_back(c);
      trace_.callFrames.push_back(gActors[kSlot].frameTime);
      const uint8_t result = hitting_ ? 0 : 1;
      if (result == 0) ++trace_.hits;
      return result;
    });
    SetSpawnEffectSeam([this](const SpawnArgs& s) {
      trace_.spawns.push_back(s);
      trace_.spawnFrames.push_back(gActors[kSlot].frameTime);
      return false;
    });
  }
  void TearDown() override {
    SetAttackHitHook({});
    SetSpawnEffectSeam({});
    for (auto*& p : gActors[kSlot].attackPoint) {
      p->Release();
      p = nullptr;
    }
    Fighters::TearDown();
  }

  // Starts the kind's motion as the enemy AI does and runs it to its end (or `ticks` ticks).
  Trace Run(int kind, int motion, int ticks = 2000) {
    Actor& e = gActors[kSlot];
    e.kind = kind;
    e.motion = motion;
    e.state = kStateMotion;
    e.frameTime = 80.0f + 10.0f * static_cast<float>(motion);
    trace_ = {};
    while (e.state == kStateMotion && trace_.ticks < ticks) {
      Tick(kSlot);
      ++trace_.ticks;
      trace_.posed.push_back(PosedAt(kSlot));
      if (probe_ && probe_->Started().count(kSoundSwing)) trace_.swingFrames.push_back(e.frameTime);
    }
    return trace_;
  }

  static int Count(const Trace& t, int kind) {
    int n = 0;
    for (const SpawnArgs& s : t.spawns) n += s.kind == kind;
    return n;
  }

  bool hitting_ = true;
  harness::SoundProbe* probe_ = nullptr;
  Trace trace_;
};

std::string Name(int kind, int motion) { return "kind " + std::to_string(kind) + " motion " + std::to_string(motion); }

// Successful hits per uninterrupted run while every call hits, by kind and motion.
constexpr int kHitsPerRun[kEnemyKindCount][kMotionsPerEnemyKind] = {
    {1, 0, 1},  // Zombie: its spit hits only through the missile
    {1, 1, 1},  // Ghoul
    {1, 1, 2},  // Dullahan
    {1, 1, 7},  // Death: the scythe sweep
    {1, 1, 1},  // IcePhantom
    {1, 1, 1},  // RedPhantom
    {1, 1, 1},  // Wendigo
    {1, 1, 1},  // ZombieKnight
    {1, 1, 1},  // Minotaur
    {1, 1, 1},  // ZombieTaurus
    {2, 1, 1},  // EvilBeast
    {1, 1, 7},  // Arvi: the spin
    {1, 1, 7},  // Arvi2
    {1, 0, 3},  // Grimoire
    {1, 1, 0},  // Grimoire2
    {1, 0, 3},  // Orpheus
    {1, 0, 1},  // Orpheus2
    {2, 1, 0},  // Igis
    {1, 4, 6},  // Ruin: four cuts, the sweep
    {0, 0, 0},  // Georubatos: pillars, bombs and ice only
};

TEST_F(EnemyMotions, EveryEntryRunsToIdleWithItsHitsItsOwnEffectsAndOnlyRuinSwings) {
  harness::SoundProbe probe({kSoundSwing});
  probe_ = &probe;
  for (int kind = 0; kind < kEnemyKindCount; ++kind) {
    for (int motion = 0; motion < kMotionsPerEnemyKind; ++motion) {
      SCOPED_TRACE(Name(kind, motion));
      Actor& e = gActors[kSlot];
      e.hitLanded = 0;
      e.stepFlag = 0;
      e.commandQueue[0] = 7;
      e.chargeRequest = 3;
      const Trace t = Run(kind, motion);
      EXPECT_EQ(e.state, kStateIdle);
      EXPECT_EQ(e.frameTime, 1.0f);
      EXPECT_LT(t.ticks, 400);
      EXPECT_EQ(e.commandQueue[0], 7) << "an enemy motion empties nothing";
      EXPECT_EQ(e.chargeRequest, 3);
      EXPECT_EQ(t.hits, kHitsPerRun[kind][motion]);
      // Only where nothing re-arms after the last window does a hit outlive the run.
      const std::set<int> staleAfterHit = {1 * 3 + 1, 3 * 3 + 2, 10 * 3 + 2, 11 * 3 + 2, 12 * 3 + 2, 18 * 3 + 2};
      EXPECT_EQ(e.hitLanded, staleAfterHit.count(kind * 3 + motion) ? 1 : 0);
      EXPECT_EQ(e.stepFlag, 0);
      for (const AttackHitCall& c : t.calls) {
        EXPECT_EQ(c.attacker, kSlot);
        EXPECT_TRUE(c.attackPoint == e.attackPoint[0] || c.attackPoint == e.attackPoint[1] ||
                    c.attackPoint == e.attackPoint[2]);
        if (kind != 18 || motion != 1) {
          EXPECT_EQ(c.element, 0);
        }
      }
      for (const SpawnArgs& s : t.spawns) {
        EXPECT_EQ(s.owner, kSlot);
        EXPECT_EQ(s.refFrame, e.bodyFrame);
      }
      const bool ruinSwings = kind == 18 && motion != 0;
      EXPECT_EQ(!t.swingFrames.empty(), ruinSwings);
      // The posed frames stay on the stand-in models' attack keys.
      for (float p : t.posed) {
        EXPECT_GE(p, 80.0f);
        EXPECT_LE(p, 125.0f);
      }
    }
  }
  probe_ = nullptr;
}

TEST_F(EnemyMotions, KindsShareTheirAttacksAsTheTableSays) {
  // Entries that run one handler; every other entry has a handler of its own.
  const std::vector<std::set<int>> shared = {
      {0 * 3 + 2, 1 * 3 + 2},             // Zombie's sweep, also Ghoul's
      {3 * 3 + 0, 4 * 3 + 0, 5 * 3 + 0},  // Death's first attack, also both phantoms'
      {4 * 3 + 1, 5 * 3 + 1},             // the phantoms' thrust
      {6 * 3 + 0, 7 * 3 + 0},             // Wendigo and ZombieKnight
      {6 * 3 + 2, 7 * 3 + 2},
      {8 * 3 + 0, 9 * 3 + 0},  // Minotaur and ZombieTaurus: all three
      {8 * 3 + 1, 9 * 3 + 1},
      {8 * 3 + 2, 9 * 3 + 2},
      {13 * 3 + 0, 14 * 3 + 0, 16 * 3 + 0},  // Grimoire, Grimoire2, Orpheus2
      {15 * 3 + 1, 16 * 3 + 1},              // Orpheus's missile, also Orpheus2's
  };
  std::map<int, int> group;
  for (size_t g = 0; g < shared.size(); ++g) {
    for (int i : shared[g]) group[i] = static_cast<int>(g);
  }
  for (int i = 0; i < kEnemyMotionCount; ++i) {
    ASSERT_NE(gEnemyMotionTable[i], nullptr) << i;
    for (int j = i + 1; j < kEnemyMotionCount; ++j) {
      const bool same = group.count(i) && group.count(j) && group[i] == group[j];
      EXPECT_EQ(gEnemyMotionTable[i] == gEnemyMotionTable[j], same) << "entries " << i << " and " << j;
    }
  }
  EXPECT_EQ(gEnemyMotionTable[3 * 3 + 1], &EnemyMotionDeath1);
  EXPECT_EQ(gEnemyMotionTable[4 * 3 + 0], &EnemyMotionDeath0);
  EXPECT_EQ(gEnemyMotionTable[12 * 3 + 2], &EnemyMotionArvi22);
  EXPECT_EQ(gEnemyMotionTable[19 * 3 + 2], &EnemyMotionGeorubatos2);
}

TEST_F(EnemyMotions, DeathThrustTestsItsBlockBeforeTheAdditionAndItsWindowAfter) {
  hitting_ = false;
  const plat::Vec3 before = fixture::WorldPosition(kSlot);
  const Trace t = Run(3, 1);
  EXPECT_EQ(t.ticks, 98);
  const std::vector<float> frames = {95.66007f, 95.84007f, 96.02007f, 96.20007f, 96.38007f};
  ASSERT_EQ(t.callFrames.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_NEAR(t.callFrames[i], frames[i], 1e-3f) << "call " << i;
  const AttackHitCall& c = t.calls[0];
  EXPECT_EQ(c.attackPoint, gActors[kSlot].attackPoint[1]);
  EXPECT_EQ(c.reach, 0.5f);
  EXPECT_EQ(c.power, static_cast<float>(kAttack) * 1.2f);
  EXPECT_EQ(c.reactionSpeed, 0.08f);
  EXPECT_EQ(c.hitType, kHitKnockDownHeavy);
  // Eight lunges of 0.4 from 95.5 on inside the block.
  const plat::Vec3 after = fixture::WorldPosition(kSlot);
  EXPECT_NEAR(before.z - after.z, 3.2f, 1e-4f);
  EXPECT_EQ(t.posed.front(), 90.0f);
}

TEST_F(EnemyMotions, PowerIsTheAttackAsAFloatTimesTheFactor) {
  struct Case {
    int kind, motion, attack;
    float power;
    float reach;
    int point;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 7, 7.0f, 1.0f, 0},       // Zombie0 x1
      {0, 2, 7, 10.5f, 0.5f, 2},      // Zombie2 x1.5: the half is kept
      {4, 1, 13, 15.6f, 0.5f, 2},     // IcePhantom1 strikes with AP2
      {3, 2, 13, 3.9f, 1.5f, 2},      // Death2 x0.3
      {11, 2, 9, 4.5f, 3.0f, 2},      // Arvi2's spin, reach 3
      {12, 2, 9, 4.5f, 4.0f, 2},      // Arvi2's stronger spin, reach 4
      {18, 2, 9, 4.5f, 3.5f, 2},      // Ruin's sweep, reach 3.5
      {10, 0, 11, 8.8f, 1.0f, 0},     // EvilBeast0 x0.8
  };
  // clang-format on
  for (const Case& k : cases) {
    SCOPED_TRACE(Name(k.kind, k.motion));
    gActors[kSlot].attack = k.attack;
    gActors[kSlot].hitLanded = 0;
    const Trace t = Run(k.kind, k.motion);
    ASSERT_FALSE(t.calls.empty());
    EXPECT_NEAR(t.calls[0].power, k.power, 1e-5f);
    EXPECT_EQ(t.calls[0].reach, k.reach);
    EXPECT_EQ(t.calls[0].attackPoint, gActors[kSlot].attackPoint[k.point]);
  }
}

TEST_F(EnemyMotions, RuinCutsAreHolySwingsEachWithItsOwnPowerAndType) {
  harness::SoundProbe probe({kSoundSwing});
  probe_ = &probe;
  const Trace t = Run(18, 1);
  probe_ = nullptr;
  ASSERT_EQ(t.calls.size(), 4u);
  const float factors[] = {1.0f, 0.8f, 1.2f, 1.5f};
  const int types[] = {kHitLight, kHitLight, kHitLight, kHitKnockDown};
  const float sounds[][2] = {{91.0f, 91.13f}, {94.0f, 94.13f}, {97.0f, 97.2f}, {100.5f, 100.7f}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("cut " + std::to_string(i + 1));
    EXPECT_EQ(t.calls[i].element, 4);
    EXPECT_EQ(t.calls[i].power, static_cast<float>(kAttack) * factors[i]);
    EXPECT_EQ(t.calls[i].reactionSpeed, 0.06f);
    EXPECT_EQ(t.calls[i].hitType, types[i]);
    EXPECT_EQ(t.calls[i].attackPoint, gActors[kSlot].attackPoint[0]);
    // The swing starts on a tick whose frame (before the cut's addition) is in its range.
    bool heard = false;
    for (float f : t.swingFrames) heard = heard || (f >= sounds[i][0] && f <= sounds[i][1] + 0.1f);
    EXPECT_TRUE(heard);
  }
}

TEST_F(EnemyMotions, ArviPlaysTheOtherAttacksFrames) {
  const Trace upper = Run(11, 0);
  EXPECT_EQ(upper.posed.front(), 90.0f);
  for (float p : upper.posed) {
    EXPECT_GE(p, 90.0f);
    EXPECT_LT(p, 100.0f);
  }
  EXPECT_EQ(upper.calls.at(0).hitType, kHitStun);
  const Trace lunge = Run(11, 1);
  EXPECT_EQ(lunge.posed.front(), 80.0f);
  for (float p : lunge.posed) {
    EXPECT_GE(p, 80.0f);
    EXPECT_LT(p, 90.0f);
  }
  EXPECT_EQ(lunge.calls.at(0).hitType, kHitKnockBack);
  // The strong variant adds one charge flash (a gather and a flash).
  EXPECT_EQ(Count(Run(12, 1), kEffectGather), 1);
  EXPECT_EQ(Count(lunge, kEffectGather), 0);
}

TEST_F(EnemyMotions, DeathScythePointSweepsOutAndStaysWhereTheLastWindowPutIt) {
  hitting_ = false;
  Actor& e = gActors[kSlot];
  std::vector<float> zs;
  SetAttackHitHook([&](const AttackHitCall& c) {
    EXPECT_EQ(c.attackPoint, e.attackPoint[2]);
    plat::Vec3 p;
    e.attackPoint[2]->GetPosition(e.bodyFrame, &p);
    const float f = e.frameTime;
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z, std::fabs(110.0f - f) * 0.5f - 4.0f, 1e-4f) << "frame " << f;
    zs.push_back(p.z);
    return uint8_t{1};
  });
  const Trace t = Run(3, 2);
  ASSERT_FALSE(zs.empty());
  float nearest = 0.0f;
  for (float z : zs) nearest = std::min(nearest, z);
  EXPECT_NEAR(nearest, -4.0f, 0.15f);
  EXPECT_NEAR(zs.front(), -0.5f, 0.15f);
  plat::Vec3 end;
  e.attackPoint[2]->GetPosition(e.bodyFrame, &end);
  EXPECT_EQ(end.z, zs.back());
  EXPECT_NEAR(end.z, -1.0f, 0.15f);
}

TEST_F(EnemyMotions, ZombieSpitGathersThreeTimesThenLaunchesOneMissileAndNeverStrikes) {
  const Trace t = Run(0, 1);
  EXPECT_TRUE(t.calls.empty());
  EXPECT_EQ(Count(t, kEffectGather), 3);
  ASSERT_EQ(Count(t, kEffectMissile), 1);
  for (size_t i = 0; i < t.spawns.size(); ++i) {
    const SpawnArgs& s = t.spawns[i];
    if (s.kind == kEffectGather) {
      EXPECT_EQ(s.partCount, 15);
      EXPECT_GE(t.spawnFrames[i], 90.8f);
      EXPECT_LE(t.spawnFrames[i], 91.0f);
    }
    if (s.kind == kEffectMissile) {
      EXPECT_EQ(s.damage, static_cast<float>(kAttack));
      EXPECT_EQ(s.element, 0);
      EXPECT_EQ(s.z, -1.0f);
      EXPECT_GE(t.spawnFrames[i], 92.9f);
    }
  }
  EXPECT_EQ(Count(t, kEffectBurst), 1);
}

TEST_F(EnemyMotions, ProjectileVolleysCarryTheirDamage) {
  struct Case {
    int kind, motion, effect, count;
    std::vector<float> damages;  // of the damaging ones, in spawn order
    int element;
  };
  const Case cases[] = {
      // Igis: five bombs, only the highest centre one damages (3 x attack, holy).
      {17, 2, kEffectArcBomb, 5, {3.0f * kAttack}, 4},
      // Georubatos: three fire pillars, 4 x attack each.
      {19, 0, kEffectPillar, 3, {4.0f * kAttack, 4.0f * kAttack, 4.0f * kAttack}, 1},
      // Georubatos: three volleys of bombs; one bomb in each deals 60 whatever the attack.
      {19, 1, kEffectArcBomb, 11, {60.0f, 60.0f, 60.0f}, 4},
      // Georubatos: five ice crystals, attack x 1 each.
      {19, 2, kEffectIceCrystal, 5, {10.0f, 10.0f, 10.0f, 10.0f, 10.0f}, 3},
      {4, 2, kEffectIceCrystal, 1, {10.0f}, 3},
      {5, 2, kEffectMissile, 1, {10.0f}, 1},
      {13, 1, kEffectMissile, 1, {20.0f}, 1},
      {2, 1, kEffectLightningMoving, 1, {10.0f}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(Name(k.kind, k.motion));
    const Trace t = Run(k.kind, k.motion);
    EXPECT_EQ(Count(t, k.effect), k.count);
    std::vector<float> damages;
    for (const SpawnArgs& s : t.spawns) {
      if (s.kind != k.effect || s.damage == 0.0f) continue;
      damages.push_back(s.damage);
      EXPECT_EQ(s.element, k.element);
    }
    EXPECT_EQ(damages, k.damages);
  }
  // The pillars rise 2, 4 and 6 ahead; Igis's damaging bomb is the centre one.
  const Trace pillars = Run(19, 0);
  std::vector<float> zs;
  for (const SpawnArgs& s : pillars.spawns) {
    if (s.kind == kEffectPillar) zs.push_back(s.z);
  }
  EXPECT_EQ(zs, (std::vector<float>{-2.0f, -4.0f, -6.0f}));
  for (const SpawnArgs& s : Run(17, 2).spawns) {
    if (s.kind == kEffectArcBomb && s.damage > 0.0f) {
      EXPECT_EQ(s.x, 0.0f);
      EXPECT_EQ(s.y, 4.0f);
    }
  }
}

TEST_F(EnemyMotions, AZombieSwipeHurtsThePlayerInReachOnceThroughTheRealHitTest) {
  SetAttackHitHook({});
  for (const float z : {-1.5f, -5.0f}) {
    SCOPED_TRACE("player at z " + std::to_string(z));
    Actor& p = gActors[0];
    p.hp = p.maxHp;
    p.state = kStateIdle;
    p.frameTime = 1.0f;
    p.position[0] = p.position[1] = 0.0f;
    p.position[2] = z;
    p.bodyFrame->SetPosition(gSceneRoot, 0.0f, 0.0f, z);
    gActors[kSlot].hitLanded = 0;
    Run(0, 0);
    if (z > -2.0f) {
      EXPECT_LT(p.hp, p.maxHp);
      EXPECT_GT(p.hp, p.maxHp - 2 * kAttack) << "one blow only";
      EXPECT_EQ(gActors[kSlot].hitLanded, 0);
    } else {
      EXPECT_EQ(p.hp, p.maxHp);
    }
  }
}

TEST_F(EnemyMotions, HitAndOnceFlagsSurviveAnInterruptedMotion) {
  Actor& e = gActors[kSlot];
  // Zombie's swipe re-arms only after its window: interrupted after its hit, the next swipe
  // finds the window closed.
  e.hitLanded = 0;
  int ticks = 0;
  e.kind = 0;
  e.motion = 0;
  e.state = kStateMotion;
  e.frameTime = 80.0f;
  trace_ = {};
  while (trace_.hits == 0 && ticks++ < 500) Tick(kSlot);
  ASSERT_EQ(e.hitLanded, 1);
  e.state = kStateHitLight;
  Trace t = Run(0, 0);
  EXPECT_TRUE(t.calls.empty()) << "the stale flag keeps the window closed";
  EXPECT_EQ(e.hitLanded, 0) << "the clear range after the window re-arms it";

  // Grimoire's charge flash: interrupted on the tick it was spawned, the next start spawns none.
  e.stepFlag = 0;
  e.kind = 13;
  e.motion = 0;
  e.state = kStateMotion;
  e.frameTime = 80.0f;
  Tick(kSlot);
  ASSERT_EQ(e.stepFlag, 1);
  e.state = kStateHitLight;
  t = Run(13, 0);
  EXPECT_EQ(Count(t, kEffectGather), 0);
  EXPECT_EQ(e.stepFlag, 0);
  EXPECT_EQ(Count(Run(13, 0), kEffectGather), 1);
}

}  // namespace

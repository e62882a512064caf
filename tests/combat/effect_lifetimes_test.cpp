// How long each effect kind lives, counted in updates: spawned with fixed arguments and
// stepped until it marks itself finished, and how long one of its parts lives before it is
// parked again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/effect_world.h"

namespace {

enum class Measure {
  FromSpawn,       // updates from the spawn to the one that marks the slot finished
  FromFirstStart,  // updates from the one that starts the first part to the one that finishes
  PartLife,        // updates from the one that starts part 0 to the one that parks it (life 0)
  Starts,          // parts started (life from 0 to between 0 and 1) before the first retires
};

struct Case {
  const char* what;
  int kind, builder, parts;
  float rate, param, damage;
  Measure measure;
  int expected;
};

// The counts follow from each kind's steps. The first update of a kind only places its slot
// unless its running step includes that update (Flash, the pillars, the bolts; Trail emits
// from the first). A fixed 0.05 step ends Flash and the pillars on the 20th update; a burst
// part starts at 0.01 and the slot ends on the update after it passes 1 (0.025: 1 + 41);
// Sparks start one part an update and end when the last passes 1 (1 + 10 + 20); IceCrystal
// runs five phases of 15 updates at 0.07 after its first. Missiles and bombs drop one part
// per flight update, 1 / rate - 1 of them, and their parts age by 1 / n (Missile) or 1.2 / n
// (Missile2, the bombs); a Trail part ages by 2 / n, so it lives n / 2 updates.
constexpr Case kCases[] = {
    {"Flash whatever its rate", 3, 1, 1, 0.5f, 2, 0, Measure::FromSpawn, 20},
    {"Pillar", 17, 5, 3, 0.01f, 3, 0, Measure::FromSpawn, 20},
    {"Pillar2", 23, 9, 2, 0.01f, 2, 0, Measure::FromSpawn, 20},
    {"Burst", 4, 2, 5, 0.025f, 4, 0, Measure::FromSpawn, 42},
    {"BurstUp", 5, 3, 5, 0.025f, 4, 0, Measure::FromSpawn, 42},
    {"BurstFront", 6, 2, 5, 0.025f, 4, 0, Measure::FromSpawn, 42},
    {"BurstBack", 7, 2, 5, 0.025f, 4, 0, Measure::FromSpawn, 42},
    {"Gather", 20, 2, 5, 0.04f, 6, 0, Measure::FromSpawn, 27},
    {"Sparks, 10 parts at 0.05", 8, 2, 10, 0.05f, 1, 0, Measure::FromSpawn, 31},
    {"Lightning", 13, 7, 3, 0.125f, 1, 5, Measure::FromSpawn, 9},
    {"LightningMoving", 14, 7, 3, 0.125f, 1, 5, Measure::FromSpawn, 9},
    {"IceCrystal at 0.07", 19, 8, 20, 0.07f, 1, 0, Measure::FromSpawn, 76},
    {"Trail emitting 9 updates", 2, 2, 20, 0.125f, 0, 0, Measure::FromSpawn, 19},
    {"Missile", 11, 2, 10, 0.125f, 0.5f, 0, Measure::FromFirstStart, 18},
    {"Missile2", 21, 1, 10, 0.125f, 0.5f, 0, Measure::FromFirstStart, 17},
    {"ArcBomb", 16, 2, 10, 0.125f, 1, 0, Measure::FromFirstStart, 17},
    {"ArcBomb2", 18, 2, 10, 0.125f, 1, 0, Measure::FromFirstStart, 17},
    {"Missile part", 11, 2, 10, 0.04f, 0.5f, 0, Measure::PartLife, 10},
    {"Missile2 part, 10 parts", 21, 1, 10, 0.04f, 0.5f, 0, Measure::PartLife, 9},
    {"Missile2 part, 20 parts", 21, 1, 20, 0.02f, 0.5f, 0, Measure::PartLife, 17},
    {"ArcBomb part", 16, 2, 10, 0.04f, 1, 0, Measure::PartLife, 9},
    {"Trail part, 20 parts", 2, 2, 20, 0.04f, 0, 0, Measure::PartLife, 10},
    {"Trail part, 60 parts", 2, 3, 60, 0.02f, 0, 0, Measure::PartLife, 30},
    {"Missile flight", 11, 2, 10, 0.125f, 0.5f, 0, Measure::Starts, 8},
    {"SpiralRing emitting", 22, 2, 36, 0.125f, 2, 0, Measure::Starts, 8},
};

class EffectLifetimes : public EffectWorld {};

TEST_F(EffectLifetimes, EachKindEndsAndEachPartParksOnItsUpdate) {
  plat::Frame* body = Activate(0);
  SetAttackHitHook([](const AttackHitCall&) { return uint8_t{1}; });  // nothing is hit
  SetSpawnEffectSeam([](const SpawnArgs& a) { return a.owner == 0 && a.refFrame != gSceneRoot; });
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < kEffectSlotCount; ++i) ReleaseEffectSlot(i);
    // clang-format off
    SpawnEffect({.kind = c.kind, .builder = c.builder, .owner = 0, .refFrame = body, .partCount = c.parts,
                 .rate = c.rate, .size = 1, .param = c.param, .y = 1, .r = 1, .g = 1, .b = 1, .texture = 10,
                 .damage = c.damage});
    // clang-format on
    int slot = -1;
    for (int i = 0; i < kEffectSlotCount; ++i)
      if (gEffectSlots[i].state != 0) slot = i;
    ASSERT_GE(slot, 0);
    const EffectSlot& s = gEffectSlots[slot];
    std::vector<float> lastLife(c.parts, 0.0f);
    int firstStart = 0, part0Start = 0, part0Parked = 0, finished = 0, starts = 0;
    bool retired = false;
    for (int u = 1; u <= 500 && finished == 0; ++u) {
      UpdateEffects();
      if (s.state == 0) break;
      for (int j = 0; j < c.parts; ++j) {
        const float life = s.parts[j].life;
        if (lastLife[j] == 0 && life > 0 && life < 1) {
          ++starts;
          if (firstStart == 0) firstStart = u;
          if (j == 0 && part0Start == 0) part0Start = u;
        }
        if (lastLife[j] == 0 && life >= 1) retired = true;
        if (j == 0 && part0Start != 0 && part0Parked == 0 && lastLife[j] > 0 && life == 0) part0Parked = u;
        lastLife[j] = life;
      }
      if (c.measure == Measure::Starts && retired) break;
      if (c.measure == Measure::PartLife && part0Parked != 0) break;
      if (s.state == kEffectFinished) finished = u;
    }
    int got = -1;
    switch (c.measure) {
      case Measure::FromSpawn: got = finished; break;
      case Measure::FromFirstStart: got = finished != 0 && firstStart != 0 ? finished - firstStart : -1; break;
      case Measure::PartLife: got = part0Parked != 0 ? part0Parked - part0Start : -1; break;
      case Measure::Starts: got = starts; break;
    }
    const char* what[] = {"updates to the end", "updates from the first part to the end", "updates part 0 lives",
                          "parts started"};
    EXPECT_EQ(got, c.expected) << c.what << " (kind " << c.kind << "): " << what[static_cast<int>(c.measure)];
  }
}

}  // namespace

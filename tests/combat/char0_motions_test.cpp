// Character 0's motions, run tick by tick on posed fighters: frames, swing sounds, the calls
// of the hit test and the effects spawned, seen through the hit hook, the spawn seam and the
// sound record.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "combat/effects.h"
#include "combat/hits.h"
#include "combat/motions.h"
#include "combat/motions_char0.h"
#include "combat/swords.h"
#include "engine/sound.h"
#include "fighter_fixture.h"
#include "harness/in_dir.h"
#include "platform/random.h"

namespace {

constexpr int kGather = 20;
constexpr int kMissile = 11;
constexpr int kLightning = 13;
constexpr int kArcBomb2 = 18;
constexpr int kIceCrystal = 19;
constexpr int kMissile2 = 21;
constexpr int kPillar2 = 23;

struct TickRecord {
  float before;  // frame the tick started from
  float after;
  int sounds;
  std::vector<AttackHitCall> hits;
  std::vector<SpawnArgs> spawns;
  int32_t state;
};

class Char0Motions : public fixture::Fighters {
 protected:
  void SetUp() override {
    Fighters::SetUp();
    InitSwordTable();
    for (int i = 0; i < 2; ++i) {
      points_[i] = plat::Frame::Create(gActors[0].bodyFrame);
      gActors[0].attackPoint[i] = points_[i];
    }
    gPlayerStatus.rightSword = 0;
    gPlayerStatus.leftSword = 1;
    gMotionLoopCounter = 0;
    plat::SeedRandom(7);
    SetAttackHitHook([this](const AttackHitCall& c) {
      current_.hits.push_back(c);
      return hitResult_ ? hitResult_(c) : uint8_t{1};
    });
    SetSpawnEffectSeam([this](const SpawnArgs& s) {
      current_.spawns.push_back(s);
      return false;
    });
    RecordPlayedSounds(true);
  }
  void TearDown() override {
    RecordPlayedSounds(false);
    SetAttackHitHook({});
    SetSpawnEffectSeam({});
    for (plat::Frame* p : points_) p->Release();
    Fighters::TearDown();
  }

  // Starts the motion at the frame and runs it until the player leaves it for another state or
  // motion (or the limit).
  std::vector<TickRecord> Run(int motion, float start, int limit = 3000) {
    Actor& p = gActors[0];
    p.state = kStateMotion;
    p.motion = motion;
    p.frameTime = start;
    std::vector<TickRecord> trace;
    for (int t = 0; t < limit && p.state == kStateMotion && p.motion == motion; ++t) trace.push_back(Step());
    return trace;
  }
  TickRecord Step() {
    Actor& p = gActors[0];
    current_ = {};
    current_.before = p.frameTime;
    const size_t soundsBefore = PlayedSounds().size();
    Tick(0);
    current_.sounds = static_cast<int>(PlayedSounds().size() - soundsBefore);
    current_.after = p.frameTime;
    current_.state = p.state;
    return current_;
  }
  void AlwaysHit() {
    hitResult_ = [](const AttackHitCall&) { return uint8_t{0}; };
  }

  static int HitCalls(const std::vector<TickRecord>& trace) {
    int n = 0;
    for (const TickRecord& t : trace) n += static_cast<int>(t.hits.size());
    return n;
  }
  static int SoundTicks(const std::vector<TickRecord>& trace) {
    int n = 0;
    for (const TickRecord& t : trace) n += t.sounds > 0;
    return n;
  }
  static int Spawned(const std::vector<TickRecord>& trace, int kind) {
    int n = 0;
    for (const TickRecord& t : trace)
      for (const SpawnArgs& s : t.spawns) n += s.kind == kind;
    return n;
  }

  plat::Frame* points_[2] = {};
  TickRecord current_;
  std::function<uint8_t(const AttackHitCall&)> hitResult_;
};

TEST_F(Char0Motions, FirstXAttackSwingsOnceHitsInItsWindowSkipsAndEnds) {
  Actor& p = gActors[0];
  for (int32_t& tap : p.commandQueue) tap = 3;
  p.chargeRequest = 2;
  const auto trace = Run(3, 100.0f);
  ASSERT_FALSE(trace.empty());

  // One swing, on the tick whose advanced frame (before the window's extra) is near 101.05.
  ASSERT_EQ(SoundTicks(trace), 1);
  for (const TickRecord& t : trace) {
    if (!t.sounds) continue;
    EXPECT_EQ(PlayedSounds().at(0), kSoundSwing);
    EXPECT_NEAR(t.before + 0.07f, 101.05f, 1e-4f);
  }
  // Hit tests only on frames in [102, 102.5], from the right blade with sword 0's slash.
  int calls = 0;
  for (const TickRecord& t : trace) {
    for (const AttackHitCall& c : t.hits) {
      ++calls;
      EXPECT_GE(t.after, 102.0f);
      EXPECT_LE(t.after, 102.5f);
      EXPECT_EQ(c.attackPoint, p.attackPoint[1]);
      EXPECT_EQ(c.attacker, 0);
      EXPECT_EQ(c.reach, 1.0f);
      EXPECT_EQ(c.power, 22.0f);
      EXPECT_EQ(c.reactionSpeed, 0.06f);
      EXPECT_EQ(c.element, 4);
      EXPECT_EQ(c.hitType, 0);
    }
  }
  EXPECT_GE(calls, 2) << "a miss keeps the window testing";
  // The skip lands on 116 exactly, and the motion ends at 118.
  bool skipped = false;
  for (const TickRecord& t : trace) skipped |= t.after == 116.0f;
  EXPECT_TRUE(skipped);
  EXPECT_GE(trace[trace.size() - 2].after, 116.0f);
  EXPECT_EQ(p.state, kStateIdle);
  EXPECT_EQ(p.frameTime, 1.0f);
  for (int32_t tap : p.commandQueue) EXPECT_EQ(tap, 0);
  EXPECT_EQ(p.chargeRequest, 2) << "the combos keep a late charge request";
  // The pose lags the advance by one tick.
  EXPECT_FLOAT_EQ(PosedAt(0), trace.back().before);
}

// Each sound window is heard, tested on the frame after the base rate alone; nothing sounds
// outside the windows.
TEST_F(Char0Motions, SwingsAreHeardInEveryWindow) {
  struct Window {
    float lo, hi;
  };
  struct Case {
    int motion;
    float start;
    int sword;
    float rate;
    std::vector<Window> windows;
  } cases[] = {
      {3, 100, 0, 0.07f, {{101, 101.13f}}},
      {4, 103, 0, 0.07f, {{104, 104.13f}}},
      {28, 100, 15, 0.15f, {{101, 101.13f}, {104, 104.13f}, {162, 162.4f}}},
      {19, 205, 0, 0.09f, {{207, 207.2f}, {209, 209.2f}, {211, 211.2f}, {213, 213.2f}, {215, 215.2f}, {217, 217.2f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.motion);
    gPlayerStatus.rightSword = c.sword;
    const auto trace = Run(c.motion, c.start);
    std::vector<int> heard(c.windows.size(), 0);
    for (const TickRecord& t : trace) {
      if (!t.sounds) continue;
      const float f = t.before + c.rate;
      bool inside = false;
      for (size_t w = 0; w < c.windows.size(); ++w) {
        if (f >= c.windows[w].lo && f <= c.windows[w].hi) {
          ++heard[w];
          inside = true;
        }
      }
      EXPECT_TRUE(inside) << "a swing at " << f;
    }
    for (size_t w = 0; w < heard.size(); ++w) EXPECT_GT(heard[w], 0) << "window from " << c.windows[w].lo;
  }
}

// A window left with its hit landed stays spent until a tick of the hit range outside every
// window: motion 36's sixth step and the first thrust of each repeat of motion 21 follow a
// window that reaches to their start, so they land nothing.
TEST_F(Char0Motions, EveryArmedWindowLandsOnceWhenEveryTestHits) {
  AlwaysHit();
  struct Case {
    const char* name;
    int motion;
    float start;
    int right, left;
    int landed;
    int repeats;  // passes started again from frame 92
    // clang-format off
  } cases[] = {
      {"Z attack 2", 1, 91, 0, 1, 3, 0},       {"mad gale", 11, 80, 0, 1, 4, 0},
      {"last tornado", 19, 205, 0, 1, 6, 0},   {"dream time", 36, 80, 6, 6, 12, 0},
      {"sound speed", 21, 80, 0, 2, 10, 3},    {"last greave", 21, 80, 0, 3, 8, 2},
      {"frost bite", 21, 80, 0, 12, 4, 0},     {"X attack 1", 3, 100, 0, 1, 1, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gPlayerStatus.rightSword = c.right;
    gPlayerStatus.leftSword = c.left;
    gActors[0].hitLanded = 0;
    gMotionLoopCounter = 0;
    const auto trace = Run(c.motion, c.start);
    EXPECT_EQ(HitCalls(trace), c.landed);
    int repeats = 0;
    for (const TickRecord& t : trace) repeats += c.motion == 21 && t.after == 92.0f;
    EXPECT_EQ(repeats, c.repeats);
    EXPECT_EQ(gActors[0].state, kStateIdle);
    EXPECT_EQ(gMotionLoopCounter, 0);
  }
}

TEST_F(Char0Motions, TwoSwordMovesTryBothHandsOrTheLeftOnlyAfterAMiss) {
  Actor& p = gActors[0];
  // 18 and 20: both blades on the same tick, then the window is spent.
  AlwaysHit();
  for (auto [motion, start] : {std::pair{18, 219.0f}, std::pair{20, 200.0f}}) {
    SCOPED_TRACE(motion);
    p.hitLanded = 0;
    const auto trace = Run(motion, start);
    ASSERT_EQ(HitCalls(trace), 2);
    for (const TickRecord& t : trace) {
      if (t.hits.empty()) continue;
      ASSERT_EQ(t.hits.size(), 2u);
      EXPECT_EQ(t.hits[0].attackPoint, p.attackPoint[1]);
      EXPECT_EQ(t.hits[1].attackPoint, p.attackPoint[0]);
    }
  }
  // 19: the left blade follows only a right-hand miss.
  hitResult_ = [&p](const AttackHitCall& c) { return static_cast<uint8_t>(c.attackPoint == p.attackPoint[1]); };
  p.hitLanded = 0;
  auto trace = Run(19, 205.0f);
  int pairs = 0;
  for (const TickRecord& t : trace) {
    if (t.hits.empty()) continue;
    ASSERT_EQ(t.hits.size(), 2u);
    EXPECT_EQ(t.hits[1].attackPoint, p.attackPoint[0]);
    EXPECT_EQ(t.hits[1].power, gSwordTable[1].thrustPower);
    ++pairs;
  }
  EXPECT_EQ(pairs, 6);
  AlwaysHit();
  p.hitLanded = 0;
  trace = Run(19, 205.0f);
  for (const TickRecord& t : trace)
    for (const AttackHitCall& c : t.hits) EXPECT_EQ(c.attackPoint, p.attackPoint[1]);
}

// The tick that reaches each motion's end with a charge request set: the request starts its
// move (the player stays in a motion) or the motion ends.
TEST_F(Char0Motions, ChargeRequestsChainFromTheChainFrameOnly) {
  struct Case {
    int motion;
    float lastFrame;  // just below the end frame
    int right, left;
    int pass;
    std::vector<int> chains;  // requests 1-9 that start their move
    // clang-format off
  } cases[] = {
      {10, 89.999f, 0, 1, 0, {1, 2, 3, 5, 6, 7, 8, 9}},   {11, 99.999f, 0, 1, 0, {1, 2, 3, 4, 6, 7, 8, 9}},
      {12, 168.999f, 0, 1, 0, {2, 3, 4, 5, 6, 7, 8, 9}},  {13, 178.999f, 0, 1, 0, {1, 3, 4, 5, 6, 7, 8, 9}},
      {14, 189.999f, 0, 0, 0, {1, 2, 3, 4, 5, 7, 8, 9}},  {15, 186.999f, 0, 1, 0, {1, 2, 4, 5, 6, 7, 8, 9}},
      {16, 196.999f, 0, 1, 0, {1, 2, 3, 4, 5, 7, 8, 9}},  {17, 168.999f, 1, 1, 1, {1, 2, 4, 5, 6, 7, 8, 9}},
      {18, 223.999f, 0, 1, 0, {1, 2, 3, 4, 5, 6, 8, 9}},  {19, 218.999f, 0, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {20, 204.999f, 0, 1, 0, {1, 2, 3, 4, 5, 6, 7, 9}},  {21, 99.999f, 0, 2, 3, {1, 2, 3, 7, 8, 9}},
      {21, 99.999f, 0, 3, 2, {1, 2, 3, 7, 8, 9}},         {21, 99.999f, 0, 12, 0, {}},
      {22, 136.999f, 2, 1, 1, {1, 2, 4, 5, 6, 7, 8, 9}},
      {23, 234.999f, 5, 1, 0, {1, 2, 4, 5, 6, 7, 8, 9}},  {24, 239.999f, 0, 11, 0, {1, 2, 3, 4, 5, 7, 8, 9}},
      {25, 189.999f, 0, 1, 0, {1, 2, 3, 4, 5, 6}},        {26, 229.999f, 0, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {27, 178.999f, 14, 1, 0, {1, 2, 4, 5, 6, 7, 8, 9}}, {28, 168.999f, 15, 1, 0, {1, 2, 4, 5, 6, 7, 8, 9}},
      {36, 168.999f, 6, 6, 12, {}},
  };
  // clang-format on
  Actor& p = gActors[0];
  for (const Case& c : cases) {
    for (int request = 0; request <= 9; ++request) {
      SCOPED_TRACE(::testing::Message() << "motion " << c.motion << " left " << c.left << " pass " << c.pass
                                        << " request " << request);
      gPlayerStatus.rightSword = c.right;
      gPlayerStatus.leftSword = c.left;
      gMotionLoopCounter = c.pass;
      p.stepFlag = 0;
      p.state = kStateMotion;
      p.motion = c.motion;
      p.frameTime = c.lastFrame;
      p.chargeRequest = request;
      Step();
      bool chains = false;
      for (int r : c.chains) chains |= r == request;
      EXPECT_EQ(p.state, chains ? kStateMotion : kStateIdle);
      if (!chains) {
        EXPECT_EQ(p.chargeRequest, 0) << "the charge moves empty the request at their end";
      }
    }
  }
}

// A request waiting from the start chains on the first tick at or past the chain frame, into
// its own move at that move's start frame.
TEST_F(Char0Motions, AWaitingRequestChainsOnTheFirstTickFromTheChainFrame) {
  struct Case {
    int motion;
    float start;
    int request;
    float chainFrame;
    int next;
    float nextStart;
  } cases[] = {{12, 160, 2, 166, 13, 170},
               {10, 80, 1, 89, 12, 160},
               {18, 219, 1, 223.5f, 12, 160},
               {13, 170, 4, 178.5f, 10, 80}};
  Actor& p = gActors[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.motion);
    gPlayerStatus.book = 0;
    p.chargeRequest = c.request;
    const auto trace = Run(c.motion, c.start);
    ASSERT_GE(trace.size(), 2u);
    for (size_t t = 0; t + 1 < trace.size(); ++t) EXPECT_LT(trace[t].after, c.chainFrame);
    EXPECT_EQ(p.state, kStateMotion);
    EXPECT_EQ(p.motion, c.next);
    EXPECT_EQ(p.frameTime, c.nextStart);
  }
}

TEST_F(Char0Motions, LeftHandCastsSpawnTheirSwordsSpells) {
  struct Case {
    int left;
    int kind;
    int count;
  } cases[] = {{0, kMissile2, 1}, {4, kIceCrystal, 3}, {9, kLightning, 1}, {10, kMissile, 1}, {15, kPillar2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    gPlayerStatus.leftSword = c.left;
    gActors[0].stepFlag = 0;
    const auto trace = Run(14, 187.0f);
    EXPECT_EQ(Spawned(trace, c.kind), c.count);
    EXPECT_EQ(Spawned(trace, kGather), 1) << "one charge flash";
    EXPECT_EQ(gActors[0].state, kStateIdle);
  }
}

TEST_F(Char0Motions, SpellCastsCountTheirStrikesAndMeteors) {
  struct Case {
    int motion;
    float start;
    int request;
    int book;
    int kind;
    int count;
    // clang-format off
  } cases[] = {
      {25, 187, 8, 2, kLightning, 9}, {25, 187, 8, 5, kArcBomb2, 4},  {26, 224, 9, 2, kLightning, 19},
      {26, 224, 9, 5, kArcBomb2, 9},  {25, 187, 7, 3, kIceCrystal, 1}, {25, 187, 8, 3, kIceCrystal, 3},
      {26, 224, 9, 3, kIceCrystal, 5}, {25, 187, 7, 1, kMissile, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "motion " << c.motion << " book " << c.book);
    gPlayerStatus.book = c.book;
    gActors[0].stepFlag = 0;
    gActors[0].chargeRequest = c.request;
    const auto trace = Run(c.motion, c.start);
    EXPECT_EQ(Spawned(trace, c.kind), c.count);
    EXPECT_EQ(gActors[0].state, kStateIdle);
    // Random strikes land within 3 of the caster, and the spells strike in their element.
    for (const TickRecord& t : trace) {
      for (const SpawnArgs& s : t.spawns) {
        if (s.kind != c.kind) continue;
        EXPECT_GE(s.x, -3.0f);
        EXPECT_LE(s.x, 2.9f + 1e-5f);
        EXPECT_EQ(s.refFrame, gActors[0].bodyFrame);
        EXPECT_GT(s.damage, 0.0f);
      }
    }
  }
}

TEST_F(Char0Motions, ACastEnteredWithAnotherLevelsRequestEndsOnItsFirstWindowTick) {
  struct Case {
    int motion;
    float start;
    float lo, hi;  // the spell window, tested before the advance
    int request;
  } cases[] = {{25, 187, 188, 189, 9}, {25, 187, 188, 189, 0}, {26, 224, 226.5f, 228, 0}, {26, 224, 226.5f, 228, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "motion " << c.motion << " request " << c.request);
    gPlayerStatus.book = 2;
    gActors[0].stepFlag = 0;
    gActors[0].chargeRequest = c.request;
    const auto trace = Run(c.motion, c.start, 300);
    int windowTicks = 0;
    for (const TickRecord& t : trace) windowTicks += t.before >= c.lo && t.before <= c.hi;
    EXPECT_EQ(windowTicks, 1);
    EXPECT_EQ(Spawned(trace, kLightning), 0);
    // Another charge move's request chains once the cast is over; none ends it.
    if (c.request == 0 || c.request == 9) {
      EXPECT_EQ(gActors[0].state, kStateIdle);
    }
  }
}

TEST_F(Char0Motions, ChargeFlashesFireOnceWhereTheirWindowIsReached) {
  struct Case {
    int motion;
    float start;
    int right, left;
    int flashes;
  } cases[] = {
      {15, 180, 0, 1, 1}, {17, 160, 1, 1, 0},  // the first advanced frame passes 160.1
      {18, 219, 0, 1, 1},                      // 219 + 0.1f meets 219.1f
      {21, 80, 0, 2, 1},  {22, 137, 2, 1, 1}, {23, 230, 5, 1, 1}, {27, 170, 14, 1, 1}, {28, 100, 15, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.motion);
    gPlayerStatus.rightSword = c.right;
    gPlayerStatus.leftSword = c.left;
    gActors[0].stepFlag = 0;
    const auto trace = Run(c.motion, c.start);
    EXPECT_EQ(Spawned(trace, kGather), c.flashes);
  }
}

TEST_F(Char0Motions, SecondSwingOfSwordFifteensMoveNeverHits) {
  gPlayerStatus.rightSword = 15;
  AlwaysHit();
  const auto trace = Run(28, 100.0f);
  // The first swing and the rising cut land; the second swing sounds but tests nothing.
  ASSERT_EQ(HitCalls(trace), 2);
  for (const TickRecord& t : trace) {
    if (!t.hits.empty()) {
      EXPECT_TRUE(t.after <= 102.5f || t.after >= 162.0f) << t.after;
    }
  }
}

TEST(SwordEleven, FactorFromTheRandomNumberInSinglePrecision) {
  struct Case {
    int random;
    float factor;
  } cases[] = {{0, 0.0f}, {40, 4.0f}, {140, 4.0f}, {41, 1.1000004f}, {79, 4.9f}, {80, 8.0f}, {99, 9.9f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(SwordElevenFactor(c.random), c.factor) << c.random;
  EXPECT_EQ(SwordElevenFactor(40), 4.0f) << "4.0 is not above 4";
}

TEST_F(Char0Motions, SpoiltSwordIdsStrikeWithNothing) {
  gPlayerStatus.rightSword = 40;
  gPlayerStatus.leftSword = -3;
  const auto trace = Run(3, 100.0f);
  ASSERT_GT(HitCalls(trace), 0);
  for (const TickRecord& t : trace)
    for (const AttackHitCall& c : t.hits) {
      EXPECT_EQ(c.power, 0.0f);
      EXPECT_EQ(c.element, 0);
    }
  EXPECT_EQ(gActors[0].state, kStateIdle);
}

}  // namespace

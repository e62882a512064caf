// Enemy decisions: the decision table's rules and totals, and the choice of action on scripted
// positions: the fixed rules in their order, the distance bands, the draw rhythm, the practice
// override, and what each action does to the enemy's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "combat/actor.h"
#include "combat/attack_input.h"
#include "combat/enemies.h"
#include "combat/enemy_ai.h"
#include "harness/enemy_scene.h"
#include "platform/random.h"
#include "scenes/title.h"

namespace {

// Checks the enemy decision table on its own first, then the code that reads it. The table tests
// look up entries by difficulty, AI type, distance band and draw. The fixture tests place one
// enemy and the player, preset the global AI counter, reset flag and action for the enemy's slot,
// call EnemyThink and read those globals and the actor back. Where an action comes from the table,
// a searched random seed makes the outcome predictable, so changing how many random numbers a
// decision uses, or in which order, breaks these tests.
int At(int d, int t, int b, int i) { return gEnemyDecisionTable[EnemyDecisionIndex(d, t, b, i)]; }

}  // namespace

// Walks the table row by row. Each difficulty and type pair owns 5 bands of 20 draws, 100 entries,
// so an expected count reads as a percentage: 24 for difficulty 0, type 0 means 24 of its 100
// entries attack or guard.
TEST(EnemyDecisionTable, KeepsTheRulesAndTotals) {
  // Attack and guard entries (7-10) per difficulty and AI type.
  const int expected[3][6] = {{24, 26, 40, 42, 45, 46}, {35, 34, 55, 56, 57, 60}, {39, 38, 59, 60, 59, 64}};
  int perDifficulty[3] = {};
  int perType[6] = {};
  for (int d = 0; d < 3; ++d) {
    for (int t = 0; t < 6; ++t) {
      int attacks = 0;
      for (int b = 0; b < 5; ++b) {
        SCOPED_TRACE(testing::Message() << "row " << d << ", " << t << ", " << b);
        std::set<int> values;
        for (int i = 0; i < 20; ++i) {
          const int v = At(d, t, b, i);
          EXPECT_GE(v, 0);
          EXPECT_LE(v, 10);
          // Equal neighbours are allowed, since a value is made likelier by repeating it; only a
          // step down fails.
          if (i > 0) {
            EXPECT_LE(At(d, t, b, i - 1), v) << "not ascending at " << i;
          }
          values.insert(v);
          if (v >= 7) ++attacks;
        }
        const bool hasIdle = values.count(0) > 0;
        const bool circles = values.count(3) || values.count(4);
        const bool walksOrWanders = values.count(1) || values.count(5) || values.count(6);
        // Band 0 may hold nothing but 2 and the attack and guard values, so an enemy drawing there
        // never idles, circles or wanders. The other bands must each keep at least one idle entry.
        if (b == 0) {
          for (int v : values) EXPECT_TRUE(v == 2 || v >= 7) << v;
        } else {
          EXPECT_TRUE(hasIdle);
        }
        // Together with the next check this leaves band 4 only the values 0, 2 and 7 to 10, and
        // band 1 neither 1, 5 nor 6.
        if (circles) {
          EXPECT_TRUE(b == 1 || b == 2);
        }
        if (walksOrWanders) {
          EXPECT_TRUE(b == 2 || b == 3);
        }
      }
      EXPECT_EQ(attacks, expected[d][t]) << "difficulty " << d << " type " << t;
      perDifficulty[d] += attacks;
      perType[t] += attacks;
    }
  }
  // The totals are the sums of the expected counts, so an edited row needs both updated: 24 + 26 +
  // 40 + 42 + 45 + 46 = 223.
  EXPECT_EQ(perDifficulty[0], 223);
  EXPECT_EQ(perDifficulty[1], 297);
  EXPECT_EQ(perDifficulty[2], 319);
  // Summed over the three difficulties a type has 300 entries. Types 0 and 1 attack or guard in 98
  // of them (24 + 35 + 39 for type 0), while types 2 to 5 range from 154 to 170.
  EXPECT_EQ(perType[0], 98);
  EXPECT_EQ(perType[1], 98);
  EXPECT_EQ(*std::min_element(perType + 2, perType + 6), 154);
  EXPECT_EQ(*std::max_element(perType + 2, perType + 6), 170);
}

TEST(EnemyDecisionTable, HoldsTheGameRowsWhereTheyBelong) {
  struct Given {
    int d, t, b;
    int draws[20];
  } given[] = {
      {0, 0, 0, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 7, 7, 7, 7, 7, 9, 9, 9, 9, 9}},
      {0, 0, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 3, 4, 7, 7, 9}},
      {0, 0, 2, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 7, 8, 9}},
      {0, 0, 3, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 5, 6, 8, 8, 9}},
      {0, 0, 4, {0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 7, 7, 8, 9, 9}},
      {0, 2, 0, {2, 2, 2, 2, 2, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 10, 10, 10, 10, 10}},
      {2, 2, 0, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
      {2, 5, 0, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
      {2, 5, 3, {0, 0, 1, 1, 1, 1, 1, 1, 1, 5, 6, 8, 8, 8, 8, 8, 9, 9, 9, 10}},
  };
  std::set<int> givenRows;
  for (const Given& g : given) {
    // Flat layout: ((difficulty x 6 + type) x 5 + band) x 20 + draw.
    const int row = (g.d * 6 + g.t) * 5 + g.b;
    // For example, difficulty 2, type 5, band 3 is row (2 x 6 + 5) x 5 + 3 = 88, whose draws fill
    // entries 1760 to 1779. The row is computed by hand here, not through EnemyDecisionIndex, so
    // the test also pins the flat layout itself.
    givenRows.insert(row);
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(gEnemyDecisionTable[row * 20 + i], g.draws[i])
          << "row " << g.d << ", " << g.t << ", " << g.b << " draw " << i;
  }
  // Works in both directions: a row listed above must be marked as given, and a row marked as
  // given must be listed above. Marking another row therefore means adding its draws here.
  for (int row = 0; row < kEnemyDecisionRows; ++row)
    EXPECT_EQ(kEnemyDecisionRowOrigin[row], givenRows.count(row) ? kRowGiven : kRowDesigned) << "row " << row;
}

namespace {

constexpr int kSlot = 1;
constexpr int kDrawn = -1;  // the action comes from the table, band given

// One enemy in slot 1 at the origin facing -z (a bare body frame), the player ahead.
class EnemyThinking : public ::testing::Test {
 protected:
  // These are globals that outlive a test, so a counter or action left by one test would otherwise
  // decide the next one's first tick.
  void SetUp() override {
    gEnemyAiCounter = {};
    gEnemyAiReset = {};
    gEnemyAiAction = {};
    gHoldX = gHoldZ = 0;
    gTitleMenuChoice = 0;
    gPracticeEnemiesAttack = 0;
  }
  void TearDown() override { gTitleMenuChoice = 0; }

  // Builds a fresh enemy with a new body frame in the slot. Tests that loop over cases hand the
  // slot back with ReleaseEnemy before calling this again. Type, state or motion overrides must
  // come after it, because it sets the kind's parameters and puts the enemy to idle at frame 1.
  Actor& Enemy(int kind) {
    Actor& a = gActors[kSlot];
    a.bodyFrame = plat::Frame::Create(gWorldFrame);
    SetEnemyParameters(kSlot, kind);
    a.state = kStateIdle;
    a.frameTime = 1.0f;
    a.active = 1;
    a.slot = kSlot;
    return a;
  }
  // The player at (x, z) relative to the enemy standing at the origin.
  void PlayerAt(float x, float z) {
    gActors[0].position[0] = x;
    gActors[0].position[2] = z;
    gActors[0].state = kStateIdle;
    gActors[0].frameTime = 1.0f;
  }
  static plat::Vec3 PlayerInEnemy() {
    plat::Vec3 p{};
    // The result's x is the player's sideways offset as the enemy sees it; it shrinks towards 0 as
    // the enemy turns to face a player ahead.
    gActors[kSlot].bodyFrame->InverseTransform({gActors[0].position[0], 0, gActors[0].position[2]}, &p);
    return p;
  }
  // The enemy's forward (-z) after the scene's per-tick move, as a yaw in degrees (positive
  // toward +x).
  static float YawAfterMove() {
    // A turn shows in the orientation only after this move, so the yaw has to be read after it.
    gSceneRoot->Move(1.0f);
    plat::Vec3 dir, up;
    gActors[kSlot].bodyFrame->GetOrientation(gSceneRoot, &dir, &up);
    // The frame's direction is its +z axis and the enemy faces the opposite way, hence the negated
    // x. Unturned, the direction is (0, 0, 1) and the yaw 0; a direction of (-sin 4°, 0, cos 4°)
    // gives +4.
    return std::atan2(-dir.x, dir.z) * 180.0f / std::numbers::pi_v<float>;
  }

  harness::EnemyScene scene{""};
};

// A seed and AI type whose first draw gives the band a value no other band has there.
bool SeparatingDraw(int difficulty, int band, int* type, uint32_t* seed, int* value) {
  for (int t = 0; t < kAiTypes; ++t)
    for (uint32_t s = 1; s < 500; ++s) {
      // Repeats the draw EnemyThink is expected to make, one random number modulo 20. The caller
      // has to seed again with the returned seed, as the search has used up the sequence.
      plat::SeedRandom(s);
      const int draw = plat::Random() % 20;
      const int v = At(difficulty, t, band, draw);
      // Without a unique value a wrongly chosen band could still give the expected action. With
      // difficulty 0, type 0, band 1, draw 0 is no use because bands 1 to 4 all hold 0 there, but
      // draw 15 gives 3 where bands 0, 2, 3 and 4 hold 9, 4, 5 and 7.
      bool unique = true;
      for (int b = 0; b < kAiBands; ++b)
        if (b != band && At(difficulty, t, b, draw) == v) unique = false;
      if (unique) {
        *type = t, *seed = s, *value = v;
        return true;
      }
    }
  return false;
}

}  // namespace

// Many cases come in pairs on either side of a limit, such as 5.01 and 5 for bands 3 and 2. Others
// let two rules compete to fix their order: at distance 8 the enemy runs even though the player is
// down, at 5 it backs off.
TEST_F(EnemyThinking, RulesAndBandsPickTheAction) {
  struct Case {
    const char* name;
    int kind, difficulty;
    float x, z;  // the player relative to the enemy
    int playerState;
    float playerFrame;
    int playerInvulnerable, holdX, holdZ, reset, practice, practiceAttacks;
    int action, band;  // band when the action is drawn
    int state;         // the enemy's state afterwards, -1 unchecked
    // clang-format off
  } cases[] = {
      {"beyond sight only turns", Zombie, 0, 0, -10.5f, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kAiTurnToPlayer, 0, kStateIdle},
      {"difficulty 1 engages from 12.5", Zombie, 1, 0, -12.4f, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kAiRunToPlayer, 0, kStateRun},
      {"difficulty 1 beyond 12.5", Zombie, 1, 0, -12.6f, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kAiTurnToPlayer, 0, kStateIdle},
      {"difficulty 2 engages from 15", Zombie, 2, 0, -14.9f, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kAiRunToPlayer, 0, kStateRun},
      {"difficulty 2 beyond 15", Zombie, 2, 0, -15.1f, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kAiTurnToPlayer, 0, kStateIdle},
      {"difficulty 3 as 1.5", Zombie, 3, 0, -14.9f, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kAiRunToPlayer, 0, kStateRun},
      {"beyond 7 runs", Death, 0, 0, -8, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kAiRunToPlayer, 0, kStateRun},
      {"the IcePhantom walks instead", IcePhantom, 0, 0, -8, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kAiRunToPlayer, 0, kStateWalk},
      {"running wins over a downed player", Death, 0, 0, -8, kStateKnockDown, 40, 0, 0, 0, 0, 0, 0, kAiRunToPlayer, 0, kStateRun},
      {"player knocked down", Death, 0, 0, -5, kStateKnockDown, 33, 0, 0, 0, 0, 0, 0, kAiBackOff, 0, kStateWalk},
      {"player knocked down hard", Death, 0, 0, -5, kStateKnockDownHeavy, 50, 0, 0, 0, 0, 0, 0, kAiBackOff, 0, kStateWalk},
      {"player knocked back", Death, 0, 0, -5, kStateKnockBack, 33, 0, 0, 0, 0, 0, 0, kAiBackOff, 0, kStateWalk},
      {"player getting up", Death, 0, 0, -5, kStateMotion, 40, 0, 0, 0, 0, 0, 0, kAiBackOff, 0, kStateWalk},
      {"player invulnerable", Death, 0, 0, -5, kStateIdle, 1, 30, 0, 0, 0, 0, 0, kAiBackOff, 0, kStateWalk},
      {"player launched and rising", Death, 0, 0, -5, kStateLaunched, 37, 0, 0, 0, 0, 0, 0, kAiTurnToPlayer, 0, kStateIdle},
      {"player launched, landing", Death, 0, 0, -5, kStateLaunched, 37.2f, 0, 0, 0, 0, 0, 0, kDrawn, 2, -1},
      {"player frame 38 is no rule", Death, 0, 0, -5, kStateMotion, 38, 0, 0, 0, 0, 0, 0, kDrawn, 2, -1},
      {"player frame 45 is no rule", Death, 0, 0, -5, kStateMotion, 45, 0, 0, 0, 0, 0, 0, kDrawn, 2, -1},
      {"5.01 is band 3", Death, 0, 0, -5.01f, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kDrawn, 3, -1},
      {"5 is band 2", Death, 0, 0, -5, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kDrawn, 2, -1},
      {"3.01 is band 2", Death, 0, 0, -3.01f, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kDrawn, 2, -1},
      {"3 is band 1", Death, 0, 0, -3, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kDrawn, 1, -1},
      {"on the spot is band 0", Death, 0, 0, 0, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kDrawn, 0, -1},
      {"holding X within 4", Death, 0, 0, -3.9f, kStateIdle, 1, 0, 5, 0, 0, 0, 0, kDrawn, 4, -1},
      {"holding Z within 4", Death, 2, 0, -1, kStateIdle, 1, 0, 0, 5, 0, 0, 0, kDrawn, 4, -1},
      {"holding at 4 is no charge band", Death, 0, 0, -4, kStateIdle, 1, 0, 5, 0, 0, 0, 0, kDrawn, 2, -1},
      {"just hit: band 0", Death, 1, 0, -6, kStateIdle, 1, 0, 5, 0, 1, 0, 0, kDrawn, 0, -1},
      {"difficulty -1 draws as 0", Death, -1, 0, -6, kStateIdle, 1, 0, 0, 0, 0, 0, 0, kDrawn, 3, -1},
      {"practice: band 3 walks in", Death, 0, 0, -6, kStateIdle, 1, 0, 0, 0, 0, 1, 0, kAiWalkToPlayer, 0, kStateWalk},
      {"practice: band 2 stands turning", Death, 0, 0, -4, kStateWalk, 1, 0, 0, 0, 0, 1, 0, kAiTurnToPlayer, 0, kStateIdle},
      {"practice: downed player at 2.5", Death, 0, 0, -2.5f, kStateKnockDown, 33, 0, 0, 0, 0, 1, 0, kAiWalkToPlayer, 0, kStateWalk},
      {"practice: downed player at 1.5", Death, 0, 0, -1.5f, kStateKnockDown, 33, 0, 0, 0, 0, 1, 0, kAiTurnToPlayer, 0, kStateIdle},
      {"practice with attacks on", Death, 0, 0, -6, kStateIdle, 1, 0, 0, 0, 0, 1, 1, kDrawn, 3, -1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Actor& a = Enemy(c.kind);
    gOptions.difficulty = c.difficulty;
    PlayerAt(c.x, c.z);
    // Has to follow PlayerAt, which puts the player back to idle at frame 1.
    gActors[0].state = c.playerState;
    gActors[0].frameTime = c.playerFrame;
    gActors[0].invulnerableTicks = c.playerInvulnerable;
    gHoldX = c.holdX;
    gHoldZ = c.holdZ;
    gEnemyAiReset[kSlot] = c.reset;
    // A counter of 9 is in mid-cycle, when no draw is due, so the reset case passes only if the
    // flag forces a new one. The other cases start at 0, where a draw is due at once.
    gEnemyAiCounter[kSlot] = c.reset ? 9 : 0;
    gTitleMenuChoice = c.practice;
    gPracticeEnemiesAttack = c.practiceAttacks;
    int expected = c.action;
    if (c.action == kDrawn) {
      int type = 0, value = 0;
      uint32_t seed = 0;
      // Mirrors the expected fallback to the rows of difficulty 0 when the setting is outside 0 to
      // 2, which the case with difficulty -1 relies on.
      ASSERT_TRUE(
          SeparatingDraw(c.difficulty >= 0 && c.difficulty < 3 ? c.difficulty : 0, c.band, &type, &seed, &value));
      // Replaces the type that came with the enemy's kind, since the seed separates the bands only
      // in this type's rows.
      a.aiType = type;
      plat::SeedRandom(seed);
      expected = value;
    }
    EXPECT_TRUE(EnemyThink(kSlot));
    EXPECT_EQ(gEnemyAiAction[kSlot], expected);
    // Drawn cases leave the state unchecked, because it depends on whichever action the seed
    // search found.
    if (c.state >= 0) {
      EXPECT_EQ(a.state, c.state);
    }
    // The flag must be used up by the decision it forced, or the enemy would draw from band 0 on
    // each tick.
    if (c.reset) {
      EXPECT_EQ(gEnemyAiReset[kSlot], 0);
    }
    ReleaseEnemy(kSlot);
  }
}

TEST_F(EnemyThinking, ReelingOrBusyEnemiesDoNotThink) {
  // Relies on the order of the state values: those from kStateHitLight to kStateStunned must arm
  // the reset flag, and later ones must leave it at 0. A state inserted into the sequence falls
  // under one of these two expectations.
  for (int state = kStateHitLight; state < kActorStateCount; ++state) {
    SCOPED_TRACE(state);
    Actor& a = Enemy(Death);
    PlayerAt(0, -2);
    a.state = state;
    gEnemyAiReset[kSlot] = 0;
    gEnemyAiCounter[kSlot] = 4;
    // A stored walk makes a skipped decision visible: if the action still ran, the enemy would
    // step towards the player and its z would leave 0.
    gEnemyAiAction[kSlot] = kAiWalkToPlayer;
    EnemyThink(kSlot);
    EXPECT_EQ(gEnemyAiReset[kSlot], state <= kStateStunned ? 1 : 0);
    EXPECT_EQ(gEnemyAiCounter[kSlot], 4);
    EXPECT_EQ(a.state, state);
    plat::Vec3 p;
    a.bodyFrame->GetPosition(gSceneRoot, &p);
    EXPECT_EQ(p.z, 0.0f);
    ReleaseEnemy(kSlot);
  }
}

TEST_F(EnemyThinking, DrawsOncePerTwentyOneTicks) {
  Actor& a = Enemy(Death);
  gTitleMenuChoice = 1;  // practice without attacks: the draws run, the actions only walk or turn
  PlayerAt(0, -6);
  plat::SeedRandom(77);
  for (int tick = 1; tick <= 43; ++tick) {
    // Walking would otherwise bring the player into a nearer band over the 43 ticks.
    a.bodyFrame->SetPosition(gSceneRoot, 0, 0, 0);
    a.state = kStateIdle;
    EnemyThink(kSlot);
    // The counter is 1 after the drawing tick, reaches 20 and wraps: tick 20 gives 20, tick 21
    // gives 0, and tick 22 draws again and gives 1.
    EXPECT_EQ(gEnemyAiCounter[kSlot], tick % 21) << "tick " << tick;
  }
  // Compares positions in the random sequence: the next number matches only if the 43 ticks took
  // exactly three, so any further use of the generator while thinking would fail here.
  const int next = plat::Random();
  plat::SeedRandom(77);
  for (int draw = 0; draw < 3; ++draw) plat::Random();  // ticks 1, 22 and 43
  EXPECT_EQ(next, plat::Random());
}

TEST_F(EnemyThinking, AttacksAlignFirstAndRestartTheDraws) {
  struct Case {
    int action;
    float x, z;
    int state, motion;
    float frame;
  } cases[] = {
      {kAiAttack0, 0.5f, -2, kStateMotion, 0, 80},  {kAiAttack1, -0.79f, -1, kStateMotion, 1, 90},
      {kAiAttack2, 0, -0.5f, kStateMotion, 2, 100}, {kAiAttack0, 0.8f, -2, kStateWalk, -1, 14},
      {kAiAttack1, 3, -2, kStateWalk, -1, 14},      {kAiAttack2, 0.1f, 2, kStateWalk, -1, 14},  // behind
      {kAiGuard, 0, -2, kStateWalk, -1, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " at " << c.x << ", " << c.z);
    Actor& a = Enemy(Death);
    // Values that differ from a fresh enemy's idle at frame 1 and from an attack's start, so a
    // refused attack or a guard can be seen to leave them untouched. A started attack begins at
    // frame 80 + 10 x motion.
    a.state = kStateWalk;
    a.frameTime = 14;
    a.motion = -1;
    PlayerAt(c.x, c.z);
    gEnemyAiCounter[kSlot] = 5;  // no draw on this tick
    gEnemyAiAction[kSlot] = c.action;
    EnemyThink(kSlot);
    EXPECT_EQ(a.state, c.state);
    EXPECT_EQ(a.motion, c.motion);
    EXPECT_EQ(a.frameTime, c.frame);
    // Holds for refused attacks and the guard too, not just for attacks that start.
    EXPECT_EQ(gEnemyAiCounter[kSlot], 0) << "the next free tick draws again";
    EXPECT_EQ(a.invulnerableTicks, c.action == kAiGuard ? 90 : 0);
    ReleaseEnemy(kSlot);
  }
}

TEST_F(EnemyThinking, TurnsAndStepsOfTheActions) {
  struct Case {
    int action;
    float x, z;     // the player
    float yaw;      // degrees toward +x after the scene's move
    float forward;  // distance moved along the enemy's front
    int state;
    float frame;  // from Idle at frame 1
    // clang-format off
  } cases[] = {
      {kAiTurnToPlayer, 2, -3, 4, 0, kStateIdle, 1},
      {kAiWalkToPlayer, 2, -3, 4, 0.09f, kStateWalk, 10},
      {kAiBackOff, 2, -3, 2, -0.045f, kStateWalk, 1},
      {kAiCircle1, 0, -3, 3, 0.09f, kStateWalk, 1},
      {kAiCircle2, 0, -3, -3, 0.09f, kStateWalk, 1},
      {kAiWander1, 0, -3, -0.5f, 0.09f, kStateWalk, 1},
      {kAiWander2, 0, -3, 0.5f, 0.09f, kStateWalk, 1},
      {kAiAttack0, 2, -3, 20, 0, kStateIdle, 1},
      {kAiRunToPlayer, 2, -9, 8, 0.135f, kStateRun, 22},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action);
    Actor& a = Enemy(Death);
    PlayerAt(c.x, c.z);
    // Taken before the decision, while the enemy still faces -z, so it equals the player's world
    // x.
    const float before = std::fabs(PlayerInEnemy().x);
    // The run case is left to the distance rule: (2, -9) is about 9.2 away, past the limit of 7.
    // The nearer cases need a preset action, and a nonzero counter so that no draw replaces it.
    if (c.action != kAiRunToPlayer) {
      gEnemyAiCounter[kSlot] = 5;
      gEnemyAiAction[kSlot] = c.action;
    }
    EnemyThink(kSlot);
    EXPECT_EQ(gEnemyAiAction[kSlot], c.action);
    EXPECT_EQ(a.state, c.state);
    EXPECT_EQ(a.frameTime, c.frame);
    plat::Vec3 p;
    // Read before the scene moves: the step is already in the position at this point, whereas the
    // turn is measured after the move. Forward is -z, so z is negated to make a step ahead
    // positive.
    a.bodyFrame->GetPosition(gSceneRoot, &p);
    EXPECT_NEAR(-p.z, c.forward, 1e-6f);
    EXPECT_NEAR(YawAfterMove(), c.yaw, 1e-3f);
    // Catches a turn of the right size to the wrong side. For the player at (2, -3), turning 4
    // degrees on the spot brings the sideways offset from 2 to about 1.79. Cases with the player
    // straight ahead have no side to compare.
    if (c.x > 0) {
      EXPECT_LT(std::fabs(PlayerInEnemy().x), before) << "turned away from the player";
    }
    ReleaseEnemy(kSlot);
  }
}

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "combat/actor.h"
#include "engine/hud.h"
#include "engine/pad.h"
#include "scenes/combo.h"
#include "scenes/save_records.h"
#include "scenes/title.h"
#include "engine/entry.h"
#include "game/program.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "world/game_scene.h"
#include "platform/testing.h"

namespace {

class GameScenePacing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reading the clock returns now_ and sleeping just advances it, so no test waits in real time.
    // The hooks capture this fixture, which is why TearDown has to remove them.
    plat::SetClockHooks({[this] { return now_; }, [this](uint32_t ms) { now_ += ms; }});
    ConnectSubsystems();
    gSceneId = kSceneGame;
    gGameSubState = kSubStatePlay;
    gActors = {};
    gViewField = 0.0f;
    // Each tick counts the invulnerability of an active actor down by one.
    gActors[3].active = 1;
    // Large enough never to run out during a test, so the drop in it equals the number of ticks.
    gActors[3].invulnerableTicks = 1 << 30;
  }
  void TearDown() override { plat::SetClockHooks({}); }
  // Sets the clock to the given millisecond, runs one frame and returns how many ticks it ran.
  int Frame(uint32_t at) {
    now_ = at;
    const int before = gActors[3].invulnerableTicks;
    EXPECT_TRUE(GameSceneFrame());
    return before - gActors[3].invulnerableTicks;
  }
  uint32_t now_ = 0;
};

TEST_F(GameScenePacing, FixedTicksWithCatchUp) {
  gNextTickTime = 1000.0;
  EXPECT_EQ(Frame(1016), 0);  // 16 ms: nothing due
  EXPECT_EQ(Frame(1017), 1);  // 17 ms: one tick, 0.34 ms carried
  EXPECT_DOUBLE_EQ(gNextTickTime, 1016.66);
  EXPECT_EQ(Frame(1067), 3);  // 50.34 ms behind: three ticks at once
  // A tick lasts 16.66 ms. Three of them take 49.98 of the 50.34 ms, so the due time moves from
  // 1016.66 to 1066.64.
  EXPECT_NEAR(gNextTickTime, 1066.64, 1e-9);
  EXPECT_EQ(Frame(1167), 6);  // 100.36 ms: six ticks, the remainder carries over
  EXPECT_NEAR(gTickLag, 100.36 - 6 * 16.66, 1e-9);
  // The clock hasn't moved and only 0.40 ms is left over, so no tick is due.
  EXPECT_EQ(Frame(1167), 0);
}

TEST_F(GameScenePacing, TheLoopSleepsUntilTheFirstReadingThatTicks) {
  // After each frame the noted due reading is the first at which a frame ticks again, so the
  // pause before it never makes a tick late.
  for (double next : {1000.0, 1000.34, 1000.5, 2016.66, 123456.99}) {
    gNextTickTime = next;
    Frame(static_cast<uint32_t>(next) + 1);
    uint32_t due = 0;
    ASSERT_TRUE(plat::NotedFrameDue(&due)) << next;
    const double saved = gNextTickTime;
    EXPECT_EQ(Frame(due - 1), 0) << next;
    gNextTickTime = saved;
    EXPECT_EQ(Frame(due), 1) << next << " due " << due;
  }
}

TEST_F(GameScenePacing, NextTickAheadOfTheClockIsPulledBack) {
  gNextTickTime = 5000.0;
  EXPECT_EQ(Frame(1000), 0);
  // Without the pull-back no tick would run until the clock reached 5000. From 1000 on, the next
  // frame's 20 ms cover one tick.
  EXPECT_DOUBLE_EQ(gNextTickTime, 1000.0);
  EXPECT_EQ(Frame(1020), 1);
}

TEST_F(GameScenePacing, ViewFieldOpensToItsRest) {
  gNextTickTime = 0.0;
  EXPECT_EQ(Frame(17), 1);
  EXPECT_FLOAT_EQ(gViewField, 0.025f);
  Frame(17 + 16 * 40);
  // 640.34 ms are due, enough for 38 ticks, while 31 more steps of 0.025 already reach 0.8. The
  // exact comparison requires the field to stop at 0.8 itself, not at a rounded sum.
  EXPECT_EQ(gViewField, 0.8f);
  gViewField = 0.3f;  // a hit reaction's kick springs back by 0.025 a tick
  // Drops the carried remainder, so the 68 ms that follow give four ticks (66.64 ms).
  gNextTickTime = now_;
  Frame(now_ + 17 * 4);
  EXPECT_FLOAT_EQ(gViewField, 0.3f + 4 * 0.025f);
}

TEST_F(GameScenePacing, NoTickLogicOutsideTheGameScene) {
  gSceneId = kSceneTitle;
  gNextTickTime = 0.0;
  EXPECT_EQ(Frame(40), 0);
  EXPECT_FLOAT_EQ(gViewField, 2 * 0.025f) << "the passes still ease the view field";
  gSceneId = kSceneGame;
  // The title's two passes used up 33.32 ms, so 26.68 ms are left at 60 and one tick runs; the
  // time away isn't caught up.
  EXPECT_EQ(Frame(60), 1);
}

TEST(SeparateActors, EachOfAnOverlappingPairMovesByTheWholeOverlap) {
  gActors = {};
  for (int i = 0; i < 2; ++i) {
    gActors[i].active = 1;
    gActors[i].radius = 0.5f;
  }
  // The radii add up to 1.0 and the centres are 0.9 apart. Both actors move by the full 0.1, so
  // they end 1.1 apart, a little further than touching.
  gActors[1].position[0] = 0.9f;  // overlap 0.1
  SeparateActors();
  EXPECT_FLOAT_EQ(gActors[0].position[0], -0.1f);
  EXPECT_FLOAT_EQ(gActors[1].position[0], 1.0f);
  EXPECT_NEAR(gActors[1].position[0] - gActors[0].position[0], 1.1f, 1e-6);

  // Inactive rows take no part; coinciding centres are left where they are.
  gActors[2].radius = 5.0f;
  // With both centres on one point there is no direction to push along, and dividing by the zero
  // distance would give NaN.
  gActors[1].position[0] = gActors[0].position[0];
  SeparateActors();
  EXPECT_EQ(gActors[1].position[0], gActors[0].position[0]);
  EXPECT_FALSE(std::isnan(gActors[0].position[0]));
}

TEST(SeparateActors, WorksInThreeDimensions) {
  gActors = {};
  for (int i = 0; i < 2; ++i) {
    gActors[i].active = 1;
    gActors[i].radius = 0.4f;
  }
  // The radii add up to 0.8 against a distance of 0.6. The push follows the line between the
  // centres, so x stays at 0.
  gActors[1].position[1] = 0.6f;  // above: overlap 0.2 along y
  SeparateActors();
  EXPECT_FLOAT_EQ(gActors[0].position[1], -0.2f);
  EXPECT_FLOAT_EQ(gActors[1].position[1], 0.8f);
  EXPECT_EQ(gActors[0].position[0], 0.0f);
}

}  // namespace

namespace {

class GameTickSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    ConnectSubsystems();
    gSceneId = kSceneGame;
    gActors = {};
    gActors[0].active = 1;
    gActors[0].hp = 100;
    // An enemy row whose countdown shows the tick reached the actor states (a room change
    // clears the player's own and releases the enemies).
    gActors[3].active = 1;
    gActors[3].invulnerableTicks = 1 << 30;
    gTitleMenuChoice = 0;
    gSelectedCombo = 0;
    gPlayerStatus = {};
    gFadeActive = 0;
  }
  // Runs one tick with this pad word; true when the tick reached the actor states.
  bool Tick(uint32_t pad = 0) {
    // The former word moves to input[1], so a new press is a bit set in input[0] and clear in
    // input[1].
    gActors[0].input[1] = gActors[0].input[0];
    gActors[0].input[0] = pad;
    const int before = gActors[3].invulnerableTicks;
    GameTick();
    return before - gActors[3].invulnerableTicks == 1;
  }
};

TEST_F(GameTickSteps, FadeInLetsTheWorldRunOnlyAtHalfWayAndAtTheEnd) {
  gGameSubState = kSubStateFadeIn;
  std::vector<int> ran;
  int ticks = 0;
  while (gGameSubState == kSubStateFadeIn && ticks < 1000) {
    ++ticks;
    if (Tick()) ran.push_back(ticks);
  }
  EXPECT_EQ(ticks, 65);
  // The tick that switches to play still runs the world, so 65 is both the count and the last
  // entry.
  EXPECT_EQ(ran, (std::vector<int>{32, 65}));
  EXPECT_EQ(gGameSubState, kSubStatePlay);
}

TEST_F(GameTickSteps, FadeOutEndsEveryTickThenChangesRoomOrScene) {
  // Zero hp leads to the game-over scene and menu choice 1 to the title, both with the sub-state
  // left at fade-out. Otherwise the scene stays and the next room fades in.
  struct Case {
    int hp, menuChoice;
    int32_t wantScene, wantSubState;
  } cases[] = {
      {100, 0, kSceneGame, kSubStateFadeIn},
      {0, 0, kSceneGameOver, kSubStateFadeOut},
      {100, 1, kSceneTitle, kSubStateFadeOut},
  };
  for (const auto& c : cases) {
    // The case before has changed the scene or sub-state, so the starting values are set again.
    SetUp();
    gActors[0].hp = c.hp;
    gTitleMenuChoice = c.menuChoice;
    gGameSubState = kSubStateFadeOut;
    int ticks = 0;
    while (gSceneId == kSceneGame && gGameSubState == kSubStateFadeOut && ticks < 1000) {
      ++ticks;
      EXPECT_FALSE(Tick()) << "tick " << ticks;
    }
    EXPECT_EQ(ticks, 65) << "hp " << c.hp << " choice " << c.menuChoice;
    EXPECT_EQ(gSceneId, c.wantScene);
    EXPECT_EQ(gGameSubState, c.wantSubState);
  }
}

TEST_F(GameTickSteps, MenusOpenFromIdleAndEndTheTick) {
  gGameSubState = kSubStatePlay;
  EXPECT_FALSE(Tick(kPadC));
  EXPECT_EQ(gGameSubState, kSubStateRingMenu);

  gGameSubState = kSubStatePlay;
  gTitleMenuChoice = 1;
  EXPECT_FALSE(Tick(kPadC | kPadS));  // C wins
  EXPECT_EQ(gGameSubState, kSubStateRingMenu);

  gGameSubState = kSubStatePlay;
  // A left-over value, to show that opening the combo menu resets it to 0.
  gComboMenuState = 3;
  EXPECT_FALSE(Tick(kPadS));
  EXPECT_EQ(gGameSubState, kSubStateComboMenu);
  EXPECT_EQ(gComboMenuState, 0);

  gGameSubState = kSubStatePlay;
  gActors[0].state = kStateMotion;  // not idle: no menu
  // Since no menu opens, the tick isn't cut short and reaches the actor states.
  EXPECT_TRUE(Tick(kPadC));
  EXPECT_EQ(gGameSubState, kSubStatePlay);
}

TEST_F(GameTickSteps, SCyclesTheRecordedComboInTheNormalGameOnly) {
  gGameSubState = kSubStateRingMenu;  // in every sub-state
  Tick(kPadS);
  EXPECT_EQ(gSelectedCombo, 1);
  EXPECT_EQ(gPlayerStatus.selectedCombo, 1);
  Tick(kPadS);  // held: no new press
  EXPECT_EQ(gSelectedCombo, 1);
  // A release between presses is needed, because a key that stays down doesn't count as a new
  // press.
  Tick(0);
  Tick(kPadS);
  Tick(0);
  Tick(kPadS);
  // The third new press comes back to 0, so the cycle has three combos.
  EXPECT_EQ(gSelectedCombo, 0);

  gTitleMenuChoice = 1;
  Tick(0);
  Tick(kPadS);
  EXPECT_EQ(gSelectedCombo, 0);
}

}  // namespace

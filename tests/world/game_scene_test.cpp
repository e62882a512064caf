#include <gtest/gtest.h>

#include <cmath>

#include "combat/actor.h"
#include "engine/entry.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "world/game_scene.h"

namespace {

class GameScenePacing : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetClockHooks({[this] { return now_; }, [this](uint32_t ms) { now_ += ms; }});
    plat::SetKeyboardSampleHook([this](uint64_t) { ++ticks_; });
    gSceneId = kSceneGame;
    gGameSubState = kSubStatePlay;
    gActors = {};
    gViewField = 0.0f;
  }
  void TearDown() override {
    plat::SetClockHooks({});
    plat::SetKeyboardSampleHook({});
  }
  int Frame(uint32_t at) {
    now_ = at;
    ticks_ = 0;
    EXPECT_TRUE(GameSceneFrame());
    return ticks_;
  }
  uint32_t now_ = 0;
  int ticks_ = 0;
};

TEST_F(GameScenePacing, FixedTicksWithCatchUp) {
  gNextTickTime = 1000.0;
  EXPECT_EQ(Frame(1016), 0);  // 16 ms: nothing due
  EXPECT_EQ(Frame(1017), 1);  // 17 ms: one tick, 0.34 ms carried
  EXPECT_DOUBLE_EQ(gNextTickTime, 1016.66);
  EXPECT_EQ(Frame(1067), 3);  // 50.34 ms behind: three ticks at once
  EXPECT_NEAR(gNextTickTime, 1066.64, 1e-9);
  EXPECT_EQ(Frame(1167), 6);  // 100.36 ms: six ticks, the remainder carries over
  EXPECT_NEAR(gTickLag, 100.36 - 6 * 16.66, 1e-9);
  EXPECT_EQ(Frame(1167), 0);
}

TEST_F(GameScenePacing, NextTickAheadOfTheClockIsPulledBack) {
  gNextTickTime = 5000.0;
  EXPECT_EQ(Frame(1000), 0);
  EXPECT_DOUBLE_EQ(gNextTickTime, 1000.0);
  EXPECT_EQ(Frame(1020), 1);
}

TEST_F(GameScenePacing, ViewFieldOpensToItsRest) {
  gNextTickTime = 0.0;
  EXPECT_EQ(Frame(17), 1);
  EXPECT_FLOAT_EQ(gViewField, 0.025f);
  Frame(17 + 16 * 40);
  EXPECT_EQ(gViewField, 0.8f);
  gViewField = 0.3f;  // a hit reaction's kick springs back by 0.025 a tick
  gNextTickTime = now_;
  Frame(now_ + 17 * 4);
  EXPECT_FLOAT_EQ(gViewField, 0.3f + 4 * 0.025f);
}

TEST_F(GameScenePacing, NoTickLogicOutsideTheGameScene) {
  gSceneId = kSceneTitle;
  gActors[0].active = 1;
  gActors[0].invulnerableTicks = 5;
  gNextTickTime = 0.0;
  EXPECT_EQ(Frame(40), 2);  // the pad is still polled
  EXPECT_EQ(gActors[0].invulnerableTicks, 5);
  gSceneId = kSceneGame;
  Frame(60);
  EXPECT_EQ(gActors[0].invulnerableTicks, 4);
}

TEST(SeparateActors, EachOfAnOverlappingPairMovesByTheWholeOverlap) {
  gActors = {};
  for (int i = 0; i < 2; ++i) {
    gActors[i].active = 1;
    gActors[i].radius = 0.5f;
  }
  gActors[1].position[0] = 0.9f;  // overlap 0.1
  SeparateActors();
  EXPECT_FLOAT_EQ(gActors[0].position[0], -0.1f);
  EXPECT_FLOAT_EQ(gActors[1].position[0], 1.0f);
  EXPECT_NEAR(gActors[1].position[0] - gActors[0].position[0], 1.1f, 1e-6);

  // Inactive rows take no part; coinciding centres are left where they are.
  gActors[2].radius = 5.0f;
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
  gActors[1].position[1] = 0.6f;  // above: overlap 0.2 along y
  SeparateActors();
  EXPECT_FLOAT_EQ(gActors[0].position[1], -0.2f);
  EXPECT_FLOAT_EQ(gActors[1].position[1], 0.8f);
  EXPECT_EQ(gActors[0].position[0], 0.0f);
}

}  // namespace

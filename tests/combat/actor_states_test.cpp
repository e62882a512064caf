/*
 * Runs the actor states one tick at a time and checks the frame counter, state and side effects
 * they leave. A test writes an actor's fields to put it into a state, calls Tick with the actor's
 * index and compares the counter with the pose read by PosedAt, which normally trails it by one
 * tick. Starting and stopping a walk and the death check go through UpdatePlayerLocomotion, and
 * the motion tables through RunActorState directly. Many expectations are exact tick counts, so
 * they depend on the single-precision rounding of the frame step as well as on the end frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "combat/actor_states.h"
#include "combat/locomotion.h"
#include "combat/motions.h"
#include "engine/pad.h"
#include "fighter_fixture.h"

namespace {

using States = fixture::Fighters;
using fixture::WorldPosition;

TEST_F(States, PoseLagsTheCounterAndIdleLoops) {
  Actor& p = gActors[0];
  // Idle advances 0.1 a tick: 4.85 becomes 4.95, and the next step would give 5.05, which is past
  // 5 and restarts the loop at 1.
  p.frameTime = 4.85f;
  Tick(0);
  EXPECT_FLOAT_EQ(PosedAt(0), 4.85f) << "posed at the frame before the advance";
  EXPECT_FLOAT_EQ(p.frameTime, 4.95f);
  Tick(0);
  EXPECT_EQ(p.frameTime, 1.0f) << "5 or more wraps to 1";
  EXPECT_EQ(p.state, kStateIdle);

  p.input[0] = kPadLeft;  // a held direction walks, except with a menu open
  gGameSubState = kSubStateRingMenu;
  Tick(0);
  EXPECT_EQ(p.state, kStateIdle);
  gGameSubState = kSubStatePlay;
  Tick(0);
  EXPECT_EQ(p.state, kStateWalk);

  p.state = kStateIdle;
  // The test leaves kPadLeft held here, so the item request has to win over walking.
  gPlayerStatus.itemUseRequest = 2;
  Tick(0);
  EXPECT_EQ(p.state, kStateUseItem);
  EXPECT_EQ(p.frameTime, 60.0f);
  gActors[1].active = 1;  // an enemy never uses items
  gActors[1].frameTime = 2.0f;
  Tick(1);
  EXPECT_EQ(gActors[1].state, kStateIdle);
}

TEST_F(States, WalkLoopsAndStopsOnTheNextTick) {
  Actor& p = gActors[0];
  p.input[0] = kPadUp;
  UpdatePlayerLocomotion();
  ASSERT_EQ(p.state, kStateWalk);
  ASSERT_EQ(p.frameTime, 10.0f);
  // The walk enters at frame 10 but loops back to 12 or later, so the lowest frame is sampled only
  // once a drop in the counter has shown the first wrap. The start values 100 and 0 lie outside
  // the walk's range, so the first sample replaces them.
  float lowAfterLoop = 100.0f, high = 0.0f;
  bool looped = false;
  for (int t = 0; t < 300; ++t) {
    // Copying the current pad word into the previous slot makes the direction look held since the
    // last tick rather than newly pressed.
    p.input[1] = p.input[0];
    const float before = p.frameTime;
    Tick(0);
    ASSERT_EQ(p.state, kStateWalk);
    if (p.frameTime < before) looped = true;
    if (looped) lowAfterLoop = std::fmin(lowAfterLoop, p.frameTime);
    high = std::fmax(high, p.frameTime);
  }
  EXPECT_TRUE(looped);
  EXPECT_GE(lowAfterLoop, 12.0f);
  EXPECT_LT(high, 18.0f);

  const float walking = p.frameTime;
  p.input[1] = p.input[0];
  p.input[0] = 0;
  UpdatePlayerLocomotion();  // the release is Idle with the walk's frame
  EXPECT_EQ(p.state, kStateIdle);
  // A walk frame is far past Idle's end at 5, so one tick still poses the body in the walk and
  // then wraps the counter to 1.
  Tick(0);
  EXPECT_FLOAT_EQ(PosedAt(0), walking);
  EXPECT_EQ(p.frameTime, 1.0f);
  Tick(0);
  EXPECT_EQ(PosedAt(0), 1.0f) << "Idle at frame 1 from the next tick";

  // An enemy has no pad: it walks until its AI says otherwise.
  gActors[2].active = 1;
  gActors[2].state = kStateWalk;
  // Frame 3 lies below the walk's range. The tick lifts it to exactly 10, without adding a step.
  gActors[2].frameTime = 3.0f;
  Tick(2);
  EXPECT_EQ(gActors[2].state, kStateWalk);
  EXPECT_EQ(gActors[2].frameTime, 10.0f);
}

TEST_F(States, ZeroReactionSpeedBecomesTheDefault) {
  struct Case {
    int state;
    float entry, after;
  };
  // A speed of 0 would keep a reaction on its entry frame for good, so four of these states
  // replace it with 0.05. KnockDown plays at 1.5 times the speed, which takes 32 to 32.075 in one
  // tick, while KnockBack keeps the 0 and stays at 32.
  const Case cases[] = {
      {kStateHitLight, 30.0f, 30.0f + 0.05f},
      {kStateHitMedium, 45.0f, 45.0f + 0.05f},
      {kStateKnockDown, 32.0f, 32.0f + 0.05f * 1.5f},
      {kStateKnockDownHeavy, 47.0f, 47.0f + 0.05f},
      {kStateKnockBack, 32.0f, 32.0f},  // no lower bound there
  };
  for (const Case& c : cases) {
    Actor& e = gActors[1];
    e.state = c.state;
    e.frameTime = c.entry;
    e.reactionSpeed = 0.0f;
    Tick(1);
    EXPECT_FLOAT_EQ(e.frameTime, c.after) << "state " << c.state;
  }
}

TEST_F(States, HitLightSlidesBackAlongTheBody) {
  Actor& e = gActors[1];
  // Facing -x makes backwards +x, so a slide along a fixed world axis such as z would show up in
  // the position checks.
  e.bodyFrame->SetOrientation(gSceneRoot, 1, 0, 0, 0, 1, 0);  // faces -x
  e.state = kStateHitLight;
  e.frameTime = 30.0f;
  e.reactionSpeed = 0.5f;
  // A tap and a charge request made during the reaction must be gone when it ends, or they would
  // start an attack from Idle.
  e.commandQueue[0] = 1;
  e.chargeRequest = 3;
  Tick(1);
  Tick(1);
  Tick(1);
  plat::Vec3 p = WorldPosition(1);
  EXPECT_NEAR(p.x, 0.05f, 1e-6f) << "two slides of 0.025, at 30.5 and 31";
  EXPECT_NEAR(p.z, 0.0f, 1e-6f);
  EXPECT_EQ(e.state, kStateHitLight);
  // Half a frame a tick gives 30.5, 31 and 31.5; this fourth tick reaches 32 and ends the
  // reaction.
  Tick(1);
  EXPECT_EQ(e.state, kStateIdle);
  EXPECT_EQ(e.frameTime, 1.0f);
  EXPECT_EQ(e.commandQueue[0], 0);
  EXPECT_EQ(e.chargeRequest, 0);
}

TEST_F(States, KnockDownGetsUpInvulnerable) {
  struct Case {
    int state;
    float entry, speed;
    int ticks;
  };
  // KnockDown covers the 13 frames from 32 to 45 at 1.5 x 0.05 = 0.075 a tick, which is 173.3
  // steps and so ends on tick 174.
  const Case cases[] = {
      {kStateKnockDown, 32.0f, 0.05f, 174},
      {kStateKnockDownHeavy, 47.0f, 0.05f, 207},
  };
  for (const Case& c : cases) {
    Actor& e = gActors[1];
    e.state = c.state;
    e.frameTime = c.entry;
    e.reactionSpeed = c.speed;
    e.invulnerableTicks = 0;
    int t = 0;
    // The limit on t turns a state that never ends into a failed count instead of a hang.
    while (e.state == c.state && t < 1000) {
      Tick(1);
      ++t;
    }
    EXPECT_EQ(t, c.ticks) << "state " << c.state;
    EXPECT_EQ(e.invulnerableTicks, 90);
    EXPECT_EQ(e.state, kStateIdle);
  }
}

TEST_F(States, LaunchedHoldsInTheAirAndLands) {
  Actor& e = gActors[1];
  e.state = kStateLaunched;
  e.frameTime = 32.0f;
  e.launchSpeed = 2.0f;
  // With launchSpeed 2, airTime 0 counts as rising and airTime 1 as falling. The pose is held at
  // 36 in the first phase and at 38 in the second, however many ticks pass, until the height
  // reaches 0.
  e.airTime = 0.0f;
  for (int t = 0; t < 100; ++t) Tick(1);
  EXPECT_EQ(e.frameTime, 36.0f) << "capped while rising";
  e.airTime = 1.0f;  // falling, still above the ground
  e.position[1] = 1.0f;
  for (int t = 0; t < 100; ++t) Tick(1);
  EXPECT_EQ(e.frameTime, 38.0f);
  e.position[1] = 0.0f;  // landed
  Tick(1);
  EXPECT_EQ(e.frameTime, 38.1f);
  int t = 0;
  while (e.state == kStateLaunched && t < 100) {
    Tick(1);
    ++t;
  }
  EXPECT_EQ(t, 58) << "0.12 a tick from 38.1 up to 45";
  EXPECT_EQ(e.invulnerableTicks, 90);
}

TEST_F(States, StunLasts401Ticks) {
  Actor& e = gActors[1];
  e.state = kStateStunned;
  e.frameTime = 6.0f;
  // The counter runs down over 400 ticks, and one more tick finds it at 0 and leaves the state, so
  // it ends at 0 and not at -1.
  e.stunTicks = 400;
  int t = 0;
  float high = 0.0f;
  while (e.state == kStateStunned && t < 1000) {
    Tick(1);
    ++t;
    // The tick that leaves the stun is skipped, because its frame already belongs to the next
    // state.
    if (e.state == kStateStunned) high = std::fmax(high, e.frameTime);
  }
  EXPECT_EQ(t, 401);
  EXPECT_EQ(e.stunTicks, 0);
  EXPECT_LT(high, 9.0f);
}

TEST_F(States, DeadEnemyLies121TicksAndIsCounted) {
  Actor& e = gActors[1];
  e.active = 1;
  e.state = kStateKnockDownHeavy;  // killed in a heavy knock-down
  e.frameTime = 50.0f;
  e.reactionSpeed = 0.05f;
  e.hp = 0;
  e.invulnerableTicks = 0;
  // The death check moves a dead actor out of the heavy knock-down into the plain one and restarts
  // it at 32, so both kinds of death share one ending.
  UpdatePlayerLocomotion();  // the death check of the next play tick
  ASSERT_EQ(e.state, kStateKnockDown);
  ASSERT_EQ(e.frameTime, 32.0f);
  int toForty = 0;
  // Eight frames at 0.05 should take 160 ticks, but near 32 a float rounds each step slightly
  // down. After 160 ticks the counter is about 39.9999, so tick 161 is needed. A dead actor
  // advances without the 1.5 factor.
  while (e.frameTime < 40.0f) {
    Tick(1);
    ++toForty;
  }
  EXPECT_EQ(toForty, 161) << "dead, 0.05 a tick from 32";
  // Starts at 1 because the tick that reached 40 already counts towards the 121.
  int atForty = 1;
  while (gDefeatedCount == 0 && atForty < 500) {
    Tick(1);
    // The counting tick also releases the actor and zeroes its frame, so the hold at 40 is checked
    // only before it.
    if (gDefeatedCount == 0) {
      EXPECT_EQ(e.frameTime, 40.0f);
    }
    ++atForty;
  }
  EXPECT_EQ(atForty, 121);
  EXPECT_EQ(gDefeatedCount, 1);
  EXPECT_EQ(e.active, 0) << "released";
  EXPECT_EQ(e.bodyFrame, nullptr);
  EXPECT_EQ(e.frameTime, 0.0f);
  EXPECT_EQ(gDeathTimer[1], 0);
  EXPECT_EQ(e.invulnerableTicks, 0) << "the dead never get up";
}

TEST_F(States, DeadPlayerRevivesWithTheFirstItemOrLoses) {
  Actor& p = gActors[0];
  // Value 4 is the item that revives. It lies in slots 1 and 5 to show that the lowest slot is
  // spent first, and the 2 in slot 2 must be passed over.
  gPlayerStatus.bagItems[1] = 4;
  gPlayerStatus.bagItems[2] = 2;
  gPlayerStatus.bagItems[5] = 4;
  p.hp = 0;
  p.maxHp = 120;
  p.state = kStateKnockDown;
  p.frameTime = 40.0f;
  p.reactionSpeed = 0.05f;
  for (int t = 0; t < 121; ++t) Tick(0);
  EXPECT_EQ(p.hp, 120);
  EXPECT_EQ(gPlayerStatus.bagItems[1], 0);
  EXPECT_EQ(gPlayerStatus.bagItems[5], 4) << "the second item is kept";
  EXPECT_EQ(p.state, kStateKnockDown);
  EXPECT_EQ(p.frameTime, 40.0f);
  EXPECT_EQ(gGameSubState, kSubStatePlay);
  int t = 0;
  while (p.state == kStateKnockDown && t < 100) {
    Tick(0);
    ++t;
  }
  EXPECT_EQ(t, 67) << "alive again: 1.5 x 0.05 a tick from 40 to 45";
  EXPECT_EQ(p.invulnerableTicks, 90);

  gPlayerStatus.bagItems[5] = 0;  // no item left: the game is lost
  p.hp = 0;
  p.state = kStateKnockDown;
  p.frameTime = 40.0f;
  for (int n = 0; n < 121; ++n) Tick(0);
  EXPECT_EQ(gGameSubState, kSubStateFadeOut);
  EXPECT_EQ(p.hp, 0);
}

TEST_F(States, UseItemWindowAndLengthInFloat) {
  for (int character : {0, 1}) {
    gSelectedCharacter = character;
    Actor& p = gActors[0];
    p.state = kStateUseItem;
    p.frameTime = 60.0f;
    int t = 0;
    std::vector<int> inWindow;
    while (p.state == kStateUseItem && t < 200) {
      Tick(0);
      ++t;
      // The frame is read after the advance. With a step of 0.05, float rounding leaves tick 20
      // just short of 61, so the window opens on tick 21, and tick 24 is still just under 61.2.
      if (p.frameTime >= 61.0f && p.frameTime <= 61.2f) inWindow.push_back(t);
    }
    EXPECT_EQ(inWindow, (std::vector<int>{21, 22, 23, 24})) << "character " << character;
    EXPECT_EQ(t, character == 0 ? 61 : 89) << "character " << character;
    EXPECT_EQ(p.frameTime, 1.0f);
  }
}

TEST_F(States, CrushedFlattensAndRestoresTheBody) {
  Actor& e = gActors[2];
  // A position away from the origin shows that only the body is squashed: if the translation were
  // scaled too, y would go from -1 to -0.05.
  e.bodyFrame->SetPosition(gSceneRoot, 2.0f, -1.0f, 3.0f);
  e.bodyFrame->SetOrientation(gSceneRoot, 0.6f, 0.0f, 0.8f, 0.0f, 1.0f, 0.0f);
  const plat::Mat4 before = e.bodyFrame->GetLocalMatrix();
  e.state = kStateCrushed;
  e.crushTicks = 0;
  e.frameTime = 40.0f;
  Tick(2);
  const plat::Mat4 flat = e.bodyFrame->GetLocalMatrix();
  EXPECT_NEAR(flat.m[1][1], 0.05f, 1e-6f) << "flattened along the world's y";
  plat::Vec3 at = WorldPosition(2);
  EXPECT_NEAR(at.x, 2.0f, 1e-5f);
  EXPECT_NEAR(at.y, -1.0f, 1e-5f);
  EXPECT_NEAR(at.z, 3.0f, 1e-5f);
  EXPECT_FLOAT_EQ(PosedAt(2), 0.0f) << "no pose while crushed";
  // Starts at 1 for the tick already run above.
  int t = 1;
  while (e.state == kStateCrushed && t < 500) {
    Tick(2);
    ++t;
  }
  EXPECT_EQ(t, 201);
  EXPECT_EQ(e.crushTicks, 201);
  EXPECT_EQ(e.frameTime, 1.0f);
  // The tick that ends the crush poses the body at frame 1 at once, without the usual lag, since
  // no pose was set while it was flat.
  EXPECT_EQ(PosedAt(2), 1.0f);
  const plat::Mat4 after = e.bodyFrame->GetLocalMatrix();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(after.m[r][c], before.m[r][c], 1e-5f) << "matrix [" << r << "][" << c << "]";
}

int gCalls = 0;
Actor* gCalledWith = nullptr;
bool CountingMotion(Actor* a) {
  ++gCalls;
  gCalledWith = a;
  return true;
}

TEST_F(States, MotionTablesByCharacterAndKind) {
  Actor& p = gActors[0];
  Actor& e = gActors[3];
  // The tables are globals, so copies are kept and written back below; otherwise later tests would
  // run the counting stub.
  const auto saved0 = gMotionTableChar0;
  const auto saved1 = gMotionTableChar1;
  const auto savedEnemy = gEnemyMotionTable;
  gMotionTableChar0[36] = CountingMotion;
  gMotionTableChar0[30] = nullptr;
  gMotionTableChar1[32] = CountingMotion;
  // Enemy handlers are stored three to a kind, so kind 19 motion 2 is index 59. Motion 3 of kind
  // 19 and motion 0 of kind 20 would both be index 60, and both must fall back to Idle.
  gEnemyMotionTable[19 * 3 + 2] = CountingMotion;
  struct Case {
    Actor* who;
    int character, kind, motion;
    bool runs;
  };
  // clang-format off
  const Case cases[] = {
      {&p, 0, 0, 36, true},  {&p, 1, 0, 32, true},  {&p, 1, 0, 36, false},  // past the table of character 1
      {&p, 0, 0, 30, false},                                                 // no handler
      {&p, 0, 0, -1, false}, {&e, 0, 19, 2, true},  {&e, 0, 19, 3, false},  {&e, 0, 20, 0, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    gSelectedCharacter = c.character;
    c.who->state = kStateMotion;
    c.who->kind = c.kind;
    c.who->motion = c.motion;
    c.who->frameTime = 150.0f;
    // A queued tap shows that the fallback to Idle also empties the queue.
    c.who->commandQueue[2] = 1;
    gCalls = 0;
    RunActorState(c.who);
    EXPECT_EQ(gCalls, c.runs ? 1 : 0) << "character " << c.character << " kind " << c.kind << " motion " << c.motion;
    if (c.runs) {
      EXPECT_EQ(gCalledWith, c.who);
      EXPECT_EQ(c.who->state, kStateMotion);
    } else {
      EXPECT_EQ(c.who->state, kStateIdle);
      EXPECT_EQ(c.who->frameTime, 1.0f);
      EXPECT_EQ(c.who->commandQueue[2], 0);
    }
  }
  gMotionTableChar0 = saved0;
  gMotionTableChar1 = saved1;
  gEnemyMotionTable = savedEnemy;

  for (int bad : {-1, 13, 99}) {  // a state past the table ends
    e.state = bad;
    e.frameTime = 7.0f;
    RunActorState(&e);
    EXPECT_EQ(e.state, kStateIdle);
    EXPECT_EQ(e.frameTime, 1.0f);
  }
}

}  // namespace

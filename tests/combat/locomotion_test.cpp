/*
 * Drives the player in slot 0 through UpdatePlayerLocomotion and checks the turn, step, state,
 * frame time and hp that come out. Tests write key words into the player's input pair, where
 * input[0] holds the current keys and input[1] those of the tick before, then make one call per
 * tick. Steering tests go through HeldTick, which also runs the scene's move so that rotation
 * takes effect; the others call the update directly. State, timers and hp live in globals, so
 * loops over cases set again what an earlier row would have changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "combat/locomotion.h"
#include "engine/pad.h"
#include "fighter_fixture.h"

namespace {

using Locomotion = fixture::Fighters;
using fixture::Facing;
using fixture::WorldPosition;

constexpr uint32_t kUp = kPadUp, kDown = kPadDown, kLeft = kPadLeft, kRight = kPadRight;

// Signed turn in degrees between two horizontal directions (positive takes -z toward -x).
float TurnDegrees(plat::Vec3 from, plat::Vec3 to) {
  // Neither vector needs unit length, since atan2 depends only on the ratio of cross to dot. From
  // (0, 0, -1) to (-1, 0, 0) gives cross 1 and dot 0, hence +90.
  const float cross = from.z * to.x - from.x * to.z;
  const float dot = from.x * to.x + from.z * to.z;
  return std::atan2(cross, dot) * 180.0f / std::numbers::pi_v<float>;
}

struct Move {
  float turn;     // degrees this tick
  float forward;  // along the facing before the tick
};

// One locomotion call with the keys held since the last tick, then the scene's per-tick move.
Move HeldTick(uint32_t keys) {
  Actor& p = gActors[0];
  p.bodyFrame->SetRotation(p.bodyFrame, 0, 1, 0, 0.0f);  // as the compass step does each tick
  // Equal words mean that no key counts as newly pressed, so a double tap cannot start here.
  p.input[0] = p.input[1] = keys;
  const plat::Vec3 facing = fixture::Facing(0);
  const plat::Vec3 at = fixture::WorldPosition(0);
  UpdatePlayerLocomotion();
  // Position is read before the scene's move and facing after it: forward holds only the step made
  // by the call itself, while turn includes the rotation the scene applies.
  const plat::Vec3 moved = fixture::WorldPosition(0) - at;
  gSceneRoot->Move(1.0f);
  return {TurnDegrees(facing, fixture::Facing(0)), Dot(moved, facing)};
}

TEST_F(Locomotion, CameraRelativeSteering) {
  struct Case {
    uint32_t keys;
    float camX, camZ;
    // Expected degrees for one tick, with x and z the camera's place in the body frame. Up and
    // left at (2.0, 0.4) gives 2 x (2.0 - 0.4 - 1) = 1.2.
    float turn;
  };
  // clang-format off
  const Case cases[] = {
      {kUp, 0.0f, 6.0f, 0.0f},      // camera straight behind: no turn
      {kUp, 1.5f, 6.0f, 1.5f},      // x
      {kUp, 0.0f, -6.0f, -2.0f},    // straight ahead: 2 (x - 1)
      {kUp, 0.4f, -0.6f, -1.2f},
      {kDown, 1.5f, -6.0f, -1.5f},  // -x
      {kDown, 1.0f, 0.6f, -4.0f},   // 2 (-x - 1)
      {kLeft, 0.0f, 6.0f, -12.0f},  // -2 z
      {kLeft, -0.6f, 2.0f, -6.0f},  // 2 (-z - 1)
      {kRight, 0.5f, 6.0f, 12.0f},  // 2 z at x = 0.5 exactly
      {kRight, 0.6f, 2.0f, 2.0f},   // 2 (z - 1)
      {kUp | kLeft, 1.0f, 1.2f, -0.4f},           // 2 (x - z)
      {kUp | kLeft, 2.0f, 0.4f, 1.2f},            // 2 (x - z - 1)
      {kDown | kLeft, 1.0f, -1.2f, -0.4f},        // 2 (x + z)
      {kDown | kLeft, 1.0f, 0.6f, 1.2f},          // 2 (x + z - 1)
      {kUp | kRight, -1.0f, 1.2f, -0.4f},         // 2 (-x - z)
      {kUp | kRight, -1.0f, 0.4f, -0.8f},         // 2 (-x - z - 1)
      {kDown | kRight, 1.0f, 1.2f, 0.4f},         // 2 (z - x)
      {kDown | kRight, -1.0f, 0.2f, 0.4f},        // 2 (z - x - 1) with x - z = -1.2
      {kLeft | kRight, 3.0f, 3.0f, 0.0f},         // opposite keys: no turn
      {kUp | kDown | kLeft, 3.0f, 3.0f, 0.0f},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each row turns and moves the body, so it is put back before the camera is placed relative to
    // it.
    gActors[0].bodyFrame->SetOrientation(gSceneRoot, 0, 0, 1, 0, 1, 0);
    gActors[0].bodyFrame->SetPosition(gSceneRoot, 0, 0, 0);
    gActors[0].state = kStateWalk;
    gCameraFrame->SetPosition(gActors[0].bodyFrame, c.camX, 3.0f, c.camZ);
    const Move m = HeldTick(c.keys);
    EXPECT_NEAR(m.turn, c.turn, 1e-4f) << "keys " << c.keys << " camera (" << c.camX << ", " << c.camZ << ")";
    // Opposite keys cancel the turn but not the step here, unlike in first person, where they
    // cancel both.
    EXPECT_NEAR(m.forward, 0.06f, 1e-6f) << "keys " << c.keys << ": every set of keys steps forward";
  }
}

TEST_F(Locomotion, FirstPersonTankSteering) {
  gFirstPersonView = 1;
  // From x = 5 either up formula of the camera-relative table, x or 2 (x - 1), would turn the
  // player, so the first row's zero turn shows that the camera plays no part.
  gCameraFrame->SetPosition(gActors[0].bodyFrame, 5.0f, 3.0f, -5.0f);  // ignored in this view
  struct Case {
    uint32_t keys;
    bool run;
    float turn, forward;
  };
  // clang-format off
  const Case cases[] = {
      {kUp, false, 0.0f, 0.06f},          {kUp, true, 0.0f, 0.12f},
      {kDown, false, 0.0f, -0.03f},       {kDown, true, 0.0f, -0.06f},
      {kLeft, false, -1.0f, 0.0f},        {kLeft, true, -2.0f, 0.0f},
      {kRight, false, 1.0f, 0.0f},        {kRight | kUp, true, 2.0f, 0.12f},
      {kLeft | kDown, false, -1.0f, -0.03f}, {kRight | kDown, true, 2.0f, -0.06f},
      {kLeft | kRight, false, 0.0f, 0.0f}, {kUp | kDown, true, 0.0f, 0.0f},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The body keeps its heading and place between rows, because HeldTick measures against the
    // facing and position at the start of its own tick.
    gActors[0].state = c.run ? kStateRun : kStateWalk;
    const Move m = HeldTick(c.keys);
    EXPECT_NEAR(m.turn, c.turn, 1e-4f) << "keys " << c.keys << " run " << c.run;
    EXPECT_NEAR(m.forward, c.forward, 1e-6f) << "keys " << c.keys << " run " << c.run;
  }
}

TEST_F(Locomotion, TurningThroughTheSceneMoveFacesAwayFromTheCamera) {
  Actor& p = gActors[0];
  p.state = kStateWalk;
  // The camera stands still at the player's right and a little behind.
  gCameraFrame->SetPosition(gSceneRoot, 4.0f, 3.0f, 1.0f);
  // The turn follows the camera's sideways offset in the body frame, so it shrinks as the camera
  // comes to lie straight behind. At 0.06 a tick, 400 ticks walk at most 24 units.
  for (int t = 0; t < 400; ++t) {
    HeldTick(kUp);
  }
  plat::Vec3 away = WorldPosition(0);
  plat::Vec3 cam;
  gCameraFrame->GetPosition(gSceneRoot, &cam);
  away = away - cam;
  // The camera stands 3 units up; leaving that height in would lower the cosine even for a perfect
  // heading.
  away.y = 0.0f;
  const plat::Vec3 f = Facing(0);
  const float cosine = Dot(f, away) / std::sqrt(Dot(f, f) * Dot(away, away));
  // A cosine of 0.99 allows about 8 degrees of error.
  EXPECT_GT(cosine, 0.99f) << "the up key walks the player away from the camera";
}

TEST_F(Locomotion, DoubleTapRuns) {
  Actor& p = gActors[0];
  // Clearing the previous word first makes the key a fresh press, even right after another press.
  auto press = [&] {
    p.input[1] = 0;
    p.input[0] = kRight;
    UpdatePlayerLocomotion();
  };
  // The first idle tick after a press still has the key in the previous word, so it is the
  // release; later ones have both words empty.
  auto idle = [&](int ticks) {
    for (int t = 0; t < ticks; ++t) {
      p.input[1] = p.input[0];
      p.input[0] = 0;
      UpdatePlayerLocomotion();
    }
  };
  press();  // a walk start
  EXPECT_EQ(p.state, kStateWalk);
  EXPECT_EQ(p.frameTime, 10.0f);
  idle(18);
  press();  // 19 ticks after the walk start
  EXPECT_EQ(p.state, kStateRun);
  EXPECT_EQ(p.frameTime, 20.0f);
  idle(1);
  EXPECT_EQ(p.state, kStateIdle) << "releasing all keys";

  // This pair of taps tests the other side of the limit: 19 ticks apart gave a run, 20 must give a
  // walk, which leaves the timer at 0.
  gDoubleTapTimer = 100;
  press();
  idle(19);
  press();  // 20 ticks after
  EXPECT_EQ(p.state, kStateWalk);
  EXPECT_EQ(gDoubleTapTimer, 0);

  p.state = kStateMotion;  // nothing moves the player out of a motion
  // 120 differs from the 10 and 20 that walk and run starts write, so an overwritten frame time
  // would show.
  p.frameTime = 120.0f;
  idle(1);
  press();
  EXPECT_EQ(p.state, kStateMotion);
  EXPECT_EQ(p.frameTime, 120.0f);
}

TEST_F(Locomotion, CursedSwordDrainsOutsidePractice) {
  struct Case {
    int right, left, practice;
    // One point goes every 21 calls, so 42 calls cost 2. Sword 14 in either hand is enough, while
    // its neighbours 13 and 15 cost nothing.
    int lostIn42;
  };
  const Case cases[] = {{14, 0, 0, 2}, {3, 14, 0, 2}, {14, 14, 1, 0}, {13, 15, 0, 0}};
  for (const Case& c : cases) {
    gPlayerStatus.rightSword = c.right;
    gPlayerStatus.leftSword = c.left;
    gTitleMenuChoice = c.practice;
    gCurseTick = 0;
    gActors[0].hp = 50;
    for (int t = 0; t < 20; ++t) UpdatePlayerLocomotion();
    EXPECT_EQ(gActors[0].hp, 50);
    for (int t = 20; t < 42; ++t) UpdatePlayerLocomotion();
    EXPECT_EQ(gActors[0].hp, 50 - c.lostIn42) << "swords " << c.right << "/" << c.left << " practice " << c.practice;
  }

  gTitleMenuChoice = 0;
  gPlayerStatus.rightSword = 14;
  gActors[0].hp = 1;
  // With the counter at 20 the very next call drains, without the 20 calls before it.
  gCurseTick = 20;
  UpdatePlayerLocomotion();
  EXPECT_EQ(gActors[0].hp, 0);
  EXPECT_EQ(gActors[0].state, kStateKnockDown) << "the same call's death check";
  EXPECT_EQ(gActors[0].frameTime, 32.0f);
  // Set again so that this call is due to drain too, now with hp already at 0.
  gCurseTick = 20;
  UpdatePlayerLocomotion();
  EXPECT_EQ(gActors[0].hp, 0) << "never below 0";
}

TEST_F(Locomotion, DeathsOneAtATimeInSlotOrder) {
  Actor& p = gActors[0];
  for (int s : {1, 3}) {
    gActors[s].active = 1;
    gActors[s].hp = 0;
    gActors[s].state = kStateHitMedium;
  }
  gActors[2].hp = 0;  // a released row is never knocked down
  p.state = kStateWalk;
  p.input[0] = p.input[1] = kUp;
  const plat::Vec3 start = WorldPosition(0);

  // A call that knocks a fighter down handles just that one and skips the player's step, so slot 3
  // waits for the next call.
  UpdatePlayerLocomotion();
  EXPECT_EQ(gActors[1].state, kStateKnockDown);
  EXPECT_EQ(gActors[3].state, kStateHitMedium);
  UpdatePlayerLocomotion();
  EXPECT_EQ(gActors[3].state, kStateKnockDown);
  EXPECT_EQ(gActors[3].frameTime, 32.0f);
  plat::Vec3 now = WorldPosition(0);
  EXPECT_EQ(now.z, start.z) << "no step on either tick";
  // Slots 1 and 3 still have 0 hp, but being knocked down already they no longer hold up the walk.
  UpdatePlayerLocomotion();
  now = WorldPosition(0);
  EXPECT_NEAR(start.z - now.z, 0.06f, 1e-6f) << "the third tick walks";
  EXPECT_EQ(gActors[2].state, kStateIdle);
}

}  // namespace

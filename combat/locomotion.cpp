#include "combat/locomotion.h"

#include <numbers>

#include "combat/actor.h"
#include "engine/pad.h"
#include "engine/scene_root.h"
#include "platform/rm_frame.h"
#include "scenes/save_records.h"
#include "scenes/title.h"
#include "world/camera.h"

int32_t gDoubleTapTimer = 100;
int32_t gCurseTick = 0;

// clang-format off
constexpr std::array<CameraSteering, 16> kCameraSteering = std::to_array<CameraSteering>({
    {false, 0, 0, 0, 0, 0},    // 0
    {true, 1, 1, 0, 0, 1},     // up: x; away when z < -0.5
    {true, 1, -1, 0, 0, -1},   // down: -x; away when z > 0.5
    {false, 0, 0, 0, 0, 0},    // up and down
    {true, 2, 0, -1, 1, 0},    // left: -2z; away when x < -0.5
    {true, 2, 1, -1, -1, 1},   // up and left: 2(x - z); away when z - x < -0.5
    {true, 2, 1, 1, -1, -1},   // down and left: 2(x + z); away when -z - x < -0.5
    {false, 0, 0, 0, 0, 0},    // 7
    {true, 2, 0, 1, -1, 0},    // right: 2z; away when x > 0.5
    {true, 2, -1, -1, 1, 1},   // up and right: 2(-x - z); away when x + z < -0.5
    {true, 2, -1, 1, 1, -1},   // down and right: 2(z - x); away when x - z < -0.5
    {false, 0, 0, 0, 0, 0},    // 11
    {false, 0, 0, 0, 0, 0},    // left and right
    {false, 0, 0, 0, 0, 0},    // 13
    {false, 0, 0, 0, 0, 0},    // 14
    {false, 0, 0, 0, 0, 0},    // 15
});
static_assert(kCameraSteering.size() == 16);

constexpr std::array<TankSteering, 16> kTankSteering = std::to_array<TankSteering>({
    {0, 0},   // 0
    {0, 1},   // up
    {0, -1},  // down
    {0, 0},   // up and down
    {-1, 0},  // left
    {-1, 1},  // up and left
    {-1, -1}, // down and left
    {0, 0},   // 7
    {1, 0},   // right
    {1, 1},   // up and right
    {1, -1},  // down and right
    {0, 0},   // 11
    {0, 0},   // left and right
    {0, 0},   // 13
    {0, 0},   // 14
    {0, 0},   // 15
});
// clang-format on
static_assert(kTankSteering.size() == 16);

namespace {
constexpr uint32_t kDirectionBits = kPadUp | kPadDown | kPadLeft | kPadRight;
constexpr int32_t kCursedSword = 14;
constexpr int32_t kDoubleTapTicks = 20;

void Turn(plat::Frame* body, float degrees) {
  body->SetRotation(body, 0.0f, 1.0f, 0.0f, degrees * std::numbers::pi_v<float> / 180.0f);
}

// Forward for positive d (fighters face their own -z).
void Step(plat::Frame* body, float d) { body->SetPosition(body, 0.0f, 0.0f, -d); }

// The first row at 0 HP not yet down is knocked down; true when one was.
// KEPT: a fighter killed by a crush goes down still flattened; only the Crushed end restores it.
bool DeathCheck() {
  for (Actor& a : gActors) {
    if (a.active && a.hp < 1 && a.state != kStateKnockDown) {
      a.frameTime = 32.0f;
      a.state = kStateKnockDown;
      return true;
    }
  }
  return false;
}
}  // namespace

void UpdatePlayerLocomotion() {
  Actor& p = gActors[0];
  if (++gDoubleTapTimer > 100) gDoubleTapTimer = 100;

  if ((gPlayerStatus.rightSword == kCursedSword || gPlayerStatus.leftSword == kCursedSword) && gTitleMenuChoice != 1) {
    if (++gCurseTick > 20) {
      gCurseTick = 0;
      if (p.hp > 0) p.hp -= 1;
    }
  }

  if (DeathCheck()) return;
  if (p.state > kStateRun) return;

  const uint32_t d = p.input[0] & kDirectionBits;
  const uint32_t prev = p.input[1] & kDirectionBits;
  if (d != 0 && prev == 0) {
    if (gDoubleTapTimer >= kDoubleTapTicks) {
      p.frameTime = 10.0f;
      p.state = kStateWalk;
      gDoubleTapTimer = 0;
    } else {
      p.state = kStateRun;
      p.frameTime = 20.0f;
    }
  } else if (d == 0 && prev != 0) {
    p.state = kStateIdle;
  }

  plat::Frame* body = p.bodyFrame;
  plat::Vec3 cam{};
  if (!body || !gCameraFrame || !gCameraFrame->GetPosition(body, &cam)) return;
  if (d == 0) return;

  const bool run = p.state == kStateRun;
  if (!gFirstPersonView) {
    const CameraSteering& s = kCameraSteering[d];
    if (s.turns) {
      const float toward = s.ux * cam.x + s.uz * cam.z;
      const bool away = s.rx * cam.x + s.rz * cam.z < -0.5f;
      Turn(body, away ? 2.0f * (toward - 1.0f) : s.scale * toward);
    }
    Step(body, run ? 2.0f * p.speed : p.speed);
    return;
  }

  const TankSteering& t = kTankSteering[d];
  if (t.turn != 0) Turn(body, static_cast<float>(t.turn) * (run ? 2.0f : 1.0f));
  if (t.step > 0) Step(body, run ? 2.0f * p.speed : p.speed);
  if (t.step < 0) Step(body, run ? -p.speed : -0.5f * p.speed);
}

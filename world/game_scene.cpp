#include "world/game_scene.h"

#include <cmath>

#include "combat/actor.h"
#include "engine/entry.h"
#include "engine/pad.h"
#include "platform/clock.h"

double gNextTickTime = 0.0;
double gTickLag = 0.0;
int32_t gGameSubState = kSubStatePlay;
float gViewField = 0.0f;

namespace {
constexpr float kViewFieldRest = 0.8f;
constexpr float kViewFieldEase = 0.025f;

void EaseViewField() {
  gViewField += kViewFieldEase;
  if (gViewField > kViewFieldRest) gViewField = kViewFieldRest;
}
}  // namespace

bool GameSceneFrame() {
  if (static_cast<double>(plat::TimeGetTime()) < gNextTickTime) gNextTickTime = static_cast<double>(plat::TimeGetTime());
  gTickLag = std::fabs(static_cast<double>(plat::TimeGetTime()) - gNextTickTime);
  if (gTickLag < kTickPeriodMs) return true;
  do {
    gTickLag -= kTickPeriodMs;
    PollInput();
    GameTick();
    EaseViewField();
    gNextTickTime += kTickPeriodMs;
  } while (gTickLag >= kTickPeriodMs);
  return true;
}

bool GameTick() {
  if (gSceneId != kSceneGame) return true;
  Actor& player = gActors[0];
  switch (gGameSubState) {
    case kSubStatePlay:
      if (player.state == kStateIdle && (player.input[0] & kPadC)) {
        gGameSubState = kSubStateRingMenu;
        return true;
      }
      break;
    default:
      break;
  }
  for (int slot = 0; slot < kActorCount; ++slot) {
    if (!gActors[slot].active) continue;
    CountDownInvulnerability(slot);
  }
  SyncActorPhysics();
  return true;
}

void SyncActorPhysics() {
  SeparateActors();
}

void SeparateActors() {
  for (int i = 0; i < kActorCount; ++i) {
    Actor& a = gActors[i];
    if (!a.active) continue;
    const float p[3] = {a.position[0], a.position[1], a.position[2]};
    for (int j = 0; j < kActorCount; ++j) {
      Actor& b = gActors[j];
      if (j == i || !b.active) continue;
      const float d[3] = {p[0] - b.position[0], p[1] - b.position[1], p[2] - b.position[2]};
      const float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const float reach = a.radius + b.radius;
      // Coinciding centres give no direction to push along: the pair stays put this tick.
      if (dist >= reach || dist == 0.0f) continue;
      const float overlap = reach - dist;
      for (int k = 0; k < 3; ++k) {
        const float n = d[k] / dist;
        a.position[k] += n * overlap;
        b.position[k] -= n * overlap;
      }
    }
  }
}

void CountDownInvulnerability(int slot) {
  Actor& a = gActors[slot];
  if (a.active && a.invulnerableTicks > 0) --a.invulnerableTicks;
}

/*
 * Picks an action for one enemy and carries it out on that enemy's body frame. EnemyThink first
 * tries fixed rules on distance and player state; when none applies, it sorts the situation into a
 * band and, at counter 0, draws an action from gEnemyDecisionTable. The choice stays in
 * gEnemyAiAction and runs through gEnemyAiActions, whose order must match the action constants.
 * The actions steer by the player's place in body coordinates, where -z is ahead and x is the
 * sideways error.
 */
#include "combat/enemy_ai.h"

#include <cmath>
#include <numbers>

#include "combat/attack_input.h"
#include "combat/enemies.h"
#include "engine/options.h"
#include "engine/scene_root.h"
#include "platform/fixed_table.h"
#include "platform/random.h"
#include "platform/rm_frame.h"
#include "scenes/title.h"

int32_t gPracticeEnemiesAttack = 0;
// Indexed by actor row. A new action is drawn only at 0; the count runs to 20 and wraps, so
// undisturbed draws are 21 thinks apart.
std::array<int32_t, kActorCount> gEnemyAiCounter{};
// Set while the enemy is in a hit or stun state, and cleared when the band choice next runs, which
// then draws afresh from band 0.
std::array<int32_t, kActorCount> gEnemyAiReset{};
std::array<int32_t, kActorCount> gEnemyAiAction{};

// clang-format off
const std::array<EnemyAiAction, kEnemyAiActionCount> gEnemyAiActions = FixedTable<EnemyAiAction, kEnemyAiActionCount>({
    AiTurnToPlayer, AiWalkToPlayer, AiBackOff, AiCircle1, AiCircle2, AiWander1, AiWander2,
    AiAttack0, AiAttack1, AiAttack2, AiGuard, AiRunToPlayer,
});
// clang-format on

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// The player's position in the enemy's body frame (the enemy faces its -z).
plat::Vec3 PlayerInBody(const Actor& a) {
  // Goes from scene root to world to body space. Without a body frame the result is zero, so turns
  // based on it come to nothing.
  const Actor& p = gActors[0];
  plat::Vec3 world{p.position[0], p.position[1], p.position[2]};
  if (gSceneRoot) gSceneRoot->Transform(world, &world);
  plat::Vec3 local{};
  if (a.bodyFrame) a.bodyFrame->InverseTransform(world, &local);
  return local;
}

// A per-tick turn about the body's own vertical axis, in degrees.
void Turn(Actor& a, float degrees) {
  if (a.bodyFrame) a.bodyFrame->SetRotation(a.bodyFrame, 0.0f, 1.0f, 0.0f, degrees * kDegToRad);
}

// A step along the body's own -z (negative: backwards).
void Step(Actor& a, float d) {
  if (a.bodyFrame) a.bodyFrame->SetPosition(a.bodyFrame, 0.0f, 0.0f, -d);
}

void WalkTurningBy(int slot, float degrees) {
  Actor& a = gActors[slot];
  a.state = kStateWalk;
  Turn(a, degrees);
  Step(a, a.speed);
}

void Attack(int slot, int motion, float frame) {
  Actor& a = gActors[slot];
  const plat::Vec3 p = PlayerInBody(a);
  // Strikes only when the player is ahead and within 0.8 to either side. Otherwise it turns
  // sharply: at x = 1.5 the turn is -15 degrees, and the state is left alone.
  if (p.z < 0.0f && p.x > -0.8f && p.x < 0.8f) {
    a.state = kStateMotion;
    a.motion = motion;
    a.frameTime = frame;
  } else {
    Turn(a, -10.0f * p.x);
  }
  // Hit or turn, the next band choice draws again instead of repeating the attack.
  gEnemyAiCounter[slot] = 0;
}

// MENDED: the options file may hold any difficulty; the table has rows for 0-2 only, so
// other values read the rows of 0, as the kind numbers treat them.
int TableDifficulty() {
  const int d = gOptions.difficulty;
  return d >= 0 && d < kAiDifficulties ? d : 0;
}

}  // namespace

void AiTurnToPlayer(int slot) {
  Actor& a = gActors[slot];
  a.state = kStateIdle;
  // The turn is proportional to the sideways error, so it fades out as the enemy comes to face the
  // player.
  Turn(a, -2.0f * PlayerInBody(a).x);
}

void AiWalkToPlayer(int slot) {
  Actor& a = gActors[slot];
  // Must be tested before WalkTurningBy overwrites the state; an enemy already walking keeps its
  // place in the animation.
  if (a.state == kStateIdle) a.frameTime = 10.0f;
  WalkTurningBy(slot, -2.0f * PlayerInBody(a).x);
}

void AiBackOff(int slot) {
  Actor& a = gActors[slot];
  a.state = kStateWalk;
  Turn(a, -PlayerInBody(a).x);
  Step(a, -0.5f * a.speed);
}

// The turn grows with the distance ahead: with the player at z = -3 this one turns by -3 degrees
// and AiCircle2 by +3.
void AiCircle1(int slot) { WalkTurningBy(slot, PlayerInBody(gActors[slot]).z); }
void AiCircle2(int slot) { WalkTurningBy(slot, -PlayerInBody(gActors[slot]).z); }
void AiWander1(int slot) { WalkTurningBy(slot, 0.5f); }
void AiWander2(int slot) { WalkTurningBy(slot, -0.5f); }
void AiAttack0(int slot) { Attack(slot, 0, 80.0f); }
void AiAttack1(int slot) { Attack(slot, 1, 90.0f); }
void AiAttack2(int slot) { Attack(slot, 2, 100.0f); }

void AiGuard(int slot) {
  gActors[slot].invulnerableTicks = 90;
  gEnemyAiCounter[slot] = 0;
}

void AiRunToPlayer(int slot) {
  Actor& a = gActors[slot];
  if (a.state == kStateIdle) a.frameTime = 22.0f;
  // KEPT: the IcePhantom has no run; it walks at the running pace, from the run's frame.
  a.state = a.kind == IcePhantom ? kStateWalk : kStateRun;
  Turn(a, -4.0f * PlayerInBody(a).x);
  Step(a, 1.5f * a.speed);
}

bool EnemyThink(int slot) {
  Actor& a = gActors[slot];
  const Actor& player = gActors[0];
  if (a.state >= kStateHitLight && a.state <= kStateStunned) gEnemyAiReset[slot] = 1;
  // States above kStateRun play out without steering, and the counter stands still meanwhile.
  if (a.state > kStateRun) return true;

  const float dx = a.position[0] - player.position[0];
  const float dz = a.position[2] - player.position[2];
  const float d = std::sqrt(dx * dx + dz * dz);
  // A sight of 12 reaches 15 at difficulty 1 and 18 above that. The smallest sight in the kind
  // table is 8, so the running zone beyond 7 always exists.
  float range = a.sight;
  if (gOptions.difficulty == 1) {
    range *= 1.25f;
  } else if (gOptions.difficulty != 0) {
    range *= 1.5f;
  }

  // What the rules or the band choice produced last: the distance after a rule, else the band.
  float lastValue;
  if (d > range) {
    gEnemyAiAction[slot] = kAiTurnToPlayer;
    lastValue = d;
  } else if (d > 7.0f) {
    gEnemyAiAction[slot] = kAiRunToPlayer;
    lastValue = d;
  } else if (player.state == kStateKnockDown || player.state == kStateKnockDownHeavy ||
             player.state == kStateKnockBack || (player.frameTime > 38.0f && player.frameTime < 45.0f) ||
             player.invulnerableTicks > 0) {
    // The frameTime window from 38 to 45 counts in whatever state the player is.
    gEnemyAiAction[slot] = kAiBackOff;
    lastValue = d;
  } else if (player.state == kStateLaunched && player.frameTime < 37.2f) {
    gEnemyAiAction[slot] = kAiTurnToPlayer;
    lastValue = d;
  } else {
    int band;
    if (gEnemyAiReset[slot] == 1) {
      gEnemyAiCounter[slot] = 0;
      gEnemyAiReset[slot] = 0;
      band = 0;
    } else if ((gHoldX > 0 || gHoldZ > 0) && d < 4.0f) {
      // Outranks the distance bands: at d = 2 a held button gives band 4, not 1.
      band = 4;
    } else if (d > 5.0f) {
      band = 3;
    } else if (d > 3.0f) {
      band = 2;
    } else if (d > 0.0f) {
      band = 1;
    } else {
      band = 0;
    }
    // Between draws the stored action repeats, even one left by a rule above: an enemy that ran in
    // to under 7 keeps running until the counter returns to 0.
    if (gEnemyAiCounter[slot] == 0) {
      const int draw = plat::Random() % kAiDraws;
      gEnemyAiAction[slot] = gEnemyDecisionTable[EnemyDecisionIndex(TableDifficulty(), a.aiType, band, draw)];
    }
    lastValue = static_cast<float>(band);
  }

  if (++gEnemyAiCounter[slot] > 20) gEnemyAiCounter[slot] = 0;

  // Replaces whatever was chosen. Band 3 (over 5 away) makes the enemy walk, while band 2 only
  // makes it turn.
  if (gTitleMenuChoice == 1 && gPracticeEnemiesAttack == 0)
    gEnemyAiAction[slot] = lastValue > 2.0f ? kAiWalkToPlayer : kAiTurnToPlayer;

  // Runs after the counter has advanced, so the 0 written by an attack or guard survives to the
  // next think.
  gEnemyAiActions[gEnemyAiAction[slot]](slot);
  return true;
}

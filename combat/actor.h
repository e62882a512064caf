// The record of one fighter: row 0 the player, rows 1-3 the enemy slots.
#pragma once
#include <array>
#include <cstdint>

#include "platform/rm_fwd.h"

// The values index gActorStateHandlers, so a reordered or inserted state needs the same change
// there.
enum ActorStateId : int32_t {
  kStateIdle = 0,
  kStateWalk = 1,
  kStateRun = 2,
  kStateHitLight = 3,
  kStateHitMedium = 4,
  kStateKnockDown = 5,
  kStateKnockDownHeavy = 6,
  kStateKnockBack = 7,
  kStateLaunched = 8,
  kStateStunned = 9,
  kStateUseItem = 10,
  kStateMotion = 11,
  kStateCrushed = 12,
  kActorStateCount = 13,
};

struct Actor {
  plat::Frame* bodyFrame;
  plat::AnimationSet* animationSet;
  plat::Frame* attackPoint[3];
  plat::Frame* iconFrame;
  plat::Mesh* iconMesh;
  // Button bits by age: entry 0 is the current tick, and entries 2 and 3 are compared to find a
  // press or release.
  uint32_t input[5];
  int32_t kind;
  int32_t aiType;
  float speed;
  float sight;
  float radius;
  int32_t maxHp;
  int32_t hp;
  int32_t attack;
  int32_t defence;
  int32_t reactionAllowed[4];
  int32_t elementPercent[4];
  int32_t crushTicks;
  int32_t invulnerableTicks;
  int32_t stunTicks;
  float position[3];
  float previousPosition[3];
  float gravity;
  float airTime;
  float launchSpeed;
  float baseHeight;
  float groundPoint[3];
  // Taps fill the first zero slot: 1 is X, 2 is Z, 4 a tap already used.
  int32_t commandQueue[6];
  int32_t chargeRequest;
  int32_t stepFlag;
  int32_t hitLanded;
  float reactionSpeed;
  // Animation position handed to SetTime; each state works in its own range, such as 12 to 18 for
  // the walk loop.
  float frameTime;
  int32_t motion;
  int32_t state;
  int32_t slot;
  uint8_t active;
};

constexpr int kActorCount = 4;
extern std::array<Actor, kActorCount> gActors;

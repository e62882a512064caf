// The one hit test of every blow, the damage it deals, the hit reactions and the hit
// counting shown by the HUD.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/rm_fwd.h"

struct Actor;

extern int32_t gHitCount;         // consecutive hits, 1-50
extern int32_t gComboDamage;      // damage of the current combo, 0-999
extern int32_t gHitCounterState;  // 1 = a combo started; 100 = hit counter hidden

enum HitType : int32_t {
  kHitLight = 0,
  kHitMedium = 1,
  kHitKnockDown = 2,
  kHitKnockDownHeavy = 3,
  kHitKnockBack = 4,
  kHitLaunch = 5,
  kHitLaunchHigh = 6,
  kHitStun = 7,
  kHitCrush = 8,
};

// Tests every fighter within reach of the attack point's frame (a hand, sword, foot or
// effect frame) in the name of attacker slot 0-3; element 0 none, 1 fire, 2 thunder, 3 ice,
// 4 holy. 0 when at least one fighter was hit, 1 when none was.
uint8_t ResolveAttackHit(plat::Frame* attackPoint, int attacker, float reach, float power, float reactionSpeed,
                         int element, int hitType);
// Puts a struck fighter into the reaction its permissions and state allow; kicks gViewField.
void ApplyHitReaction(Actor* target, float reactionSpeed, int hitType);

// Tests only: while a hook is set, ResolveAttackHit hands every call to it instead; the hook
// may pass it on to RunAttackHit, the test itself. An empty hook restores the test.
struct AttackHitCall {
  plat::Frame* attackPoint;
  int attacker;
  float reach;
  float power;
  float reactionSpeed;
  int element;
  int hitType;
};
using AttackHitHook = std::function<uint8_t(const AttackHitCall&)>;
void SetAttackHitHook(AttackHitHook hook);
uint8_t RunAttackHit(const AttackHitCall& call);

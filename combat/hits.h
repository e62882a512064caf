// Hit counting shown by the HUD, and the one hit test of every blow.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/rm_fwd.h"

extern int32_t gHitCount;
extern int32_t gComboDamage;
extern int32_t gHitCounterState;  // 100 = hit counter hidden

// Tests every fighter within reach of the attack point's frame in the name of attacker slot
// 0-3; element 0 none, 1 fire, 2 thunder, 3 ice, 4 holy. 0 when at least one fighter was
// hit, 1 when none was.
uint8_t ResolveAttackHit(plat::Frame* attackPoint, int attacker, float reach, float power,
                         float reactionSpeed, int element, int hitType);

// Tests only: while a hook is set, ResolveAttackHit hands every call to it instead. An empty
// hook restores the test.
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

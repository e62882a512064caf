// Hit counting shown by the HUD.
#pragma once
#include <cstdint>

#include "platform/rm_fwd.h"

extern int32_t gHitCount;
extern int32_t gComboDamage;
extern int32_t gHitCounterState;  // 100 = hit counter hidden

// Tests every fighter in reach of the attack point on the attacker's behalf: 0 when at least
// one was hit, 1 when none was.
uint8_t ResolveAttackHit(plat::Frame* attackPoint, int attacker, float reach, float power, float reactionSpeed,
                         int element, int hitType);

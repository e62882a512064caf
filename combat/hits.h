// Hit counting shown by the HUD.
#pragma once
#include <cstdint>

extern int32_t gHitCount;
extern int32_t gComboDamage;
extern int32_t gHitCounterState;  // 100 = hit counter hidden

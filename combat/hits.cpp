#include "combat/hits.h"

int32_t gHitCount = 0;
int32_t gComboDamage = 0;
int32_t gHitCounterState = 0;

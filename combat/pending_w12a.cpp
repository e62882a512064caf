// Stand-ins for calls whose owners have not landed yet.
#include "combat/actor_states.h"
#include "combat/hits.h"

int32_t gHoldX = 0;
int32_t gHoldZ = 0;

uint8_t ResolveAttackHit(plat::Frame*, int, float, float, float, int, int) { return 1; }

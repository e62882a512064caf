// Stand-ins for pieces that other work brings; each does nothing harmful.
#include "combat/effects.h"
#include "combat/motions.h"

int32_t gHoldX = 0;
int32_t gHoldZ = 0;
int32_t gMotionLoopCounter = 0;

void SpawnEffect(int, int, int, plat::Frame*, int, float, float, float, float, float, float, float, float, float,
                 int, float, int) {}

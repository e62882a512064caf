// Stand-ins for calls whose owners have not landed yet.
#include "combat/effects.h"

void SpawnEffect(int, int, int, plat::Frame*, int, float, float, float, float, float, float, float, float,
                 float, int, float, int) {}

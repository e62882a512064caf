// Stand-ins for routines still to be built; each does nothing and returns its neutral value.
#include "combat/effects.h"

void ReleaseEffectSlot(int) {}

// Stand-ins for calls whose owners have not landed yet.
#include "combat/effects.h"

void UpdateEffects() {}

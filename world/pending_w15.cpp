// Stand-ins for routines still to be built; each does nothing and returns its neutral value.
#include "world/ring_menu.h"

void EquipSword(int, int) {}

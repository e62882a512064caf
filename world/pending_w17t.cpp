// Stand-ins for calls whose owners have not landed yet.
#include "world/ring_menu.h"

int GetMenuSelection() { return 0; }

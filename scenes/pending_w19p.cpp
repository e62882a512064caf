// Stand-ins for calls whose owners have not landed yet.
#include "scenes/title.h"
#include "world/population.h"

int32_t gGameResourcesLoaded = 0;

// The title scene.
#pragma once
#include <cstdint>

// 0 new game, 1 practice mode.
extern int32_t gTitleMenuChoice;
// 0 until the first start from the title has loaded the game's resources, then 1.
extern int32_t gGameResourcesLoaded;

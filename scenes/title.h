// The title scene.
#pragma once
#include <cstdint>

// 0 new game, 1 practice mode.
extern int32_t gTitleMenuChoice;
// 1 once the game resources were loaded (the first start from the title).
extern int32_t gGameResourcesLoaded;

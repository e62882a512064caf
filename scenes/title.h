// The title scene.
#pragma once
#include <cstdint>

// 0 new game, 1 practice mode.
extern int32_t gTitleMenuChoice;

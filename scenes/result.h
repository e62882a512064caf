// Clear points and unlocks.
#pragma once
#include <cstdint>

extern uint32_t gGameStartTime;
extern uint32_t gClearTime;
extern int32_t gPointUnlockId;
extern int32_t gTimeUnlockId;

#include "scenes/result.h"

uint32_t gGameStartTime = 0;
uint32_t gClearTime = 0;
int32_t gPointUnlockId = 0;
int32_t gTimeUnlockId = 0;

// Counters shared by the attack input and the motion handlers.
#pragma once
#include <cstdint>

// Hold counters of X and Z, 0-99.
extern int32_t gHoldX;
extern int32_t gHoldZ;
// Step counter of the looping motions; 0 whenever the player is not in a motion.
extern int32_t gMotionLoopCounter;

// Attack input: the hold counters of the two attack buttons.
#pragma once
#include <cstdint>

// Ticks X and Z have been held, 0-99.
extern int32_t gHoldX;
extern int32_t gHoldZ;

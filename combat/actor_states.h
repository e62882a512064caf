// The actor state machine's program-wide counters.
#pragma once
#include <cstdint>

// Hold counters of X and Z, 0-99.
extern int32_t gHoldX;
extern int32_t gHoldZ;

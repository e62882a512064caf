// Millisecond clock and sleep (tests may drive both: platform/testing.h).
#pragma once
#include <cstdint>

namespace plat {

// Milliseconds since start, wrapping at 2^32.
uint32_t TimeGetTime();
void Sleep(uint32_t ms);
// Timer resolution requests; Linux sleeps are already fine-grained, so these only count.
void TimeBeginPeriod(uint32_t ms);
void TimeEndPeriod(uint32_t ms);
int TimerPeriodDepth();

}  // namespace plat

// Millisecond clock and sleep. Tests may replace both with a clock they drive.
#pragma once
#include <cstdint>
#include <functional>

namespace plat {

// Milliseconds since start, wrapping at 2^32.
uint32_t TimeGetTime();
void Sleep(uint32_t ms);
// Timer resolution requests; Linux sleeps are already fine-grained, so these only count.
void TimeBeginPeriod(uint32_t ms);
void TimeEndPeriod(uint32_t ms);
int TimerPeriodDepth();

struct ClockHooks {
  std::function<uint32_t()> now;
  std::function<void(uint32_t)> sleep;
};
// Replaces the real clock; empty hooks restore it.
void SetClockHooks(ClockHooks hooks);

}  // namespace plat

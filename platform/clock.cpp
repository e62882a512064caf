/*
 * Provides a millisecond clock and a sleep, each replaceable by a test hook, and counts timer
 * period requests.
 */
#include "platform/clock.h"
#include "platform/testing.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace plat {
namespace {
ClockHooks gHooks;
int gPeriodDepth = 0;
const auto gStart = std::chrono::steady_clock::now();
}  // namespace

uint32_t TimeGetTime() {
  if (gHooks.now) return gHooks.now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gStart);
  // The cast keeps the low 32 bits, so the count wraps after about 49.7 days; unsigned subtraction
  // of two readings still gives the right interval across one wrap.
  return static_cast<uint32_t>(ms.count());
}

void Sleep(uint32_t ms) {
  if (gHooks.sleep) {
    gHooks.sleep(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void TimeBeginPeriod(uint32_t) { ++gPeriodDepth; }
void TimeEndPeriod(uint32_t) { --gPeriodDepth; }
int TimerPeriodDepth() { return gPeriodDepth; }

void SetClockHooks(ClockHooks hooks) { gHooks = std::move(hooks); }

}  // namespace plat

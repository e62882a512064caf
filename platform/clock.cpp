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
bool gDueNoted = false;
uint32_t gNextDue = 0;
// Woken this much before a due reading: covers the usual wake-up delay, and what is left
// of it is spent reading the clock.
constexpr auto kWakeMargin = std::chrono::microseconds(200);
// A due reading further ahead than this is taken as a mistake and not slept for.
constexpr int32_t kLongestSleepMs = 1000;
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

void SleepUntilNear(uint32_t due) {
  if (gHooks.now || gHooks.sleep) return;
  const auto now = std::chrono::steady_clock::now();
  const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - gStart).count();
  const int32_t ahead = static_cast<int32_t>(due - static_cast<uint32_t>(nowMs));
  if (ahead <= 0 || ahead > kLongestSleepMs) return;
  // The reading becomes `due` at exactly this instant of the steady clock.
  const auto dueAt = gStart + std::chrono::milliseconds(nowMs + ahead);
  if (dueAt - kWakeMargin > now) std::this_thread::sleep_until(dueAt - kWakeMargin);
}

void NoteNextFrameDue(uint32_t due) {
  gDueNoted = true;
  gNextDue = due;
}

void PauseBetweenFrames() {
  if (gHooks.now || gHooks.sleep || !gDueNoted) {
    gDueNoted = false;
    Sleep(1);
    return;
  }
  gDueNoted = false;
  SleepUntilNear(gNextDue);
}

void TimeBeginPeriod(uint32_t) { ++gPeriodDepth; }
void TimeEndPeriod(uint32_t) { --gPeriodDepth; }
int TimerPeriodDepth() { return gPeriodDepth; }

void SetClockHooks(ClockHooks hooks) { gHooks = std::move(hooks); }

bool NotedFrameDue(uint32_t* due) {
  if (gDueNoted && due) *due = gNextDue;
  return gDueNoted;
}

}  // namespace plat

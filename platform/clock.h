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

// Waiting without spinning. SleepUntilNear sleeps the thread until shortly before
// TimeGetTime first reads `due`, so that a wait which then reads the clock spins only for
// that moment; it returns at once when `due` has come. A frame function notes the reading
// its next frame is due at with NoteNextFrameDue; PauseBetweenFrames, the scene loop's
// pause, then sleeps until shortly before it instead of for 1 ms (each note serves one
// pause). Under a driven clock neither sleeps: the pause is Sleep(1) as before.
void SleepUntilNear(uint32_t due);
void NoteNextFrameDue(uint32_t due);
void PauseBetweenFrames();

}  // namespace plat

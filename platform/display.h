// The game's screen: a borderless full-screen window on the desktop's own mode that shows
// the game's W x H 16-bit picture scaled to fit (aspect kept, black bars), without waiting
// for vertical sync.
#pragma once
#include <cstdint>

namespace plat {

class Surface;

// Takes the screen for a width x height picture. Without a window (tests that build the
// graphics in-process) only the size is kept and nothing is shown.
bool EnterGameMode(int width, int height);
// Gives the desktop back; nothing is shown until the next EnterGameMode.
void LeaveGameMode();
bool InGameMode();
// Shows the surface's pixels (RGB565) on the screen.
void PresentSurface(const Surface& s);
// Frames shown since start (counted also when there is no window); safe to read from any thread.
uint64_t PresentCount();

}  // namespace plat

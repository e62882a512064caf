// Platform-internal: the SDL window behind the game window. Only platform/ includes this.
#pragma once
#include <SDL.h>

namespace plat {
SDL_Window* SdlMainWindow();
// Shows the last presented frame again (a box above the game window uncovered part of it).
void RedrawGameWindow();
// Whether presenting through SDL's accelerated renderer is worth it: a GPU device node is
// there and software GL is not forced. Without one, the accelerated renderer would be OpenGL
// on a CPU driver, dearer to start and to hold than SDL's software renderer for the same
// picture. Follows the present path a test forces.
bool HardwarePresentLikely();
}  // namespace plat

// Platform-internal: the SDL window behind the game window. Only platform/ includes this.
#pragma once
#include <SDL.h>

namespace plat {
SDL_Window* SdlMainWindow();
// Shows the last presented frame again (a box above the game window uncovered part of it).
void RedrawGameWindow();
}

// Platform-internal: SDL key codes to virtual-key codes.
#pragma once
#include <SDL.h>

namespace plat {
// 0 for keys the game has no code for.
int VkFromKeycode(SDL_Keycode key);
SDL_Keycode KeycodeFromVk(int vk);
}  // namespace plat

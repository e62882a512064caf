/*
 * Translates between SDL keycodes and virtual-key codes, using offsets for contiguous ranges and a
 * switch for the rest. The two functions mirror each other, so a new key needs an entry in both.
 */
#include "platform/detail/keymap.h"

#include "platform/input.h"

namespace plat {

int VkFromKeycode(SDL_Keycode key) {
  // SDL's letter keycodes are lower-case ASCII, so SDLK_c becomes 'A' + 2, which is 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return kVkF1 + (key - SDLK_F1);
  switch (key) {
    case SDLK_ESCAPE: return kVkEscape;
    case SDLK_LEFT: return kVkLeft;
    case SDLK_RIGHT: return kVkRight;
    case SDLK_UP: return kVkUp;
    case SDLK_DOWN: return kVkDown;
    case SDLK_RETURN: return kVkReturn;
    // Both Enter keys share one code, so the reverse mapping yields only the main one.
    case SDLK_KP_ENTER: return kVkReturn;
    case SDLK_SPACE: return kVkSpace;
    case SDLK_BACKSPACE: return kVkBack;
    default: return 0;
  }
}

SDL_Keycode KeycodeFromVk(int vk) {
  if (vk >= 'A' && vk <= 'Z') return SDLK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return SDLK_0 + (vk - '0');
  if (vk >= kVkF1 && vk < kVkF1 + 12) return SDLK_F1 + (vk - kVkF1);
  switch (vk) {
    case kVkEscape: return SDLK_ESCAPE;
    case kVkLeft: return SDLK_LEFT;
    case kVkRight: return SDLK_RIGHT;
    case kVkUp: return SDLK_UP;
    case kVkDown: return SDLK_DOWN;
    case kVkReturn: return SDLK_RETURN;
    case kVkSpace: return SDLK_SPACE;
    case kVkBack: return SDLK_BACKSPACE;
    default: return SDLK_UNKNOWN;
  }
}

}  // namespace plat

// Keyboard state by virtual-key code and the first joystick.
#pragma once
#include <cstdint>

namespace plat {

// Virtual-key codes used by the game.
enum Vk : int {
  kVkEscape = 0x1B,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkReturn = 0x0D,
  kVkSpace = 0x20,
  kVkBack = 0x08,
  kVkF1 = 0x70,
  kVkF2 = 0x71,
  kVkF3 = 0x72,
  // Letters and digits use their upper-case ASCII codes: 'X', 'Z', 'S', 'C', 'A', 'D', 'V', 'F'.
};

// Fills state[256]: byte vk has its high bit (0x80) set while the key is down, as the
// message pump has seen it so far.
void GetKeyboardState(uint8_t state[256]);
// Whether the key is down right now.
bool KeyDown(int vk);

struct JoyReading {
  uint32_t x = 0, y = 0;  // 0..65535, centre about 32768
  uint32_t buttons = 0;   // bit 0 = button 1
};
// Reads joystick 1 (the first joystick opened at start-up); false when there is none
// or the read failed.
bool ReadJoystick(JoyReading& out);
// Opens the first joystick, if any (called by the window system start-up).
void OpenJoystick();
void CloseJoystick();

}  // namespace plat

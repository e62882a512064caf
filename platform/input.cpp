/*
 * Answers keyboard and joystick queries from SDL combined with state injected by tests. Injected
 * keys add to the real ones, whereas an injected joystick replaces the real device. All of it
 * lives in file-level variables shared by these functions.
 */
#include "platform/input.h"

#include <SDL.h>

#include <array>
#include <cstring>

#include "platform/detail/keymap.h"
#include "platform/testing.h"

namespace plat {
namespace {
std::array<bool, 256> gTestKeys{};
TestJoystick gTestJoy;
bool gUseTestJoy = false;
SDL_Joystick* gJoystick = nullptr;
std::function<void(uint64_t)> gSampleHook;
uint64_t gSamples = 0;

// SDL's key array (null before video runs) and its length.
struct SystemKeys {
  const Uint8* keys = nullptr;
  int count = 0;
  SystemKeys() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) keys = SDL_GetKeyboardState(&count);
  }
  bool Down(int vk) const {
    if (!keys) return false;
    SDL_Keycode key = KeycodeFromVk(vk);
    if (key == SDLK_UNKNOWN) return false;
    // SDL's array is indexed by scancode, so the key is looked up through the current keyboard
    // layout.
    SDL_Scancode sc = SDL_GetScancodeFromKey(key);
    return sc > 0 && sc < count && keys[sc];
  }
};
}  // namespace

void GetKeyboardState(uint8_t state[256]) {
  // The hook runs before the keys are read, so keys it sets count in this same sample. The first
  // sample is number 0.
  if (gSampleHook) gSampleHook(gSamples);
  ++gSamples;
  const SystemKeys system;
  for (int vk = 0; vk < 256; ++vk) state[vk] = (gTestKeys[vk] || system.Down(vk)) ? 0x80 : 0;
}

bool KeyDown(int vk) { return vk >= 0 && vk < 256 && (gTestKeys[vk] || SystemKeys().Down(vk)); }

void OpenJoystick() {
  // A second call keeps the open device.
  if (gJoystick || gUseTestJoy) return;
  if (SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_NumJoysticks() > 0) gJoystick = SDL_JoystickOpen(0);
}

void CloseJoystick() {
  if (gJoystick) SDL_JoystickClose(gJoystick);
  gJoystick = nullptr;
}

bool ReadJoystick(JoyReading& out) {
  if (gUseTestJoy) {
    if (!gTestJoy.present || gTestJoy.readFails) return false;
    out = gTestJoy.reading;
    return true;
  }
  if (!gJoystick || !SDL_JoystickGetAttached(gJoystick)) return false;
  SDL_JoystickUpdate();
  JoyReading r;
  // Shifts SDL's -32768..32767 to 0..65535, so a centred axis reads 32768.
  r.x = static_cast<uint32_t>(SDL_JoystickGetAxis(gJoystick, 0) + 32768);
  r.y = static_cast<uint32_t>(SDL_JoystickGetAxis(gJoystick, 1) + 32768);
  int n = SDL_JoystickNumButtons(gJoystick);
  // The mask has 32 bits, so further buttons are ignored.
  for (int b = 0; b < n && b < 32; ++b)
    if (SDL_JoystickGetButton(gJoystick, b)) r.buttons |= 1u << b;
  out = r;
  return true;
}

void SetTestKey(int vk, bool down) {
  if (vk >= 0 && vk < 256) gTestKeys[vk] = down;
}
void ClearTestKeys() { gTestKeys.fill(false); }

void SetTestJoystick(const TestJoystick& joy) {
  gTestJoy = joy;
  // Stays set from here on; a missing joystick is simulated with present = false.
  gUseTestJoy = true;
}

void SetKeyboardSampleHook(std::function<void(uint64_t)> hook) {
  gSampleHook = std::move(hook);
  gSamples = 0;
}

}  // namespace plat

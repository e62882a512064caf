/*
 * Merges keyboard and joystick into one word of bits per poll and keeps the last five words,
 * newest first. DetectJoystick must have found a joystick before PollInput will read it.
 * PadNewlyPressed compares the two newest words, so it is right only when PollInput runs once per
 * tick.
 */
#include "engine/pad.h"
#include "platform/fixed_table.h"

#include <array>
#include <cstddef>

plat::JoyReading gJoyInfo{};
int32_t gJoystickPresent = 0;

namespace {
PadBits gOwnHistory[kPadHistoryLength] = {};
PadBits* gHistory = gOwnHistory;
PollObserver gPollObserver = nullptr;
}  // namespace

void SetPollObserver(PollObserver observer) { gPollObserver = observer; }

// The array must hold kPadHistoryLength words and stay valid while set, since PollInput writes
// through it.
void SetPadHistory(PadBits* history) { gHistory = history ? history : gOwnHistory; }
PadBits* PadHistory() { return gHistory; }

namespace {
// Keyboard keys in bit order 0x1 .. 0x400.
constexpr auto kPadKeys =
    FixedTable<int, 11>({plat::kVkUp, plat::kVkDown, plat::kVkLeft, plat::kVkRight, 'X', 'Z', 'S', 'C', 'A', 'D', 'V'});
// Joystick buttons (1-based) for X, Z, S, C, A, D, V.
constexpr auto kPadButtons = FixedTable<int, 7>({2, 1, 4, 5, 7, 8, 9});
constexpr auto kPadButtonBits = FixedTable<PadBits, 7>({kPadX, kPadZ, kPadS, kPadC, kPadA, kPadD, kPadV});
// Readings from 10000 to 50000 inclusive count as centred.
constexpr uint32_t kAxisLow = 10000;
constexpr uint32_t kAxisHigh = 50000;
}  // namespace

int DetectJoystick() {
  gJoyInfo = {};
  gJoystickPresent = plat::ReadJoystick(gJoyInfo) ? 1 : 0;
  return 1;
}

int PollInput() {
  if (gPollObserver) gPollObserver();
  PadBits* input = gHistory;
  // Runs from the oldest word down; going upward would copy word 0 into all the others.
  for (int i = kPadHistoryLength - 1; i > 0; --i) input[i] = input[i - 1];
  input[0] = 0;

  uint8_t keys[256];
  plat::GetKeyboardState(keys);
  for (size_t i = 0; i < kPadKeys.size(); ++i)
    if (keys[kPadKeys[i]] & 0x80) input[0] |= PadBits{1} << i;

  if (gJoystickPresent == 1) {
    // MENDED: a failed read adds nothing this tick rather than bits from an unfilled reading.
    if (!plat::ReadJoystick(gJoyInfo)) return 1;
    if (gJoyInfo.y < kAxisLow) input[0] |= kPadUp;
    if (gJoyInfo.y > kAxisHigh) input[0] |= kPadDown;
    if (gJoyInfo.x < kAxisLow) input[0] |= kPadLeft;
    if (gJoyInfo.x > kAxisHigh) input[0] |= kPadRight;
    // Button numbers start at 1, so button 2 tests mask 0x2 and sets kPadX.
    for (size_t i = 0; i < kPadButtons.size(); ++i)
      if (gJoyInfo.buttons & (1u << (kPadButtons[i] - 1))) input[0] |= kPadButtonBits[i];
  }
  return 1;
}

bool PadNewlyPressed(PadBits bit) { return (gHistory[0] & bit) && !(gHistory[1] & bit); }

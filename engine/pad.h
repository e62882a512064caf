// Pad input: keyboard and joystick 1 folded into one PadBits word per tick.
#pragma once
#include <cstdint>

#include "platform/input.h"

using PadBits = uint32_t;
enum PadBit : PadBits {
  kPadUp = 0x1,
  kPadDown = 0x2,
  kPadLeft = 0x4,
  kPadRight = 0x8,
  kPadX = 0x10,
  kPadZ = 0x20,
  kPadS = 0x40,
  kPadC = 0x80,
  kPadA = 0x100,
  kPadD = 0x200,
  kPadV = 0x400,
};

extern plat::JoyReading gJoyInfo;
extern int32_t gJoystickPresent;

constexpr int kPadHistoryLength = 5;

// Where PollInput keeps the five-word history (word 0 this tick): the player's record, set
// by the program; until then a history of the engine's own.
void SetPadHistory(PadBits* history);
PadBits* PadHistory();

// Called at the start of every PollInput, before the keyboard is read; null for none.
using PollObserver = void (*)();
void SetPollObserver(PollObserver observer);

int DetectJoystick();
// Shifts the player's five-word history and builds this tick's word; always 1.
int PollInput();
// Bit set this tick and clear the tick before (player's history).
bool PadNewlyPressed(PadBits bit);

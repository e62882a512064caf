// The player's walking, running and turning from the direction keys, the sword-14 drain and
// the death check of every fighter.
#pragma once
#include <array>
#include <cstdint>

// Ticks since the last walk start, capped at 100.
extern int32_t gDoubleTapTimer;
// Tick counter of the sword-14 drain.
extern int32_t gCurseTick;

// Camera-relative steering for one set of direction keys: with the camera at (x, z) in the
// player's own frame, the turn is scale * (ux x + uz z) degrees per tick, or 2 (ux x + uz z - 1)
// when rx x + rz z < -0.5 (the player faces away from the key's direction).
struct CameraSteering {
  bool turns;
  float scale;
  float ux, uz;
  float rx, rz;
};
// Tank steering: the turn's sign (its size is 2 running, else 1) and the step (1 forward, -1 back).
struct TankSteering {
  int turn;
  int step;
};
// Index = the direction bits (0x1 up, 0x2 down, 0x4 left, 0x8 right).
extern const std::array<CameraSteering, 16> kCameraSteering;
extern const std::array<TankSteering, 16> kTankSteering;

void UpdatePlayerLocomotion();

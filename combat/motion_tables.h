// The motion tables: one handler per motion id of each player character and three per enemy
// kind. An empty entry (no handler yet) ends the motion when it is run.
#pragma once
#include <array>
#include <cstdint>

#include "combat/actor.h"
#include "combat/enemies.h"

// Poses the fighter, advances its motion by one tick and ends the motion itself; returns true.
using MotionHandler = bool (*)(Actor* actor);

constexpr int kMotionCountChar0 = 37;
constexpr int kMotionCountChar1 = 33;
constexpr int kMotionsPerEnemyKind = 3;
constexpr int kEnemyMotionCount = kEnemyKindCount * kMotionsPerEnemyKind;

extern std::array<MotionHandler, kMotionCountChar0> gMotionTableChar0;
extern std::array<MotionHandler, kMotionCountChar1> gMotionTableChar1;
// Index kind x 3 + motion.
extern std::array<MotionHandler, kEnemyMotionCount> gEnemyMotionTable;

// Hold counters of X and Z, 0-99.
extern int32_t gHoldX;
extern int32_t gHoldZ;
// Pass counter of the motions that loop; 0 on every tick the player is not in a motion.
extern int32_t gMotionLoopCounter;

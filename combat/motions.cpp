#include "combat/motions.h"

// Entries stay empty until their motions exist; character 1's table is in motions_char1.cpp.
std::array<MotionHandler, kMotionCountChar0> gMotionTableChar0{};
std::array<MotionHandler, kEnemyMotionCount> gEnemyMotionTable{};
static_assert(std::tuple_size_v<decltype(gMotionTableChar0)> == 37);
static_assert(std::tuple_size_v<decltype(gMotionTableChar1)> == 33);
static_assert(std::tuple_size_v<decltype(gEnemyMotionTable)> == 60);

int32_t gHoldX = 0;
int32_t gHoldZ = 0;
int32_t gMotionLoopCounter = 0;

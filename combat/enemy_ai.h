// Enemy decisions.
#pragma once
#include <cstdint>

// F2 toggle: whether practice enemies attack.
extern int32_t gPracticeEnemiesAttack;

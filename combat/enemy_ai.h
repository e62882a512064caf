// Enemy decisions.
#pragma once
#include <cstdint>

// F2 toggle: whether practice enemies attack.
extern int32_t gPracticeEnemiesAttack;

// One tick of the enemy in slot 1-3; returns true.
bool EnemyThink(int slot);

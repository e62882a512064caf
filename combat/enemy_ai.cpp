#include "combat/enemy_ai.h"

int32_t gPracticeEnemiesAttack = 0;

#include "world/population.h"

int32_t gDefeatedCount = 0;
int32_t gPracticeEnemyKind = 0;

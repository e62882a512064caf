// Room population.
#pragma once
#include <cstdint>

extern int32_t gDefeatedCount;
extern int32_t gPracticeEnemyKind;

// Places the room's enemies and pickups.
void PopulateRoom();

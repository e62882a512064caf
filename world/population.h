// Room population.
#pragma once
#include <cstdint>

extern int32_t gDefeatedCount;
extern int32_t gPracticeEnemyKind;

// Fills the room of gCurrentCell with its enemies and items.
void PopulateRoom();

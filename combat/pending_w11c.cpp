// Stand-ins for calls whose owners have not landed yet.
#include "combat/effects.h"
#include "combat/enemies.h"
#include "world/room_items.h"

void SpawnEffect(int, int, int, plat::Frame*, int, float, float, float, float, float, float, float, float,
                 float, int, float, int) {}
void ReleaseEnemy(int) {}
void ClearRoomItems() {}
bool ApplyItemUseRequest() { return false; }

// Stand-ins for calls whose owners have not landed yet.
#include "combat/enemies.h"
#include "world/room_items.h"

void ReleaseEnemy(int) {}
void ClearRoomItems() {}
bool ApplyItemUseRequest() { return false; }

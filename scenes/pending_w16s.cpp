// Stand-ins for calls whose owners have not landed yet.
#include "combat/effects.h"
#include "world/rooms.h"

bool EnterRoom() { return true; }
void ResetRoomState() {}
void UpdateEffects() {}

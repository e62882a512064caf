// Stand-ins for calls whose owners have not landed yet.
#include "world/rooms.h"

bool EnterRoom() { return true; }
void ResetRoomState() {}

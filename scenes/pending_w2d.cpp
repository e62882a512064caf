// Stand-ins for routines of the rooms and the maps still to be built.
#include "world/map_layers.h"
#include "world/rooms.h"

bool SetupRoomEntry() { return true; }
bool LoadRoomMap(int) { return true; }

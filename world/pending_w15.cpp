// Stand-ins for routines still to be built; each does nothing and returns its neutral value.
#include "world/ring_menu.h"
#include "world/rooms.h"

int CurrentRoom() {
  if (gCurrentCell < 0 || gCurrentCell >= kRoomGridCells) return kNoRoom;
  return kRoomGrid[gCurrentCell];
}

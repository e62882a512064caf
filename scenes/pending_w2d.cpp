// Stand-ins for routines of the rooms, the maps and the story events still to be built.
#include "engine/entry.h"
#include "scenes/cut_scene.h"
#include "world/map_layers.h"
#include "world/rooms.h"

int32_t gCutSceneId = 0;

bool EnterRoom() { return true; }
bool SetupRoomEntry() { return true; }
bool LoadRoomMap(int) { return true; }

// Switches to the event scene, whose stand-in ends the event at once.
bool StartEvent(int id) {
  gCutSceneId = id;
  gSceneId = kSceneEvent;
  return true;
}

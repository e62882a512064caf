// The room's map layers: the frames and meshes live with the graphics they are released with.
#pragma once
#include "engine/map_frames.h"

// Replaces the layers of the room with this index (room - 1) and builds both face sets;
// false at the first step that fails.
bool LoadRoomMap(int index);

// The room's map layers: the visible room, its miniature, the two collision layers and two
// lightmap layers. The frames and meshes live with the graphics they are released with.
#pragma once
#include <array>

#include "engine/map_frames.h"

enum MapLayer : int {
  kLayerBase = 0,             // the visible room, on gMapFrame
  kLayerMiniMap = 1,          // "_v", on gMiniMapFrame
  kLayerActorCollision = 2,   // "_j", never shown
  kLayerCameraCollision = 3,  // "_c", never shown
  kLayerLightmap0 = 4,        // "_m", on gLightmapFrames[0]
  kLayerLightmap1 = 5,        // "_a", on gLightmapFrames[1]
  kMapLayerCount = 6,
};
constexpr int kMapRoomCount = 49;  // index = room number - 1
using MapLayerName = std::array<char, 32>;

// File names without extension, in fixed 32-byte fields. Room 48 has a visible layer of its
// own and uses room 1's others; room 49 is the practice arena "obj/map/p*".
extern const std::array<std::array<MapLayerName, kMapRoomCount>, kMapLayerCount> kMapLayerNames;

// The map and mini-map frames, and with the lightmap option the lightmap frames and the
// compass; false at the first call that fails.
bool CreateMapFrames();
// Replaces the layers of the room with this index (room - 1) and builds both face sets;
// false at the first step that fails.
bool LoadRoomMap(int index);
// Replaces the two lightmap layers; false at the first step that fails.
bool LoadRoomLightmapLayers(int index);

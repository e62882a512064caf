// Frames and meshes of the room's map layers: created once and loaded per room by the
// game, reset and released with the graphics.
#pragma once
#include <array>

#include "platform/rm_fwd.h"

extern plat::Frame* gMapFrame;                             // child of gWorldFrame, holds gMapMesh
extern plat::MeshBuilder* gMapMesh;                        // the visible room
extern plat::Frame* gMiniMapFrame;                         // child of gWorldFrame, holds gMiniMapMesh
extern plat::MeshBuilder* gMiniMapMesh;                    // the room's miniature
extern plat::MeshBuilder* gActorCollisionMesh;             // never shown
extern plat::MeshBuilder* gCameraCollisionMesh;            // never shown
extern std::array<plat::Frame*, 2> gLightmapFrames;        // children of gWorldFrame
extern std::array<plat::MeshBuilder*, 2> gLightmapMeshes;  // on gLightmapFrames
extern plat::MeshBuilder* gCompassMesh;                    // on gMiniMapFrame

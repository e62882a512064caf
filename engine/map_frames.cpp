/*
 * Defines the shared pointers to the room's frames and meshes, which start null so that users can
 * test them before use.
 */
#include "engine/map_frames.h"

plat::Frame* gMapFrame = nullptr;
plat::MeshBuilder* gMapMesh = nullptr;
plat::Frame* gMiniMapFrame = nullptr;
plat::MeshBuilder* gMiniMapMesh = nullptr;
plat::MeshBuilder* gActorCollisionMesh = nullptr;
plat::MeshBuilder* gCameraCollisionMesh = nullptr;
std::array<plat::Frame*, 2> gLightmapFrames{};
std::array<plat::MeshBuilder*, 2> gLightmapMeshes{};
plat::MeshBuilder* gCompassMesh = nullptr;

#include "world/ring_menu.h"

plat::Frame* gRingRoot = nullptr;
plat::Frame* gRing = nullptr;
std::array<plat::Frame*, kRingHolderCount> gRingHolderFrames{};
std::array<plat::Frame*, kStarCount> gStarFrames{};
std::array<plat::MeshBuilder*, kStarCount> gStarMeshes{};
int32_t gRingIndex = 0;
int32_t gRingMenuState = 0;

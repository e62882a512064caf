// The 3D ring item menu.
#pragma once
#include <array>
#include <cstdint>

#include "platform/rm_fwd.h"

constexpr int kRingHolderCount = 16;
constexpr int kStarCount = 3;  // book star, right-hand star, left-hand star

extern plat::Frame* gRingRoot;
extern plat::Frame* gRing;
extern std::array<plat::Frame*, kRingHolderCount> gRingHolderFrames;
extern std::array<plat::Frame*, kStarCount> gStarFrames;
extern std::array<plat::MeshBuilder*, kStarCount> gStarMeshes;
extern int32_t gRingIndex;
extern int32_t gRingMenuState;

// The id of the entry in front of the ring's cursor (0 when there is none).
int GetMenuSelection();
// One tick of the ring menu (game sub-state 1).
void RunRingMenu();
// The ring menu closed, for a new game.
void ResetRingMenu();

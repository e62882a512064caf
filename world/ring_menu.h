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

// Puts a sword in a hand (0 right, 1 left): its mesh on the hand's sword frame and the hand's
// attack point at the blade tip. A sword the other hand holds changes hands with this one.
void EquipSword(int hand, int sword);

// The id of the entry in front of the ring's cursor (0 when there is none).
int GetMenuSelection();

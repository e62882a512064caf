// The two room item slots.
#pragma once
#include <array>
#include <cstdint>

#include "platform/rm_fwd.h"

constexpr int kRoomItemSlots = 2;
extern std::array<plat::Frame*, kRoomItemSlots> gRoomItemFrames;
extern std::array<int32_t, kRoomItemSlots> gRoomItemCategory;  // 0 none, 1 sword, 2 skill book, 3 bag item
extern std::array<int32_t, kRoomItemSlots> gRoomItemIndex;
extern std::array<int32_t, kRoomItemSlots> gRoomItemState;     // 0 lying, 1 rising
extern int32_t gItemRiseTicks;

// One tick of both room item slots: pickups and rises.
void UpdateRoomItems();
// Empties both slots.
void ClearRoomItems();
// Carries out and clears the player's item-use request.
bool ApplyItemUseRequest();

#include "world/room_items.h"

std::array<plat::Frame*, kRoomItemSlots> gRoomItemFrames{};
std::array<int32_t, kRoomItemSlots> gRoomItemCategory{};
std::array<int32_t, kRoomItemSlots> gRoomItemIndex{};
std::array<int32_t, kRoomItemSlots> gRoomItemState{};
int32_t gItemRiseTicks = 0;

// The two room item slots: pickups lying in the room, their rise when taken, and the use of
// bag items.
#pragma once
#include <array>
#include <cstdint>

#include "platform/rm_fwd.h"

constexpr int kRoomItemSlots = 2;
extern std::array<plat::Frame*, kRoomItemSlots> gRoomItemFrames;
extern std::array<int32_t, kRoomItemSlots> gRoomItemCategory;  // 0 none, 1 sword, 2 skill book, 3 bag item
extern std::array<int32_t, kRoomItemSlots> gRoomItemIndex;
extern std::array<int32_t, kRoomItemSlots> gRoomItemState;  // 0 lying, 1 rising
// Ticks of the rise under way, shared by both slots.
extern int32_t gItemRiseTicks;

enum RoomItemCategory : int32_t {
  kItemNone = 0,
  kItemSword = 1,  // index = sword id 0-15
  kItemBook = 2,   // index = book id 0-8 of the selected character
  kItemBag = 3,    // index 0-10, bag item id = index + 1
};
enum RoomItemState : int32_t { kItemLying = 0, kItemRising = 1 };

constexpr int kItemRiseLength = 100;  // ticks
constexpr int kBagItemCount = 11;     // ids 1-11
constexpr int kBagSlotCount = 8;

// Bag item ids.
enum BagItemId : int32_t {
  kItemMemoryStone = 1,
  kItemGreenHerb = 2,
  kItemRedHerb = 3,
  kItemLifeStone = 4,
  kItemMumuDoll = 5,
  kItemDuzaVezed = 6,
  kItemIceBible = 7,
  kItemThunderBible = 8,
  kItemClubKey = 9,
  kItemHeartKey = 10,
  kItemDiamondKey = 11,
};

struct BagItem {
  const char* name;   // as the game shows it (UTF-8)
  const char* model;  // mesh file
  bool kept;          // stays in the bag when used from the ring
};
// Row = id - 1.
extern const std::array<BagItem, kBagItemCount> kBagItems;

// Shows an item of the category and index in the slot, at (x, y, z) in the scene root; a
// sword stands 2 blade lengths higher. Invalid slots, categories and indices show nothing.
void PlaceRoomItem(int slot, int category, int index, float x, float y, float z);
// One tick of both slots, slot 0 first: a lying item within 1.0 of the player is taken; a
// rising one rises, spins and fades, and lies parked out of reach after 100 ticks.
void UpdateRoomItems();
// Empties both slots.
void ClearRoomItems();
// Carries out and clears the player's item-use request; always true.
bool ApplyItemUseRequest();

// Room population: the pickups and enemies a room holds on a normal entry, chosen by the
// room, how often the player has left it, the difficulty and a few conditions of play.
#pragma once
#include <array>
#include <cstdint>

extern int32_t gDefeatedCount;
extern int32_t gPracticeEnemyKind;

struct PlannedPickup {
  int32_t slot;      // room item slot 0 or 1
  int32_t category;  // 1 sword, 2 skill book, 3 bag item
  int32_t index;
  float x, y, z;
};
struct PlannedEnemy {
  int32_t slot;  // enemy slot 1-3
  int32_t kind;
  float x, y, z;
  bool aura;  // a boss: gets the spinning aura once created
};
struct RoomPopulation {
  int pickupCount = 0;
  std::array<PlannedPickup, 2> pickups{};
  int enemyCount = 0;
  std::array<PlannedEnemy, 3> enemies{};  // in slot order
};

// What the room of gCurrentCell receives now.
RoomPopulation PlanRoomPopulation();
// Fills the room of gCurrentCell; the enemy slots must be free.
void PopulateRoom();

// The enemy slots (rows 1-3 of gActors): the twenty enemy kinds, their numbers, and the
// building and release of one enemy.
#pragma once
#include <array>
#include <cstdint>

enum EnemyKind : int32_t {
  Zombie = 0,
  Ghoul = 1,
  Dullahan = 2,
  Death = 3,
  IcePhantom = 4,
  RedPhantom = 5,
  Wendigo = 6,
  ZombieKnight = 7,
  Minotaur = 8,
  ZombieTaurus = 9,
  EvilBeast = 10,
  Arvi = 11,
  Arvi2 = 12,
  Grimoire = 13,
  Grimoire2 = 14,
  Orpheus = 15,
  Orpheus2 = 16,
  Igis = 17,
  Ruin = 18,
  Georubatos = 19,
};
constexpr int kEnemyKindCount = 20;
constexpr int kFirstEnemySlot = 1;
constexpr int kLastEnemySlot = 3;

// Model file of each kind; each fits a fixed 32-byte entry with its terminating zero.
constexpr int kEnemyModelNameBytes = 32;
extern const std::array<const char*, kEnemyKindCount> gEnemyModelNames;

// The numbers of one kind before the difficulty scaling.
struct EnemyKindParams {
  float speed;
  float sight;
  int32_t hp;
  int32_t attack;
  int32_t defence;
  float radius;
  int32_t reactionAllowed[4];  // light and heavy knock-downs, knock-back, launch, stun
  int32_t aiType;
  float attackZ01;            // z of attack points 0 and 1, at (0, 1, z) on the body
  float attackZ2;             // z of attack point 2
  int32_t elementPercent[4];  // fire, thunder, ice, holy
};
extern const std::array<EnemyKindParams, kEnemyKindCount> kEnemyKindParams;

// Builds an enemy of the kind in the slot (1-3) at (x, y, z) in the scene root; false when a
// frame, animation-set, model or mesh step failed (the slot is then left empty).
bool CreateEnemy(int slot, int kind, float x, float y, float z);
// Takes the enemy of an active slot out of play; nothing for an inactive slot.
void ReleaseEnemy(int slot);
// The kind's numbers into the row, scaled by the difficulty option.
void SetEnemyParameters(int slot, int kind);

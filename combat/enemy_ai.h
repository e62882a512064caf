// Enemy decisions: once per tick each free enemy picks one of twelve actions, by fixed rules
// on the distance to the player and the player's condition, else by a draw from the
// decision table, and the action moves, turns, guards or starts an attack.
#pragma once
#include <array>
#include <cstdint>

#include "combat/actor.h"

// F2 toggle: whether practice enemies attack.
extern int32_t gPracticeEnemiesAttack;

// Per slot (index = slot): ticks since the last draw (0-20), 1 after a hit until the next
// band choice, the current action (0-11).
extern std::array<int32_t, kActorCount> gEnemyAiCounter;
extern std::array<int32_t, kActorCount> gEnemyAiReset;
extern std::array<int32_t, kActorCount> gEnemyAiAction;

enum EnemyAiActionId : int32_t {
  kAiTurnToPlayer = 0,
  kAiWalkToPlayer = 1,
  kAiBackOff = 2,
  kAiCircle1 = 3,
  kAiCircle2 = 4,
  kAiWander1 = 5,
  kAiWander2 = 6,
  kAiAttack0 = 7,
  kAiAttack1 = 8,
  kAiAttack2 = 9,
  kAiGuard = 10,
  kAiRunToPlayer = 11,
  kEnemyAiActionCount = 12,
};

using EnemyAiAction = void (*)(int slot);
extern const std::array<EnemyAiAction, kEnemyAiActionCount> gEnemyAiActions;

void AiTurnToPlayer(int slot);
void AiWalkToPlayer(int slot);
void AiBackOff(int slot);
void AiCircle1(int slot);
void AiCircle2(int slot);
void AiWander1(int slot);
void AiWander2(int slot);
void AiAttack0(int slot);
void AiAttack1(int slot);
void AiAttack2(int slot);
void AiGuard(int slot);
void AiRunToPlayer(int slot);

// Draws by [difficulty 0-2][AI type 0-5][distance band 0-4][draw 0-19], flat; each group of
// 20 is sorted, so it reads as a weighted choice among actions 0-10.
constexpr int kAiDifficulties = 3;
constexpr int kAiTypes = 6;
constexpr int kAiBands = 5;
constexpr int kAiDraws = 20;
constexpr int kEnemyDecisionRows = kAiDifficulties * kAiTypes * kAiBands;
constexpr int kEnemyDecisionEntries = kEnemyDecisionRows * kAiDraws;
extern const std::array<int32_t, kEnemyDecisionEntries> gEnemyDecisionTable;

// Where each row of 20 comes from: the game's own rows, or rows made to the table's rules.
enum DecisionRowOrigin : uint8_t { kRowGiven, kRowDesigned };
extern const std::array<DecisionRowOrigin, kEnemyDecisionRows> kEnemyDecisionRowOrigin;

constexpr int EnemyDecisionIndex(int difficulty, int aiType, int band, int draw) {
  return ((difficulty * kAiTypes + aiType) * kAiBands + band) * kAiDraws + draw;
}

// One decision and its action for the enemy in the slot (1-3); always true.
bool EnemyThink(int slot);
